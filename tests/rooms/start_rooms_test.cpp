// The start wing's rooms in the shipped game: a full load says nothing about them, every place
// a walker is sent to or arrives at lies on one walkable region of its room, the troll mask's
// menu and the map's refusals.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "app/config.h"
#include "app/map_screen.h"
#include "app/scene_tables.h"
#include "engine/actions.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "flow/text_tasks.h"
#include "rooms/blockworld/crafting_screen.h"
#include "rooms/loader/room_hooks.h"
#include "rooms/loader/room_script.h"
#include "rooms/loader/room_world.h"
#include "runtime/text.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "scene/walk_grid.h"
#include "tests/app/app_fixture.h"
#include "tests/rooms/walk_places.h"
#include "ui/inventario.h"

namespace rooms {
namespace {

using app::test::AppRun;

// Log lines are matched against these by substring, not by whole word: ESTUDIANTE_ catches
// whatever follows that prefix, and MAPA also matches inside CUARTO_MAPA. A name listed twice only
// repeats the same check.
const std::vector<std::string> kNames = {"CUARTO_DORMITORIO",
                                         "CUARTO_LEYENDA",
                                         "CUARTO_INICIO",
                                         "CUARTO_MAPA",
                                         "CUARTO_GANADORA",
                                         "CUARTO_GUSANO",
                                         "ESTUDIANTE_",
                                         "CHANCHO_DORMITORIO",
                                         "PUERTA",
                                         "LEYENDA_TEXTO",
                                         "MORDAG",
                                         "BOMBA_ZANDRO",
                                         "MASCARA_INV",
                                         "SIRENA_POLICIA",
                                         "BANCA_INV",
                                         "BOTON_ZANDRO_INICIO",
                                         "MAPA",
                                         "BLOQUE",
                                         "BALDE_025",
                                         "CUARTO_BARBERO",
                                         "_CUARTO_BARBERO",
                                         "TUBERIA",
                                         "PALANCA_BARBERO",
                                         "IMAN_BARBERO",
                                         "QUESO",
                                         "OBJETO",
                                         "MADERA_PISO",
                                         "AUX_TUBO_BARBERO",
                                         "AUX_QUESO",
                                         "AUX_AGUJERO",
                                         "AUX_IMAN_BARBERO",
                                         "MADERA_BARBERO",
                                         "GOMA",
                                         "PONY_INV",
                                         "mcCuartoBarbero",
                                         "mcCuartoInicio",
                                         "mcCuartoDormitorio",
                                         "mcCuartoLeyenda",
                                         "mcCuartoMapa",
                                         "CUARTO_DORRIN",
                                         "CUARTO_BARBERO",
                                         "CUARTO_PREVIO_PAYASO",
                                         "GANADORA",
                                         "MADERA_BARBERO",
                                         "CONTROL_ZANDRO",
                                         "DORRIN_CUARTO_DORRIN",
                                         "CABEZA_DORRIN",
                                         "CACTUS_ZANDRO",
                                         "GOMA",
                                         "GUSANO_MORADO",
                                         "OBJETO_INDEFINIDO",
                                         "AUX_CACTUS",
                                         "CACTUS2",
                                         "FONDO_GUSANO",
                                         "QUESO",
                                         "IMAN_BARBERO",
                                         "PONY_INV",
                                         "TIMER_TASK",
                                         "mcCuartoGanadora",
                                         "mcCuartoDorrin",
                                         "mcCuartoGusano",
                                         "mcCuartoPrevioPayaso"};

// Loads the whole game up to its play state, lets five more frames run and then scans the log
// collected so far, so messages from the load and from the first frames both count.
TEST(StartRooms, AFullLoadSaysNothingAboutThem) {
  AppRun run;
  ASSERT_TRUE(run.ToPlay());
  run.Frames(5);
  for (const std::string& line : run.log) {
    // Severity is read from the start of the line and is case-sensitive; a line that merely
    // mentions WARNING further on is skipped.
    if (!line.starts_with("FATAL") && !line.starts_with("CRITICAL") && !line.starts_with("WARNING"))
      continue;
    // EXPECT rather than ASSERT lets the scan go on, so one run reports all offending lines. A
    // warning about CUARTO_MAPA is reported twice, once for that name and once for MAPA.
    for (const std::string& name : kNames) EXPECT_EQ(line.find(name), std::string::npos) << line;
  }
}

using test::Places;

// Holds no state of its own: each parameter pairs a room key with the clip paths to test in that
// room, and the test body builds a fresh game for it.
class StartRoomPlaces : public ::testing::TestWithParam<Places> {};

// The walk guides, the tapped objects' and arrows' targets and the entry points (the
// character's place, the arrows' targets where the opposite exits arrive) of each room.
TEST_P(StartRoomPlaces, LieOnOneWalkableRegion) {
  AppRun run;
  ASSERT_TRUE(run.ToPlay());
  eng::Engine& e = run.app->Engine;
  // The scene is taken from the engine by its key; the player is not sent into the room, so the
  // check does not depend on a route to it or on the flows an entry would start.
  eng::GameScene* scene = eng::FindScene(e, GetParam().Room);
  ASSERT_NE(scene, nullptr);
  test::ExpectOnOneWalkableRegion(*scene, GetParam().Clips);
}

// A dot in a path steps into a child clip, as in the mcTarget inside mcFlechaDerecha. The room key
// also becomes the test's name, and gtest demands unique names within a suite, so further clips
// for a room belong in its existing entry.
INSTANTIATE_TEST_SUITE_P(
    Rooms, StartRoomPlaces,
    ::testing::Values(Places{"CUARTO_INICIO",
                             {"mcKorvo", "mcGuiaStart", "mcFlechaDerecha.mcTarget",
                              "mcFlechaArriba.mcTarget", "mcBombaZandro.mcTarget",
                              "mcMascaraInv.mcTarget", "mcSirenaPolicia.mcTarget",
                              "mcBancaInv.mcTarget"}},
                      Places{"CUARTO_DORMITORIO", {"mcEstudiante"}},
                      Places{"CUARTO_MAPA", {"mcKorvo"}},
                      Places{"CUARTO_GANADORA",
                             {"mcKorvo", "mcFlechaIzquierda.mcTarget", "mcFlechaAbajo.mcTarget",
                              "mcFlechaArriba.mcTarget", "mcGuiaHabla", "mcMaderaBarbero.mcTarget",
                              "mcControlZandro.mcTarget"}},
                      Places{"CUARTO_DORRIN",
                             {"mcKorvo", "mcFlechaAbajo.mcTarget", "mcFlechaArriba.mcTarget",
                              "mcGuiaDorrin", "mcCactusZandro.mcTarget", "mcGoma.mcTarget"}},
                      Places{"CUARTO_GUSANO",
                             {"mcKorvo", "mcFlechaAbajo.mcTarget", "mcGuiaObjeto", "mcGuiaCactus"}},
                      Places{"CUARTO_BARBERO",
                             {"mcKorvo", "mcFlechaAbajo.mcTarget", "mcGuiaInicioKorvo",
                              "mcGuiaInicio", "mcGuiaMadera", "mcGuiaPegamento", "mcGuiaTubo",
                              "mcGuiaBarberoInicio", "mcRaton", "mcGuiaRaton", "mcGuiaRaton2"}},
                      Places{"CUARTO_PREVIO_PAYASO", {"mcKorvo", "mcFlechaArriba.mcTarget"}}),
    [](const ::testing::TestParamInfo<Places>& info) { return std::string(info.param.Room); });

// The legend's page tells the story in the player's language: the text its graph shows is
// the premise of the bedroom's text table ("INTRO") in the language the game plays in.
class LegendText : public ::testing::TestWithParam<const char*> {};

// Compares two sides: the INTRO task found through the bedroom's text table, and the text field
// the legend's clip really shows. The last check works both ways: for "es" the panel text must
// equal the task's val, and for the other six languages it must differ, so a silent fall back to
// Spanish fails.
TEST_P(LegendText, IsThePremiseOfTheBedroomsTableInThePlayersLanguage) {
  AppRun::Options o;
  // The language has to be in the options before the AppRun is built from them; the game is then
  // started in it, not switched to it later.
  o.DeviceLanguage = GetParam();
  AppRun run(o);
  ASSERT_TRUE(run.ToPlay());
  eng::Engine& e = run.app->Engine;
  eng::SceneItem* table = eng::FindItem(e, "DELAY_CUARTO_DORMITORIO");
  ASSERT_NE(table, nullptr);
  eng::Friend* texts = eng::FindFriend(*table, "DELAY_TRADUCCION");
  ASSERT_NE(texts, nullptr);
  eng::Task* intro = texts->FindTask("INTRO");
  ASSERT_NE(intro, nullptr);
  // PanelText is optional and is dereferenced further down, so an absent value has to end the test
  // here.
  ASSERT_TRUE(intro->Talk().PanelText.has_value());
  eng::SceneItem* legend = eng::FindItem(e, "LEYENDA_TEXTO");
  ASSERT_NE(legend, nullptr);
  ASSERT_NE(legend->mc, nullptr);
  rt::Node* page = legend->mc->ChildByName("mcGraph");
  // Descends mcGraph, mcPagina, mcTexto. Once a step finds nothing, page stays null through the
  // remaining steps, and the single assertion after the loop covers a gap at any level.
  for (const char* part : {"mcPagina", "mcTexto"}) page = page ? page->ChildByName(part) : nullptr;
  ASSERT_NE(page, nullptr);
  // One field on the language's frame, and it holds the whole premise.
  std::vector<std::string> shown;
  // Looks at direct children only and collects the text of each field found. Comparing the whole
  // list with a one-element list fails for a missing field and for a surplus one as well as for
  // wrong text.
  for (int k = 0; k < page->NumChildren(); ++k)
    if (const rt::TextField* field = page->ChildAt(k)->AsText()) shown.push_back(field->Text());
  EXPECT_EQ(shown, std::vector<std::string>{*intro->Talk().PanelText});
  // Not the Spanish text where another language plays.
  EXPECT_EQ(*intro->Talk().PanelText == intro->val.AsText(), std::string(GetParam()) == "es");
}

INSTANTIATE_TEST_SUITE_P(SevenLanguages, LegendText,
                         ::testing::Values("es", "en", "pt", "fr", "de", "it", "ru"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           return std::string(info.param);
                         });

// A new game skipped at once into the start hall's play state.
struct Hall {
  // Owns the running game. The pointer e leads into run.app, so it is usable only after Start has
  // got past ToPlay and for as long as this Hall lives.
  AppRun run;
  eng::Engine* e = nullptr;

