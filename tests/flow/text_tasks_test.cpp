// Talk, panel, screen and menu tasks, the typewriter text and the skip-intro button, each
// through a tiny room whose flows show them and the clips that close them.
#include "flow/text_tasks.h"

#include <gtest/gtest.h>

#include "app/lose_screen.h"
#include "app/screen_clips.h"
#include "engine/actions.h"
#include "engine/input.h"
#include "runtime/text.h"
#include "tests/flow/flow_fixture.h"
#include "ui/balloons.h"
#include "ui/block_admin.h"

namespace eng {
namespace {

using test::FlowGame;
using test::Panel;
using test::TaskSpec;

// The balloon and its text field must exist, as neither lookup is checked for null. The default is
// the main balloon; "mcPopUp2" is the one a free flow uses.
std::string BalloonText(FlowGame& g, const char* balloon = "mcPopUp") {
  return g.e.RootChild(balloon)->ChildByName("txtPopUp")->AsText()->Text();
}

// Dispatches straight to the node, with no pointer position and no frame pass, so callers can
// check the handlers' effects on the next line.
void Click(rt::Node* n) {
  rt::Event ev;
  ev.Type = rt::EventType::Click;
  ev.Target = n;
  n->DispatchEvent(ev);
}

// A room whose prop "PROP1" runs the given tasks when tapped.
struct Room {
  // The lambda given to `g` captures `this` and fills `flow`. It has to run in `Load`, after
  // construction, because `flow` is initialised after `g` and would be reset to null. Hence `T` is
  // usable only once the room is loaded.
  FlowGame g;
  Friend* flow = nullptr;

