// The room files loaded for real: the shipped rooms with no error, a room file declared
// into a tiny game through the room API (its hooks too), and a bad file stopping the game's
// load before any saved game is read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/map_screen.h"
#include "app/scene_tables.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "rooms/blockworld/crafting_screen.h"
#include "rooms/loader/room_declare.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "tests/app/app_fixture.h"
#include "tests/flow/flow_fixture.h"
#include "tests/rooms/rooms_fixture.h"
#include "ui/block_admin.h"

namespace rooms {
namespace {

std::vector<std::string> SceneKeys() {
  std::vector<std::string> keys;
  for (const app::SceneRow& row : app::SceneTable()) keys.push_back(row.Key);
  return keys;
}

TEST(RoomFiles, EveryShippedRoomLoadsWithNoError) {
  RoomHooks hooks;
  app::AddMapRoomHooks(hooks);
  rooms::blockworld::AddCraftingRoomHooks(hooks);
  RoomWorld world = LoadRoomFolder(ROOMS_DIR, SceneKeys(), hooks, test::Settings());
  for (const LoadError& e : world.Errors) ADD_FAILURE() << e.Text();
  EXPECT_EQ(world.Rooms.size(), 33u);
  ASSERT_NE(world.Find("CUARTO_INICIO"), nullptr);
  EXPECT_EQ(world.Find("CUARTO_INICIO")->File, "rooms/start/cuarto_inicio.json");
}

// The app reads the rooms on threads of their own while it reads its art: the same world,
// and a reading dropped before it is finished stops cleanly.
TEST(RoomFiles, AReadingBesideOtherWorkGivesTheSameWorld) {
  RoomHooks hooks;
  app::AddMapRoomHooks(hooks);
  rooms::blockworld::AddCraftingRoomHooks(hooks);
  { RoomReading dropped(ROOMS_DIR, SceneKeys(), hooks, test::Settings()); }
  RoomReading reading(ROOMS_DIR, SceneKeys(), hooks, test::Settings());
  const RoomWorld alone = LoadRoomFolder(ROOMS_DIR, SceneKeys(), hooks, test::Settings());
  const RoomWorld beside = reading.Finish();
  ASSERT_EQ(beside.Rooms.size(), alone.Rooms.size());
  EXPECT_TRUE(beside.Errors.empty());
  for (size_t r = 0; r < alone.Rooms.size(); ++r)
    EXPECT_EQ(PrintRoom(beside.Rooms[r]), PrintRoom(alone.Rooms[r])) << alone.Rooms[r].File;
}

TEST(RoomFiles, TheGameDeclaresThemWithoutAComplaint) {
  app::test::AppRun run;
  ASSERT_TRUE(run.ToPlay());
  eng::Engine& e = run.app->Engine;
  for (const std::string& line : run.log)
    EXPECT_FALSE(line.starts_with("FATAL") || line.starts_with("CRITICAL")) << line;
  eng::SceneItem* mask = eng::FindItem(e, "MASCARA_INV");
  ASSERT_NE(mask, nullptr);
  EXPECT_EQ(mask->Messages, (std::vector<std::string>{"", ""}));
  eng::SceneItem* map = eng::FindItem(e, "MAPA");
  ASSERT_NE(map, nullptr);
  EXPECT_EQ(map->Messages, (std::vector<std::string>{"", "Mapa", "Map", "Mapa", "Carte", "Karte",
                                                     "Mappa", "Карта"}));
  EXPECT_NE(eng::FindItem(e, "TERRENOCUARTOINICIO"), nullptr);
  EXPECT_NE(eng::FindItem(e, "TERRENOCUARTOLEYENDA"), nullptr);
  // The screen rooms' ground has no walkable cell, but it is there.
  EXPECT_NE(eng::FindItem(e, "TERRENOCUARTOCRAFTING"), nullptr);
  EXPECT_NE(eng::FindItem(e, "TERRENOCUARTOMANUAL"), nullptr);
  // The world built, no room keeps the declarations it was built from.
  EXPECT_EQ(run.app->Rooms.Declared, run.app->Rooms.Rooms.size());
  for (const RoomScript& room : run.app->Rooms.Rooms) EXPECT_TRUE(room.Decls.empty()) << room.Key;
}

// An object takes its taps on its clip's "mcGraph": one with a tap flow and no graph
// would never answer, silently (the drawing must sit in the graph, not on the clip).
TEST(RoomFiles, EveryTappableObjectHasAGraphToTakeItsTaps) {
  app::test::AppRun run;
  ASSERT_TRUE(run.ToPlay());
  eng::Engine& e = run.app->Engine;
  int tappable = 0;
  for (const eng::GameScene* scene : e.Scenes) {
    if (!scene) continue;
    for (int k = 1; k <= scene->nItems; ++k) {
      const eng::SceneItem* item = scene->Items[static_cast<size_t>(k)];
      if (!item || !item->mc || item->IsCharacter || item->Tipo == "T" || item->EventsDisabled)
        continue;
      if (!item->MouseFriend || item->MouseFriend->nTasks == 0) continue;
      ++tappable;
      EXPECT_NE(item->mc->ChildByName("mcGraph"), nullptr)
          << item->ID << " on " << item->mc->Name << " has a tap flow but no mcGraph";
    }
  }
  EXPECT_GT(tappable, 8);
}

// A drop reaches an object through its clip's "mcDrag": an object that a flow names as the
// target of a drop, without one, would never take the drop and the flow would never run.
TEST(RoomFiles, EveryDropTargetHasADropArea) {
  app::test::AppRun run;
  ASSERT_TRUE(run.ToPlay());
  eng::Engine& e = run.app->Engine;
  int targets = 0;
  for (int k = 1; k <= e.nItems; ++k) {
    const eng::SceneItem* dragged = e.Items[static_cast<size_t>(k)];
    // The frame's items trigger the taps and the inventory taps, not drops.
    if (!dragged || dragged->Tipo == "M" || dragged->Tipo == "I" || dragged->Tipo == "S" ||
        dragged->Tipo == "D" || dragged->Tipo == "T")
      continue;
    for (const eng::FriendLink* link : dragged->FriendLinks) {
      const eng::SceneItem* target = link ? link->TargetItem : nullptr;
      if (!target || !target->mc || target->Tipo == "T") continue;
      ++targets;
      EXPECT_NE(target->mc->ChildByName("mcDrag"), nullptr)
          << dragged->ID << " dropped on " << target->ID << " (" << target->mc->Name
          << "): the target has no mcDrag";
    }
  }
  EXPECT_GT(targets, 8);
}

// A bad room file: its error is logged as a FATAL ERROR and the load stops at the first
// room, with nothing declared, before the stage that reads a saved game.
TEST(RoomFiles, ABadFileStopsTheLoadBeforeAnySave) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / ("rooms_bad_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::copy(ROOMS_DIR, dir, fs::copy_options::recursive);
  std::ofstream(dir / "start" / "cuarto_gusano.json")
      << "{\"Room\": \"CUARTO_GUSANO\",\n \"Items\": [{\"ID\": \"X\" \"Clip\": \"mcX\"}]}\n";
  app::test::AppRun::Options o;
  o.App.RoomsFolder = dir.string();
  app::test::AppRun run(o);
  run.StoreSave("7");
  const std::optional<std::string> slot = run.Stored("Player1/slot1.txt");
  EXPECT_FALSE(run.ToPlay());
  fs::remove_all(dir);
  eng::Engine& e = run.app->Engine;
  EXPECT_TRUE(
      run.LoggedStart("FATAL ERROR: " + dir.filename().string() +
                      "/start/cuarto_gusano.json: not JSON: parse error at line 2, column"));
  EXPECT_TRUE(e.GameOver);
  EXPECT_EQ(e.LoadStage, 2);
  EXPECT_EQ(e.nItems, 1);  // the engine's own "ANY" item alone
  EXPECT_EQ(run.Stored("Player1/slot1.txt"), slot);
}

// A room file played into a tiny game: captions and texts in their languages, item and
// task fields, a validate hook and a declaration hook, hidden clips, a dialogue block.
TEST(RoomFiles, ARoomFileIsDeclaredThroughTheRoomApi) {
  eng::test::FlowGame game;
  RoomHooks hooks;
  std::vector<std::pair<double, double>> asked;
  hooks.AddValidate("DENTRO", [&asked](double x, double y) {
    asked.emplace_back(x, y);
    return x < 100;
  });
  int declared = 0;
  hooks.AddDeclare("MARCA", [&declared](eng::Engine&) { ++declared; });
  ReadResult r = ReadRoom(R"({"Room": "CUARTO_PRUEBA",
      "Items": [{"ID": "PROP1", "Clip": "mcProp1", "DisableEvents": true, "AlwaysForward": true,
                 "Caption": {"es": "uno", "en": "one", "pt": "um", "fr": "un", "de": "eins",
                             "it": "uno", "ru": "odin"},
                 "Friends": [{"Trigger": "MOUSE", "Tasks": [
                   {"ID": "CAMINAR", "Type": "WALK", "SubType": "MOUSE", "Parent": "START",
                    "ValidateFunction": "DENTRO", "Position": "LEFT"},
                   {"ID": "COMENTA", "Comment": {"es": "si", "en": "yes", "pt": "sim",
                    "fr": "oui", "de": "ja", "it": "si", "ru": "da"}, "Parent": "CAMINAR",
                    "EndDelay": 4}]}]}],
      "Hidden": ["mcProp2"],
      "Blocks": [{"Name": "HOLA_PRUEBA", "Speaker": "PLAYER", "Texto": "hola", "EndDialog": true}],
      "Hooks": ["MARCA"]})",
                          "prueba.json", hooks, test::Settings());
  for (const LoadError& e : r.Errors) ADD_FAILURE() << e.Text();
  ASSERT_TRUE(r.Room);
  const RoomScript room = *r.Room;
  game.player.RegisterScriptClass(eng::RoomScriptClassName(eng::test::kRoom),
                                  [&] { DeclareRoom(game.e, room, hooks); });
  ASSERT_TRUE(game.Load());
  EXPECT_EQ(declared, 1);

