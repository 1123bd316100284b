// Items: the set-up of their clips, captions by language, front blocks and the front line,
// graph rectangles, the start state restored and the walk-loop hook.
#include "scene/scene_item.h"

#include <gtest/gtest.h>

#include "flow/friend.h"
#include "scene/movie_character.h"
#include "tests/scene/scene_fixture.h"

namespace eng {
namespace {

using test::At;
using test::Box;
using test::Kid;
using test::SceneWorld;
using test::Shaped;

// A room holding one clip of each symbol under test.
struct ItemRoom {
  // Clips are placed once for the whole room, but they become items only through Add. Each test
  // therefore links just the items it names, and the rest stay plain clips.
  explicit ItemRoom(rt::Player& player) : w(player) {
    player.SetLogSink([this](std::string_view m) { runtimeLog.emplace_back(m); });
    Shaped(player, "Range", {Box(0, 0, 139, 99)});
    // The box spans x -10 to 10 and y -20 to 0, so the origin is the middle of the bottom edge.
    // The only label sits on frame 3, so a graph found there was sent there and not just left on
    // its first frame.
    Shaped(player, "Looks", {Box(-10, -20, 20, 20)}, {}, 3, {{"Normal", 3}});
    Shaped(player, "Aux", {Box(0, 0, 4, 4)});
    std::vector<rt::Placement> aux;
    for (const char* name : {"mcBase", "mcFront", "mcTarget", "mcDrag", "mcPanel", "mcSincro",
                             "mcSombra", "mcRoll", "mcYBase"})
      aux.push_back(Kid(name, "Aux"));
    aux.insert(aux.begin(), Kid("mcGraph", "Looks"));
    // "Escenary" is on frame 2 for the same reason: a clip that was never set up would still be on
    // frame 1.
    Shaped(player, "Takeable", {}, aux, 3, {{"Inventory", 1}, {"Escenary", 2}});
    Shaped(player, "Plain", {}, {Kid("mcGraph", "Looks")});
    Shaped(player, "Arrow1", {}, {Kid("mcGraph", "Looks")});
    // Differs from Arrow1 only in its three frames, which is what the exit arrow test compares.
    Shaped(player, "Arrow3", {}, {Kid("mcGraph", "Looks")}, 3);
    Shaped(player, "Touchable", {}, {Kid("mcGraph", "Looks"), Kid("mcGraphTouch", "Aux")});
    Shaped(player, "Walker", {}, {Kid("mcBlock", "Aux"), Kid("mcGraph", "Looks")}, 2,
           {{"Walk_Front", 1}, {"Walk_Lateral", 2}});
    Shaped(player, "Block", {Box(0, 0, 20, 10)});
    // Each block lies 30 to the right of the one before and 10 higher, so their matching corners
    // fall on one straight line. Moving a block changes the slope and intercept expected of the
    // shelf.
    Shaped(player, "Fronts", {},
           {At(Kid("mcFront1", "Block"), -30, -10), At(Kid("mcFront2", "Block"), 0, -20),
            At(Kid("mcFront3", "Block"), 30, -30)});
    Shaped(player, "OneFront", {}, {Kid("mcFront1", "Block")});
    Shaped(player, "Shelf", {}, {Kid("mcGraph", "Looks"), Kid("mcFront", "Fronts")});
    Shaped(player, "Table", {}, {Kid("mcGraph", "Looks"), Kid("mcFront", "OneFront")});
    // Has a shape of its own but no mcGraph child, for the error case of UpdateGraphRect.
    Shaped(player, "Graphless", {Box(0, 0, 5, 5)});
    // The positions given here return as numbers in the tests: mcCaja's 40, 50 as its start state,
    // and mcShelf's 100, 200 in the front line.
    scene = w.Room("CUARTO_A", {Kid("mcWalkRange", "Range"), At(Kid("mcCaja", "Takeable"), 40, 50),
                                Kid("mcFlechaA", "Arrow1"), Kid("mcPuerta", "Arrow1"),
                                Kid("mcFlechaB", "Arrow3"), Kid("mcPuerta3", "Arrow3"),
                                Kid("mcMueble", "Arrow1"), Kid("mcAuxVentana", "Plain"),
                                Kid("mcBoton", "Touchable"), At(Kid("mcWalker", "Walker"), 60, 70),
                                At(Kid("mcShelf", "Shelf"), 100, 200),
                                At(Kid("mcTable", "Table"), 10, 20), Kid("mcBare", "Graphless")});
  }
  SceneItem* Add(const std::string& clip, const std::string& id) { return w.Item(scene, clip, id); }
  SceneWorld w;
  GameScene* scene;
  std::vector<std::string> runtimeLog;
};

TEST(SceneItem, ExitArrowsOfOneFrameAlwaysLetWalkersThrough) {
  struct Case {
    const char* Clip;
    const char* Id;
    bool Walkable, Logs;
  } cases[] = {
      {"mcFlechaA", "PUERTA_NORTE", true, false},  // by the clip's name
      {"mcPuerta", "FLECHA_NORTE", true, false},   // by the ID
      {"mcFlechaB", "FLECHA_SUR", false, true},    // three frames: it can be taken
      {"mcPuerta3", "FLECHA_ESTE", false, false}, {"mcMueble", "MUEBLE", false, false},
  };
  // A new player and room for each case, so that a line logged by one arrow cannot satisfy the
  // check of another.
  for (const Case& c : cases) {
    rt::Player player;
    ItemRoom room(player);
    SceneItem* item = room.Add(c.Clip, c.Id);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->AlwaysWalkable, c.Walkable) << c.Clip;
    // The expected text carries the ID exactly. mcPuerta3 shows that an arrow's ID on a clip of
    // another name does not bring this message, even with three frames.
    EXPECT_EQ(room.w.Logged("La flecha: " + std::string(c.Id) +
                            " tiene base bloqueable porque es item que va a inventario"),
              c.Logs)
        << c.Clip;
  }
}

TEST(SceneItem, TheClipIsSetUpAndLinkedToItsItem) {
  rt::Player player;
  ItemRoom room(player);
  SceneItem* item = room.Add("mcCaja", "caja");
  ASSERT_NE(item, nullptr);
  rt::Clip* clip = item->mc->AsClip();
  rt::Clip* graph = clip->ChildByName("mcGraph")->AsClip();
  // The ID was given in lower case and is stored in upper case.
  EXPECT_EQ(item->ID, "CAJA");
  EXPECT_EQ(item->ExportMovieName, "Takeable");
  EXPECT_EQ(clip->CurrentFrame(), 2);  // "Escenary"
  EXPECT_FALSE(clip->IsPlaying());
  EXPECT_EQ(graph->CurrentFrame(), 3);  // `curGraphFrame` "Normal"
  EXPECT_FALSE(graph->IsPlaying());
  // Both the clip and its graph point back to the item, so code that starts from either one can
  // reach it.
  EXPECT_EQ(clip->GetProp("Parent").As<SceneItem>(), item);
  EXPECT_EQ(graph->GetProp("Parent").As<SceneItem>(), item);
  EXPECT_EQ(clip->GetProp("Tipo").AsText(), "W");
  EXPECT_TRUE(clip->GetProp("IsPlaying").IsBool());
  EXPECT_FALSE(clip->GetProp("IsPlaying").AsBool());
  EXPECT_EQ(clip->GetProp("OriginalScaleX").AsNumber(), 1);
  // The start values are the placement in the room; RestoreVisualProperties goes back to them.
  EXPECT_EQ(*item->StartX, 40);
  EXPECT_EQ(*item->StartY, 50);
  EXPECT_EQ(*item->StartAlpha, 1);
  // An mcFront child is present, but its symbol holds no blocks, so the front does not count as a
  // compound one.
  EXPECT_EQ(item->HasFrontCompuesto, false);
  // The two lists differ on purpose of the check: mcSombra is not expected to be hidden, only deaf
  // to the mouse, while mcRoll and mcYBase are checked for hiding alone.
  for (const char* name :
       {"mcBase", "mcFront", "mcTarget", "mcDrag", "mcPanel", "mcSincro", "mcRoll", "mcYBase"})
    EXPECT_FALSE(clip->ChildByName(name)->Visible) << name;
  for (const char* name :
       {"mcDrag", "mcFront", "mcBase", "mcTarget", "mcPanel", "mcSincro", "mcSombra"}) {
    EXPECT_FALSE(clip->ChildByName(name)->MouseEnabled) << name;
    EXPECT_FALSE(clip->ChildByName(name)->MouseChildren) << name;
  }
  EXPECT_TRUE(clip->ChildByName("mcGraph")->MouseEnabled);
  // The missing labels of other clips are no error.
  room.Add("mcMueble", "MUEBLE");
  for (const std::string& line : room.runtimeLog) EXPECT_EQ(line.find("label"), std::string::npos);
}

TEST(SceneItem, CharactersAuxiliaryZonesAndTouchAreasHideTheirArt) {
  rt::Player player;
  ItemRoom room(player);
  SceneItem* walker = room.Add("mcWalker", "ESTUDIANTE");
  EXPECT_TRUE(walker->IsCharacter);
  ASSERT_NE(walker->MovieCharacter, nullptr);
  EXPECT_EQ(walker->MovieCharacter->MovieName, "mcWalker");
  EXPECT_EQ(walker->mc->ChildByName("mcGraph")->Alpha, 0);
  // Characters are counted from 1, so the first one added is at index 1, not 0.
  EXPECT_EQ(room.scene->nCharacters, 1);
  EXPECT_EQ(room.scene->Characters[1], walker);

  SceneItem* window = room.Add("mcAuxVentana", "VENTANA");
  EXPECT_FALSE(window->IsCharacter);
  // Not a character, yet its graph is made transparent too.
  EXPECT_EQ(window->mc->ChildByName("mcGraph")->Alpha, 0);

  SceneItem* button = room.Add("mcBoton", "BOTON");
  EXPECT_FALSE(button->mc->ChildByName("mcGraphTouch")->Visible);
  rt::Player player2;
  ItemRoom touch(player2);
  // Must be set before the button is added, because the set-up of the item reads it.
  touch.w.engine.TouchMode = true;
  rt::Node* area = touch.Add("mcBoton", "BOTON")->mc->ChildByName("mcGraphTouch");
  EXPECT_TRUE(area->Visible);
  // In touch mode the area is visible but fully transparent, instead of hidden as above.
  EXPECT_EQ(area->Alpha, 0);

  // The ground takes the pointer again after the scene made its children deaf.
  EXPECT_FALSE(room.scene->Movie->ChildByName("mcWalkRange")->MouseEnabled);
  SceneItem* ground = room.w.Item(room.scene, "mcWalkRange", "TERRENO", "T");
  EXPECT_TRUE(ground->mc->MouseEnabled);
}

TEST(SceneItem, AnItemWithoutClipGetsNoClipSetUp) {
  rt::Player player;
  ItemRoom room(player);
  SceneItem* holder = room.w.Item(room.scene, "", "SCENE_START", "S");
  EXPECT_EQ(holder->mc, nullptr);
  EXPECT_FALSE(holder->IsCharacter);
  EXPECT_FALSE(holder->AlwaysWalkable);
  EXPECT_FALSE(holder->StartX);
  EXPECT_FALSE(holder->HasFrontCompuesto);
  // Having no clip at all is no error here, whereas a clip without a graph gives -2.
  EXPECT_EQ(UpdateGraphRect(room.w.engine, *holder), 0);
}

TEST(SceneItem, CaptionsFollowTheLanguageAndFallBackToSpanish) {
  rt::Player player;
  ItemRoom room(player);
  // AddItem is given no scene, so the current one has to be set first.
  room.w.engine.curScene = room.scene;
  SceneItem* item = AddItem(room.w.engine, "mcMueble", "MUEBLE", "W", std::string("Mueble"));
  SceneItem* plain = AddItem(room.w.engine, "mcCaja", "CAJA", "W", std::string("Caja"));
  item->AddMessage("Furniture");
  // The caption passed to AddItem is message 1 and the added one is message 2, matching language
  // indexes 1 and 2. Languages 3 and 7 have no message and get the first.
  EXPECT_EQ(item->nMessages, 2);
  struct Case {
    int Language;
    const char* Item;
    const char* Plain;
  } cases[] = {{1, "Mueble", "Caja"},
               {2, "Furniture", "Caja"},
               {3, "Mueble", "Caja"},
               {7, "Mueble", "Caja"}};
  for (const Case& c : cases) {
    room.w.engine.CurLanguageIndex = c.Language;
    EXPECT_EQ(CurrentMessage(room.w.engine, *item), c.Item) << c.Language;
    EXPECT_EQ(CurrentMessage(room.w.engine, *plain), c.Plain) << c.Language;
  }
}

TEST(SceneItem, SeveralFrontBlocksMakeAFrontLine) {
  rt::Player player;
  ItemRoom room(player);
  SceneItem* shelf = room.Add("mcShelf", "SHELF");
  EXPECT_EQ(shelf->HasFrontCompuesto, true);
  ASSERT_EQ(shelf->nFrontBlocks, 3);
  EXPECT_EQ(shelf->FrontBlocks[1]->Name, "mcFront1");
  EXPECT_EQ(shelf->FrontBlocks[3]->Name, "mcFront3");
  // The blocks in the room: 70-90 x 190-200, 100-120 x 180-190, 130-150 x 170-180.
  EXPECT_EQ(shelf->Front_xMin, 70);
  // The top of the leftmost block; Front_yxMax is the top of the rightmost one, 170. Front_yMin
  // and Front_yMax instead span all the blocks, from the highest top to the lowest bottom.
  EXPECT_EQ(shelf->Front_yxMin, 190);
  EXPECT_EQ(shelf->Front_xMax, 150);
  EXPECT_EQ(shelf->Front_yxMax, 170);
  EXPECT_EQ(shelf->Front_yMin, 170);
  EXPECT_EQ(shelf->Front_yMax, 200);
  // The line through the bottom-right corners (90, 200), (120, 190), (150, 180).
  EXPECT_NEAR(shelf->Front_m, -1.0 / 3, 1e-12);
  // From (90, 200) to (150, 180) the slope is -20 / 60 = -1/3, and 200 + 90 / 3 = 230. Y grows
  // downwards, so a negative slope rises to the right.
  EXPECT_NEAR(shelf->Front_b, 230, 1e-9);
  EXPECT_EQ(shelf->ComplexFront_Type, "SLASH");

  SceneItem* table = room.Add("mcTable", "TABLE");
  EXPECT_EQ(table->HasFrontCompuesto, true);
  ASSERT_EQ(table->nFrontBlocks, 1);
  EXPECT_EQ(table->FrontBlocks[1], table->mc->ChildByName("mcFront"));  // one child: itself
  EXPECT_EQ(table->Front_xMin, 10);
  // A single block gives no line: the slope stays 0 and the type empty.
  EXPECT_EQ(table->Front_m, 0);
  EXPECT_EQ(table->ComplexFront_Type, "");
}

TEST(SceneItem, GraphRectanglesComeFromTheBlockOrTheGraph) {
  rt::Player player;
  ItemRoom room(player);
  SceneItem* walker = room.Add("mcWalker", "ESTUDIANTE");
  SceneItem* box = room.Add("mcCaja", "CAJA");
  EXPECT_EQ(UpdateGraphRect(room.w.engine, *walker), 0);
  // mcBlock wins over mcGraph: the 4 x 4 block at 60, 70 is returned, not the graph's 20 x 20.
  EXPECT_EQ(*walker->RectMovieRef, (rt::Rect{60, 70, 4, 4}));
  EXPECT_EQ(UpdateGraphRect(room.w.engine, *box), 0);
  // Without mcBlock the graph counts: 40 - 10 = 30 and 50 - 20 = 30.
  EXPECT_EQ(*box->RectMovieRef, (rt::Rect{30, 30, 20, 20}));

  // A prop without graph is a fatal authoring error.
  SceneItem* bare = room.Add("mcBare", "BARE");
  EXPECT_EQ(UpdateGraphRect(room.w.engine, *bare), -2);
  EXPECT_TRUE(
      room.w.Logged("FATAL ERROR!!! No existe el graph para el movie:mcBare !!!!!!!!!!!!!"));
  EXPECT_TRUE(room.w.engine.GameOver);
  EXPECT_FALSE(bare->RectMovieRef);
}

TEST(SceneItem, RestoreVisualPropertiesOnlyUndoesRealChanges) {
  rt::Player player;
  ItemRoom room(player);
  SceneItem* box = room.Add("mcCaja", "CAJA");
  rt::Clip* graph = box->mc->ChildByName("mcGraph")->AsClip();
  box->InitialFrame = 3;
  box->mc->Alpha = 0.2;  // alpha alone is not a change
  // Moves the graph off its initial frame, to show that this does not count as a change either.
  graph->GotoAndStop(1);
  RestoreVisualProperties(room.w.engine, *box);
  EXPECT_EQ(box->mc->Alpha, 0.2);
  EXPECT_EQ(graph->CurrentFrame(), 1);
  // Position and scale are changed together, so the test does not tell which of them would be
  // enough alone. Once a change is found everything is restored, the alpha and the graph's frame
  // included.
  box->mc->X = 300;
  box->mc->ScaleY = 2;
  RestoreVisualProperties(room.w.engine, *box);
  EXPECT_EQ(box->mc->X, 40);
  EXPECT_EQ(box->mc->ScaleY, 1);
  EXPECT_EQ(box->mc->Alpha, 1);
  EXPECT_EQ(graph->CurrentFrame(), 3);
}

TEST(SceneItem, TheWalkLoopReplaysOnlyWhileWalking) {
  rt::Player player;
  ItemRoom room(player);
  SceneItem* walker = room.Add("mcWalker", "ESTUDIANTE");
  rt::Clip* clip = walker->mc->AsClip();
  // Starts on "Walk_Front", so that frame 2 can be reached only by the replay.
  clip->GotoAndStop(1);
  LoopWalkCycle(room.w.engine, *walker, "Lateral");
  EXPECT_EQ(clip->CurrentFrame(), 1);
  walker->MovieCharacter->swWalking = true;
  LoopWalkCycle(room.w.engine, *walker, "");
  EXPECT_EQ(clip->CurrentFrame(), 2);  // "Walk_Lateral"
  // The set-up left this property false; the replay turns it on along with the frame change.
  EXPECT_TRUE(walker->mc->GetProp("IsPlaying").AsBool());
}

TEST(SceneItem, FindFriendMatchesTheNameExactly) {
  rt::Player player;
  ItemRoom room(player);
  SceneItem* box = room.Add("mcCaja", "CAJA");
  Friend* flow = room.w.engine.Make<Friend>("LLAVE");
  box->Friends.push_back(flow);
  EXPECT_EQ(FindFriend(*box, "LLAVE"), flow);
  // Case matters here, unlike for an item's own ID, which is raised to upper case when it is
  // added.
  EXPECT_EQ(FindFriend(*box, "llave"), nullptr);
}

}  // namespace
}  // namespace eng
