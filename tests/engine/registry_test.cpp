// Registration of scenes, items and characters, the lookups by key, and the small list and
// name helpers they use.
#include <gtest/gtest.h>

#include "engine/actions.h"
#include "engine/dynamic_vars.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "scene/movie_character.h"
#include "tests/engine/engine_fixture.h"
#include "ui/block_admin.h"
#include "ui/inventario.h"

namespace eng {
namespace {

using test::Kid;
using test::World;

// Both rooms get the same child list, so a clip name such as mcPuerta resolves in either scene and
// a test can tell a rule that holds per scene from one that holds across the engine. Member order
// matters: w is built from player and e refers into w, so player has to be declared first.
struct Rooms {
  rt::Player player;
  World w{player};
  Engine& e = w.engine;
  GameScene* a = nullptr;
  GameScene* b = nullptr;

  // The order is fixed by what uses what: symbols are registered by name, the rooms place clips by
  // those names, and AddScene then needs the finished room clips from the root.
  Rooms() {
    // The last number is the frame count. With the graph on frame 5, a 3-frame clip is too short
    // to follow it and a 9-frame clip is long enough, which the auxiliary clip test relies on.
    test::AddSymbol(player, "Aux3", 3);
    test::AddSymbol(player, "Graph9", 9);
    test::AddSymbol(player, "PropAux", 1,
                    {Kid("mcGraph", "Graph9"), Kid("mcBase", "Aux3"), Kid("mcFront", "Graph9"),
                     Kid("mcTarget", "Blank"), Kid("mcDrag", "Blank"), Kid("mcPanel", "Blank"),
                     Kid("mcRoll", "Blank"), Kid("mcSincro", "Blank"), Kid("mcSombra", "Blank"),
                     Kid("mcFondo", "Blank")});
    std::vector<rt::Placement> kids = {
        Kid("mcPuerta", "Prop"), Kid("mcLlave", "PropAux"), Kid("mcKorvo", "Character"),
        Kid("mcProximityLine1", "Blank"), Kid("mcProximityLine2", "Blank")};
    w.AddRoom("CUARTO_INICIO", 0, kids);
    w.AddRoom("CUARTO_TANQUE", 0, kids);
    // AddScene makes the scene it declares the current one, so curScene is the second room when
    // the constructor ends.
    a = AddScene(e, "CUARTO_INICIO", w.root->ChildByName("mcCuartoInicio"), "fondo_celda");
    b = AddScene(e, "CUARTO_TANQUE", w.root->ChildByName("mcCuartoTanque"), "fondo_celda");
  }
  // AddItem has no scene argument and registers into e.curScene, so a test picks the target scene
  // here before it adds items. Without the call, items land in the second room.
  void In(GameScene* s) { e.curScene = s; }
};

TEST(Registry, ScenesAreOneBasedWithTheAnyItemFirst) {
  Rooms r;
  EXPECT_EQ(r.e.nScenes, 2);
  EXPECT_EQ(r.e.Scenes[0], nullptr);
  EXPECT_EQ(r.e.Scenes[1], r.a);
  EXPECT_EQ(r.a->Index, 1);
  EXPECT_EQ(r.b->Index, 2);
  EXPECT_EQ(r.e.curScene, r.b);  // the scene being declared
  // Two scenes were added but there is one item: "ANY" is registered along with the first scene
  // and not repeated for the second.
  ASSERT_EQ(r.e.nItems, 1);
  EXPECT_EQ(r.e.Items[1]->ID, "ANY");
  EXPECT_EQ(r.e.Items[1]->Index, 1);
  EXPECT_EQ(r.e.Items[1]->Scene, r.a);
  EXPECT_EQ(r.a->Movie->GetProp("Scene").As<GameScene>(), r.a);
  // The clip is hidden, its walk range transparent, its proximity lines hidden.
  EXPECT_FALSE(r.a->Movie->Visible);
  EXPECT_EQ(r.a->Movie->ChildByName("mcWalkRange")->Alpha, 0);
  EXPECT_FALSE(r.a->Movie->ChildByName("mcProximityLine2")->Visible);
  // "CURRENT_SCENE" is a keyword that resolves to curScene and not a stored key, hence the room
  // declared last.
  EXPECT_EQ(FindScene(r.e, "CURRENT_SCENE"), r.b);
  EXPECT_EQ(FindScene(r.e, "cuarto_inicio"), nullptr);  // keys compare exactly
  EXPECT_EQ(FindSceneByMovie(r.e, "mcCuartoTanque"), r.b);
}

TEST(Registry, ScenesRefusedWithTheirLogLines) {
  Rooms r;
  // The key alone decides here: the clip is valid and has one frame, yet the call gives null
  // because CUARTO_INICIO is already registered.
  EXPECT_EQ(AddScene(r.e, "CUARTO_INICIO", r.w.root->ChildByName("mcCuartoInicio"), ""), nullptr);
  EXPECT_TRUE(r.w.Logged("La escena: CUARTO_INICIO ya existe"));
  // With no clip to name, the log line derives the expected name from the key: CUARTO_PATO becomes
  // CuartoPato in camel case, and with the prefix mcCuartoPato.
  EXPECT_EQ(AddScene(r.e, "CUARTO_PATO", nullptr, ""), nullptr);
  EXPECT_TRUE(
      r.w.Logged("ERROR!!!: no se encontro el movie :mcCuartoPato para  LA ESCENA :CUARTO_PATO"));
  EXPECT_EQ(r.e.nScenes, 2);
  // A duplicate key and a missing clip are refused without ending the game. The clip with more
  // than one frame below is refused too, but it also sets GameOver.
  EXPECT_FALSE(r.e.GameOver);

  auto twoFrames = r.player.CreateClip("TwoFrames", "mcCuartoMina");
  EXPECT_EQ(AddScene(r.e, "CUARTO_MINA", twoFrames.get(), ""), nullptr);
  EXPECT_TRUE(r.w.Logged("ERROR!!!: La escena: mcCuartoMina tiene mas de un frame!!!!!"));
  EXPECT_TRUE(r.e.GameOver);
  EXPECT_EQ(r.e.nScenes, 2);
}

TEST(Registry, ItemsAreUpperCasedAndRefusedTwiceInOneSceneOnly) {
  Rooms r;
  // The constructor left the second room current, so the first has to be selected before the door
  // is added.
  r.In(r.a);
  SceneItem* door = AddItem(r.e, "mcPuerta", "puerta_inicio", "W", "La puerta");
  ASSERT_NE(door, nullptr);
  EXPECT_EQ(door->ID, "PUERTA_INICIO");
  // Index 1 is taken by "ANY", so the first item a test adds gets 2. The numbering runs across the
  // engine and not per scene.
  EXPECT_EQ(door->Index, 2);
  EXPECT_EQ(door->Scene, r.a);
  EXPECT_EQ(door->Messages[1], "La puerta");
  // The link runs both ways: the item points to its clip through mc, and the clip points back
  // through its OwnerItem property.
  EXPECT_EQ(door->mc->GetProp("OwnerItem").As<SceneItem>(), door);
  EXPECT_EQ(r.a->nItems, 2);  // "ANY" and the door

  // The cases run in order against a scene that already holds the door. A match on either the clip
  // or the ID is enough to refuse. IDs are compared after upper-casing, so "Puerta_Inicio"
  // collides with PUERTA_INICIO. The third case shows that one scene can hold two items with the
  // same ID when the newcomer has no clip.
  struct Case {
    const char* clip;
    const char* id;
    bool accepted;
  } cases[] = {
      {"mcPuerta", "OTRA_PUERTA", false},   // the same clip
      {"mcLlave", "Puerta_Inicio", false},  // the same ID in other letters
      {nullptr, "PUERTA_INICIO", true},     // an item without a clip is never refused
  };
  for (const Case& c : cases) {
    // The clip can be given by name or as a node. A null const char* would still be passed as a
    // name, so the case without a clip spells out nullptr.
    SceneItem* item = c.clip ? AddItem(r.e, c.clip, c.id, "W") : AddItem(r.e, nullptr, c.id, "D");
    EXPECT_EQ(item != nullptr, c.accepted) << c.id;
  }
  EXPECT_TRUE(
      r.w.Logged("!!! WARNING !!!!  El item : (mcPuerta,OTRA_PUERTA) ya se agregó a la escena"));
  // The log shows the ID already upper-cased, although the caller passed "Puerta_Inicio".
  EXPECT_TRUE(
      r.w.Logged("!!! WARNING !!!!  El item : (mcLlave,PUERTA_INICIO) ya se agregó a la escena"));

  r.In(r.b);  // the same clip name and ID in another scene
  SceneItem* other = AddItem(r.e, "mcPuerta", "PUERTA_INICIO", "W");
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(other->Scene, r.b);
}

TEST(Registry, MissingWorldClipIsFatalButTheItemIsKept) {
  Rooms r;
  r.In(r.a);
  // Unlike a duplicate, a missing clip does not refuse the item. Callers get an item whose mc is
  // null and have to allow for that.
  SceneItem* item = AddItem(r.e, "mcFantasma", "FANTASMA", "W");
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->mc, nullptr);
  EXPECT_TRUE(
      r.w.Logged("FATAL ERROR: NO EXISTE EL MOVIE:mcFantasma en la escena = mcCuartoInicio"));
  // Clearing the log lets the check for emptiness below speak for the second call alone.
  r.w.log.clear();
  EXPECT_NE(AddItem(r.e, "mcNada", "TerrenoCuartoInicio", "T"), nullptr);
  EXPECT_TRUE(r.w.log.empty());  // only world objects must have their clip
}

TEST(Registry, MouseAndInventoryItemsBelongToTheirScene) {
  Rooms r;
  r.In(r.a);
  // The types "M" and "I" need no clip. AddItem also stores such an item in the current scene's
  // own MouseItem or InventoryItem pointer.
  SceneItem* mouse = AddItem(r.e, nullptr, "MouseCuartoInicio", "M");
  SceneItem* inv = AddItem(r.e, nullptr, "InventoryCuartoInicio", "I");
  EXPECT_EQ(r.a->MouseItem, mouse);
  EXPECT_EQ(r.a->InventoryItem, inv);
  // Upper-casing adds no underscores, so the stored ID is one run of letters and has to be looked
  // up in that form.
  EXPECT_EQ(mouse->ID, "MOUSECUARTOINICIO");
}

TEST(Registry, AuxiliaryClipsAreHiddenAndFollowTheGraphFrame) {
  Rooms r;
  r.In(r.a);
  rt::Node* clip = r.a->Movie->ChildByName("mcLlave");
  // The graph has to be on its frame before AddItem runs, because registration is what lines the
  // other clips up with it.
  clip->ChildByName("mcGraph")->AsClip()->GotoAndStop(5);
  AddItem(r.e, clip, "LLAVE", "W");
  for (const char* aux :
       {"mcBase", "mcFront", "mcTarget", "mcDrag", "mcPanel", "mcRoll", "mcSincro"})
    EXPECT_FALSE(clip->ChildByName(aux)->Visible) << aux;
  // Hiding takes two forms. The clips listed above lose Visible, while mcFondo stays visible with
  // an alpha of 0. The shadow is left alone unless hide-all is asked for.
  EXPECT_TRUE(clip->ChildByName("mcSombra")->Visible);
  EXPECT_EQ(clip->ChildByName("mcFondo")->Alpha, 0);
  // A 3-frame base cannot show frame 5 and stays; a 9-frame front goes there and stops.
  EXPECT_EQ(clip->ChildByName("mcBase")->AsClip()->CurrentFrame(), 1);
  EXPECT_EQ(clip->ChildByName("mcFront")->AsClip()->CurrentFrame(), 5);
  EXPECT_FALSE(clip->ChildByName("mcFront")->AsClip()->IsPlaying());

  // The other room has its own mcLlave, untouched by the first registration, so what is seen below
  // comes from the hide-all call alone.
  r.In(r.b);
  rt::Node* other = r.b->Movie->ChildByName("mcLlave");
  AddItem(r.e, other, "LLAVE", "W", std::nullopt, true);  // hide-all
  EXPECT_FALSE(other->ChildByName("mcSombra")->Visible);
  // Hide-all works through Visible and does not turn the front clip transparent.
  EXPECT_EQ(other->ChildByName("mcFront")->Alpha, 1);
}

TEST(Registry, CharactersShareOneWalkingCharacterAcrossScenes) {
  Rooms r;
  r.In(r.a);
  // The walking character is found by clip name. The item in the second room has another ID but
  // the same clip name mcKorvo, so it reuses the character made here.
  SceneItem* first = AddItem(r.e, "mcKorvo", "KORVO_INICIO", "W");
  r.In(r.b);
  SceneItem* second = AddItem(r.e, "mcKorvo", "KORVO_TANQUE", "W");
  ASSERT_TRUE(first->IsCharacter);
  ASSERT_NE(first->MovieCharacter, nullptr);
  EXPECT_EQ(first->MovieCharacter, second->MovieCharacter);
  EXPECT_EQ(r.e.nMovieCharacters, 1);
  EXPECT_EQ(first->MovieCharacter->Index, 1);
  EXPECT_EQ(first->MovieCharacter->MovieName, "mcKorvo");
  // The two counts differ in kind: nVisibleChars goes up when the shared character is created,
  // while the Characters list takes in an item in both scenes.
  EXPECT_EQ(r.a->nVisibleChars, 1);  // counted where it was first declared
  EXPECT_EQ(r.b->nVisibleChars, 0);
  EXPECT_EQ(r.a->nCharacters, 1);
  EXPECT_EQ(r.b->Characters[1], second);
  EXPECT_EQ(FindMovieCharacter(r.e, "mcKorvo"), first->MovieCharacter);
  EXPECT_EQ(FindMovieCharacter(r.e, "mcNadie"), nullptr);

  // Three things must hold together for a match: a walk task, its subtype "MOUSE" and swWalking.
  // The steps below change one at a time, and the last one breaks the match again with the walking
  // flag still set.
  EXPECT_EQ(FindMouseWalkingCharacter(r.e), nullptr);
  Task* walk = r.e.Make<Task>("W1", "WALK", "MOUSE", rt::Value(), nullptr);
  first->MovieCharacter->WalkTask = walk;
  EXPECT_EQ(FindMouseWalkingCharacter(r.e), nullptr);  // not walking
  first->MovieCharacter->swWalking = true;
  EXPECT_EQ(FindMouseWalkingCharacter(r.e), first->MovieCharacter);
  walk->SubType = "ITEM";
  EXPECT_EQ(FindMouseWalkingCharacter(r.e), nullptr);
}

TEST(Registry, FindItemThroughKeywordsReferencesAndTheKeyIndex) {
  Rooms r;
  r.In(r.a);
  // Start items are added to both scenes under one ID, which lets the table below show that
  // neither is returned.
  AddItem(r.e, nullptr, "SCENE_START", "S");
  SceneItem* door = AddItem(r.e, "mcPuerta", "PUERTA", "W");
  SceneItem* hero = AddItem(r.e, "mcKorvo", "KORVO", "W");
  SceneItem* key = AddItem(r.e, "mcLlave", "LLAVE", "W");
  r.In(r.b);
  SceneItem* door2 = AddItem(r.e, "mcPuerta", "PUERTA_TANQUE", "W");
  AddItem(r.e, nullptr, "SCENE_START", "S");
  AddItem(r.e, "mcLlave", "LLAVE", "W");        // the same ID in a later scene
  // Lookups by stored ID go through the key index, which is unset until it is built. Before that
  // FindItem gives null and FindItemIndex gives -1, even for a registered item.
  EXPECT_EQ(FindItem(r.e, "PUERTA"), nullptr);  // nothing before the index exists
  EXPECT_EQ(FindItemIndex(r.e, "PUERTA"), -1);
  // The index is built after the last AddItem, so that it covers the items of both scenes.
  BuildItemKeyIndex(r.e);

  // CURRENT_CHARACTER and PLAYER are answered from the current scene's CurCharacterItem, so both
  // fields are set before the table runs.
  r.e.curScene = r.a;
  r.a->CurCharacterItem = hero;
  // The flow keywords are read through the task's flow: TARGET gives its TargetItem and
  // DRAGGED_ITEM its DragItem.
  Friend* flow = r.e.Make<Friend>("LLAVE");
  flow->TargetItem = door;
  flow->DragItem = key;
  Task* task = r.e.Make<Task>("T1", "ITEM", "", rt::Value(), flow);
  // An ID in angle brackets names a dynamic variable whose value is then looked up.
  // "<PUERTA_ELEGIDA>" yields "PUERTA_TANQUE", which is the door of the second room.
  SetDynamicVar(r.e, "PUERTA_ELEGIDA", "PUERTA_TANQUE");

  struct Case {
    const char* id;
    Task* task;
    SceneItem* want;
  } cases[] =
      {
          {"CURRENT_CHARACTER", nullptr, hero},
          {"PLAYER", nullptr, hero},
          {"TARGET", task, door},
          {"DRAGGED_ITEM", task, key},
          {"TARGET", nullptr, nullptr},  // the flow keywords need a task
          {"<PUERTA_ELEGIDA>", nullptr, door2},
          {"LLAVE", nullptr, key},            // the scene registered first wins
          {"SCENE_START", nullptr, nullptr},  // start items are never found
          {"puerta", nullptr, nullptr},       // IDs compare exactly once stored
          {"NINGUNO", nullptr, nullptr},
      };
  for (const Case& c : cases) EXPECT_EQ(FindItem(r.e, c.id, c.task), c.want) << c.id;
  EXPECT_EQ(FindItemIndex(r.e, "ANY"), 1);
}

TEST(Registry, QuitDialogButtonsCancelOnlyARunningUnlockedDialogue) {
  Rooms r;
  rt::Node* window = r.w.root->ChildByName("mcDialogWindow");
  SetDialogWindow(r.e, window);
  SetDialogWindow(r.e, window);  // wiring twice attaches once
  EXPECT_EQ(r.e.DialogWindow, window);
  // The dialogue manager is set before the first click, so that click is ignored for want of a
  // running talk and not for want of a manager.
  r.e.DialogManager = r.e.Make<BlockAdmin>(r.e, window);
  rt::Event click;
  click.Type = rt::EventType::Click;
  window->ChildByName("btnQuitDialogEnglish")->DeliverEvent(click);  // no dialogue runs
  EXPECT_FALSE(HasAction(r.e, "DIALOG_CANCELED"));
  // The three clicks isolate the two conditions: no talk, then a talk with dialogues locked, then
  // a talk with the lock off. The last one alone cancels.
  Task* talk = r.e.DialogTask = r.e.Make<Task>("TALK", "TALK", "", rt::Value(), nullptr);
  r.e.DialogsLocked = true;
  window->ChildByName("btnQuitDialogSpanish")->DeliverEvent(click);
  EXPECT_FALSE(HasAction(r.e, "DIALOG_CANCELED"));
  r.e.DialogsLocked = false;
  window->ChildByName("btnQuitDialogSpanish")->DeliverEvent(click);
  EXPECT_TRUE(HasAction(r.e, "DIALOG_CANCELED"));
  // The click does more than record the action: it also finishes the talk task, and 3 is the
  // finished state.
  EXPECT_EQ(talk->State, 3);
  EXPECT_EQ(r.e.DialogTask, nullptr);  // a finished talk gives up the dialogue
  EXPECT_EQ(r.e.nActions, 1);          // one click, one cancel
}

// Pieces between underscores get a capital and lower-case rest, and empty pieces vanish. So
// "CUARTO__MAPA" and "CUARTO_MAPA" give the same name, and two such keys would share one derived
// clip name.
TEST(Utils, ToCamelCase) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {{"CUARTO_MAPA", "CuartoMapa"},  {"CUARTO_PREVIO_TROLL", "CuartoPrevioTroll"},
               {"CUARTO__MAPA", "CuartoMapa"}, {"_CUARTO_", "Cuarto"},
               {"cuarto_mapa", "CuartoMapa"},  {"", ""}};
  for (const Case& c : cases) EXPECT_EQ(ToCamelCase(c.in), c.out) << c.in;
}

