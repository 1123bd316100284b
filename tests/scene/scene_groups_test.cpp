// Scene groups (variants of one place, one per character) and item families (sets to
// collect).
#include "scene/scene_groups.h"

#include <gtest/gtest.h>

#include "scene/movie_character.h"
#include "tests/scene/scene_fixture.h"

namespace eng {
namespace {

using test::Kid;
using test::SceneWorld;

// Groups come into being through AddSceneToGroup itself: the first call for a name creates the
// group, and a later call with the same name extends it, so two calls leave one group with two
// scenes.
TEST(SceneGroup, TheFirstSceneIsCurrentAndChangesKeepThePreviousOne) {
  rt::Player player;
  SceneWorld w(player);
  AddSceneToGroup(w.engine, "CASA", "CUARTO_A", "mcAna");
  AddSceneToGroup(w.engine, "CASA", "CUARTO_B", "mcBeto");
  ASSERT_EQ(w.engine.nSceneGroups, 1);
  // Groups are numbered from 1, so with a count of 1 the only group sits at index 1.
  SceneGroup& group = *w.engine.SceneGroups[1];
  EXPECT_EQ(group.nScenes, 2);
  EXPECT_EQ(group.GetCurrentScene(), "CUARTO_A");
  EXPECT_FALSE(group.PreviousScene);
  EXPECT_TRUE(group.HasScene("CUARTO_B"));
  EXPECT_FALSE(group.HasScene("cuarto_b"));
  // Two switches are needed to see the history move: after A, B, A the current scene is CUARTO_A
  // and the previous one CUARTO_B. Each switch also records the group as the last one used.
  SetCurrentScene(w.engine, group, "CUARTO_B");
  SetCurrentScene(w.engine, group, "CUARTO_A");
  EXPECT_EQ(group.CurrentScene, "CUARTO_A");
  EXPECT_EQ(group.PreviousScene, "CUARTO_B");
  EXPECT_EQ(w.engine.LastSceneGroupUsed, "CASA");
  EXPECT_EQ(GetSceneGroupScene(w.engine, "CASA"), "CUARTO_A");
  // An unknown group yields an empty result and a log line, not a stop.
  EXPECT_FALSE(GetSceneGroupScene(w.engine, "PATIO"));
  EXPECT_TRUE(w.Logged("No existe la familia:PATIO"));
}

// The entries overlap on purpose: mcAna is in both groups and CUARTO_A is listed by both. Lookups
// by character or by scene alone therefore return the group added first, while the pair lookup
// needs both values in one entry.
TEST(SceneGroup, LookupsByPairCharacterAndScene) {
  rt::Player player;
  SceneWorld w(player);
  AddSceneToGroup(w.engine, "CASA", "CUARTO_A", "mcAna");
  AddSceneToGroup(w.engine, "PATIO", "CUARTO_B", "mcAna");
  AddSceneToGroup(w.engine, "PATIO", "CUARTO_A", "mcBeto");
  SceneGroup* casa = FindSceneGroup(w.engine, "CASA");
  SceneGroup* patio = FindSceneGroup(w.engine, "PATIO");
  EXPECT_EQ(FindCharacterSceneGroup(w.engine, "mcAna", "CUARTO_B"), patio);
  EXPECT_EQ(FindCharacterSceneGroup(w.engine, "mcBeto", "CUARTO_B"), nullptr);
  EXPECT_EQ(FindGroupOfCharacter(w.engine, "mcAna"), casa);
  EXPECT_EQ(FindGroupOfCharacter(w.engine, "mcBeto"), patio);
  EXPECT_EQ(FindGroupOfScene(w.engine, "CUARTO_A"), casa);
  EXPECT_EQ(FindGroupOfScene(w.engine, "CUARTO_C"), nullptr);

  // Without a current character the group last used answers, when it lists the scene.
  GameScene* a = w.Room("CUARTO_A", {Kid("mcBeto", "Character")});
  w.engine.curScene = a;
  EXPECT_EQ(FindSceneGroupOfScene(w.engine, "CUARTO_A"), nullptr);  // none used yet
  SetCurrentScene(w.engine, *patio, "CUARTO_B");
  // PATIO's current scene is CUARTO_B here, yet asking for CUARTO_A still finds it: being listed
  // is enough.
  EXPECT_EQ(FindSceneGroupOfScene(w.engine, "CUARTO_A"), patio);
  EXPECT_EQ(FindSceneGroupOfScene(w.engine, "CUARTO_C"), nullptr);
  // With one, its pair decides.
  a->Personaje = a->Movie->ChildByName("mcBeto");
  EXPECT_EQ(FindSceneGroupOfScene(w.engine, "CUARTO_A"), patio);
  // Makes CASA the last used group. It lists CUARTO_A too, so the answer below can stay PATIO only
  // because the pair mcBeto and CUARTO_A is entered there.
  SetCurrentScene(w.engine, *casa, "CUARTO_A");
  EXPECT_EQ(FindSceneGroupOfScene(w.engine, "CUARTO_A"), patio);
}

TEST(SceneGroup, TaggingMarksTheScenesThatExist) {
  rt::Player player;
  SceneWorld w(player);
  GameScene* a = w.Room("CUARTO_A", {});
  GameScene* b = w.Room("CUARTO_B", {});
  AddSceneToGroup(w.engine, "CASA", "CUARTO_A", "mcAna");
  // No room is registered under CUARTO_Z, so tagging has to pass over this entry.
  AddSceneToGroup(w.engine, "CASA", "CUARTO_Z", "mcBeto");
  EXPECT_FALSE(a->SceneGroupID);
  TagAllSceneGroups(w.engine);
  EXPECT_EQ(a->SceneGroupID, "CASA");
  EXPECT_FALSE(b->SceneGroupID);
}

TEST(SceneGroup, EnteringAPairedSceneMakesItTheGroupsCurrentOne) {
  rt::Player player;
  SceneWorld w(player);
  GameScene* a = w.Room("CUARTO_A", {Kid("mcAna", "Character")});
  GameScene* b = w.Room("CUARTO_B", {Kid("mcAna", "Character")});
  w.Item(a, "mcAna", "ANA_A");
  w.Item(b, "mcAna", "ANA_B");
  AddSceneToGroup(w.engine, "CASA", "CUARTO_A", "mcAna");
  AddSceneToGroup(w.engine, "CASA", "CUARTO_C", "mcAna");
  // CUARTO_A is already current as the first scene added, so the last used group is what shows
  // that entering had an effect.
  SetCharacterScene(w.engine, "mcAna", a);
  SceneGroup& casa = *FindSceneGroup(w.engine, "CASA");
  EXPECT_EQ(casa.CurrentScene, "CUARTO_A");
  EXPECT_EQ(w.engine.LastSceneGroupUsed, "CASA");
  SetCharacterScene(w.engine, "mcAna", b);
  EXPECT_EQ(casa.CurrentScene, "CUARTO_A");
  EXPECT_TRUE(
      w.Logged("WARNING!!!!! El grupo:CASA asociado al caracter: mcAna no tiene la escena : "
               "CUARTO_B, revisar el layer: 'Scene Family Groups'"));
  // The warning does not block the move: the character is in CUARTO_B although its group still
  // points at CUARTO_A.
  EXPECT_EQ(FindMovieCharacter(w.engine, "mcAna")->CurrentScene, b);
}

TEST(ItemFamily, CountsMembersAndEntriesIntoTheInventory) {
  rt::Player player;
  SceneWorld w(player);
  GameScene* scene = w.Room("CUARTO_A", {Kid("mcProp1", "Prop"), Kid("mcProp2", "Prop")});
  SceneItem* one = w.Item(scene, "mcProp1", "UNO");
  SceneItem* two = w.Item(scene, "mcProp2", "DOS");
  AddToFamily(w.engine, *one, "GEMAS");
  AddToFamily(w.engine, *two, "GEMAS");
  ASSERT_EQ(w.engine.nItemFamilies, 1);
  ItemFamily* gems = FindItemFamily(w.engine, "GEMAS");
  ASSERT_NE(gems, nullptr);
  EXPECT_EQ(gems->Number, 1);
  EXPECT_EQ(gems->nItems, 2);
  EXPECT_EQ(FindItemFamily(w.engine, "gemas"), nullptr);
  struct Case {
    int Collected;
    bool Complete;
  } cases[] = {{0, false}, {1, false}, {2, true}, {3, false}};  // a second take overshoots
  for (const Case& c : cases) {
    // Completion is an exact match of the two counts, so 3 collected of 2 is not complete.
    gems->nCollected = c.Collected;
    EXPECT_EQ(gems->IsComplete(), c.Complete) << c.Collected;
  }
  ItemFamily* empty = AddItemFamily(w.engine, "VACIA");
  EXPECT_EQ(empty->Number, 2);
  EXPECT_TRUE(empty->IsComplete());  // 0 of 0
  AddItemFamily(w.engine, "VACIA");  // no check for a name that exists
  EXPECT_EQ(w.engine.nItemFamilies, 3);
  // With two families of one name, the lookup returns the earlier one.
  EXPECT_EQ(FindItemFamily(w.engine, "VACIA"), empty);
}

}  // namespace
}  // namespace eng
