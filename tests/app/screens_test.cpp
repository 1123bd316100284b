// The screens of play over the game's art, shown as a room's `SCREEN` task shows them: the
// lose screen at its death labels, with effects on and off and after a load; the map's marks
// over a sequence of requests; the keypad; the mirror screen and its close component.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>

#include "app/code_screens.h"
#include "app/map_screen.h"
#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "flow/text_tasks.h"
#include "runtime/clip.h"
#include "runtime/sound.h"
#include "scene/game_scene.h"
#include "tests/app/app_fixture.h"

namespace app {
namespace {

using test::AppRun;

// Shared base of the tests here: it owns one run of the app and puts screens up by hand, without
// walking to a room. Each test calls run.ToPlay() before it uses Show or the screens' clips.
struct Screens {
  AppRun run;
  eng::Engine& E() { return run.app->Engine; }

  // A `SCREEN` task of a flow of its own, shown on the screen clip at `label`, running.
  eng::Task* Show(const char* movie, const char* label, std::optional<int> codeLength = {}) {
    // The flow is only the task's parent: the task is not added to its Tasks list but goes
    // straight into ScreenTask, which is set before ShowScreen runs.
    eng::Friend* flow = E().Make<eng::Friend>("PANTALLA");
    eng::Task* t = E().Make<eng::Task>("S", "SCREEN", "", rt::Value(), flow);
    t->MovieName = movie;
    t->Label = label;
    t->EditTalk().CodeLength = codeLength;
    E().ScreenTask = t;
    eng::ShowScreen(E(), *t);
    // The running state is set by hand because the task is not performed here. The tests then look
    // for 3, the state it has once the player has closed the screen.
    t->State = 1;
    return t;
  }
  // The cast is unchecked: it holds only while the fixture gives the player a FakeMixer, whose
  // record of calls Starts reads.
  rt::FakeMixer& Mixer() { return static_cast<rt::FakeMixer&>(run.player.GetMixer()); }
  // Counts over the mixer's recorded calls, not since the last question. `volume` receives the
  // volume of the last matching start and is left as it was when there is none.
  int Starts(const char* sound, double* volume = nullptr) {
    int n = 0;
    for (const auto& call : Mixer().Calls())
      if (call.Op == "Start" && call.ClassName == sound) {
        ++n;
        if (volume) *volume = call.Volume;
      }
    return n;
  }
};

// ---------------------------------------------------------------- the lose screen

struct LoseCase {
  const char* Label;
  bool Effects;
  bool AfterLoad;  // shown again by a restored game, not during play
};

// GoogleTest finds this overload by the argument's type and names the case with it in its
// messages: {"Korvo2", true, true} reads "Korvo2 with effects after a load".
void PrintTo(const LoseCase& c, std::ostream* os) {
  *os << c.Label << (c.Effects ? " with effects" : " without effects")
      << (c.AfterLoad ? " after a load" : "");
}

struct LoseScreen : ::testing::TestWithParam<LoseCase> {};

TEST_P(LoseScreen, ShowsItsDeathWithItsSoundUntilTheReturnButton) {
  const LoseCase& c = GetParam();
  Screens s;
  ASSERT_TRUE(s.run.ToPlay());
  s.E().AudioDetected = true;
  s.E().SoundEffectsEnabled = c.Effects;
  // The paused state has to be in place before Show: it is what makes this showing count as a
  // restored game's, for which no start of the sound is expected.
  if (c.AfterLoad) s.E().GameState = eng::Engine::GAME_PAUSED;
  eng::Task* t = s.Show("mcPerdiste", c.Label);
  rt::Clip* screen = s.run.Clip("mcPerdiste");
  EXPECT_TRUE(screen->Visible);
  EXPECT_EQ(screen->CurrentLabel(), c.Label);
  EXPECT_FALSE(screen->IsPlaying());
  double volume = -1;
  // Effects being off does not mean no start: the sound is still started once, at SilentTransform
  // instead of 1. Only the showing after a load expects a count of 0.
  EXPECT_EQ(s.Starts("Pierde", &volume), c.AfterLoad ? 0 : 1);
  if (!c.AfterLoad) {
    EXPECT_EQ(volume, c.Effects ? 1 : eng::Engine::SilentTransform);
    EXPECT_TRUE(s.run.player.Sound().IsClassPlaying("Pierde"));
  }
  // Two taps between frames end the task once.
  s.run.Click("mcPerdiste.mcVolverJuegoGameOver.btnCerrarSpanish");
  s.run.Click("mcPerdiste.mcVolverJuegoGameOver.btnCerrarSpanish");
  EXPECT_EQ(t->State, 3);
  EXPECT_FALSE(screen->Visible);
  // The screen has let go of its task, so the ended task is no longer reachable through it.
  EXPECT_TRUE(screen->GetProp("Task").IsEmpty());
  EXPECT_FALSE(s.run.player.Sound().IsClassPlaying("Pierde"));
}

INSTANTIATE_TEST_SUITE_P(Screens, LoseScreen,
                         ::testing::Values(LoseCase{"Barbero3", true, false},
                                           LoseCase{"GansterHabla", false, false},
                                           LoseCase{"LeonElectrocuta", true, false},
                                           LoseCase{"Korvo2", true, true}));

// Each label found adds one, so a single missing label gives 29 and the failure does not say
// which. Labels in the art beyond this list go unnoticed.
TEST(LoseScreenArt, HasTheThirtyDeathLabels) {
  Screens s;
  ASSERT_TRUE(s.run.ToPlay());
  rt::Clip* screen = s.run.Clip("mcPerdiste");
  int labels = 0;
  for (const char* label :
       {"Barbero1",        "Barbero2",        "Barbero3", "Barbero4",      "MinotauroGolpea",
        "MinotauroVidrio", "MinotauroCornea", "Gusano1",  "Gusano2",       "Gusano3",
        "Arana",           "Chancho",         "Dragon",   "Quorrix2",      "Quorrix",
        "Skarvol",         "GansterHabla",    "Maleante", "GangsterCarro", "Korvo1",
        "Korvo2",          "Troll1",          "Troll2",   "Troll3",        "Tanque1",
        "Tanque2",         "Payaso1",         "LeonRuge", "LeonRugeCueva", "LeonElectrocuta"})
    labels += screen->HasLabel(label) ? 1 : 0;
  EXPECT_EQ(labels, 30);
  // The return button keeps one handler whichever picture shows it.
  screen->GotoAndStop("Troll1");
  screen->GotoAndStop(1);
  // The button is looked up after the jump to another picture and back, so a handler lost on a
  // change of frame would show here.
  rt::Node* button = s.run.Node("mcPerdiste.mcVolverJuegoGameOver.btnCerrarSpanish");
  ASSERT_NE(button, nullptr);
  EXPECT_TRUE(button->HasEventListener(rt::EventType::Click));
}

// A label the clip lacks: logged twice, no sound, the first frame shows.
TEST(LoseScreenArt, AnUnknownLabelShowsTheFirstFrameSilently) {
  Screens s;
  ASSERT_TRUE(s.run.ToPlay());
  // Audio is on, so the missing sound below comes from the unknown label and not from a run
  // without audio.
  s.E().AudioDetected = true;
  s.Show("mcPerdiste", "Ahogado");
  EXPECT_EQ(s.run.Clip("mcPerdiste")->CurrentFrame(), 1);
  EXPECT_TRUE(s.run.Logged("El Screen: mcPerdiste no tiene el label: Ahogado"));
  EXPECT_TRUE(s.run.Logged("Fallo en el Init del Screen: mcPerdiste para el label: Ahogado"));
  EXPECT_EQ(s.Starts("Pierde"), 0);
}

// ---------------------------------------------------------------- the map

struct MapRun : Screens {
  rt::Clip* Map() { return run.Clip("mcCuartoMapa"); }
  // Reads the child's own Visible field, whatever its parents' are. The name must exist on the
  // map, since the result of ChildByName is used without a null check.
  bool Shows(const std::string& name) { return Map()->ChildByName(name)->Visible; }
  int FrameOf(const std::string& name) {
    return Map()->ChildByName(name)->AsClip()->CurrentFrame();
  }
  // Performs a MAP task directly, on a new flow each time, so its effect can be checked on the
  // next line. SHOW and SHOW_X take the room from the argument; UPDATE gets an empty one and goes
  // by the engine's PrevScene.
  void Request(const char* sub, const char* room = "") {
    eng::Friend* flow = E().Make<eng::Friend>("MAPA");
    eng::Task* t = E().Make<eng::Task>("M", "MAP", sub, rt::Value(room), flow);
    t->Perform(E());
  }
  // Sets only the previous scene, with no change of room, so it must come before the UPDATE that
  // depends on it.
  void CameFrom(const char* key) { E().PrevScene = eng::FindScene(E(), key); }
};

TEST(Map, MarksAccumulateAndUpdateShowsOnlyTheMarkerOfTheRoomLeft) {
  MapRun m;
  ASSERT_TRUE(m.run.ToPlay());
  ASSERT_NE(m.Map(), nullptr);
  EXPECT_EQ(static_cast<int>(MapMarkers().size()), 21);
  EXPECT_TRUE(m.Map()->ChildByName("btnCerrar")->GetProp("KeepMouseEnabled").AsBool());
  for (std::string_view marker : MapMarkers()) EXPECT_NE(m.Map()->ChildByName(marker), nullptr);

  m.Request("SHOW", "CUARTO_GUSANO");
  EXPECT_FALSE(m.Shows("mcSignoGusano"));
  EXPECT_TRUE(m.Shows("mcGusanoMapa"));
  // A room never revealed, crossed: drawing and cross shown, sign hidden.
  m.Map()->ChildByName("mcTanqueMapa")->Visible = false;
  // With drawing and cross both hidden beforehand, the checks below pass only if the request
  // itself shows them.
  m.Map()->ChildByName("mcEquisTanque")->Visible = false;
  m.Request("SHOW_X", "CUARTO_TANQUE");
  EXPECT_TRUE(m.Shows("mcEquisTanque"));
  EXPECT_TRUE(m.Shows("mcTanqueMapa"));
  EXPECT_FALSE(m.Shows("mcSignoTanque"));

  m.CameFrom("CUARTO_BARBERO");
  // Another room's marker is left playing from frame 5, so UPDATE has to hide it, rewind it to
  // frame 1 and stop it, while the marker of the room left plays from frame 1.
  m.Map()->ChildByName("mcGusano")->AsClip()->GotoAndPlay(5);
  m.Request("UPDATE");
  EXPECT_TRUE(m.Shows("mcBarbero"));
  EXPECT_TRUE(m.Map()->ChildByName("mcBarbero")->AsClip()->IsPlaying());
  EXPECT_EQ(m.FrameOf("mcBarbero"), 1);
  EXPECT_FALSE(m.Shows("mcGusano"));
  EXPECT_EQ(m.FrameOf("mcGusano"), 1);
  EXPECT_FALSE(m.Map()->ChildByName("mcGusano")->AsClip()->IsPlaying());
  // The marks stay.
  EXPECT_FALSE(m.Shows("mcSignoGusano"));
  EXPECT_TRUE(m.Shows("mcEquisTanque"));

  // From the final room: "mcKorvo" is the protagonist's clip here, not a marker.
  auto protagonist = m.run.player.CreateClip("mcMarcaMapa_1242", "mcKorvo");
  protagonist->Visible = false;
  // Started at frame 4 while hidden: UPDATE must rewind and stop this clip as well, yet not make
  // it visible.
  protagonist->GotoAndPlay(4);
  m.Map()->AddChild(protagonist);
  m.CameFrom("CUARTO_KORVO");
  m.Request("UPDATE");
  for (std::string_view marker : MapMarkers()) EXPECT_FALSE(m.Shows(std::string(marker)));
  EXPECT_FALSE(protagonist->Visible);
  EXPECT_EQ(protagonist->CurrentFrame(), 1);
  EXPECT_FALSE(protagonist->IsPlaying());

  // A request for a room with no mark of that kind changes nothing, and still finishes.
  m.Request("SHOW", "CUARTO_NINGUNO");
  EXPECT_FALSE(m.run.LoggedStart("CRITICAL"));
}

TEST(Map, TheCloseButtonStartsTheCloseFlowUnlessAMainFlowRuns) {
  MapRun m;
  ASSERT_TRUE(m.run.ToPlay());
  eng::Engine& e = m.E();
  eng::Friend* close = e.Make<eng::Friend>("DELAY_CUARTO_MAPA_CERRAR");
  // The close button finds its flow through this root variable; the cast stores the flow as a
  // plain rt::Object pointer.
  m.run.app->Main.SetRootVar("MapCloseFlow", static_cast<rt::Object*>(close));
  // The flow gets a task that serves as its StartTask, so that there is something to start.
  eng::Task* start = e.Make<eng::Task>("C", "DUMMY", "", rt::Value(), close);
  close->Tasks.push_back(start);
  close->StartTask = start;
  // Counts matching log lines instead of asking whether one exists, so a flow started twice would
  // be noticed.
  auto started = [&m] {
    return std::count_if(m.run.log.begin(), m.run.log.end(), [](const std::string& l) {
      return l.find("Se inicia el flujo: DELAY_CUARTO_MAPA_CERRAR") != std::string::npos;
    });
  };
  // With a main flow in place the click must leave it current and start nothing; once it is
  // cleared, the same click starts the close flow exactly once.
  eng::Friend* busy = e.Make<eng::Friend>("OTRO");
  e.curFlowFriend = busy;
  m.run.Click("mcCuartoMapa.btnCerrar");
  EXPECT_EQ(e.curFlowFriend, busy);
  EXPECT_EQ(started(), 0);
  e.curFlowFriend = nullptr;
  m.run.Click("mcCuartoMapa.btnCerrar");
  EXPECT_EQ(started(), 1);
}

// ---------------------------------------------------------------- the keypad

struct Keypad : Screens {
  void Tap(const std::string& name) { run.Click("mcIngresoCodigo." + name); }
  std::string Text() { return run.Node("mcIngresoCodigo.txtCodigo")->AsText()->Text(); }
  // "(unset)" tells a variable that does not exist from one that holds the text "UNDEFINED", which
  // is what an opened keypad leaves in it.
  std::string Var() { return eng::GetDynamicVar(E(), "CLAVE_INGRESADA").value_or("(unset)"); }
};

TEST(KeypadScreen, TypesUpToItsLimitAndAcceptsOrCloses) {
  Keypad k;
  ASSERT_TRUE(k.run.ToPlay());
  eng::Engine& e = k.E();
  // Leftover text from before, so the empty text after Show proves that opening the keypad clears
  // it.
  k.run.Node("mcIngresoCodigo.txtCodigo")->AsText()->SetText("99");
  eng::Task* t = k.Show("mcIngresoCodigo", "");
  EXPECT_EQ(k.Text(), "");
  EXPECT_EQ(k.Var(), "UNDEFINED");
  for (const char* digit : {"btnNum7", "btnNum0", "btnNum4", "btnNum2", "btnNum9"}) k.Tap(digit);
  EXPECT_EQ(k.Text(), "7042");  // the fifth is ignored
  k.Tap("mcNum5");              // a caption leaves the tap to its button
  k.Tap("btnLimpiarTablero");
  EXPECT_EQ(k.Text(), "");
  k.Tap("btnNum3");
  k.Tap("btnAceptarTablero");
  // The second tap must change nothing: the code stays "3" and the task stays ended.
  k.Tap("btnAceptarTablero");
  EXPECT_EQ(e.CodigoIngresado, "3");
  EXPECT_EQ(k.Var(), "3");
  EXPECT_EQ(t->State, 3);
  EXPECT_FALSE(k.run.Node("mcIngresoCodigo")->Visible);

  // Opened again, with a longer code, and closed by its close button.
  eng::Task* t2 = k.Show("mcIngresoCodigo", "", 6);
  EXPECT_EQ(k.Var(), "UNDEFINED");
  EXPECT_EQ(k.Text(), "");
  for (int d = 1; d <= 7; ++d) k.Tap("btnNum" + std::to_string(d));
  EXPECT_EQ(k.Text(), "123456");
  k.Tap("mcCloseScreen.btnCerrarSpanish");
  k.Tap("mcCloseScreen.btnCerrarSpanish");
  EXPECT_EQ(t2->State, 3);
  // Closing discards the six typed digits: the variable stays "UNDEFINED" and CodigoIngresado
  // still holds the "3" accepted earlier.
  EXPECT_EQ(k.Var(), "UNDEFINED");
  EXPECT_EQ(e.CodigoIngresado, "3");
  EXPECT_TRUE(k.run.Node("mcIngresoCodigo.mcCloseScreen")->GetProp("KeepMouseEnabled").AsBool());

  // A third task without a code length has the default limit again.
  k.Show("mcIngresoCodigo", "");
  for (int d = 1; d <= 6; ++d) k.Tap("btnNum" + std::to_string(d));
  EXPECT_EQ(k.Text(), "1234");
}

// Digits are picked out first and the limit applied after: "98x7654" becomes 987654 and then
// "9876", whereas cutting to four characters first would leave "987".
TEST(KeypadScreen, ARestoredTextKeepsOnlyItsDigitsUpToTheLimit) {
  EXPECT_EQ(KeypadText("12a3", 4), "123");
  EXPECT_EQ(KeypadText("123456", 4), "1234");
  EXPECT_EQ(KeypadText("", 4), "");
  EXPECT_EQ(KeypadText("\r\n#@&", 4), "");
  Keypad k;
  ASSERT_TRUE(k.run.ToPlay());
  rt::Value text("98x7654");
  // Called with no keypad task shown before it, so the default limit of 4 applies. The span covers
  // the single value above.
  k.run.Node("mcIngresoCodigo")->Call("RestoreText", std::span<const rt::Value>(&text, 1));
  EXPECT_EQ(k.Text(), "9876");
}

// ---------------------------------------------------------------- the mirror screen

TEST(MirrorScreen, ShowsItsPictureAndClosesThroughItsComponent) {
  Screens s;
  ASSERT_TRUE(s.run.ToPlay());
  eng::Task* t = s.Show("mcScreen", "Tocador");
  rt::Clip* mirror = s.run.Clip("mcScreen");
  EXPECT_EQ(mirror->ClassName(), kMirrorClass);
  EXPECT_TRUE(mirror->Visible);
  EXPECT_EQ(mirror->CurrentLabel(), "Tocador");
  s.run.Click("mcScreen.mcCloseScreen.btnCerrarSpanish");
  // A second tap on a screen already closed must leave the task at 3 and the mirror hidden.
  s.run.Click("mcScreen.mcCloseScreen.btnCerrarSpanish");
  EXPECT_EQ(t->State, 3);
  EXPECT_FALSE(mirror->Visible);
  // The share panel stays hidden.
  EXPECT_FALSE(s.run.Node("mcFacebookShare")->Visible);
}

// A close component whose screen set no callback does nothing.
TEST(MirrorScreen, ACloseComponentWithoutCallbackDoesNothing) {
  Screens s;
  ASSERT_TRUE(s.run.ToPlay());
  // Created alone and put directly on the root, the component has no screen to give it a callback.
  // KeepMouseEnabled shows that it still set itself up, and the log that the click raised no
  // critical error.
  auto closer = s.run.player.CreateClip(kCloseScreenClass, "mcCloseScreen");
  s.run.Root()->AddChild(closer);
  s.run.Click("mcCloseScreen.btnCerrarSpanish");
  EXPECT_TRUE(closer->GetProp("KeepMouseEnabled").AsBool());
  EXPECT_FALSE(s.run.LoggedStart("CRITICAL"));
}

}  // namespace
}  // namespace app