// Whole entries between semicolons are compared, with case. An empty list counts as one empty
// entry, so "" is found in "", and "A;;C" holds an empty entry in the middle.
TEST(Utils, IsInList) {
  struct Case {
    const char* list;
    const char* value;
    bool in;
  } cases[] = {{"A;B;C", "B", true}, {"A;BB", "B", false}, {"", "", true},    {"A;;C", "", true},
               {"A", "A", true},     {"A;B", "a", false},  {"AB", "A", false}};
  for (const Case& c : cases)
    EXPECT_EQ(IsInList(c.list, c.value), c.in) << c.list << "/" << c.value;
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

// The table sits on both switches to exponent form. A 21-digit whole number is still written out
// while 1e21 is not, and 0.000001 stays decimal while 1e-7 does not. Negative zero loses its sign.
TEST(Utils, NumberTextIsTheShortestStandardForm) {
  struct Case {
    double n;
    const char* text;
  } cases[] = {{5, "5"},           {-3, "-3"},
               {0.25, "0.25"},     {1500, "1500"},
               {1e21, "1e+21"},    {123456789012345680000.0, "123456789012345680000"},
               {1e-7, "1e-7"},     {0.000001, "0.000001"},
               {1.5e-7, "1.5e-7"}, {0.1, "0.1"},
               {-0.0, "0"},        {2.5e25, "2.5e+25"}};
  for (const Case& c : cases) EXPECT_EQ(rt::NumberToText(c.n), c.text) << c.text;
  // NaN does not equal itself and infinity has no digits, so both get fixed words and are checked
  // apart from the table.
  EXPECT_EQ(rt::NumberToText(std::nan("")), "NaN");
  EXPECT_EQ(rt::NumberToText(-INFINITY), "-Infinity");
}

}  // namespace
}  // namespace eng

