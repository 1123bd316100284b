// The scripted player reads the balloons and the menus, moves the pointer, taps an item by
// its ID, and traces the runtime's own alarms.
#include "tools/script/balloon_readers.h"

#include <gtest/gtest.h>

#include <sstream>

#include "flow/friend.h"
#include "flow/room_api.h"
#include "flow/task.h"
#include "runtime/headless/headless.h"
#include "scene/scene_item.h"
#include "tests/engine/engine_fixture.h"
#include "tests/ui/balloon_fixture.h"
#include "tools/script/engine_readers.h"
#include "ui/balloons.h"
#include "ui/context_menus.h"

namespace eng {
namespace {

// One script player runs short script texts while the test shows balloons and menus through the
// engine in between. The helper run gives 0 when a whole text held, so any other result means a
// failed expectation or a line that could not be carried out. The trace is attached before the
// game starts and searched at the end, when all the steps have added their lines.
TEST(BalloonReaders, TheyReadBothBalloonsTheirPanelsAndTheMenusAndMoveAndTapForThePlayer) {
  rt::HeadlessHost host;
  test::World w(host.GetPlayer());
  rt::ScriptPlayer script(host);
  rt::AddBalloonReaders(script, w.engine);
  std::ostringstream trace;
  script.SetTrace(&trace);
  rt::TraceEngine(script, w.engine);
  // The game's own inventory menu, whose rows have their caption fields.
  test::UseGameBalloons(host.GetPlayer(), *w.root);
  w.StubGame(1, 1);
  w.Start();
  ASSERT_LT(w.RunUntilPlaying(), 500);
  Engine& e = w.engine;
  std::ostringstream errors;
  auto run = [&](const std::string& lines) { return script.RunText(lines, "play", errors); };

  // With nothing shown the readers still answer, with an empty string and no error; the later step
  // that finds the main balloon gone relies on the same answer.
  ASSERT_EQ(run("expect balloon main == \"\"\n"
                "expect balloonsource main == \"\"\n"
                "expect panel free == \"\"\n"
                "expect menu inv == \"\"\n"
                "expect menu scene == \"\"\n"),
            0)
      << errors.str();
  SceneItem* prop = FindItem(e, "CUARTO_DORMITORIO_PROP1");
  ASSERT_NE(prop, nullptr);
  ShowPopUp(e, "Una puerta", prop->mc->ChildByName("mcGraph"), "DRAG_ITEM");
  rt::Node* b = e.RootChild("mcPopUp");
  // The box reads as x,y,width,height in whole numbers, so the expected text is rounded the same
  // way; a plain cast would turn 10.6 into 10 where lround gives 11.
  std::string box = std::to_string(std::lround(b->X)) + "," + std::to_string(std::lround(b->Y)) +
                    "," + std::to_string(std::lround(b->Width())) + "," +
                    std::to_string(std::lround(b->Height()));
  Friend* flow = AddFriend(e, prop, "MENUS");
  Task* menu = AddTask(e, flow, "M", "MENUINV", "", "", "");
  AddMenuOption(e, menu, "Mirar", "DRAG");
  AddMenuOption(e, menu, "Usar", "DRAG");
  e.PanelTaskFreeFlow = menu;
  // A panel time reads as the text's delay, a slash and the panel's delay. A delay without
  // time-out is written ASYNC, so the free balloon gives 0/ASYNC and the main one 12/80.
  e.curDelayFreeFlow = DisplayTime::NoTimeOut();
  e.curDelayTextoFreeFlow = 0;
  e.curDelay = 80;
  e.curDelayTexto = 12;
  ASSERT_EQ(run("expect balloon main == \"Una puerta\"\n"
                "expect balloonsource main == DRAG_ITEM\n"
                "expect balloonbox main == \"" +
                box +
                "\"\n"
                "expect panel free == M\n"
                "expect paneltime free == 0/ASYNC\n"
                "expect paneltime main == 12/80\n"),
            0)
      << errors.str();
  // Both menus are filled from the same task. The inventory menu reads as its captions joined by
  // semicolons, the scene menu just as open.
  ShowMenuInv(e, flow, *menu);
  ShowMenuScene(e, nullptr, *menu);
  ASSERT_EQ(run("expect balloon main == \"\"\n"
                "expect menu inv == \"Mirar;Usar\"\n"
                "expect menu scene == open\n"
                "move 120 240\n"),
            0)
      << errors.str();
  EXPECT_EQ(host.GetPlayer().PointerPosition(), (rt::Point{120, 240}));
  ASSERT_EQ(run("tap item CUARTO_DORMITORIO_PROP1\n"), 0) << errors.str();
  // The tap lands on the centre of the item's graph, not on the clip's origin.
  rt::Rect graph = prop->mc->ChildByName("mcGraph")->GetBounds(nullptr);
  EXPECT_EQ(host.GetPlayer().PointerPosition(),
            (rt::Point{graph.X + graph.Width / 2, graph.Y + graph.Height / 2}));
  // A wrong balloon name, an unknown ID and a move without coordinates must each count as an
  // error, or a mistyped script would pass unnoticed.
  EXPECT_NE(run("expect balloon sideways == \"\"\n"), 0);
  EXPECT_NE(run("tap item NO_EXISTE\n"), 0);
  EXPECT_NE(run("move somewhere\n"), 0);

  // The runtime's own alarms reach the trace beside the engine's.
  host.GetPlayer().Log("CRITICAL ERROR symbols nested too deep at fxBucle");
  host.GetPlayer().Log("WARNING child index out of range: 3");
  std::string t = trace.str();
  EXPECT_NE(t.find(" popup main DRAG_ITEM Una puerta\n"), std::string::npos) << t;
  EXPECT_NE(t.find(" popup- main\n"), std::string::npos) << t;  // the scene menu hid it
  EXPECT_NE(t.find(" move 120 240\n"), std::string::npos) << t;
  EXPECT_NE(t.find(" log CRITICAL ERROR symbols nested too deep at fxBucle\n"), std::string::npos)
      << t;
  // The warning logged above must stay out of the trace, while the critical error logged just
  // before it goes in.
  EXPECT_EQ(t.find("child index"), std::string::npos) << t;
}

}  // namespace
}  // namespace eng