  explicit Room(std::vector<TaskSpec> tasks, std::function<void(Engine&, GameScene&)> more = {})
      : g([this, tasks, more](Engine& e, GameScene& scene) {
          flow = test::DeclareFlow(e, test::Declared(scene, "PROP1"), "MOUSE", tasks);
          // Runs after the main flow is declared, so it can add further flows to the same scene.
          if (more) more(e, scene);
        }) {}
  Task* T(const char* id) { return flow->FindTask(id); }
};

// The expected frames fit 50 plus 0.9, 1.4 or 2.2 per letter for a `TextTime` of 0, 1 or 2, with
// the fraction taken up: "Hola" at 1 gives 50 + 5.6, so 56, and 45 letters at 2 give 50 + 99 =
// 149. Counting "canción" by its eight bytes would give 61.2 and miss the expected 60.
TEST(PanelTask, ItsTextStaysItsReadingTimeAndEndsInTheLastFrameOfIt) {
  const std::string longText(45, 'x');
  struct Case {
    std::string Text;
    const char* SubType;
    int TextTime;
    int Frames;
  } cases[] = {
      {"Hola", "0", 0, 54},    {"Hola", "0", 1, 56},
      {"Hola", "0", 2, 59},    {longText, "0", 0, 91},
      {longText, "0", 1, 113}, {longText, "0", 2, 149},
      {"Salta", "0", 1, 57},   {std::string(100, 'y'), "0", 1, 190},
      {"canción", "0", 1, 60},  // seven letters, one of them of two bytes
      {"Hola", "120", 1, 120},  // a given time whatever the length
      {"", "0", 1, 0},          // nothing to read
  };
  for (const Case& c : cases) {
    Room r({Panel("P", c.Text, "START", c.SubType), {"N", "DUMMY", "", "P"}});
    ASSERT_TRUE(r.g.Load());
    r.g.e.TextTime = c.TextTime;
    // The formula is checked by itself only where it applies: a subtype such as "120" replaces it,
    // and an empty text has a delay of 0.
    if (std::string(c.SubType) == "0" && !c.Text.empty()) {
      EXPECT_EQ(GetTextDelay(r.g.e, c.Text), c.Frames) << c.Text << " @" << c.TextTime;
    }
    // Passes are counted from this mark, so it has to come before the tap for `ended` to equal the
    // reading time.
    r.g.Mark();
    r.g.Tap(r.flow);
    Task* p = r.T("P");
    EXPECT_EQ(r.g.e.PanelTask, p);
    EXPECT_EQ(r.g.e.curDelay, c.Frames) << c.Text << " @" << c.TextTime;
    EXPECT_FALSE(r.g.e.MouseBlocked);  // a panel releases the tap's block
    int ended = -1;
    // The limit of 400 lies well above the longest case, 190 frames. A panel that never closes
    // leaves `ended` at -1 and fails below instead of hanging the test.
    for (int k = 0; k < 400 && ended < 0; ++k) {
      r.g.Pass();
      if (p->State == 3) ended = r.g.PassNow();
    }
    // The time-out is looked at during a pass and not in the tap, so even the empty text with its
    // delay of 0 needs one pass to close.
    EXPECT_EQ(ended, std::max(c.Frames, 1)) << c.Text << " @" << c.TextTime;
    EXPECT_EQ(r.g.e.PanelTask, nullptr);
    EXPECT_FALSE(r.g.e.RootChild("mcPopUp")->Visible);
    // The time-out comes after the flows in a frame: the next task starts in the next one.
    EXPECT_EQ(r.T("N")->State, 0);
    r.g.Pass();
    // For "Hola" at a `TextTime` of 1 the panel ends in pass 56 and N runs in pass 57.
    EXPECT_EQ(r.g.PassOf(r.T("N")), ended + 1) << c.Text << " @" << c.TextTime;
  }
}

TEST(PanelTask, WithoutASpeakerItShowsOverTheRoomAndLaterSpeaksWithTheCurrentCharacter) {
  Room r({Panel("P", "Hola", "START")});
  ASSERT_TRUE(r.g.Load());
  r.g.Tap(r.flow);
  EXPECT_TRUE(r.g.Logged("NO HAY SPEAKER, SE USARA LA MISMA ESCENA COMO SPEAKER!!!!!"));
  EXPECT_TRUE(r.g.e.RootChild("mcPopUp")->Visible);
  EXPECT_EQ(BalloonText(r.g), "Hola");
  // This source tag is what `HidePopUp` later compares with its request to decide whether the
  // balloon may close.
  EXPECT_EQ(r.g.e.LastPopUpSource, "PANEL");
  // Showing the panel rewrites the task itself, so the next time it is performed it looks for the
  // current character instead of the scene.
  EXPECT_EQ(r.T("P")->ItemName, "CURRENT_CHARACTER");
}

TEST(PanelTask, ThePressThatStartedTheFlowDoesNotCloseItsPanelALaterOneDoes) {
  Room r({Panel("P", "Hola", "START"), {"N", "DUMMY", "", "P"}});
  ASSERT_TRUE(r.g.Load());
  // The room's backdrop, under everything: a press on it reaches the root's handler.
  auto backdrop = r.g.player.CreateClip("Blank", "mcFondoCuarto");
  // Scaled up so that the point (400, 300) falls on it; otherwise the press would hit nothing and
  // never bubble to the root.
  backdrop->ScaleX = backdrop->ScaleY = 100;
  r.g.w.root->AddChildAt(backdrop, 0);
  r.g.Tap(r.flow);
  // The same press is repeated in each pass. Passes 1 to 3 deliver it with 0, 1 and 2 flow frames
  // counted and it is ignored; in pass 4 three frames have gone by and it closes the panel.
  for (int pass = 1; pass <= 4; ++pass) {
    r.g.player.PostPointerDown(400, 300);
    r.g.player.PostPointerUp(400, 300);
    r.g.Pass();  // the press arrives first in the frame, with the flow's frames so far
    EXPECT_EQ(r.T("P")->State == 3, pass == 4) << pass;
  }
  EXPECT_FALSE(r.g.e.RootChild("mcPopUp")->Visible);
  // A press closes the panel by moving the count to its expired value, not by leaving it at the
  // few frames really shown.
  EXPECT_EQ(r.g.e.curDelayTexto, r.g.e.curDelay.Expired());
  // The press is handled before the flows of the same pass, so N already runs in it. After a
  // time-out it would have to wait for the next pass.
  EXPECT_EQ(r.T("N")->State, 3);
}

TEST(PanelTask, ASecondPanelReplacesTheFirstAndAnAsyncPanelFinishesAtOnce) {
  Room r({Panel("P1", "Uno", "START"),
          Panel("P2", "Dos", ""),
          Panel("A", "Ya", "", "ASYNC"),
          {"N", "DUMMY", "", "A"}});
  ASSERT_TRUE(r.g.Load());
  r.g.Tap(r.flow);
  r.g.Passes(5);
  EXPECT_EQ(r.g.e.curDelayTexto, 5);
  // `LaunchTask` performs P2 at once, with no pass between. Showing it must finish P1, or P1 would
  // wait for a balloon that is no longer its own.
  r.flow->LaunchTask(r.g.e, "P2");
  EXPECT_EQ(r.T("P1")->State, 3);
  EXPECT_EQ(r.g.e.PanelTask, r.T("P2"));
  EXPECT_EQ(r.g.e.curDelayTexto, 0);  // the count starts again
  EXPECT_EQ(BalloonText(r.g), "Dos");

  r.flow->LaunchTask(r.g.e, "A");
  EXPECT_EQ(r.T("P2")->State, 3);
  EXPECT_EQ(r.T("A")->State, 3);  // its flow goes on while the balloon stays
  // The finished task stays in `PanelTask` because it still owns the visible balloon; state 3 here
  // does not mean that its text is gone.
  EXPECT_EQ(r.g.e.PanelTask, r.T("A"));
  r.g.Pass();
  EXPECT_EQ(r.T("N")->State, 3);
  EXPECT_TRUE(r.g.e.RootChild("mcPopUp")->Visible);
  EXPECT_EQ(BalloonText(r.g), "Ya");
}

// A balloon filled by a panel yields only to the request "PANEL", while the other sources shown
// here also yield to "ROLLOUT" or an empty request. Expiring the time depends on the request
// alone: "PANEL" over a "ROLLOUT" balloon hides it and expires the count as well.
TEST(PanelTask, OnlyAPanelRequestHidesAPanelBalloonAndItExpiresItsTime) {
  struct Case {
    const char* Shown;  // the source that filled the main balloon
    const char* Request;
    bool Hidden, Expired;
  } cases[] = {{"PANEL", "ROLLOUT", false, false},  {"PANEL", "TALK", false, false},
               {"PANEL", "", false, false},         {"PANEL", "PANEL", true, true},
               {"ROLLOUT", "ROLLOUT", true, false}, {"INV", "", true, false},
               {"ROLLOUT", "PANEL", true, true}};
  for (const Case& c : cases) {
    Room r({Panel("P", "Hola", "START")});
    ASSERT_TRUE(r.g.Load());
    const bool panel = std::string(c.Shown) == "PANEL";
    if (panel) {
      r.g.Tap(r.flow);
      // Three passes bring the count to 3, a value that can be told apart from both a fresh count
      // and an expired one.
      r.g.Passes(3);
    } else {
      ShowPopUp(r.g.e, "Puerta", r.g.Item("PROP1")->mc->ChildByName("mcGraph"), c.Shown);
    }
    rt::Node* balloon = r.g.e.RootChild("mcPopUp");
    std::string what = std::string(c.Request) + " over " + c.Shown;
    ASSERT_TRUE(balloon->Visible) << what;
    HidePopUp(r.g.e, c.Request);
    EXPECT_EQ(!balloon->Visible, c.Hidden) << what;
    EXPECT_EQ(!r.g.e.mcPopUp_visible, c.Hidden) << what;
    EXPECT_EQ(r.g.e.LastPopUpSource, c.Hidden ? "" : c.Shown) << what;
    // The condition groups as (Expired or not a panel). Without a panel no reading time was
    // started, so the count already stands at its expired value; a panel that survives the request
    // keeps its 3.
    EXPECT_EQ(r.g.e.curDelayTexto, c.Expired || !panel ? r.g.e.curDelay.Expired() : 3) << what;
  }
  // The free-flow flag names the other balloon; the main one is left as it was.
  Room r({Panel("P", "Hola", "START")});
  ASSERT_TRUE(r.g.Load());
  r.g.Tap(r.flow);
  HidePopUp(r.g.e, "PANEL", true);
  EXPECT_TRUE(r.g.e.RootChild("mcPopUp")->Visible);
  // No pass has run since the tap, so an untouched count is still 0.
  EXPECT_EQ(r.g.e.curDelayTexto, 0);
}

// Plain "CANCEL" closes the balloon that belongs to the kind of flow it runs in; "CANCEL_MAIN" and
// "CANCEL_FREE" name the balloon themselves and act the same from either flow.
TEST(PanelTask, CancelPanelsCloseTheBalloonOfTheirKindWithoutEndingFlows) {
  struct Case {
    bool InFreeFlow;
    const char* SubType;
    bool MainClosed, FreeClosed;
  } cases[] = {{false, "CANCEL", true, false},      {true, "CANCEL", false, true},
               {true, "CANCEL_MAIN", true, false},  {false, "CANCEL_FREE", false, true},
               {false, "CANCEL_MAIN", true, false}, {true, "CANCEL_FREE", false, true}};
  for (const Case& c : cases) {
    std::vector<TaskSpec> cancels;
    // Each task takes its subtype as its id too, which lets the case launch it and look it up by
    // `c.SubType`.
    for (const char* sub : {"CANCEL", "CANCEL_MAIN", "CANCEL_FREE"})
      cancels.push_back(Panel(sub, "", "", sub));
    // Both flows get the same cancel tasks, and each has its own panel with the id "P", so lookups
    // must go through the right flow.
    std::vector<TaskSpec> mainTasks = cancels, freeTasks = cancels;
    mainTasks.push_back(Panel("P", "Principal", "START"));
    freeTasks.push_back(Panel("P", "Libre", "START"));
    Friend* freeFlow = nullptr;
    Room r(mainTasks, [&](Engine& e, GameScene& scene) {
      freeFlow =
          test::DeclareFlow(e, test::Declared(scene, test::kDelayItem), "DELAY_F", freeTasks);
    });
    ASSERT_TRUE(r.g.Load());
    r.g.Tap(r.flow);
    // The last argument starts the flow as a free one beside the tapped flow, which goes on
    // running; its panel therefore fills "mcPopUp2".
    StartFlow(r.g.e, freeFlow, {}, nullptr, true);
    EXPECT_EQ(BalloonText(r.g, "mcPopUp2"), "Libre");
    Task* mainPanel = r.T("P");
    Task* freePanel = freeFlow->FindTask("P");
    Friend* from = c.InFreeFlow ? freeFlow : r.flow;
    from->LaunchTask(r.g.e, c.SubType);
    std::string what = std::string(c.SubType) + (c.InFreeFlow ? " in a free flow" : "");
    EXPECT_EQ(from->FindTask(c.SubType)->State, 3) << what;
    EXPECT_EQ(mainPanel->State == 3, c.MainClosed) << what;
    EXPECT_EQ(freePanel->State == 3, c.FreeClosed) << what;
    EXPECT_EQ(r.g.e.RootChild("mcPopUp")->Visible, !c.MainClosed) << what;
    EXPECT_EQ(r.g.e.RootChild("mcPopUp2")->Visible, !c.FreeClosed) << what;
    // Only the panel tasks end. Both flows are still in state 1 straight after the cancel,
    // whichever balloon it closed.
    EXPECT_EQ(r.flow->State, 1) << what;
    EXPECT_EQ(freeFlow->State, 1) << what;
  }
}

TEST(TalkTask, ItHandsTheDialogueToTheManagerWhichEndsItOrIsCancelled) {
  // With P as its parent, the talk is not performed by the tap but in the pass after the ASYNC
  // panel has finished.
  TaskSpec talk{"T", "TALK", "", "P"};
  talk.Param = "BLOQUE_INICIO";
  {
    Room r({Panel("P", "Antes", "START", "ASYNC"), talk, {"N", "DUMMY", "", "T"}});
    ASSERT_TRUE(r.g.Load());
    // A cancel left over from before is planted here, so that its absence below shows that it was
    // removed and not just never set.
    AddAction(r.g.e, "DIALOG_CANCELED");
    r.g.Tap(r.flow);  // the panel shows and finishes; its child talks in the next pass
    r.g.Pass();
    // A block that does not exist ends the dialogue and stops every flow.
    EXPECT_TRUE(r.g.Logged("2.HidePopUp desde PerformTalk"));
    EXPECT_TRUE(
        r.g.Logged("No se encontro el bloque de dialogo: BLOQUE_INICIO se cancelará la tarea"));
    EXPECT_FALSE(HasAction(r.g.e, "DIALOG_CANCELED"));
    EXPECT_EQ(r.T("T")->State, 3);
    EXPECT_EQ(r.g.e.DialogTask, nullptr);
    EXPECT_EQ(r.g.e.curFlowFriend, nullptr);
    EXPECT_EQ(r.T("N")->State, 0);
  }
  {
    // Now the talk hangs from START and is performed within the tap. That leaves a moment before
    // the next pass in which the manager knows its block but has not started it.
    talk.Parent = "START";
    Room r({talk, {"N", "DUMMY", "", "T"}});
    ASSERT_TRUE(r.g.Load());
    r.g.Tap(r.flow);
    Task* t = r.T("T");
    EXPECT_EQ(r.g.e.DialogTask, t);
    EXPECT_EQ(r.g.e.DialogManager->BlockName, "BLOQUE_INICIO");
    EXPECT_FALSE(r.g.e.DialogManager->Started);
    r.g.player.PostKey(true, 27);  // escape cancels before the manager runs
    r.g.Pass();
    // Unlike the missing block above, a cancel leaves this action set for others to see.
    EXPECT_TRUE(HasAction(r.g.e, "DIALOG_CANCELED"));
    EXPECT_EQ(t->State, 3);
    EXPECT_EQ(r.g.e.DialogTask, nullptr);
    EXPECT_EQ(r.flow->State, 0);  // no block ends its flow on a cancel: the flow ends
    ASSERT_NE(r.g.e.DialogWindow, nullptr);
    EXPECT_FALSE(r.g.e.DialogWindow->Visible);
  }
}

// A room with the lose screen "mcPerdiste" (pictures "Barbero1" and "Barbero2", the
// return button on them) and the backdrop "mcFondo".
struct LoseRoom {
  // S shows the screen and R waits for it. E ends whatever screen is up, and S2 shows the same
  // clip with another picture; neither hangs from a parent, so the tests launch them by hand.
  Room r;
  // Borrowed: the root's child list keeps the clip alive once the constructor has added it.
  rt::Clip* screen = nullptr;

