// The scripted player's readings of what the rooms drive, on a tiny room: a walker, a guide,
// a prop with its target and a mask clip; and the `start` line's own input.
#include "tools/script/room_readers.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <sstream>

#include "flow/friend.h"
#include "flow/room_api.h"
#include "flow/scheduler.h"
#include "scene/movie_character.h"
#include "tests/scene/walk_fixture.h"
#include "tools/script/app_readers.h"
#include "tools/script/engine_readers.h"

namespace rt {
namespace {

using eng::test::At;
using eng::test::Box;
using eng::test::Kid;

// The hero stands on the guide "mcGuiaEntrada"; the prop "mcCosa" has its target 10 px to
// the right of its origin and a 20 px box around its origin.
struct ReaderRoom {
  HeadlessHost host;
  // Declared before w because w's initialiser calls Kids(), which assigns to this string; members
  // are built in declaration order, so it must exist by then.
  std::string hero;
  eng::test::WalkWorld w;
  ScriptPlayer script{host};
  eng::SceneItem* heroItem = nullptr;
  eng::SceneItem* prop = nullptr;

  // Kids() runs while w is still being initialised, so it may use host and hero but not w, script
  // or the item pointers. The body then ties two of the placed clips to item keys, which is why
  // readings can name the hero as mcHeroe or as HEROE_PASEO.
  ReaderRoom() : w(host.GetPlayer(), Kids()) {
    heroItem = w.Item(w.scene, "mcHeroe", "HEROE_PASEO");
    prop = w.Item(w.scene, "mcCosa", "COSA");
    // Captions are indexed by language from 1: slot 0 stays blank, slot 1 holds the Spanish text,
    // and AddMessage puts the English one in slot 2, where CaptionInEnglish finds it.
    heroItem->Messages.resize(2);
    heroItem->Messages[1] = "Héroe";
    heroItem->AddMessage("Hero");
    w.Ready("HEROE_PASEO");
    w.engine.CurLanguageIndex = 1;
    // The readers are bound to the live engine, so a case may change the room after this and the
    // reading sees the change.
    AddRoomReaders(script, w.engine);
  }
  std::vector<Placement> Kids() {
    Player& p = host.GetPlayer();
    hero = eng::test::WalkerSymbol(p, eng::test::Art::Single);
    eng::test::Shaped(p, "Guide", {Box(-5, -5, 10, 10)});
    eng::test::Shaped(p, "Thing", {Box(-10, -10, 20, 20)},
                      {At(Kid("mcGraph", "Guide"), 0, 0), At(Kid("mcTarget", "Blank"), 10, 0)});
    // The hero and the guide share the point (40, 30), so the room as built answers mcGuiaEntrada.
    // The prop at (70, 20) puts its target, 10 to the right, at (80, 20).
    return {At(Kid("mcHeroe", hero), 40, 30), At(Kid("mcGuiaEntrada", "Guide"), 40, 30),
            At(Kid("mcCosa", "Thing"), 70, 20), Kid("mcMascara", "Blank")};
  }
  // The clip that script paths reach as mcCuartoPaseo.
  Node* RoomClip() { return w.scene->Movie; }
  Node* HeroClip() { return RoomClip()->ChildByName("mcHeroe"); }
};

// One row of the table: Prepare changes a new room, then Reading is evaluated and must equal
// Expected. Name becomes part of the gtest name, so it has to be unique and free of spaces and
// punctuation.
struct ReadingCase {
  const char* Name;
  std::function<void(ReaderRoom&)> Prepare;  // null: the room as built
  const char* Reading;
  const char* Expected;
};

// gtest finds this by the argument's type when it describes a row; without it the struct would be
// shown as raw bytes.
void PrintTo(const ReadingCase& c, std::ostream* os) {
  *os << c.Name << ": " << c.Reading;
}

class RoomReading : public testing::TestWithParam<ReadingCase> {};

TEST_P(RoomReading, ReadsTheRoomsState) {
  ReaderRoom r;
  if (GetParam().Prepare) GetParam().Prepare(r);
  std::string error;
  // Reading is split by the script's own rules, but Expected is appended as one ready token, so an
  // empty text needs no quotes. "standson mcHeroe" becomes standson, mcHeroe, ==, mcGuiaEntrada.
  std::vector<std::string> tokens = SplitScriptLine(GetParam().Reading);
  tokens.push_back("==");
  tokens.push_back(GetParam().Expected);
  // Comparing with a filled optional rejects both false and an empty result, so a reading that
  // could not be evaluated does not pass.
  EXPECT_EQ(r.script.Evaluate(tokens, error), std::optional<bool>(true)) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Readers, RoomReading,
    testing::Values(
        ReadingCase{"TheCurrentCharacter", nullptr, "character", "mcHeroe"},
        ReadingCase{"NoCharacterWithoutAScene",
                    [](ReaderRoom& r) { r.w.engine.curScene = nullptr; }, "character", ""},
        ReadingCase{"OnTheGuide", nullptr, "standson mcHeroe", "mcGuiaEntrada"},
        ReadingCase{"OnAPropsTarget",
                    [](ReaderRoom& r) {
                      // The target's place in the room: the prop's origin (70, 20) plus the
                      // target's offset (10, 0).
                      r.HeroClip()->X = 80;
                      r.HeroClip()->Y = 20;
                    },
                    "standson mcHeroe", "mcCosa.mcTarget"},
        ReadingCase{"OnNoMarker", [](ReaderRoom& r) { r.HeroClip()->X = 120; }, "standson mcHeroe",
                    ""},
        ReadingCase{"CaptionInSpanish", nullptr, "itemcaption HEROE_PASEO", "Héroe"},
        ReadingCase{"CaptionInEnglish", [](ReaderRoom& r) { r.w.engine.CurLanguageIndex = 2; },
                    "itemcaption CURRENT_CHARACTER", "Hero"},
        ReadingCase{"AVisibleObject", nullptr, "itemvisible COSA", "true"},
        ReadingCase{"AHiddenObject", [](ReaderRoom& r) { r.prop->mc->Visible = false; },
                    "itemvisible COSA", "false"},
        ReadingCase{"NoExpressionLock", nullptr, "exprlock HEROE_PASEO", ""},
        ReadingCase{"ALockedExpression",
                    [](ReaderRoom& r) { r.heroItem->LockedExpresion = "Asustado"; },
                    "exprlock CURRENT_CHARACTER", "Asustado"},
        ReadingCase{"NoMask", nullptr, "mask mcCuartoPaseo.mcHeroe", ""},
        ReadingCase{
            "AMask",
            [](ReaderRoom& r) { r.HeroClip()->SetMask(r.RoomClip()->ChildByName("mcMascara")); },
            "mask mcCuartoPaseo.mcHeroe", "mcMascara"},
        ReadingCase{"AnEvenScale",
                    [](ReaderRoom& r) { r.RoomClip()->ScaleX = r.RoomClip()->ScaleY = 1.5; },
                    "scale mcCuartoPaseo", "1.5"},
        ReadingCase{"AFlippedScale", [](ReaderRoom& r) { r.HeroClip()->ScaleX = -1; },
                    "scale mcCuartoPaseo.mcHeroe", "-1,1"},
        ReadingCase{"NoAmbient", nullptr, "ambient", ""},
        ReadingCase{"TheAmbient", [](ReaderRoom& r) { r.w.scene->AmbientalSound = "mordag_music"; },
                    "ambient", "mordag_music"},
        ReadingCase{"IdleWithoutFlows", nullptr, "idle", "true"},
        ReadingCase{"NoDelayedFlow", nullptr, "delayedflow", ""},
        ReadingCase{"ADelayedFlow",
                    [](ReaderRoom& r) {
                      r.w.engine.FriendToLunch =
                          eng::AddFriend(r.w.engine, r.prop, "DELAY_SIGUIENTE");
                    },
                    "delayedflow", "DELAY_SIGUIENTE"},
        ReadingCase{"NotIdleWhileAFlowWaits",
                    [](ReaderRoom& r) {
                      // A flow that merely sits in this slot, with nothing started, is enough to
                      // end idleness.
                      r.w.engine.FriendToLunch = eng::AddFriend(r.w.engine, r.prop, "ESPERA");
                    },
                    "idle", "false"},
        ReadingCase{"NotIdleWithAFreeFlow",
                    [](ReaderRoom& r) {
                      eng::Engine& e = r.w.engine;
                      // The list and its counter are set together by hand, since this case does
                      // not go through StartFlow.
                      e.FreeFlows.push_back(eng::AddFriend(e, r.prop, "LIBRE"));
                      e.nFreeFlows = 1;
                    },
                    "idle", "false"},
        ReadingCase{"NoOptionsWithoutADialogue", nullptr, "optiontargets", ""},
        ReadingCase{"NoMenuRowsWhileTheMenuIsShut", nullptr, "menutargets", ""}),
    [](const testing::TestParamInfo<ReadingCase>& info) { return std::string(info.param.Name); });

// A reading whose argument names nothing fails the expression rather than reading "".
TEST(RoomReadings, AnUnknownObjectClipOrPathFails) {
  ReaderRoom r;
  // The first three readings take an item key, the last three a clip; NADIE and mcNadie match
  // neither.
  for (const char* reading : {"itemcaption NADIE", "itemvisible NADIE", "exprlock NADIE",
                              "standson mcNadie", "scale mcNadie", "mask mcNadie"}) {
    std::string error;
    EXPECT_NE(r.script.Evaluate(SplitScriptLine(reading), error), std::optional<bool>(true))
        << reading;
  }
}

TEST(RoomReadings, ChooseMenuTakesARowOnShow) {
  ReaderRoom r;
  // With the menu hidden, a row number in range gets as far as the check for being on show and
  // fails there.
  r.w.root->ChildByName("mcMenuInv")->Visible = false;
  struct Case {
    const char* Line;
    const char* Error;
  };
  // The count and range of the row are checked before visibility: 0 and 5 lie just outside 1 to 4
  // and give the range error although the menu is hidden, while 2 passes that check and gives the
  // other.
  for (const Case& c : {Case{"choose menu", "choose menu needs a row from 1 to 4"},
                        Case{"choose menu 0", "choose menu needs a row from 1 to 4"},
                        Case{"choose menu 5", "choose menu needs a row from 1 to 4"},
                        Case{"choose menu 1 2", "choose menu needs a row from 1 to 4"},
                        Case{"choose menu 2", "menu row 2 is not on show"}}) {
    std::string error;
    EXPECT_FALSE(r.script.RunLine(c.Line, error)) << c.Line;
    EXPECT_EQ(error, c.Error) << c.Line;
  }
}

// The trace names every flow as it starts ("flow+") and as it ends ("flow-"), main and free.
TEST(RoomReadings, TheTraceNamesEachFlowAsItStartsAndEnds) {
  ReaderRoom r;
  eng::Engine& e = r.w.engine;
  std::ostringstream trace;
  r.script.SetTrace(&trace);
  // Attached before the flows start, or their "flow+" lines would be missing from the trace.
  TraceEngine(r.script, e);
  eng::Friend* look = eng::AddFriend(e, r.prop, "MIRAR");
  eng::AddTask(e, look, "ESPERA", "DUMMY", "", "", "START");
  eng::Friend* hum = eng::AddFriend(e, r.prop, "TARAREAR");
  eng::AddTask(e, hum, "ESPERA", "DUMMY", "", "", "START");
  eng::StartFlow(e, look);
  // The last argument starts this one as a free flow, so it runs beside look. Finishing it first
  // gives the nested order expected below.
  eng::StartFlow(e, hum, {}, nullptr, true);
  eng::FinishFlow(e, hum);
  eng::FinishFlow(e, look);
  std::vector<std::string> lines;
  std::istringstream in(trace.str());
  // Keeps the flow lines and drops what stands before the first space, so the comparison does not
  // depend on that prefix.
  for (std::string line; std::getline(in, line);)
    if (line.find(" flow") != std::string::npos) lines.push_back(line.substr(line.find(' ') + 1));
  EXPECT_EQ(lines, (std::vector<std::string>{"flow+ MIRAR", "flow+ TARAREAR", "flow- TARAREAR",
                                             "flow- MIRAR"}));
}

// `start KEY` keeps a key of the scene table, and refuses anything else with its reason.
TEST(StartLine, TakesOneSceneKeyOfTheGame) {
  struct Case {
    const char* Line;
    const char* Key;    // kept, or nullptr
    const char* Error;  // when refused
  };
  // The lower-case row shows that keys are matched with regard to case.
  for (const Case& c :
       {Case{"start CUARTO_INICIO", "CUARTO_INICIO", ""},
        Case{"start CUARTO_DORMITORIO", "CUARTO_DORMITORIO", ""},
        Case{"start", nullptr, "start: one scene key, such as CUARTO_INICIO"},
        Case{"start CUARTO_INICIO CUARTO_MAPA", nullptr,
             "start: one scene key, such as CUARTO_INICIO"},
        Case{"start cuarto_inicio", nullptr, "start: no scene has the key cuarto_inicio"},
        Case{"start CUARTO_NINGUNO", nullptr, "start: no scene has the key CUARTO_NINGUNO"}}) {
    HeadlessHost host;
    ScriptPlayer script(host);
    // The command writes the accepted key here, so this must be alive while lines run. It starts
    // empty, and a refused line must leave it so.
    std::optional<std::string> key;
    AddStartCommand(script, key);
    std::string error;
    EXPECT_EQ(script.RunLine(c.Line, error), c.Key != nullptr) << c.Line;
    EXPECT_EQ(key, c.Key ? std::optional<std::string>(c.Key) : std::nullopt) << c.Line;
    // An accepted line is judged by its result and key; its error text is not compared.
    if (!c.Key) {
      EXPECT_EQ(error, c.Error) << c.Line;
    }
  }
}

}  // namespace
}  // namespace rt
