// Every clip in every room of the shipped art is named as the save needs: "mc..." (its
// state is saved), "btn..." or "instance..." (a placeholder). Any other clip name stops the
// save with an authoring error, so the walk covers the game's rooms, the stand-in rooms and
// the rooms of the character clips.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/baked_tables.h"
#include "engine/engine.h"
#include "runtime/clip.h"
#include "save/clip_paths.h"
#include "scene/game_scene.h"
#include "tests/app/app_fixture.h"
#include "tests/clips/fixture/clip_game.h"
#include "tools/export/standin_game.h"

namespace eng::test {
namespace {

bool SavableName(const std::string& name) {
  return name.starts_with("mc") || name.starts_with("btn") || name.starts_with("instance");
}

// The dot paths of the misnamed clips under a node; `clips` counts the clips walked.
void Misnamed(const rt::Node& node, const rt::Node* root, std::vector<std::string>& out,
              int& clips) {
  for (int k = 0; k < node.NumChildren(); ++k) {
    const rt::Node* child = node.ChildAt(k);
    if (!child) continue;
    if (child->Kind() == rt::NodeKind::Clip) {
      ++clips;
      if (!SavableName(child->Name)) out.push_back(DotPathOf(child, root));
    }
    if (child->Kind() == rt::NodeKind::Clip || child->Kind() == rt::NodeKind::Container)
      Misnamed(*child, root, out, clips);
  }
}

// Every scene's room of a running game; the number of rooms walked (some placeholder rooms
// hold no clip, but the game's rooms together do).
int ExpectSavableRooms(Engine& e) {
  int rooms = 0, clips = 0;
  for (int k = 1; k <= e.nScenes; ++k) {
    GameScene* scene = e.Scenes[k];
    if (!scene || !scene->Movie) continue;
    ++rooms;
    std::vector<std::string> bad;
    Misnamed(*scene->Movie, e.Player.Root(), bad, clips);
    for (const std::string& path : bad) ADD_FAILURE() << scene->Name << ": " << path;
  }
  EXPECT_GT(clips, 0);
  return rooms;
}

TEST(RoomNames, TheGamesRoomsNameEveryClipForTheSave) {
  app::test::AppRun run;
  ASSERT_TRUE(run.ToPlay());
  EXPECT_EQ(ExpectSavableRooms(run.app->Engine), 33);
}

TEST(RoomNames, TheStandInRoomsNameEveryClipForTheSave) {
  tools::StandInGame game(ART_DIR "/fixtures/rooms", ART_DIR);
  ASSERT_TRUE(game.Ready()) << game.Error();
  app::InstallBakedTables(game.Main, game.Engine, TABLES_DIR);
  game.Start();
  ASSERT_TRUE(game.RunUntil([&] { return game.Engine.GameState == Engine::GAME_PLAYING; }, 3000));
  EXPECT_EQ(ExpectSavableRooms(game.Engine), 3);
}

TEST(RoomNames, TheCharacterClipRoomsNameEveryClipForTheSave) {
  clips::ClipGame game;
  ASSERT_TRUE(game.Ready()) << game.Error();
  ASSERT_TRUE(game.Start());
  EXPECT_GT(ExpectSavableRooms(game.Engine), 0);
}

}  // namespace
}  // namespace eng::test
