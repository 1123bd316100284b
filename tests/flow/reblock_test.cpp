// A turn or a move of a character other than the current one releases its base while it
// runs and blocks it again when it ends, however the task names the character: by its item
// (`ItemName`), by its character item (`CharacterName`) or by its clip
// (`CharacterMovieName`). Left released, the player would walk through it.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "flow/task.h"
#include "scene/walk_grid.h"
#include "tests/flow/task_room_fixture.h"

namespace eng {
namespace {

using test::TaskSpec;

struct ReblockCase {
  const char* Name;
  const char* Type;
  const char* SubType;
  std::function<void(Task&)> Names;  // how the task names the guard
};

void PrintTo(const ReblockCase& c, std::ostream* os) {
  *os << c.Name;
}

class Reblock : public testing::TestWithParam<ReblockCase> {};

TEST_P(Reblock, TheCharactersBaseBlocksItsCellsAgainOnceTheTaskHasEnded) {
  const ReblockCase& c = GetParam();
  rt::Player player;
  // The guard's base drawn above its feet, so that the cells it blocks lie well inside it.
  test::TaskRoom r(player, test::HeroGuardAndSpot(player));
  r.Item(r.scene, "mcHero", "HERO");
  SceneItem* guard = r.Item(r.scene, "mcGuard", "GUARD");
  SceneItem* spot = r.Item(r.scene, "mcPunto", "PUNTO");
  Friend* flow = r.Flow(spot, {{"T", c.Type, c.SubType, "START"}, {"Z", "DUMMY", "", "T"}});
  Task* task = flow->FindTask("T");
  task->Position = "RIGHT";
  task->val = rt::Value("RIGHT");
  task->EditTween().TargetMovieName = "mcPunto";
  c.Names(*task);
  r.Ready("HERO");
  r.Wire();
  auto blocked = [&] {
    const Cell cell = PointToCell(*r.scene, guard->mc->X, guard->mc->Y - 12);
    return !r.scene->WalkMap.Walkable(cell.Row, cell.Col);
  };
  ASSERT_TRUE(guard->BaseBlocked);
  ASSERT_TRUE(blocked());
  r.Tap(flow);
  ASSERT_GE(r.RunUntilEnded(flow), 0);
  EXPECT_TRUE(guard->BaseBlocked);
  EXPECT_TRUE(blocked());
}

const ReblockCase kReblocks[] = {
    {"TurnNamingTheCharacterItem", "ORIENTATION", "", [](Task& t) { t.CharacterName = "GUARD"; }},
    {"MoveNamingTheCharacterClip", "MOVE", "CHARACTER",
     [](Task& t) { t.CharacterMovieName = "mcGuard"; }},
    {"MoveNamingTheItem", "MOVE", "ITEM", [](Task& t) { t.ItemName = "GUARD"; }},
};

INSTANTIATE_TEST_SUITE_P(Tasks, Reblock, testing::ValuesIn(kReblocks),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace eng