  eng::SceneItem* prop = game.Item("PROP1");
  ASSERT_NE(prop, nullptr);
  EXPECT_TRUE(prop->EventsDisabled);
  EXPECT_TRUE(prop->AlwaysForward);
  EXPECT_EQ(prop->Messages.size(), 8u);
  EXPECT_EQ(prop->Messages[1], "uno");
  EXPECT_EQ(prop->Messages[7], "odin");
  eng::Friend* tap = game.Flow("PROP1", "MOUSECUARTOPRUEBA");
  ASSERT_NE(tap, nullptr);
  ASSERT_EQ(tap->Tasks.size(), 2u);
  eng::Task* walk = tap->Tasks[0];
  EXPECT_EQ(walk->Position, "LEFT");
  ASSERT_TRUE(walk->Walk().ValidateFunction);
  EXPECT_TRUE(walk->Walk().ValidateFunction(10, 20));
  EXPECT_FALSE(walk->Walk().ValidateFunction(200, 20));
  EXPECT_EQ(asked.size(), 2u);
  eng::Task* comment = tap->Tasks[1];
  EXPECT_EQ(comment->Type, "PANEL");
  EXPECT_EQ(comment->EndDelay, 4);
  EXPECT_EQ(comment->nMessages, 7);
  EXPECT_EQ(comment->Messages[1], "si");
  EXPECT_EQ(comment->Messages[7], "da");
  EXPECT_FALSE(game.e.curScene->Movie->ChildByName("mcProp2")->Visible);
  ASSERT_NE(game.e.DialogManager, nullptr);
  const int block = game.e.DialogManager->FindBlockIndex("HOLA_PRUEBA");
  ASSERT_GT(block, 0);
  EXPECT_EQ(game.e.DialogManager->Blocks[block]->Texto, "hola");
  EXPECT_TRUE(game.e.DialogManager->Blocks[block]->EndDialog);
}

