// Mouse state, expression, mask, align and finish tasks.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "flow/keywords.h"
#include "scene/movie_character.h"
#include "tests/flow/flow_fixture.h"

namespace eng {
namespace {

using test::FlowGame;
using test::KidAt;

// A room with the character HERO (clip "mcHero", whose head has "Normal" and "Triste")
// and two plain clips "mcA" and "mcB"; PROP1 holds one flow per listed task, named after it.
struct InputRoom {
  using Setup = std::function<void(Task&)>;
  // One row of the room's table. Type, SubType and Param go into the spec of a task named T. Fill
  // runs on that task once it is declared, for the fields that the spec does not carry, and may be
  // null when the row needs none.
  struct Step {
    std::string Type, SubType;
    rt::Value Param;
    Setup Fill;
  };

  // Row k of the list becomes the flow "F" plus k on PROP1, so Run(2) plays the third row. The
  // rows are captured by value, so the declaring callback keeps its own copy of them. HERO is
  // declared here as an item, while mcA and mcB stay plain clips that tasks can reach only by clip
  // name.
  explicit InputRoom(std::vector<Step> steps)
      : g(
            [steps](Engine& e, GameScene& scene) {
              AddItem(e, "mcHero", "HERO", "W");
              for (size_t k = 0; k < steps.size(); ++k) {
                const Step& s = steps[k];
                Friend* f =
                    test::DeclareFlow(e, test::Declared(scene, "PROP1"), "F" + std::to_string(k),
                                      {{"T", s.Type, s.SubType, "START", {}, {}, 0, s.Param}});
                if (s.Fill) s.Fill(*f->FindTask("T"));
              }
            },
            2,
            {KidAt("mcHero", "Character", 50, 60), KidAt("mcA", "Blank", 10, 20),
             KidAt("mcB", "Blank", 300, 400)}) {
    // A constructor cannot use ASSERT_TRUE, because that macro returns from the function, so a
    // failed load is recorded and the test body still runs.
    EXPECT_TRUE(g.Load());
  }

  // Runs the flow of step k to its end.
  void Run(int k) {
    // The same k may be run again: the tests replay a row to repeat its effect on state left by
    // earlier rows.
    Friend* f = g.Flow("PROP1", "F" + std::to_string(k));
    g.Tap(f);
    g.RunUntilEnded(f, 10);
  }
  // The expression is read as a frame of the head clip: the tests below expect 1 for "Normal" and
  // 2 for "Triste".
  int HeadFrame() { return g.Item("HERO")->mc->ChildByName("mcCabeza")->AsClip()->CurrentFrame(); }

