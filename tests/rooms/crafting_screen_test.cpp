// The crafting screen in the crafting room, started from the room's test start: placing and
// giving back, the counts of a melt, the results built once, the build itself, the data
// slot's round trip and its malformed texts, and the drops it refuses.
#include "rooms/blockworld/crafting_screen.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/data_slots.h"
#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "runtime/clip.h"
#include "runtime/text.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "tests/app/app_fixture.h"
#include "tools/script/app_readers.h"
#include "ui/inventario.h"

namespace rooms::blockworld {
namespace {

using app::test::AppRun;

// The game started in the crafting room: its test start fills the inventory and opens the
// screen in build mode.
struct CraftingRoom {
  AppRun run;
  eng::Engine& e = run.app->Engine;
  CraftingScreen* screen = nullptr;

  bool Start() {
    rt::ApplyStartScene(*run.app, "CUARTO_CRAFTING");
    run.Launch();
    rt::EnterStartScene(*run.app);
    const bool ready = run.RunUntil([this] {
      return e.GameState == eng::Engine::GAME_PLAYING && e.curScene &&
             e.curScene->Name == "CUARTO_CRAFTING" && !e.curFlowFriend && !e.FriendToLunch;
    });
    screen = FindCraftingScreen(e);
    return ready && screen && screen->Mode == kBuild;
  }
  eng::SceneItem& Item(const std::string& id) { return *eng::FindItem(e, id); }
  int Count(const std::string& id) { return Item(id).InvMultipleCount; }
  bool Held(const std::string& id) { return Item(id).InInventory && !Item(id).Used; }
  // A drop of `id` on slot `slot`, as the slot's "ANY" flow makes it.
  void Put(const std::string& id, int slot) {
    e.Inventory->LastItemDragged = eng::FindItem(e, id);
    eng::SetDynamicVar(e, "TARGET_SLOT", std::to_string(slot));
    screen->PutItem();
  }
  void Tap(int slot) {
    eng::SetDynamicVar(e, "TARGET_SLOT", std::to_string(slot));
    screen->ClickSlot();
  }
  rt::Clip* Clip(const std::string& path) { return run.Clip("mcCuartoCrafting." + path); }
  int Frame(const std::string& path) { return Clip(path)->CurrentFrame(); }
  std::string Text(const std::string& name) {
    auto* t = dynamic_cast<rt::TextField*>(run.Node("mcCuartoCrafting." + name));
    return t && t->Visible ? t->Text() : "(hidden)";
  }
};

TEST(CraftingScreen, TheTestStartOpensTheBuildModeWithTheDataSlot) {
  CraftingRoom room;
  ASSERT_TRUE(room.Start());
  EXPECT_EQ(room.screen->ResultFrame, -1);
  EXPECT_FALSE(room.Held("CRAFTING_TABLE"));
  EXPECT_TRUE(room.Held("HORNO_007"));
  EXPECT_TRUE(room.run.Node("mcCuartoCrafting.mcBuildCrafting")->Visible);
  EXPECT_FALSE(room.run.Node("mcCuartoCrafting.mcMeltCrafting")->Visible);
  EXPECT_EQ(room.Text("txtInfo"), "(hidden)");
  EXPECT_EQ(eng::FindDataElement(room.e, "CRAFTING"), 1);
  EXPECT_EQ(room.e.nDataElements, 1);
  EXPECT_NE(room.e.TheMain.RootVar("CraftingCloseFlow").As<eng::Friend>(), nullptr);
}

TEST(CraftingScreen, PlacingGivingBackAndReplacingKeepEveryUnit) {
  CraftingRoom room;
  ASSERT_TRUE(room.Start());
  const int logs = room.Count("TRONCO_014");
  room.Put("TRONCO_014", 5);
  EXPECT_EQ(room.Count("TRONCO_014"), logs - 1);
  EXPECT_EQ(room.Frame("mcSlot5.mcGraph"), 14);
  EXPECT_EQ(room.Frame("mcItem.mcGraph"), 2);
  EXPECT_EQ(room.screen->ResultFrame, 2);
  EXPECT_EQ(room.screen->ResultCount, 4);
  EXPECT_EQ(room.Text("txtCounter"), "4");
  EXPECT_EQ(room.Text("txtInfo"), "Madera");
  EXPECT_EQ(room.Frame("mcBuildCrafting"), 2);
  // The same object dropped again goes back.
  room.Put("TRONCO_014", 5);
  EXPECT_EQ(room.Count("TRONCO_014"), logs);
  EXPECT_EQ(room.Frame("mcSlot5.mcGraph"), 1);
  EXPECT_EQ(room.screen->ResultFrame, -1);
  EXPECT_EQ(room.Frame("mcBuildCrafting"), 1);
  // Another object gives the first back and takes its place.
  const int sticks = room.Count("VARILLA_MADERA_005");
  room.Put("TRONCO_014", 1);
  room.Put("VARILLA_MADERA_005", 1);
  EXPECT_EQ(room.Count("TRONCO_014"), logs);
  EXPECT_EQ(room.Count("VARILLA_MADERA_005"), sticks - 1);
  EXPECT_EQ(room.Frame("mcSlot1.mcGraph"), 5);
  // A tap gives it back; the clear button gives back all.
  room.Tap(1);
  EXPECT_EQ(room.Count("VARILLA_MADERA_005"), sticks);
  // Given back, the objects keep their places in the inventory.
  const std::vector<eng::SceneItem*> order = room.e.Inventory->Items;
  room.Put("TRONCO_014", 3);
  room.Put("MEDALLON_SOLO_023", 7);
  EXPECT_FALSE(room.Held("MEDALLON_SOLO_023"));
  room.screen->ClickLimpiar();
  EXPECT_EQ(room.e.Inventory->Items, order);
  EXPECT_TRUE(room.Held("MEDALLON_SOLO_023"));
  EXPECT_EQ(room.Count("TRONCO_014"), logs);
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(room.screen->SlotFrame(k), 1) << k;
  EXPECT_EQ(room.Text("txtCounter"), "(hidden)");
}

TEST(CraftingScreen, ABuildEmptiesTheGridAndAUniqueResultIsBuiltOnce) {
  CraftingRoom room;
  ASSERT_TRUE(room.Start());
  // The wooden pickaxe: its action on the first build, the message on the second.
  const int wood = room.Count("BLOQUE_MADERA_002");
  for (int slot : {1, 2, 3}) room.Put("BLOQUE_MADERA_002", slot);
  for (int slot : {5, 8}) room.Put("VARILLA_MADERA_005", slot);
  ASSERT_EQ(room.screen->ResultFrame, 11);
  room.screen->BuildResult();
  EXPECT_TRUE(room.Held("PICO_MADERA_011"));
  EXPECT_TRUE(eng::HasAction(room.e, "TIENE_PICO_MADERA"));
  EXPECT_EQ(room.Count("BLOQUE_MADERA_002"), wood - 3);
  for (int k = 1; k <= 9; ++k) EXPECT_EQ(room.screen->SlotFrame(k), 1) << k;
  EXPECT_EQ(room.Frame("mcItem.mcGraph"), 1);
  EXPECT_EQ(room.Frame("mcBuildCrafting"), 1);
  // The furnace is built already (the test start says so): the eight cobblestones stay.
  const int stones = room.Count("BLOQUE_PIEDRA_006");
  for (int slot : {1, 2, 3, 4, 6, 7, 8, 9}) room.Put("BLOQUE_PIEDRA_006", slot);
  ASSERT_EQ(room.screen->ResultFrame, 7);
  room.screen->BuildResult();
  EXPECT_EQ(room.Count("BLOQUE_PIEDRA_006"), stones - 8);
  for (int slot : {1, 2, 3, 4, 6, 7, 8, 9}) EXPECT_EQ(room.screen->SlotFrame(slot), 6) << slot;
  EXPECT_EQ(room.screen->ResultFrame, 7);
  EXPECT_EQ(room.Frame("mcBuildCrafting"), 2);
  ASSERT_NE(room.e.curFlowFriend, nullptr);
  EXPECT_EQ(room.e.curFlowFriend->Name, "DELAY_MENSAJE_ITEM");
  // Four wood blocks from a log, on a stack the cap holds at 99.
  room.run.Frames(300);
  room.screen->ClickLimpiar();
  room.Item("BLOQUE_MADERA_002").InvMultipleCount = 97;
  room.Put("TRONCO_014", 9);
  room.screen->BuildResult();
  EXPECT_EQ(room.Count("BLOQUE_MADERA_002"), 99);
}

TEST(CraftingScreen, AMeltGivesAsManyAsBothStacksAllowAndUsesThemUp) {
  CraftingRoom room;
  ASSERT_TRUE(room.Start());
  room.screen->StartMeltingMode();
  EXPECT_EQ(room.screen->Mode, kMelt);
  EXPECT_FALSE(room.run.Node("mcCuartoCrafting.mcSlot1")->Visible);
  EXPECT_TRUE(room.run.Node("mcCuartoCrafting.mcSlot2")->Visible);
  room.Item("BLOQUE_HIERRO_017").InvMultipleCount = 10;
  room.Item("TRONCO_014").InvMultipleCount = 4;
  room.Item("LINGOTE_HIERRO_019").InvMultipleCount = 5;
  // The log above the ore matches nothing.
  room.Put("TRONCO_014", 2);
  room.Put("BLOQUE_HIERRO_017", 8);
  EXPECT_EQ(room.screen->ResultFrame, -1);
  room.screen->ClickLimpiar();
  room.Put("BLOQUE_HIERRO_017", 2);
  room.Put("TRONCO_014", 8);
  ASSERT_EQ(room.screen->ResultFrame, 19);
  EXPECT_EQ(room.screen->ResultCount, 4);
  EXPECT_EQ(room.Text("txtCounter"), "4");
  EXPECT_EQ(room.Frame("mcMeltCrafting"), 2);
  room.screen->BuildResult();
  EXPECT_EQ(room.Count("LINGOTE_HIERRO_019"), 9);
  EXPECT_EQ(room.Count("BLOQUE_HIERRO_017"), 6);
  EXPECT_FALSE(room.Held("TRONCO_014"));
  EXPECT_EQ(room.Count("TRONCO_014"), 0);
  // A later pick-up gives exactly the units picked up.
  room.e.Inventory->AddItem(room.e, room.Item("TRONCO_014"));
  EXPECT_EQ(room.Count("TRONCO_014"), 1);
  EXPECT_TRUE(room.Held("TRONCO_014"));
}

TEST(CraftingScreen, DropsWithoutASlotFrameOrASlotChangeNothing) {
  CraftingRoom room;
  ASSERT_TRUE(room.Start());
  room.Put("TRONCO_014", 4);
  const int logs = room.Count("TRONCO_014");
  room.e.Inventory->AddItem(room.e, room.Item("BOLA_DORADA"));
  struct Case {
    const char* Slot;
    const char* Dragged;
    const char* Warning;
  } cases[] = {
      {"4", "BOLA_DORADA", "WARNING: PutItem: BOLA_DORADA has no frame in the crafting slots"},
      {"4", "CRAFTING_TABLE", "WARNING: PutItem: CRAFTING_TABLE has no frame"},
      {"4", "", "WARNING: PutItem: no object was dragged"},
      {"0", "TRONCO_014", "WARNING: PutItem: TARGET_SLOT is \"0\", no slot from 1 to 9"},
      {"10", "TRONCO_014", "WARNING: PutItem: TARGET_SLOT is \"10\""},
      {"4.5", "TRONCO_014", "WARNING: PutItem: TARGET_SLOT is \"4.5\""},
      {"uno", "TRONCO_014", "WARNING: PutItem: TARGET_SLOT is \"uno\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Warning);
    room.run.log.clear();
    eng::SetDynamicVar(room.e, "TARGET_SLOT", std::string(c.Slot));
    room.e.Inventory->LastItemDragged = *c.Dragged ? eng::FindItem(room.e, c.Dragged) : nullptr;
    room.screen->PutItem();
    EXPECT_TRUE(room.run.LoggedStart(c.Warning))
        << (room.run.log.empty() ? "" : room.run.log.back());
    EXPECT_EQ(room.screen->SlotFrame(4), 14);
    EXPECT_EQ(room.Count("TRONCO_014"), logs);
    EXPECT_TRUE(room.Held("BOLA_DORADA"));
    EXPECT_EQ(room.screen->ResultFrame, 2);
  }
}

// The data slot's text, and a fresh game whose slots show the saved frames: the same result,
// counter and active button come back, and only the mode is read from the text.
TEST(CraftingScreen, TheDataSlotBringsBackTheResultAndTheButton) {
  std::string saved;
  {
    CraftingRoom room;
    ASSERT_TRUE(room.Start());
    room.Put("TRONCO_014", 6);
    saved = room.screen->CraftingData->Save();
    EXPECT_EQ(saved, "BUILD#@&2#@&4#@&#@&");
  }
  CraftingRoom fresh;
  ASSERT_TRUE(fresh.Start());
  fresh.screen->StartMeltingMode();
  fresh.Clip("mcSlot6.mcGraph")->GotoAndStop(14);
  fresh.screen->CraftingData->Load(saved);
  EXPECT_EQ(fresh.screen->Mode, kBuild);
  EXPECT_EQ(fresh.screen->ResultFrame, 2);
  EXPECT_EQ(fresh.screen->ResultCount, 4);
  EXPECT_EQ(fresh.Frame("mcItem.mcGraph"), 2);
  EXPECT_EQ(fresh.Frame("mcBuildCrafting"), 2);
  EXPECT_EQ(fresh.Text("txtCounter"), "4");

  struct Case {
    const char* Text;
    const char* Mode;
    const char* Warning;  // null: none
  } cases[] = {
      {"BUILD", "BUILD", "WARNING: the data slot CRAFTING holds 1 fields, not 5"},
      {"", "", "WARNING: the data slot CRAFTING holds 1 fields, not 5"},
      {"MELT#@&x#@&4#@&#@&", "MELT", "WARNING: the data slot CRAFTING's ResultFrame \"x\""},
      {"COOK#@&2#@&4#@&#@&", "", nullptr},
      {"BUILD#@&-1#@&-1#@&TRONCO_014#@&BLOQUE_HIERRO_017", "BUILD", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    fresh.run.log.clear();
    fresh.screen->CraftingData->Load(c.Text);
    EXPECT_EQ(fresh.screen->Mode, c.Mode);
    if (c.Warning) {
      EXPECT_TRUE(fresh.run.LoggedStart(c.Warning));
    }
    // The result always follows from the slots (the log in slot 6 matches in build mode).
    EXPECT_EQ(fresh.screen->ResultFrame, std::string(c.Mode) == "BUILD" ? 2 : -1);
  }
}

// The screen's items first, then every block-world object in its table's order with its
// stack and inventory-place flags and its events.
TEST(CraftingRoom, DeclaresTheBlockWorldsObjectsInTheirOrderWithTheirFlags) {
  CraftingRoom room;
  ASSERT_TRUE(room.Start());
  const eng::GameScene* scene = eng::FindScene(room.e, "CUARTO_CRAFTING");
  ASSERT_NE(scene, nullptr);
  std::vector<std::string> ids;
  for (int k = 1; k <= scene->nItems; ++k) ids.push_back(scene->Items[static_cast<size_t>(k)]->ID);
  // S: stackable, 1/2/3: first/second/third in the inventory, X: no events (the figure, as
  // the current character, takes none).
  std::vector<std::string> things;
  std::istringstream table(
      "SKIN_CUARTO_CRAFTING:X SLOT1: SLOT2: SLOT3: SLOT4: SLOT5: SLOT6: SLOT7: SLOT8: "
      "SLOT9: ITEM:X BLOQUE_MADERA_002:SX VARILLA_MADERA_005:SX CRAFTING_TABLE:2X "
      "HORNO_007:3X BLOQUE_PIEDRA_006:SX CUERDA_TESSARK_008:SX PLUMA_010:S "
      "PICO_MADERA_011:S CANA_PESCAR_012: CANA_CEREBRO_013: TRONCO_014:S "
      "ESCALERA_TRONCOS_015: PICO_PIEDRA_016: BLOQUE_HIERRO_017:S PICO_HIERRO_018: "
      "LINGOTE_HIERRO_019:S BLOQUE_CARBON_020:S CARBON_021:S MEDALLON_SOLO_023: "
      "MEDALLON_024:X BALDE_025: BALDE_AGUA_026: ESPADA_DIAMANTE_027:S ESPADA_PIEDRA_028: "
      "ESPADA_HIERRO_029: ESPADA_MADERA_030: BLOQUE_ROJO_031:S BLOQUE_AZUL_032:S "
      "LINGOTE_AZUL_033:S LINGOTE_ROJO_034:S ARCO_036: PEDERNAL_037:S FLECHA_038:S "
      "FLECHA_FUEGO_039:S PICO_DIAMANTE_040: DIAMANTE_041:S BLOQUE_DIAMANTE_044:S "
      "CARRITO_045: RIEL_046: CORAZON_047:SX LIBRO_048:1X BOLA_DORADA: IMAN_035: ");
  for (std::string row; table >> row;) things.push_back(row);
  ASSERT_EQ(ids.size(), 5 + things.size());
  EXPECT_EQ(ids[4], "TERRENOCUARTOCRAFTING");
  for (size_t k = 0; k < things.size(); ++k) {
    const std::string id = things[k].substr(0, things[k].find(':'));
    const std::string flags = things[k].substr(things[k].find(':') + 1);
    SCOPED_TRACE(id);
    const eng::SceneItem& item = *scene->Items[k + 6];
    EXPECT_EQ(item.ID, id);
    std::string got;
    if (item.InvMultiple) got += "S";
    if (item.AlwaysFirstInInventory) got += "1";
    if (item.AlwaysSecondInInventory) got += "2";
    if (item.AlwaysThirdInInventory) got += "3";
    if (item.EventsDisabled) got += "X";
    EXPECT_EQ(got, flags);
  }
  EXPECT_EQ(room.e.TheMain.RootVar("AlreadyBuiltFlow").As<eng::Friend>()->Name,
            "DELAY_MENSAJE_ITEM");
  EXPECT_TRUE(room.run.Node("mcCuartoCrafting.mcCerrarCrafting")->HasProp("KeepMouseEnabled"));
}

// In the dragon room the spare hearts fill the figure's hearts to at most 6, show them on the
// room's life bar and are used up, the whole stack.
TEST(CraftingRoom, TheHeartsInTheDragonRoomGiveSixAtMost) {
  CraftingRoom room;
  ASSERT_TRUE(room.Start());
  eng::Engine& e = room.e;
  eng::SceneItem& hearts = room.Item("CORAZON_047");
  for (int k = 0; k < 3; ++k) e.Inventory->AddItem(e, hearts);
  eng::SetDynamicVar(e, "CORAZONES_ZANDRO", std::string("4"));
  eng::SetCurrentScene(e, eng::FindScene(e, "CUARTO_DRAGON"));
  eng::StartFlow(e, eng::FindFriend(hearts, "INVENTORYCUARTOCRAFTING"));
  room.run.RunUntil([&e] { return !e.curFlowFriend; }, 200);
  EXPECT_EQ(eng::GetDynamicVar(e, "CORAZONES_ZANDRO"), "6");
  rt::Clip* bar = room.Item("LIFE_BAR_DRAGON").mc->ChildByName("mcGraph")->AsClip();
  EXPECT_EQ(bar->CurrentFrameLabel(), "C6");
  EXPECT_FALSE(room.Held("CORAZON_047"));
  EXPECT_EQ(room.Count("CORAZON_047"), 0);
  EXPECT_TRUE(eng::HasAction(e, "USO_CORAZONES"));
}

// The crafting table and the furnace tapped in another room's inventory bar: refused with
// the remark while a countdown runs, while a free flow runs or while input is blocked, the
// table also on the spider room's house (in the moved balloon); otherwise the intro is queued.
TEST(CraftingRoom, TheTableAndTheFurnaceRefuseToOpenAsTheirBranchesSay) {
  struct Case {
    const char* Name;
    const char* Tool;
    const char* Scene;
    void (*Set)(eng::Engine&);
    const char* Panel;  // "": the screen opens
  } cases[] = {
      {"table during a countdown", "CRAFTING_TABLE", "CUARTO_PATO",
       [](eng::Engine& e) { e.TimerRunning = true; }, "COMENTA_X"},
      {"table with input blocked", "CRAFTING_TABLE", "CUARTO_PATO",
       [](eng::Engine& e) { e.InventoryDragBlocked = true; }, "COMENTA_X"},
      {"table on the house", "CRAFTING_TABLE", "CUARTO_ARANA",
       [](eng::Engine& e) { eng::AddAction(e, "SUBIO_CASA"); }, "COMENTA_X2"},
      {"table", "CRAFTING_TABLE", "CUARTO_PATO", [](eng::Engine&) {}, ""},
      {"furnace during a countdown", "HORNO_007", "CUARTO_PATO",
       [](eng::Engine& e) { e.TimerRunning = true; }, "COMENTA_X"},
      {"furnace on the house", "HORNO_007", "CUARTO_ARANA",
       [](eng::Engine& e) { eng::AddAction(e, "SUBIO_CASA"); }, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    CraftingRoom room;
    ASSERT_TRUE(room.Start());
    eng::Engine& e = room.e;
    e.Inventory->AddItem(e, room.Item(c.Tool));
    eng::SetCurrentScene(e, eng::FindScene(e, c.Scene));
    e.WalkBlocked = false;
    eng::RemoveAction(e, "CRAFTING_MODE");
    c.Set(e);
    eng::StartFlow(e, eng::FindFriend(room.Item(c.Tool), "INVENTORYCUARTOCRAFTING"));
    room.run.Frames(3);
    const std::string panel = e.PanelTask ? e.PanelTask->ID.str() : "";
    EXPECT_EQ(panel, c.Panel);
    room.run.RunUntil([&e] { return !e.curFlowFriend && !e.FriendToLunch; }, 400);
    EXPECT_EQ(e.curScene->Name, *c.Panel ? c.Scene : "CUARTO_CRAFTING");
    EXPECT_EQ(room.screen->Mode, c.Tool == std::string("HORNO_007") && !*c.Panel ? kMelt : kBuild);
  }
}

// Opened from another room, switched to melt mode and back on the screen, and closed: back in
// that room with every slot object, the crafting table and the furnace held, input free.
TEST(CraftingRoom, TheCloseReturnsToTheRoomItWasOpenedFromWithEveryObject) {
  CraftingRoom room;
  ASSERT_TRUE(room.Start());
  eng::Engine& e = room.e;
  auto settle = [&] {
    room.run.RunUntil([&e] { return !e.curFlowFriend && !e.FriendToLunch; }, 400);
  };
  auto tapInBar = [&](const char* id) {
    eng::StartFlow(e, eng::FindFriend(room.Item(id), "INVENTORYCUARTOCRAFTING"));
    settle();
  };
  // Closed once into the duck room, as if the screen had been opened there.
  eng::SetDynamicVar(e, "ESCENA_ACTUAL", std::string("CUARTO_PATO"));
  eng::StartFlow(e, e.TheMain.RootVar("CraftingCloseFlow").As<eng::Friend>());
  settle();
  ASSERT_EQ(e.curScene->Name, "CUARTO_PATO");
  EXPECT_TRUE(room.Held("CRAFTING_TABLE"));
  EXPECT_FALSE(e.WalkBlocked);
  // Opened there with the table, switched twice, a log and a stone left in the grid.
  tapInBar("CRAFTING_TABLE");
  ASSERT_EQ(e.curScene->Name, "CUARTO_CRAFTING");
  EXPECT_EQ(eng::GetDynamicVar(e, "ESCENA_ACTUAL"), "CUARTO_PATO");
  tapInBar("HORNO_007");
  EXPECT_EQ(room.screen->Mode, kMelt);
  tapInBar("CRAFTING_TABLE");
  EXPECT_EQ(room.screen->Mode, kBuild);
  EXPECT_EQ(eng::GetDynamicVar(e, "ESCENA_ACTUAL"), "CUARTO_PATO");
  const int logs = room.Count("TRONCO_014"), stones = room.Count("BLOQUE_PIEDRA_006");
  room.Put("TRONCO_014", 5);
  room.Put("BLOQUE_PIEDRA_006", 1);
  eng::StartFlow(e, e.TheMain.RootVar("CraftingCloseFlow").As<eng::Friend>());
  settle();
  EXPECT_EQ(e.curScene->Name, "CUARTO_PATO");
  EXPECT_EQ(room.Count("TRONCO_014"), logs);
  EXPECT_EQ(room.Count("BLOQUE_PIEDRA_006"), stones);
  EXPECT_EQ(room.screen->SlotFrame(5), 1);
  EXPECT_TRUE(room.Held("CRAFTING_TABLE"));
  EXPECT_TRUE(room.Held("HORNO_007"));
  EXPECT_FALSE(eng::HasAction(e, "CRAFTING_MODE"));
  EXPECT_FALSE(e.WalkBlocked);
}

}  // namespace
}  // namespace rooms::blockworld