// A scene the engine does not hold, or a clip to hide that the room clip lacks, stops the
// load after the room's script.
TEST(RoomFiles, ADeclarationTheEngineCannotMakeStopsTheLoad) {
  for (const char* text :
       {R"({"Room": "CUARTO_NINGUNO"})", R"({"Room": "CUARTO_PRUEBA", "Hidden": ["mcNoHay"]})"}) {
    eng::test::FlowGame game;
    ReadResult r = ReadRoom(text, "prueba.json", {}, test::Settings());
    ASSERT_TRUE(r.Room);
    const RoomScript room = *r.Room;
    game.player.RegisterScriptClass(eng::RoomScriptClassName(eng::test::kRoom),
                                    [&] { DeclareRoom(game.e, room, {}); });
    EXPECT_FALSE(game.Load()) << text;
    EXPECT_TRUE(game.LoggedStart("FATAL ERROR: prueba.json: room ")) << text;
  }
}

// Hooks are found by name and kind; a second registration of a name replaces the first.
// A saved game keeps the visibility of a room's animated clips only: the map's signs,
// drawings and crosses, which the rooms' map tasks show and hide, and the door a room shows
// there, must be such clips, or a continued game would show the map as it was at the start.
TEST(RoomFiles, TheMapsMarksKeepTheirStateInASave) {
  app::test::AppRun run;
  ASSERT_TRUE(run.ToPlay());
  const eng::GameScene* scene = eng::FindScene(run.app->Engine, "CUARTO_MAPA");
  ASSERT_TRUE(scene && scene->Movie);
  int marks = 0;
  for (int k = 0; k < scene->Movie->NumChildren(); ++k) {
    const rt::Node* child = scene->Movie->ChildAt(k);
    const std::string& name = child->Name;
    if (!name.starts_with("mcSigno") && !name.starts_with("mcEquis") && !name.ends_with("Mapa") &&
        name != "mcPuertaMapaCaballoTanque")
      continue;
    ++marks;
    EXPECT_EQ(child->Kind(), rt::NodeKind::Clip) << name << " is not an animated clip";
  }
  // 21 signs, 14 drawings, 7 crosses, the door and the map object.
  EXPECT_EQ(marks, 44);
}

TEST(RoomHooks, ANameFindsItsHookOfItsKindAndASecondOneReplacesIt) {
  eng::test::FlowGame game;
  RoomHooks hooks;
  int called = 0;
  hooks.AddDeclare("RECETAS", [&called](eng::Engine&) { called = 1; });
  hooks.AddDeclare("RECETAS", [&called](eng::Engine&) { called = 2; });
  hooks.AddValidate("DENTRO", [](double x, double) { return x > 0; });
  EXPECT_EQ(hooks.FindValidate("RECETAS"), nullptr);
  EXPECT_EQ(hooks.FindDeclare("DENTRO"), nullptr);
  EXPECT_EQ(hooks.FindDeclare("recetas"), nullptr);
  ASSERT_NE(hooks.FindDeclare("RECETAS"), nullptr);
  (*hooks.FindDeclare("RECETAS"))(game.e);
  EXPECT_EQ(called, 2);
  ASSERT_NE(hooks.FindValidate("DENTRO"), nullptr);
  EXPECT_TRUE((*hooks.FindValidate("DENTRO"))(1, 0));
  EXPECT_FALSE((*hooks.FindValidate("DENTRO"))(-1, 0));
}

}  // namespace
}  // namespace rooms