  // `label` is the picture that S asks for. An unknown one is accepted here, so a test can see how
  // the screen task copes with it.
  explicit LoseRoom(const char* label = "Barbero2")
      : r({{"S", "SCREEN", "", "START"},
           {"E", "SCREEN", "END", ""},
           {"S2", "SCREEN", "START", ""},
           {"R", "DUMMY", "", "S"}}) {
    FlowGame& g = r.g;
    test::AddSymbol(g.player, app::kLoseReturnClass, 1, {test::Kid("btnCerrarSpanish", "Blank")});
    test::AddSymbol(g.player, app::kLoseScreenClass, 3,
                    {test::Kid("mcVolverJuego", app::kLoseReturnClass)}, 10,
                    {{"Barbero1", 2}, {"Barbero2", 3}});
    app::InstallLoseScreen(g.w.main, g.e);
    auto clip = g.player.CreateClip(app::kLoseScreenClass, "mcPerdiste");
    clip->Visible = false;
    screen = clip.get();
    g.w.root->AddChild(clip);
    auto backdrop = g.player.CreateClip("Blank", "mcFondo");
    backdrop->Visible = false;
    g.w.root->AddChild(backdrop);
    g.player.Sound().Register(rt::MakeTone("Pierde", 2000, 220));
    EXPECT_TRUE(g.Load());
    g.e.AudioDetected = true;
    // The tasks exist only after the load, so their clip and label are filled in here, before the
    // first tap.
    for (const char* id : {"S", "S2"}) {
      r.T(id)->MovieName = "mcPerdiste";
      // Comparing with a `std::string` compares the characters; two `const char*` would compare
      // addresses.
      r.T(id)->Label = id == std::string("S") ? label : "Barbero1";
    }
  }
  rt::FakeMixer& Mixer() { return static_cast<rt::FakeMixer&>(r.g.player.GetMixer()); }
  // Searches the whole call history for this sound, so an unrelated later mixer call does not hide
  // the one looked for.
  bool Played(const char* op) {
    for (const auto& call : Mixer().Calls())
      if (call.Op == op && call.ClassName == "Pierde") return true;
    return false;
  }
};

TEST(ScreenTask, TheLoseScreenShowsItsDeathAndItsButtonLetsTheRoomReset) {
  LoseRoom l;
  FlowGame& g = l.r.g;
  g.Tap(l.r.flow);
  Task* s = l.r.T("S");
  EXPECT_EQ(g.e.ScreenTask, s);
  EXPECT_TRUE(l.screen->Visible);
  // Frame 3 carries the label "Barbero2", the default of `LoseRoom`.
  EXPECT_EQ(l.screen->CurrentFrame(), 3);
  EXPECT_EQ(l.screen->GetProp("Task").As<Task>(), s);
  EXPECT_TRUE(g.e.RootChild("mcFondo")->Visible);
  EXPECT_TRUE(l.Played("Start"));
  // With no close frames set, the screen has no time limit: ten passes change nothing and R stays
  // unperformed.
  g.Passes(10);
  EXPECT_EQ(s->State, 1);
  EXPECT_EQ(l.r.T("R")->State, 0);
  Click(l.screen->ChildByName("mcVolverJuego")->ChildByName("btnCerrarSpanish"));
  // The click ends the task, hides both clips and halts the sound before it returns; R follows in
  // the next pass.
  EXPECT_EQ(s->State, 3);
  EXPECT_FALSE(l.screen->Visible);
  EXPECT_FALSE(g.e.RootChild("mcFondo")->Visible);
  EXPECT_EQ(g.e.ScreenTask, nullptr);
  EXPECT_TRUE(l.Played("Halt"));
  g.Pass();
  EXPECT_EQ(l.r.T("R")->State, 3);
}

// `ClosedInPass` 0 means that S ended inside the closing call, before any pass. Three close frames
// are counted in full and the screen goes in the pass after them, the fourth.
TEST(ScreenTask, AScreenEndsByItsClipAnEndTaskItsFramesOrAnotherScreen) {
  struct Case {
    const char* Name;
    int CloseFrames;
    std::function<void(LoseRoom&)> Close;  // null: only frames go by
    int ClosedInPass;
    bool ShownAfter;
  } cases[] = {
      {"its own button", 0, [](LoseRoom& l) { l.screen->Call("Close"); }, 0, false},
      {"an END screen task", 0, [](LoseRoom& l) { l.r.flow->LaunchTask(l.r.g.e, "E"); }, 0, false},
      {"its close frames", 3, nullptr, 4, false},
      {"another screen", 0, [](LoseRoom& l) { l.r.flow->LaunchTask(l.r.g.e, "S2"); }, 0, true},
  };
  for (const Case& c : cases) {
    LoseRoom l;
    FlowGame& g = l.r.g;
    l.r.T("S")->EditTalk().ScreenCloseFrames = c.CloseFrames;
    g.Mark();
    g.Tap(l.r.flow);
    Task* s = l.r.T("S");
    int closed = -1;
    // An empty `std::function` tests false, so the close-frames case goes straight to counting
    // passes.
    if (c.Close) {
      c.Close(l);
      if (s->State == 3) closed = 0;
    }
    for (int k = 0; k < 10 && closed < 0; ++k) {
      g.Pass();
      if (s->State == 3) closed = g.PassNow();
    }
    EXPECT_EQ(closed, c.ClosedInPass) << c.Name;
    EXPECT_EQ(l.screen->Visible, c.ShownAfter) << c.Name;
    EXPECT_EQ(g.e.RootChild("mcFondo")->Visible, c.ShownAfter) << c.Name;
    // Replacing a screen ends S but keeps the shared clip and backdrop visible, because they now
    // belong to S2. Hiding them as part of ending S must not undo what S2 shows.
    EXPECT_EQ(g.e.ScreenTask, c.ShownAfter ? l.r.T("S2") : nullptr) << c.Name;
  }
  LoseRoom l;
  l.r.g.Tap(l.r.flow);
  l.r.flow->LaunchTask(l.r.g.e, "S2");
  // S2 asks for "Barbero1", which is frame 2, so the clip moved on from S's frame 3.
  EXPECT_EQ(l.screen->CurrentFrame(), 2);  // the new screen's own picture
  EXPECT_EQ(l.screen->GetProp("Task").As<Task>(), l.r.T("S2"));
}

TEST(ScreenTask, AMissingLabelIsLoggedTwiceAndTheScreenShowsItsFirstFrameSilently) {
  LoseRoom l("Barbero9");
  // Starts from frame 3 so that finding frame 1 afterwards proves the failed lookup moved the clip
  // back.
  l.screen->GotoAndStop(3);
  l.r.g.Tap(l.r.flow);
  EXPECT_TRUE(l.r.g.Logged("El Screen: mcPerdiste no tiene el label: Barbero9"));
  EXPECT_TRUE(l.r.g.Logged("Fallo en el Init del Screen: mcPerdiste para el label: Barbero9"));
  EXPECT_TRUE(l.r.g.Logged("the lose screen has no picture labelled Barbero9"));
  EXPECT_TRUE(l.screen->Visible);
  EXPECT_EQ(l.screen->CurrentFrame(), 1);
  EXPECT_FALSE(l.Played("Start"));
}

TEST(ScreenTask, AScreenWhoseClipIsMissingIsLoggedAndEndsAtOnce) {
  LoseRoom l;
  l.r.T("S")->MovieName = "mcNoHay";
  l.r.g.Tap(l.r.flow);
  EXPECT_TRUE(l.r.g.Logged(
      "WARNING: the screen clip mcNoHay of the task S does not exist; nothing is shown"));
  // The task finishes within the tap. Left waiting, it would block its flow for good, as there is
  // no clip whose button could close it.
  EXPECT_EQ(l.r.T("S")->State, 3);
  EXPECT_EQ(l.r.g.e.ScreenTask, nullptr);
}

TEST(MenuTasks, TheVerbMenuOpensAtThePointerAndAHotSpotLaunchesItsTask) {
  TaskSpec menu{"M", "MENUSCENE", "", "START"};
  Room r({menu, {"AGARRAR", "DUMMY", "", ""}, {"MIRAR", "DUMMY", "", ""}});
  ASSERT_TRUE(r.g.Load());
  r.T("M")->EditTalk().HandTask = "AGARRAR";
  r.T("M")->EditTalk().EyeTask = "MIRAR";
  rt::Node* clip = r.g.e.RootChild("mcMenuScene");
  // "mcTarget" marks the point of the menu that has to lie under the pointer, so its offset is
  // subtracted: 200 - 20 = 180 and 150 - 10 = 140.
  clip->ChildByName("mcTarget")->X = 20;
  clip->ChildByName("mcTarget")->Y = 10;
  r.g.player.PostPointerMove(200, 150);
  // The posted move is delivered by a pass, so one has to run before the tap reads the pointer's
  // position.
  r.g.Pass();
  r.g.Tap(r.flow);
  EXPECT_EQ(r.g.e.MenuSceneTask, r.T("M"));
  EXPECT_TRUE(clip->Visible);
  EXPECT_EQ(clip->X, 180);
  EXPECT_EQ(clip->Y, 140);
  EXPECT_EQ(clip->GetProp("Task").As<Task>(), r.T("M"));
  // The menu waits for a choice and does not close by itself as frames go by.
  r.g.Passes(3);
  EXPECT_EQ(r.T("M")->State, 1);
  // The hand is bound to `HandTask`, here AGARRAR. The choice launches that task, ends the menu
  // task and hides the clip in the same call, leaving `EyeTask` alone.
  Click(clip->ChildByName("mcHand"));
  EXPECT_EQ(r.T("AGARRAR")->State, 3);
  EXPECT_EQ(r.T("MIRAR")->State, 0);
  EXPECT_EQ(r.T("M")->State, 3);
  EXPECT_FALSE(clip->Visible);
  EXPECT_EQ(r.g.e.MenuSceneTask, nullptr);
}

TEST(MenuTasks, TheInventoryMenuShowsOneRowPerOptionAndDragLaunchesNothing) {
  Room r({{"I", "MENUINV", "", "START"}, {"USAR", "DUMMY", "", ""}, {"QUITAR", "DUMMY", "", ""}});
  ASSERT_TRUE(r.g.Load());
  Task* i = r.T("I");
  AddMenuOption(r.g.e, i, "Usar", "USAR");
  // "DRAG" is a word of its own in the place of a task id: choosing it closes the menu without
  // launching a task of the flow.
  AddMenuOption(r.g.e, i, "Agarrar", "DRAG");
  AddMenuOption(r.g.e, i, "Quitar", "QUITAR");
  r.g.Tap(r.flow);
  rt::Node* clip = r.g.e.RootChild("mcMenuInv");
  EXPECT_EQ(r.g.e.MenuInvTask, i);
  EXPECT_TRUE(clip->Visible);
  // The clip has four rows for three options, so the fourth must be hidden.
  for (int k = 1; k <= 4; ++k)
    EXPECT_EQ(clip->ChildByName("mcOpcion" + std::to_string(k))->Visible, k <= 3) << k;
  Click(clip->ChildByName("mcOpcion2"));
  EXPECT_EQ(i->State, 3);
  EXPECT_EQ(r.T("USAR")->State, 0);
  EXPECT_EQ(r.T("QUITAR")->State, 0);
  EXPECT_FALSE(clip->Visible);
  EXPECT_EQ(r.g.e.MenuInvTask, nullptr);
}

// The option's own text is message 1 and the translations follow from 2, so the language index
// picks the message directly: 3 takes "Utilizar". Language 4 with one translation has just two
// messages and falls back to "Usar".
TEST(MenuTasks, AnOptionShowsTheTranslationOfTheCurrentLanguageElseItsSpanishText) {
  struct Case {
    int Language;
    int Translations;  // English, Portuguese, French, in that order
    const char* Shown;
  } cases[] = {{1, 3, "Usar"},     {2, 3, "Use"},  {3, 3, "Utilizar"},
               {4, 3, "Utiliser"}, {4, 1, "Usar"}, {2, 0, "Usar"}};
  const char* translations[] = {"Use", "Utilizar", "Utiliser"};
  for (const Case& c : cases) {
    Room r({{"I", "MENUINV", "", "START"}});
    ASSERT_TRUE(r.g.Load());
    // Set before the option is made, since its caption is worked out for the current language
    // while messages are added.
    r.g.e.CurLanguageIndex = c.Language;
    MenuOption* option = AddMenuOption(r.g.e, r.T("I"), "Usar", "USAR");
    for (int k = 0; k < c.Translations; ++k) option->AddMessage(r.g.e, translations[k]);
    EXPECT_EQ(option->nMessages, 1 + c.Translations);
    EXPECT_EQ(option->Caption, c.Shown)
        << "language " << c.Language << " with " << c.Translations << " translations";
  }
}

TEST(XFilesText, AbcIsTypedInThreeStepsHeldFortyAndFadedOut) {
  TaskSpec text{"X", "XFILESTEXT", "", "START"};
  text.Param = "abc";
  Room r({text});
  test::AddSymbol(r.g.player, "XFiles", 1, {test::TextKid("txtTexto1", 300)});
  auto panel = r.g.player.CreateClip("XFiles", "mcXFiles");
  rt::Node* clip = panel.get();
  r.g.w.root->AddChild(panel);
  ASSERT_TRUE(r.g.Load());
  rt::TextField* field = clip->ChildByName("txtTexto1")->AsText();
  // Old text in the field shows that performing the task clears it before typing starts.
  field->SetText("old");
  r.g.Mark();
  r.g.Tap(r.flow);
  Task* x = r.T("X");
  // State 10 is this task's own running state, unlike the 1 that waiting panels, screens and menus
  // have.
  EXPECT_EQ(x->State, 10);
  EXPECT_TRUE(clip->Visible);
  EXPECT_EQ(clip->Alpha, 0);
  EXPECT_EQ(field->Text(), "");
  struct Step {
    int Pass;
    const char* Text;
    double Alpha;
  } steps[] = {{1, "", 1},     {2, "a", 1},      {3, "ab", 1},    {4, "abc", 1},
               {44, "abc", 1}, {45, "abc", 0.9}, {50, "abc", 0.4}};
  // The steps must be in ascending order of `Pass`, because the loop can only move forward.
  for (const Step& s : steps) {
    while (r.g.PassNow() < s.Pass) r.g.Pass();
    EXPECT_EQ(field->Text(), s.Text) << "pass " << s.Pass;
    // Compared with a tolerance because repeated steps of 0.1 are not exact in binary floating
    // point.
    EXPECT_NEAR(clip->Alpha, s.Alpha, 1e-9) << "pass " << s.Pass;
  }
  int ended = -1;
  while (ended < 0 && r.g.PassNow() < 80) {
    r.g.Pass();
    if (x->State == 3) ended = r.g.PassNow();
  }
  // From 0.9 in pass 45 the alpha would reach 0 in pass 54. The range leaves room for rounding and
  // for the passes that notice the end of the fade.
  EXPECT_GE(ended, 54);  // the fade of about ten steps after the hold
  EXPECT_LE(ended, 57);
  EXPECT_FALSE(clip->Visible);
}

TEST(SkipIntro, TheButtonCancelsTheDialogueStopsTheFlowsAndRunsTheSkipFlow) {
  TaskSpec talk{"T", "TALK", "", "START"};
  talk.Param = "INTRO";
  Room r({talk}, [](Engine& e, GameScene& scene) {
    test::DeclareFlow(e, test::Declared(scene, test::kDelayItem), "SKIP_INTRO",
                      {{"S", "DATA", "", "START"}});
  });
  r.g.w.root->AddChild(r.g.player.CreateClip("Blank", "mcSkipIntroText"));
  ASSERT_TRUE(r.g.Load());
  rt::Node* button = r.g.e.RootChild("mcSkipIntroText");
  app::SetUpSkipIntroButton(r.g.e, button);
  // Setting the button up hides it; it appears only when `ShowSkipIntro` is called.
  EXPECT_FALSE(button->Visible);
  ShowSkipIntro(r.g.e);
  EXPECT_TRUE(button->Visible);
  EXPECT_FALSE(r.g.e.ProcessScoreTimer);  // the intro does not count for the score
  // Holds the log's size at the moment the cancel action is added, or -1 if that never happens.
  int cancelledAt = -1;
  r.g.e.OnTraceEvent = [&](std::string_view kind, std::string_view text) {
    if (kind == "action+" && text == "DIALOG_CANCELED")
      cancelledAt = static_cast<int>(r.g.w.log.size());
  };
  r.g.Tap(r.flow);
  ASSERT_EQ(r.g.e.DialogTask, r.T("T"));
  Click(button);
  Friend* skip = r.g.Flow(test::kDelayItem, "SKIP_INTRO");
  EXPECT_EQ(r.g.e.SkipIntroFlow, skip);
  EXPECT_EQ(r.g.e.curFlowFriend, skip);
  EXPECT_EQ(r.T("T")->State, 3);
  EXPECT_GE(cancelledAt, 0);
  // Lines written after the cancel have an index of at least `cancelledAt`, so this proves the
  // dialogue was cancelled before the skip flow started. If that start was never logged, the index
  // is -1 and the check fails too.
  EXPECT_LE(cancelledAt, r.g.LogIndex("%%%%%%%%%%%%%%%%%%%%%%%%%%Se inicia el flujo: SKIP_INTRO"));
  EXPECT_FALSE(button->Visible);
  EXPECT_FALSE(r.g.e.SkipIntroVisible);
  EXPECT_TRUE(r.g.e.ProcessScoreTimer);
  EXPECT_TRUE(r.g.e.RootChild("txtVersion")->Visible);
}

// The opening queues its next part with a `DELAY` before its own flow ends; a skip in the
// passes between must drop it, or that part would play after the skip flow.
TEST(SkipIntro, APressBeforeTheQueuingFlowEndsDropsTheDelayedFlow) {
  // The run without a skip is the control: it shows that the queued flow really does start when
  // nothing drops it.
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip ? "skipped" : "played through");
    // Q queues the next flow with a delay of "0", and W then keeps this flow alive for six end
    // frames. That opens the gap in which the button is pressed.
    Room r({{"R", "DUMMY", "", "START"},
            {"Q", "DELAY", "", "R", {}, {}, 0, "0"},
            {"W", "DUMMY", "", "Q", {}, {}, 6}},
           [](Engine& e, GameScene& scene) {
             SceneItem* delay = test::Declared(scene, test::kDelayItem);
             test::DeclareFlow(e, delay, "SKIP_INTRO", {{"S", "DATA", "", "START"}});
             test::DeclareFlow(e, delay, "DELAY_SIGUIENTE", {{"N", "DATA", "", "START"}});
           });
    r.g.w.root->AddChild(r.g.player.CreateClip("Blank", "mcSkipIntroText"));
    ASSERT_TRUE(r.g.Load());
    r.T("Q")->ItemName = test::kDelayItem;
    r.T("Q")->FriendToLunch = "DELAY_SIGUIENTE";
    rt::Node* button = r.g.e.RootChild("mcSkipIntroText");
    app::SetUpSkipIntroButton(r.g.e, button);
    ShowSkipIntro(r.g.e);
    Friend* next = r.g.Flow(test::kDelayItem, "DELAY_SIGUIENTE");
    r.g.Tap(r.flow);
    // Runs until Q has queued the flow, at most ten passes. It stops at the first such pass, while
    // W still holds the flow open.
    for (int k = 0; k < 10 && r.g.e.FriendToLunch != next; ++k) r.g.Pass();
    ASSERT_EQ(r.g.e.FriendToLunch, next);
    ASSERT_EQ(r.g.e.curFlowFriend, r.flow);  // the queuing flow still runs
    if (skip) {
      Click(button);
      // The queue is emptied within the click itself, so no later pass can pick up the old entry.
      EXPECT_EQ(r.g.e.FriendToLunch, nullptr);
      EXPECT_EQ(r.g.e.curFlowFriend, r.g.Flow(test::kDelayItem, "SKIP_INTRO"));
    }
    // Enough passes for W's six end frames to run out and for a flow still queued to start.
    r.g.Passes(30);
    const bool started =
        r.g.Logged("%%%%%%%%%%%%%%%%%%%%%%%%%%Se inicia el flujo: DELAY_SIGUIENTE");
    EXPECT_EQ(started, !skip);
    // Empty in both runs for different reasons: the skip dropped the entry, while the normal run
    // used it up by starting the flow.
    EXPECT_EQ(r.g.e.FriendToLunch, nullptr);
  }
}

}  // namespace
}  // namespace eng
