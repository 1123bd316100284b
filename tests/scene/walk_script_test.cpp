// A tap on the ground walks the character, played by the scripted player: its expressions
// read the walker's cell, facing, walk loop and walking state, and its trace records each
// path a walk follows, cell by cell in walking order; a second tap re-routes the walk.
#include <gtest/gtest.h>

#include <sstream>

#include "flow/friend.h"
#include "runtime/headless/headless.h"
#include "scene/depth_sort.h"
#include "scene/terrain_click.h"
#include "tests/scene/walk_fixture.h"
#include "tools/script/engine_readers.h"

namespace eng {
namespace {

using test::Art;
using test::At;
using test::Kid;
using test::WalkWorld;

using test::C;

// The walk room on a headless host, the hero its current character, the ground's flow
// "CAMINAR" as every room declares it (a walk to the released point), and the walking part of
// the frame pass on every frame.
struct Played {
  Played() : w(host.GetPlayer(), Kids()), script(host) {
    hero = w.Item(w.scene, "mcHero", "HERO");
    Engine& e = w.engine;
    Friend* ground = AddFriend(e, w.terrain, "MOUSE");
    AddTask(e, ground, "CAMINAR", "WALK", "MOUSE", "", "START");
    w.Ready("HERO");
    w.Show();
    // No verb menu is open: a click beside an open one would only close it.
    w.root->ChildByName("mcMenuScene")->Visible = false;
    w.root->ChildByName("mcMenuInv")->Visible = false;
    for (SceneItem* item : {w.terrain, hero}) PrepareFriends(e, *item);
    for (SceneItem* item : {w.terrain, hero}) InitFriends(e, *item);
    for (SceneItem* item : {w.terrain, hero}) InitFriendTasks(e, *item);
    mc = w.Walker("mcHero");
    DetectFrontWalkLabel(e, *mc, hero->mc);
    DetectLateralWalkLabels(e, *mc, hero->mc);
    StandCharacter(e, *w.scene, "FRONT", hero);
    w.root->AddEventListener(
        rt::EventType::EnterFrame,
        [&e](rt::Event&) {
          ProcessWalking(e);
          if (e.CheckVisibilityEnterFrame) {
            ProcessVisibility(e);
            e.CheckVisibilityEnterFrame = false;
          }
        },
        this);
    rt::AddEngineReaders(script, e);
    script.SetTrace(&trace);
    rt::TraceEngine(script, e);
  }
  std::vector<rt::Placement> Kids() {
    return {
        At(Kid("mcHero", test::WalkerSymbol(host.GetPlayer(), Art::Single)), C(5, 5).X, C(5, 5).Y)};
  }
  // Plays the lines; the failing line's reason when one fails.
  std::string Play(const std::string& lines) {
    std::ostringstream errors;
    return script.RunText(lines, "walk", errors) == 0 ? "" : errors.str();
  }
  std::vector<std::string> Paths() const {
    std::vector<std::string> paths;
    std::istringstream in(trace.str());
    for (std::string line; std::getline(in, line);)
      if (const size_t at = line.find(" path "); at != std::string::npos)
        paths.push_back(line.substr(at + 6));
    return paths;
  }

  rt::HeadlessHost host;
  WalkWorld w;
  rt::ScriptPlayer script;
  std::ostringstream trace;
  SceneItem* hero = nullptr;
  MovieCharacter* mc = nullptr;
};

TEST(WalkScript, ATapOnTheGroundWalksTheHeroAlongTheTracedPathAndTheReadersFollow) {
  Played p;
  ASSERT_EQ(p.Play("expect cell mcHero == 5,5\n"
                   "expect walking mcHero == false\n"
                   "expect facing mcHero == FRONT\n"
                   "expect walkmode mcHero == \"\"\n"
                   "tap 73 27\n"  // cell 5, 10: five cells to the right
                   "expect walking mcHero\n"
                   "expect walkmode mcHero == Lateral\n"
                   "until walking mcHero == false 20\n"
                   "expect cell mcHero == 5,10\n"
                   "expect facing mcHero == RIGHT\n"
                   "expect label mcCuartoPaseo.mcHero == Stand_Lateral\n"),
            "")
      << p.trace.str();
  EXPECT_EQ(p.hero->mc->X, 73);  // the exact tapped point
  EXPECT_EQ(p.hero->mc->Y, 27);
  ASSERT_EQ(p.Paths().size(), 1u) << p.trace.str();
  EXPECT_EQ(p.Paths()[0], "mcHero 5,5 5,6 5,7 5,8 5,9 5,10");
  // Unknown characters make the expression fail.
  EXPECT_NE(p.Play("expect walking mcNadie == false\n"), "");
  EXPECT_NE(p.Play("expect cell mcNadie == 0,0\n"), "");
}

TEST(WalkScript, ASecondTapReroutesTheWalkFromWhereTheHeroStands) {
  Played p;
  ASSERT_EQ(p.Play("tap 122 27\n"  // cell 5, 17
                   "wait 2\n"
                   "expect walking mcHero\n"
                   "tap 59 52\n"  // cell 10, 8
                   "until walking mcHero == false 30\n"
                   "expect cell mcHero == 10,8\n"),
            "")
      << p.trace.str();
  const std::vector<std::string> paths = p.Paths();
  ASSERT_EQ(paths.size(), 2u) << p.trace.str();
  EXPECT_TRUE(paths[0].starts_with("mcHero 5,5 5,6 ")) << paths[0];
  EXPECT_TRUE(paths[0].ends_with(" 5,17")) << paths[0];
  // The second path starts at the cell the hero had reached and ends at the new target.
  EXPECT_TRUE(paths[1].starts_with("mcHero 5,8 ")) << paths[1];
  EXPECT_TRUE(paths[1].ends_with(" 10,8")) << paths[1];
  EXPECT_EQ(p.hero->mc->X, 59);
  EXPECT_EQ(p.hero->mc->Y, 52);
}

TEST(WalkScript, ATapOnGroundThatIsNotWalkableStartsNoWalk) {
  Played p;
  for (int r = 0; r < p.w.scene->WalkMap.Rows; ++r) p.w.scene->WalkMap.Set(r, 12, false);
  ASSERT_EQ(p.Play("tap 87 27\n"  // cell 5, 12
                   "expect walking mcHero == false\n"
                   "expect cell mcHero == 5,5\n"),
            "");
  EXPECT_TRUE(p.Paths().empty());
  EXPECT_TRUE(p.w.Logged("¡¡¡WARNING!!! El punto no es caminable según el arreglo de terreno"));
}

TEST(WalkScript, ASlowWalksMidpointsAreTracedWithHalves) {
  Played p;
  Task* t = p.w.WalkTask(p.w.terrain, "LENTO");
  t->EditWalk().WalkSpeed = "SLOW";
  p.mc->WalkTask = t;
  ASSERT_TRUE(ProcessTerrainClick(p.w.engine, C(5, 7).X, C(5, 7).Y, p.mc));
  ASSERT_EQ(p.Paths().size(), 1u);
  EXPECT_EQ(p.Paths()[0], "mcHero 5,5 5,5.5 5,6 5,6.5 5,7");
}

}  // namespace
}  // namespace eng