  // Returns true only with the start hall as current scene and no main flow running; callers
  // assert on it before they touch e.
  bool Start() {
    if (!run.ToPlay()) return false;
    e = &run.app->Engine;
    run.Frames(3);
    eng::OnSkipIntroClick(*e);
    // Being in the hall is not enough, since a flow may still be running there; both conditions
    // must hold on the same frame, within the limit of 300. curScene is tested for null first
    // because it is read on each try.
    const bool there = run.RunUntil(
        [this] { return e->curScene && e->curScene->Name == "CUARTO_INICIO" && !e->curFlowFriend; },
        300);
    if (!there) {
      // On a timeout the scene and flow reached tell where the skip got stuck, with "-" standing
      // for none; the complete log follows as further failure messages.
      ADD_FAILURE() << "scene " << (e->curScene ? e->curScene->Name : "-") << ", flow "
                    << (e->curFlowFriend ? e->curFlowFriend->Name : "-");
      for (const std::string& line : run.log) ADD_FAILURE() << line;
    }
    return there;
  }
  rt::Node* Menu() { return e->RootChild("mcMenuInv"); }
  // The captions of the inventory menu's shown rows.
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    rt::Node* menu = Menu();
    // A missing or hidden menu gives an empty list, so a test that expects captions also proves
    // that the menu is open.
    if (!menu || !menu->Visible) return rows;
    // Rows are numbered from 1 in the clip names, while hidden rows leave no gap in the result.
    // With mcOpcion1 hidden and mcOpcion2 shown, the first caption returned belongs to row 2,
    // which is the number Choose needs.
    for (int k = 1; k <= 4; ++k) {
      rt::Node* row = menu->ChildByName("mcOpcion" + std::to_string(k));
      if (!row || !row->Visible) continue;
      rt::Node* field = row->ChildByName("txtOpcion");
      if (field && field->AsText()) rows.push_back(field->AsText()->Text());
    }
    return rows;
  }
  // Puts the mask in the inventory and starts its flow directly, without a pointer event. A failed
  // ASSERT in this void helper leaves only the helper; the calling test carries on to its own
  // expectations.
  void TapMask() {
    eng::SceneItem* mask = eng::FindItem(*e, "MASCARA_INV");
    ASSERT_NE(mask, nullptr);
    // The mask must be added before FindBox looks for the box that holds it.
    e->Inventory->AddItem(*e, *mask);
    // As a press on its box starts it: the flow knows the box's drag part.
    const int box = e->Inventory->FindBox(*mask);
    // Rules out a negative result before the cast to size_t below, which would turn -1 into a huge
    // index.
    ASSERT_GE(box, 0);
    ASSERT_NE(mask->InventoryFriend, nullptr);
    // Set before StartFlow, so the drag part is already in place when the flow takes its first
    // step.
    mask->InventoryFriend->DragMovie = e->Inventory->DragBoxMovies[static_cast<size_t>(box)];
    eng::StartFlow(*e, mask->InventoryFriend);
    run.Frames(3);
  }
  // Takes the row number as in the clip name, from 1. The click is dispatched straight to the
  // row's node, so neither its position nor its visibility is checked here; tests compare Rows
  // first to know what the number stands for.
  void Choose(int row) {
    rt::Node* menu = Menu();
    ASSERT_NE(menu, nullptr);
    rt::Node* node = menu->ChildByName("mcOpcion" + std::to_string(row));
    ASSERT_NE(node, nullptr);
    rt::Event ev;
    ev.Type = rt::EventType::Click;
    ev.Target = node;
    node->DispatchEvent(ev);
    run.Frames(3);
  }
};

// Follows the first row through: menu, refusal panel, then the mask being dragged. PUSO_MASCARA is
// checked both while the panel is up and after the drag begins, so an action added late, as the
// panel closes, is caught too.
TEST(StartHall, TheMaskMenuOffersUseAndGrabAndRefusesOutsideTheTrollRooms) {
  Hall h;
  ASSERT_TRUE(h.Start());
  eng::Engine& e = *h.e;
  h.TapMask();
  EXPECT_EQ(h.Rows(), (std::vector<std::string>{"Usar", "Agarrar"}));
  h.Choose(1);
  // The refusal, then the mask hangs on the pointer; no action changes.
  EXPECT_TRUE(h.run.RunUntil([&] { return e.PanelTask != nullptr; }, 100));
  EXPECT_FALSE(eng::HasAction(e, "PUSO_MASCARA"));
  // The wait is much longer than the one for the panel, because the refusal has to run its course
  // before the drag begins.
  EXPECT_TRUE(h.run.RunUntil([&] { return e.Inventory->Dragging; }, 2000));
  ASSERT_NE(e.Inventory->ItemDragged, nullptr);
  EXPECT_EQ(e.Inventory->ItemDragged->ID, "MASCARA_INV");
  EXPECT_FALSE(eng::HasAction(e, "PUSO_MASCARA"));
}

// The worn state is made by adding the action alone, without visiting a room where the mask can be
// put on. It has to be added before TapMask, since the menu is read right after that.
TEST(StartHall, WithTheMaskOnTheMenuOffersOnlyToRemoveIt) {
  Hall h;
  ASSERT_TRUE(h.Start());
  eng::Engine& e = *h.e;
  eng::AddAction(e, "PUSO_MASCARA");
  h.TapMask();
  EXPECT_EQ(h.Rows(), (std::vector<std::string>{"Quitar"}));
  h.Choose(1);
  EXPECT_TRUE(h.run.RunUntil([&] { return !eng::HasAction(e, "PUSO_MASCARA"); }, 100));
}

// One way of holding the input. An empty Set has a double role: nothing is changed before the tap,
// and the test then expects the map room instead of the hall.
struct Refusal {
  const char* Name;
  std::function<void(eng::Engine&)> Set;  // none: the map opens
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of Refusal;
// without it a failure would print the struct as raw bytes.
void PrintTo(const Refusal& r, std::ostream* os) {
  *os << r.Name;
}

class MapRefusals : public ::testing::TestWithParam<Refusal> {};

// A tap on the map in the inventory bar opens the map room, unless a countdown runs, the
// current character is frozen, an input profile holds or a free flow runs.
TEST_P(MapRefusals, TheMapOpensOnlyWhenNothingHoldsTheInput) {
  Hall h;
  ASSERT_TRUE(h.Start());
  eng::Engine& e = *h.e;
  eng::SceneItem* map = eng::FindItem(e, "MAPA");
  ASSERT_NE(map, nullptr);
  ASSERT_NE(map->InventoryFriend, nullptr);
  // Applied only once the hall is idle, so the hold cannot disturb the way there. A std::function
  // made from nullptr is empty and tests false, which skips the call.
  if (GetParam().Set) GetParam().Set(e);
  eng::StartFlow(e, map->InventoryFriend);
  // Opening and refusing get the same 20 frames: enough for the scene to change in the first case,
  // and the span over which it must stay unchanged in the others.
  h.run.Frames(20);
  EXPECT_EQ(e.curScene->Name, GetParam().Set ? "CUARTO_INICIO" : "CUARTO_MAPA");
}

// Each case sets a single hold on a fresh game, so a refusal can be put down to that hold alone.
// The free flow is only a count of 1; no flow is really started.
INSTANTIATE_TEST_SUITE_P(
    StartHall, MapRefusals,
    ::testing::Values(Refusal{"Opens", nullptr},
                      Refusal{"DuringACountdown", [](eng::Engine& e) { e.TimerRunning = true; }},
                      Refusal{"WithTheCharacterFrozen",
                              [](eng::Engine& e) { e.curScene->CurCharacterItem->Frozen = true; }},
                      Refusal{"UnderAnInputProfile", [](eng::Engine& e) { e.WalkBlocked = true; }},
                      Refusal{"WhileAFreeFlowRuns", [](eng::Engine& e) { e.nFreeFlows = 1; }}),
    [](const ::testing::TestParamInfo<Refusal>& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace rooms

namespace rooms {
namespace {

// The start hall's declarations, in the order the room API receives them, against the list
// reviewed once: a change to the file or to a pattern shows here line by line. With
// WRITE_GOLDEN set, the test writes the list anew for review.
TEST(StartHall, DeclaresItsCanonicalList) {
  // Both sets of hooks are registered before the folder is loaded, since LoadRoomFolder receives
  // them as an argument.
  RoomHooks hooks;
  app::AddMapRoomHooks(hooks);
  rooms::blockworld::AddCraftingRoomHooks(hooks);
  std::vector<std::string> scenes;
  for (const app::SceneRow& row : app::SceneTable()) scenes.push_back(row.Key);
  RoomSettings settings;
  // The channel page comes from the app's own config file; a config without one gives an empty
  // page and does not fail the test here.
  settings.ChannelPage = app::ReadAppConfig(APP_CONFIG_FILE).VideoChannel.value_or("");
  RoomWorld world = LoadRoomFolder(ROOMS_DIR, scenes, hooks, settings);
  // An error in any room of the folder stops the test, not just one in the hall. It also stands
  // before the writing step, so a load with errors never replaces the golden list.
  ASSERT_TRUE(world.Errors.empty());
  const RoomScript* hall = world.Find("CUARTO_INICIO");
  ASSERT_NE(hall, nullptr);
  const std::string golden = std::string(ROOMS_DIR) + "/../tests/rooms/golden/cuarto_inicio.txt";
  // Only the presence of the variable counts, so WRITE_GOLDEN=0 writes too. The temporary stream
  // is closed at the end of this statement, which puts the text on disk before it is opened for
  // reading below. A writing run therefore compares the list with itself, and the review has to
  // look at the changed golden file.
  if (std::getenv("WRITE_GOLDEN")) std::ofstream(golden) << PrintRoom(*hall);
  std::ifstream in(golden);
  ASSERT_TRUE(in) << golden;
  std::stringstream expected;
  // Reads the file whole, with its line ends, so the comparison is exact down to the last newline.
  expected << in.rdbuf();
  EXPECT_EQ(PrintRoom(*hall), expected.str());
}

}  // namespace
}  // namespace rooms