namespace eng {
namespace {

TEST(Utils, MapViewKeepsTheWalkRangeAndItsCurtainsAway) {
  rt::Player player;
  test::World w(player);
  // One of the two curtains is created and the other left out, so the switch has to cope with a
  // root child that is not there.
  auto curtain = player.CreateClip("Blank", "mcCortina");
  w.root->AddChild(curtain);
  // The view is turned on before the room is declared. AddScene therefore has to read the switch
  // itself: it leaves the walk range at alpha 1, where an ordinary declaration sets 0.
  SetMapViewOn(w.engine, true);
  EXPECT_TRUE(MapViewOn(w.engine));
  EXPECT_FALSE(curtain->Visible);  // "mcFondoNegro" is missing and skipped
  w.AddRoom("CUARTO_MAPA");
  GameScene* scene = AddScene(w.engine, "CUARTO_MAPA", w.root->ChildByName("mcCuartoMapa"), "");
  EXPECT_EQ(scene->Movie->ChildByName("mcWalkRange")->Alpha, 1);
  SetMapViewOn(w.engine, false);
  EXPECT_TRUE(curtain->Visible);
}

TEST(Utils, LinksOpenOnlyOverHttp) {
  rt::Player player;
  test::World w(player);
  getURL(w.engine, "https://example.com/canal");
  getURL(w.engine, "file:///etc/passwd");
  // Two calls leave one opened address: the file address is dropped before it reaches the system.
  // The size is asserted first because the next line indexes the list.
  ASSERT_EQ(player.GetSystem().OpenedUrls().size(), 1u);
  EXPECT_EQ(player.GetSystem().OpenedUrls()[0], "https://example.com/canal");
}

}  // namespace
}  // namespace eng