  FlowGame g;
};

TEST(InputTasks, MouseStateProfilesSetAndLiftTheLocks) {
  // The rows share one engine and their locks outlive the flow that set them, so the order of the
  // Run calls below is part of the test.
  InputRoom r({{"MOUSE_STATE", "DISABLED", "DISABLED",
                [](Task& t) {
                  t.EditLocks().WalkBlocked = true;
                  t.EditLocks().MenuSceneBlocked = true;
                  t.EditLocks().InventoryBlocked = false;
                  t.EditLocks().EnabledMenuItems = "FLECHA_BAJA_ESCALERA";
                  // The names differ between task and engine: the enabled inventory list arrives
                  // in DraggableItems and the disabled one in NotDraggableItems.
                  t.EditLocks().EnabledInventoryItems = "LLAVE";
                  t.EditLocks().DisabledInventoryItems = "PIEDRA";
                  t.EditLocks().SceneDragBlocked = true;
                  t.EditLocks().DisabledSceneDragItems = "MESA";
                }},
               {"MOUSE_STATE", "ENABLED", "ENABLED", nullptr},
               {"MOUSE_STATE", "DISABLED_TOTAL", "DISABLED", nullptr},
               {"MOUSE_STATE", "WALK", "DISABLED", nullptr}});
  Engine& e = r.g.e;
  r.Run(0);
  EXPECT_TRUE(e.WalkBlocked);
  EXPECT_TRUE(e.MenuSceneBlocked);
  EXPECT_FALSE(e.InventoryBlocked);
  EXPECT_EQ(e.EnabledMenuItems, "FLECHA_BAJA_ESCALERA");
  EXPECT_EQ(e.DraggableItems, "LLAVE");
  EXPECT_EQ(e.NotDraggableItems, "PIEDRA");
  EXPECT_TRUE(e.SceneDragBlocked);
  EXPECT_EQ(e.DisabledSceneDragItems, "MESA");
  EXPECT_FALSE(e.MouseStateCharacterMode);
  EXPECT_FALSE(e.MouseBlocked);  // the flow's own mouse block ended with it

  r.Run(1);
  // Five flags and four lists must be clear after ENABLED, which has no Fill and so resets them by
  // its subtype alone.
  for (bool lock : {e.WalkBlocked, e.MenuSceneBlocked, e.InventoryBlocked, e.SceneDragBlocked,
                    e.InventoryDragBlocked})
    EXPECT_FALSE(lock);
  for (const std::string* list :
       {&e.EnabledMenuItems, &e.DraggableItems, &e.NotDraggableItems, &e.DisabledSceneDragItems})
    EXPECT_TRUE(list->empty());

  // DISABLED_TOTAL sets no lock fields of its own either, so the five flags come from the subtype.
  // That includes InventoryDragBlocked, which the first row never mentions.
  r.Run(2);
  EXPECT_TRUE(e.WalkBlocked && e.MenuSceneBlocked && e.InventoryBlocked && e.SceneDragBlocked &&
              e.InventoryDragBlocked);
  // Lifting the locks in between matters: a WalkBlocked left over from DISABLED_TOTAL would let
  // the WALK check pass without WALK doing anything.
  r.Run(1);
  r.Run(3);
  EXPECT_TRUE(e.WalkBlocked);
  EXPECT_FALSE(e.MenuSceneBlocked);
}

TEST(InputTasks, ACharacterProfileGoesToTheCharacterAndToTheEngineForTheCurrentOne) {
  // Here the lock fields are stored on the character found by clip name, and the engine's own flag
  // follows only if that character is the one currently played.
  InputRoom r({{"MOUSE_STATE", "CHARACTER_DISABLED", "DISABLED", [](Task& t) {
                  t.CharacterMovieName = "mcHero";
                  t.EditLocks().WalkBlocked = true;
                  t.EditLocks().EnabledInventoryItems = "LLAVE";
                }}});
  r.Run(0);
  MovieCharacter* hero = FindMovieCharacter(r.g.e, "mcHero");
  ASSERT_NE(hero, nullptr);
  EXPECT_TRUE(hero->WalkBlocked);
  EXPECT_EQ(hero->EnabledInventoryItems, "LLAVE");
  EXPECT_TRUE(r.g.e.MouseStateCharacterMode);
  // The expected value is computed, not fixed: the scene may have no current character, and its
  // Name is compared with the clip name mcHero, not with the item id HERO.
  bool current = r.g.e.curScene->Personaje && r.g.e.curScene->Personaje->Name == "mcHero";
  EXPECT_EQ(r.g.e.WalkBlocked, current);
}

TEST(InputTasks, ALockedExpressionWinsUntilItIsUnlocked) {
  auto hero = [](Task& t) { t.CharacterName = "HERO"; };
  // Param carries the expression label and the subtype decides whether it is locked, unlocked or
  // simply shown. The four rows build on each other through the item's LockedExpresion.
  InputRoom r({{"EXPRESION", "LOCK", "Triste", hero},
               {"EXPRESION", "", "Normal", hero},
               {"EXPRESION", "UNLOCK", "", hero},
               {"EXPRESION", "", "Triste", hero}});
  SceneItem* item = r.g.Item("HERO");
  r.Run(0);
  EXPECT_EQ(item->LockedExpresion, "Triste");
  EXPECT_EQ(r.HeadFrame(), 2);
  // The row asks for "Normal", which would be frame 1, but the stored lock keeps the head on frame
  // 2.
  r.Run(1);
  EXPECT_EQ(r.HeadFrame(), 2) << "the lock wins over the task's own label";
  // Unlocking clears the stored lock and also changes the picture at once: the head returns to
  // frame 1, in line with NormalExpresion.
  r.Run(2);
  EXPECT_EQ(item->LockedExpresion, "");
  EXPECT_EQ(item->NormalExpresion, "Normal");
  EXPECT_EQ(r.HeadFrame(), 1);
  r.Run(3);
  EXPECT_EQ(r.HeadFrame(), 2);
  // The label is written to the character's clip as a property too, so it can be read without
  // looking at the head's frame.
  EXPECT_EQ(item->mc->GetProp("Expresion").AsText(), "Triste");
}

TEST(InputTasks, MaskPairsAreKeptForTheSaveAndRemovedByTheEnd) {
  // MovieName is the clip that masks and Param is the clip being masked. The END row needs only
  // the masked one.
  auto mask = [](Task& t) { t.MovieName = "mcB"; };
  InputRoom r({{"MASK", "START", "mcA", mask},
               {"MASK", "END", "mcA", nullptr},
               {"MASK", "START", "mcNada", mask}});
  Engine& e = r.g.e;
  rt::Node* a = e.curScene->Movie->ChildByName("mcA");
  rt::Node* b = e.curScene->Movie->ChildByName("mcB");
  r.Run(0);
  // The repeat is deliberate. Starting the same pair twice leaves one mask on the clip but records
  // two entries, since the list does not merge duplicates.
  r.Run(0);
  EXPECT_EQ(a->Mask(), b);
  ASSERT_EQ(e.nMaskedMovies, 2);
  // The entries are numbered from 1, so with a count of 2 the last pair sits at index 2.
  EXPECT_EQ(e.MaskedMovies[1], a);
  EXPECT_EQ(e.MaskMovies[2], b);
  // One END takes the mask off the clip but drops a single entry: the count goes from 2 to 1 and
  // mcA is still listed at index 1.
  r.Run(1);
  EXPECT_EQ(a->Mask(), nullptr);
  EXPECT_EQ(e.nMaskedMovies, 1);
  EXPECT_EQ(e.MaskedMovies[1], a);
  // A masked clip that does not exist is logged and adds no entry, so the count stays at 1.
  r.Run(2);
  EXPECT_TRUE(r.g.LoggedStart("ERROR!!!! .... No se encontró el movie: mcNada"));
  EXPECT_EQ(e.nMaskedMovies, 1);
}

TEST(InputTasks, AlignCopiesTheSourcePosition) {
  struct Case {
    const char* sub;
    double x, y;
  };
  // mcA stands at (10, 20) and mcB at (300, 400). With "X" only x is copied, so mcB ends at (10,
  // 400); with "Y" it ends at (300, 20).
  for (Case c : std::vector<Case>{{"XY", 10, 20}, {"X", 10, 400}, {"Y", 300, 20}}) {
    InputRoom r({{"ALIGN", c.sub, "", [](Task& t) {
                    t.MovieName = "mcA";
                    t.EditTween().TargetMovieName = "mcB";
                  }}});
    // Cleared first, so that finding it true afterwards shows that the align asked for a new
    // visibility check.
    r.g.e.CheckVisibilityEnterFrame = false;
    r.g.Tap(r.g.Flow("PROP1", "F0"));
    rt::Node* b = r.g.e.curScene->Movie->ChildByName("mcB");
    EXPECT_EQ(b->X, c.x) << c.sub;
    EXPECT_EQ(b->Y, c.y) << c.sub;
    EXPECT_TRUE(r.g.e.CheckVisibilityEnterFrame) << c.sub;
  }
}

TEST(InputTasks, AlignOfAMissingCharacterItemStopsTheEngine) {
  InputRoom r({{"ALIGN", "POSITION_ITEM", "", [](Task& t) {
                  t.ItemName = "HERO";
                  // PROP2 exists in the room but is no character, which is enough to end the game
                  // instead of skipping the task.
                  t.EditFlowChange().ItemName2 = "PROP2";
                }}});
  r.g.Tap(r.g.Flow("PROP1", "F0"));
  EXPECT_TRUE(
      r.g.Logged("FATAL ERROR ... El item : PROP2 no es character... se detiene el engine!!!!!"));
  EXPECT_TRUE(r.g.e.GameOver);
}

TEST(InputTasks, AWatchTurnsTheCharacterAndADynamicOrientationTurnsItAround) {
  InputRoom r({{"WATCH", "ITEM", "",
                [](Task& t) {
                  t.CharacterName = "HERO";
                  t.ItemName = "PROP2";
                }},
               {"ORIENTATION", "DYNAMIC", "", [](Task& t) {
                  t.CharacterName = "HERO";
                  t.ItemName = "HERO";
                  t.EditWalk().PositionType = "LATERAL_OPPOSITE";
                }}});
  rt::Node* prop = r.g.Item("PROP2")->mc;
  // The prop goes to x 300 at the hero's own height, y 60, while the hero stands at x 50. The
  // difference is purely sideways, and the watch must give RIGHT.
  prop->X = 300;
  prop->Y = 60;
  rt::Node* hero = r.g.Item("HERO")->mc;
  r.Run(0);
  EXPECT_EQ(hero->GetProp("Orientation").AsText(), "RIGHT");
  // This row takes the facing that the watch left behind and reverses it, so running it first
  // would test something else.
  r.Run(1);
  EXPECT_EQ(hero->GetProp("Orientation").AsText(), "LEFT");
}

TEST(InputTasks, FinishingTheGameReachesTheEndFrame) {
  InputRoom r({{"FINISH_GAME", "", "", nullptr}});
  // Tapped without Run, because the game ends within the tap and no current flow is left to wait
  // for.
  r.g.Tap(r.g.Flow("PROP1", "F0"));
  EXPECT_TRUE(r.g.e.GameOver);
  EXPECT_EQ(r.g.e.EndText.value_or(""), "Ganaste");
  EXPECT_EQ(r.g.w.root->CurrentFrame(), 8);
  EXPECT_EQ(r.g.e.curFlowFriend, nullptr);
  EXPECT_GT(r.g.e.Puntaje, 0);
}

}  // namespace
}  // namespace eng
