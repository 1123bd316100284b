// The shipped prop clips played by the engine in the clip fixture game, case by case: the
// life bars' counts, the arrows' shots and the towers they name, the hook's two-frame
// segment, the shadows of graphs with and without one of their own, the graph labels in the
// room and in the inventory boxes, the disguise children, the puppet's stops, a label the
// clip lacks, and a broken prop file.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/friend.h"
#include "flow/room_api.h"
#include "flow/task.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "tests/clips/fixture/clip_game.h"
#include "tests/clips/task_chain.h"
#include "ui/inventario.h"

namespace clips {
namespace {

namespace fs = std::filesystem;

constexpr int kSlack = 400;
constexpr const char* kMissingLabel = "no tiene definido el label";

// The clip fixture game with the flows of these cases declared in its rooms.
class PropGame : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(game_.Ready()) << game_.Error();
    ASSERT_TRUE(game_.ArtErrors().empty()) << game_.ArtErrors().front().Text();
    game_.DeclareMore = [this](eng::Engine& e, eng::GameScene& room) { Declare(e, room); };
    ASSERT_TRUE(game_.Start());
  }

  void Declare(eng::Engine& e, eng::GameScene& room) {
    auto flow = [&](const std::string& owner, const std::string& name) {
      eng::SceneItem* item = ClipGame::Declared(room, owner);
      return Chain{e, item ? eng::AddFriend(e, item, name) : nullptr};
    };
    auto has = [&](const char* id) { return ClipGame::Declared(room, id) != nullptr; };
    if (has("LIFE_BAR_ZOLVAR")) {
      Chain count = flow("LIFE_BAR_ZOLVAR", "CUENTA");
      count.SetVariable("CORAZONES_DRAGON", "3");
      count.Item("GOTOANDSTOP", "LIFE_BAR_ZOLVAR", "C<CORAZONES_DRAGON>", false);
      count.Visible("LIFE_BAR_ZOLVAR", false);
      flow("LIFE_BAR_ZOLVAR", "MUESTRA").Visible("LIFE_BAR_ZOLVAR", true);
    }
    for (const char* n : {"2", "4"}) {
      const std::string arrow = std::string("FLECHA_TORRE") + n;
      if (!has(arrow.c_str())) continue;
      flow(arrow, "ESCONDE").Visible(arrow, false);
      // The room's shot: the arrow of the tower the variable names flies, then is hidden
      // while that tower breaks up.
      Chain shot = flow(arrow, "DISPARO");
      shot.SetVariable("FLECHA_TORRE", n);
      shot.Visible("FLECHA_TORRE<FLECHA_TORRE>", true);
      shot.Item("GOTOANDPLAY", "FLECHA_TORRE<FLECHA_TORRE>", "Dispara");
      shot.Visible("FLECHA_TORRE<FLECHA_TORRE>", false);
      shot.Item("GOTOANDPLAY", "TORRE<FLECHA_TORRE>", "Explota");
      const std::string tower = std::string("TORRE") + n;
      flow(tower, "RESET").Item("GOTOANDSTOP", tower, "Normal", false);
    }
    for (const auto& [id, label] : std::vector<std::pair<const char*, const char*>>{
             {"BALDE_INV", "Agua"}, {"HONDA", "Piedra"}}) {
      if (!has(id)) continue;
      Chain take = flow(id, "TOMA");
      take.Add("INVENTORY", "ITEM", "ADD")->ItemName = id;
      take.Add("ITEM", "CHANGE_GRAPH", label)->ItemName = id;
    }
    for (const ClipRow& row : game_.Table.Rows)
      for (const PropObject& o : row.Objects)
        for (const auto& [path, condition] : row.Disguises) {
          if (!has(o.Id.c_str())) continue;
          const std::string action =
              condition.starts_with("DONTHAVE@") ? condition.substr(9) : condition;
          for (const char* sub : {"ADD", "DROP"}) {
            Chain c = flow(o.Id, std::string(sub) + ":" + path);
            c.Add("ACTION", sub)->EditLogic().ActionList = action;
            c.Add("DISFRAZ", "");
          }
        }
    if (has("MORDAG_KORVO"))
      flow("MORDAG_KORVO", "APARECE").Item("GOTOANDPLAY", "MORDAG_KORVO", "Aparece");
    if (has("LEON")) flow("LEON", "FALTA").Item("GOTOANDPLAY", "LEON", "Vuela");
  }

  eng::SceneItem* Item(const std::string& id) { return game_.Item(id); }
  rt::Clip* Graph(const std::string& id) {
    eng::SceneItem* item = Item(id);
    rt::Node* graph = item && item->mc ? item->mc->ChildByName("mcGraph") : nullptr;
    return graph ? graph->AsClip() : nullptr;
  }
  eng::Friend* FlowOf(const std::string& id, const std::string& name) {
    eng::SceneItem* item = Item(id);
    return item ? eng::FindFriend(*item, eng::ToUpper(name)) : nullptr;
  }
  // Starts a flow and runs frames until its last task runs; that task, or null.
  eng::Task* StartPlay(eng::Friend* flow) {
    if (!flow || flow->Tasks.empty()) return nullptr;
    eng::Task* task = flow->Tasks.back();
    game_.Run(flow);
    for (int k = 0; k < 10 && task->State != 1; ++k) game_.Frame();
    return task->State == 1 ? task : nullptr;
  }
  // Runs a flow to its end; false when it did not end.
  bool RunToEnd(eng::Friend* flow) {
    if (!flow) return false;
    game_.Run(flow);
    return game_.RunUntilEnded(flow, kSlack) >= 0;
  }
  bool Logged(std::string_view part, size_t from = 0) const {
    for (size_t k = from; k < game_.Log().size(); ++k)
      if (game_.Log()[k].find(part) != std::string::npos) return true;
    return false;
  }

  ClipGame game_;
};

// ---------------------------------------------------------------- life bars

// "C<CORAZONES_ZANDRO>" shows the count; at 0 the "C0" of the empty frame draws the empty
// bar, where the count would otherwise be a missing label.
TEST_F(PropGame, ThePlayersBarShowsItsHeartsAndTheEmptyBarAtZeroWithoutALogLine) {
  ASSERT_TRUE(game_.GoToRoom("CUARTO_PREVIO_DRAGON"));
  rt::Clip* bar = Graph("LIFE_BAR_DRAGON");
  ASSERT_NE(bar, nullptr);
  eng::SceneItem* item = Item("LIFE_BAR_DRAGON");
  const size_t logged = game_.Log().size();
  for (const auto& [count, label] :
       std::vector<std::pair<const char*, const char*>>{{"6", "C6"}, {"4", "C4"}, {"0", "Vacio"}}) {
    SCOPED_TRACE(count);
    eng::Friend* flow = eng::FindFriend(*item, VariablePlayFlow("C<CORAZONES_ZANDRO>", count));
    ASSERT_NE(flow, nullptr);
    ASSERT_TRUE(RunToEnd(flow));
    game_.Frame();
    EXPECT_EQ(bar->CurrentFrame(), bar->FrameOfLabel(label));
    EXPECT_FALSE(bar->IsPlaying());
    EXPECT_EQ(bar->GetProp("Task").As<eng::Task>(), game_.Engine.NullTask);
  }
  EXPECT_FALSE(Logged(kMissingLabel, logged));
}

TEST_F(PropGame, ABarHiddenAndShownAgainKeepsItsCount) {
  ASSERT_TRUE(game_.GoToRoom("CUARTO_PREVIO_DRAGON"));
  rt::Clip* bar = Graph("LIFE_BAR_ZOLVAR");
  ASSERT_NE(bar, nullptr);
  ASSERT_TRUE(RunToEnd(FlowOf("LIFE_BAR_ZOLVAR", "CUENTA")));
  EXPECT_FALSE(Item("LIFE_BAR_ZOLVAR")->mc->Visible);
  EXPECT_EQ(bar->CurrentFrame(), bar->FrameOfLabel("C3"));
  ASSERT_TRUE(RunToEnd(FlowOf("LIFE_BAR_ZOLVAR", "MUESTRA")));
  game_.Frame();
  EXPECT_TRUE(Item("LIFE_BAR_ZOLVAR")->mc->Visible);
  EXPECT_EQ(bar->CurrentFrame(), bar->FrameOfLabel("C3"));
}

// ---------------------------------------------------------------- arrows and towers

// The room's shot: the arrow of the tower that the variable names is shown and flies to its
// last frame, which ends the play; then it is hidden and that tower alone breaks up.
TEST_F(PropGame, AShotFliesTheArrowOfItsTowerAndBreaksThatTowerUp) {
  ASSERT_TRUE(game_.GoToRoom("CUARTO_PREVIO_DRAGON"));
  for (const auto& [tower, end] : std::vector<std::pair<int, int>>{{2, 13}, {4, 15}}) {
    const std::string n = std::to_string(tower);
    SCOPED_TRACE("tower " + n);
    rt::Clip* arrow = Graph("FLECHA_TORRE" + n);
    ASSERT_NE(arrow, nullptr);
    ASSERT_TRUE(RunToEnd(FlowOf("FLECHA_TORRE" + n, "ESCONDE")));
    eng::Friend* shot = FlowOf("FLECHA_TORRE" + n, "DISPARO");
    ASSERT_NE(shot, nullptr);
    eng::Task* fly = shot->Tasks[2];
    eng::Task* blast = shot->Tasks.back();
    game_.Run(shot);
    int frames = 0;
    while (fly->State != 3 && frames++ < kSlack) game_.Frame();
    ASSERT_EQ(fly->State, 3);
    EXPECT_EQ(arrow->CurrentFrame(), end);
    EXPECT_EQ(arrow->TotalFrames(), end) << "the arrow rests on its last frame";
    ASSERT_GE(game_.RunUntilEnded(shot, kSlack), 0);
    EXPECT_EQ(blast->State, 3);
    EXPECT_EQ(arrow->CurrentFrame(), end);
    EXPECT_FALSE(arrow->IsPlaying());
    EXPECT_FALSE(Item("FLECHA_TORRE" + n)->mc->Visible);
    for (int other = 1; other <= 4; ++other) {
      rt::Clip* t = Graph("TORRE" + std::to_string(other));
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->CurrentFrame(), other == tower ? 26 : t->FrameOfLabel("Normal")) << other;
    }
    // The lost attempt's reset puts the tower back on its still.
    ASSERT_TRUE(RunToEnd(FlowOf("TORRE" + n, "RESET")));
    EXPECT_EQ(Graph("TORRE" + n)->CurrentFrame(), Graph("TORRE" + n)->FrameOfLabel("Normal"));
  }
}

// ---------------------------------------------------------------- segments

// "AbrePlatano" stands on frame 39, right after the end of frame 38: one frame of play
// reaches the end of frame 40 and finishes the task.
TEST_F(PropGame, TheHooksTwoFrameSegmentEndsItsTask) {
  ASSERT_TRUE(game_.GoToRoom("CUARTO_MINOTAURO"));
  rt::Clip* hook = Graph("GANCHO_MINOTAURO");
  ASSERT_NE(hook, nullptr);
  ASSERT_EQ(hook->FrameOfLabel("AbrePlatano"), 39);
  eng::Friend* flow = game_.Flow("mcGanchoMinotauro_Graph_831", PlayFlow("AbrePlatano", false));
  eng::Task* task = StartPlay(flow);
  ASSERT_NE(task, nullptr);
  EXPECT_EQ(hook->CurrentFrame(), 39);
  game_.Frame();
  EXPECT_EQ(hook->CurrentFrame(), 40);
  EXPECT_NE(task->State, 1);
  ASSERT_GE(game_.RunUntilEnded(flow, 10), 0);
  EXPECT_EQ(hook->CurrentFrame(), 40);
  EXPECT_FALSE(hook->IsPlaying());
}

// ---------------------------------------------------------------- shadows

// The red car's graph carries its own shadow: a play hides the object's shadow and leaves
// it hidden. The white car's has none: the object's shadow stays.
TEST_F(PropGame, AGraphWithItsOwnShadowHidesTheObjectsShadowOneWithoutShowsIt) {
  ASSERT_TRUE(game_.GoToRoom("CUARTO_TANQUE"));
  for (const auto& [cls, id, shown] : std::vector<std::tuple<const char*, const char*, bool>>{
           {"mcCarroRojo_Graph_589", "CARRO_ROJO", false},
           {"mcCarroBlanco_Graph_575", "CARRO_BLANCO", true}}) {
    SCOPED_TRACE(id);
    rt::Node* shadow = Item(id)->mc->ChildByName("mcSombra");
    ASSERT_NE(shadow, nullptr);
    EXPECT_TRUE(shadow->Visible);
    eng::Friend* flow = game_.Flow(cls, PlayFlow("AbrePuerta", false));
    ASSERT_NE(StartPlay(flow), nullptr);
    game_.Frame();
    EXPECT_EQ(shadow->Visible, shown) << "while it plays";
    ASSERT_GE(game_.RunUntilEnded(flow, kSlack), 0);
    EXPECT_EQ(shadow->Visible, shown) << "after the play";
  }
}

// ---------------------------------------------------------------- graph labels

// The bucket and the slingshot are taken, then given their label with `CHANGE_GRAPH`: the
// graph in the room and the copies in the inventory box show it.
TEST_F(PropGame, TheBucketsWaterAndTheSlingshotsStoneShowInTheRoomAndInTheBox) {
  for (const auto& [room, id, label] :
       std::vector<std::tuple<const char*, const char*, const char*>>{
           {"CUARTO_TANQUE", "BALDE_INV", "Agua"}, {"CUARTO_MINOTAURO", "HONDA", "Piedra"}}) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(game_.GoToRoom(room));
    ASSERT_TRUE(RunToEnd(FlowOf(id, "TOMA")));
    game_.Frame();
    rt::Clip* graph = Graph(id);
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->CurrentFrame(), graph->FrameOfLabel(label));
    EXPECT_EQ(Item(id)->curGraphFrame, label);
    const std::vector<rt::Node*> copies = game_.Engine.Inventory->InventoryCopies(*Item(id));
    ASSERT_FALSE(copies.empty());
    for (rt::Node* copy : copies) {
      ASSERT_NE(copy, nullptr);
      rt::Clip* clip = copy->AsClip();
      ASSERT_NE(clip, nullptr);
      EXPECT_EQ(clip->CurrentFrame(), clip->FrameOfLabel("Inventory"));
      rt::Node* copyGraph = copy->ChildByName("mcGraph");
      ASSERT_TRUE(copyGraph && copyGraph->AsClip());
      EXPECT_EQ(copyGraph->AsClip()->CurrentFrame(), graph->FrameOfLabel(label));
    }
  }
}

// ---------------------------------------------------------------- disguises

// Each disguise child shows while its condition holds and hides when it stops holding,
// with no task addressing it: the action changes, and the disguises are refreshed.
TEST_F(PropGame, EachDisguiseChildFollowsItsActionAlone) {
  for (const ClipRow& row : game_.Table.Rows) {
    for (const auto& [path, condition] : row.Disguises) {
      for (const PropObject& o : row.Objects) {
        SCOPED_TRACE(o.Id + " " + path);
        std::string dotted = path;
        const bool negated = condition.starts_with("DONTHAVE@");
        const std::string action = negated ? condition.substr(9) : condition;
        ASSERT_TRUE(game_.GoToRoom(RoomOfClass(row.Class)));
        eng::SceneItem* item = Item(o.Id);
        ASSERT_TRUE(item && item->mc);
        rt::Node* child = item->mc->FindPath(dotted);
        ASSERT_NE(child, nullptr);
        auto set = [&](const char* sub) {
          ASSERT_TRUE(RunToEnd(FlowOf(o.Id, std::string(sub) + ":" + path)));
        };
        EXPECT_EQ(child->Visible, negated) << "as the room shows";
        set("ADD");
        EXPECT_EQ(child->Visible, !negated) << "with " << action;
        set("DROP");
        EXPECT_EQ(child->Visible, negated) << "without " << action;
      }
    }
  }
}

// ---------------------------------------------------------------- the puppet

// With only `NullTask` linked (a restored game resuming a play), the four-segment graph
// stops itself on 56, 127 (closing the mouth) and 206, and runs through 246 back to frame
// 1, where it stops.
TEST_F(PropGame, TheFourSegmentPuppetWithOnlyNullTaskStopsOnItsStopsAndRunsThroughTheLast) {
  ASSERT_TRUE(game_.GoToRoom("CUARTO_PREVIO_KORVO"));
  rt::Clip* puppet = Graph("MORDAG_FINAL_CUARTO_KORVO");
  ASSERT_NE(puppet, nullptr);
  ASSERT_EQ(puppet->GetProp("Task").As<eng::Task>(), game_.Engine.NullTask);
  rt::Node* mouthNode = puppet->FindPath("mcMordag.mcBoca");
  ASSERT_TRUE(mouthNode && mouthNode->AsClip());
  rt::Clip* mouth = mouthNode->AsClip();
  const size_t logged = game_.Log().size();
  puppet->GotoAndPlay("Baja");
  int from = puppet->CurrentFrame();
  for (int stop : {56, 127, 206}) {
    SCOPED_TRACE(stop);
    if (stop == 127) {
      mouth->GotoAndPlay(3);
      for (int k = 0; k < 2; ++k) game_.Frame();  // the mouth talks as the segment runs
      from += 2;
    }
    for (int k = from; k < stop; ++k) game_.Frame();
    EXPECT_EQ(puppet->CurrentFrame(), stop);
    EXPECT_FALSE(puppet->IsPlaying());
    game_.Frame();
    EXPECT_EQ(puppet->CurrentFrame(), stop) << "it stopped itself";
    if (stop == 127) {
      mouth = puppet->FindPath("mcMordag.mcBoca")->AsClip();
      EXPECT_EQ(mouth->CurrentFrame(), 1);
      EXPECT_FALSE(mouth->IsPlaying());
    }
    puppet->Play();
    from = stop;
  }
  for (int k = 206; k < 246; ++k) game_.Frame();
  EXPECT_EQ(puppet->CurrentFrame(), 246);
  EXPECT_TRUE(puppet->IsPlaying()) << "frame 246 only ends a segment";
  for (int k = 246; k <= puppet->TotalFrames(); ++k) game_.Frame();
  EXPECT_EQ(puppet->CurrentFrame(), 1);
  EXPECT_FALSE(puppet->IsPlaying());
  EXPECT_FALSE(Logged("---Finaliza", logged));
}

// While a saved game is restored, only frames 1 and 127 of the four-segment graph act (and
// the figure's frame 1); the start hall's graph does nothing on either of its frames.
TEST_F(PropGame, WhileLoadingOnlyThePuppetsUnguardedFramesAct) {
  ASSERT_TRUE(game_.GoToRoom("CUARTO_PREVIO_KORVO"));
  rt::Clip* puppet = Graph("MORDAG_KORVO");
  rt::Clip* hall = Graph("MORDAG");
  ASSERT_TRUE(puppet && hall);
  rt::Clip* mouth = puppet->FindPath("mcMordag.mcBoca")->AsClip();
  ASSERT_NE(mouth, nullptr);
  eng::Task* task = StartPlay(FlowOf("MORDAG_KORVO", "APARECE"));
  ASSERT_NE(task, nullptr);
  for (int k = 0; k < 5; ++k) game_.Frame();
  ASSERT_EQ(task->State, 1);
  game_.Engine.LoadingGame = true;
  puppet->GotoAndPlay(56);
  EXPECT_TRUE(puppet->IsPlaying()) << "frame 56 is guarded";
  EXPECT_EQ(task->State, 1);
  mouth->GotoAndPlay(4);
  puppet->GotoAndPlay(127);
  EXPECT_FALSE(puppet->IsPlaying());
  EXPECT_NE(task->State, 1) << "frame 127 finishes the linked task also while loading";
  EXPECT_EQ(puppet->FindPath("mcMordag.mcBoca")->AsClip()->CurrentFrame(), 1);
  puppet->GotoAndPlay(1);
  EXPECT_FALSE(puppet->IsPlaying()) << "frame 1 stops it also while loading";
  hall->GotoAndPlay(71);
  EXPECT_TRUE(hall->IsPlaying());
  hall->GotoAndPlay(1);
  EXPECT_TRUE(hall->IsPlaying());
  game_.Engine.LoadingGame = false;
  hall->GotoAndStop("Normal");
}

// ---------------------------------------------------------------- bad input

// A task naming a label that the prop lacks gets the interpreter's line, the graph does not
// move, and the flow's waiting play is not finished by the clip.
TEST_F(PropGame, ALabelThePropLacksIsLoggedAndTheGraphDoesNotMove) {
  ASSERT_TRUE(game_.GoToRoom("CUARTO_ZOO"));
  rt::Clip* lion = Graph("LEON");
  ASSERT_NE(lion, nullptr);
  const int frame = lion->CurrentFrame();
  game_.Run(FlowOf("LEON", "FALTA"));
  for (int k = 0; k < 20; ++k) game_.Frame();
  EXPECT_TRUE(Logged("El movie: mcGraph no tiene definido el label:Vuela"));
  EXPECT_EQ(lion->CurrentFrame(), frame);
}

// A prop file with a broken field: the class is reported with its file, symbol and field
// and left out, the object that would show it is refused, and the game plays on.
TEST(PropArt, ABrokenPropFileLeavesItsClassOutAndTheGamePlaysOn) {
  const std::string dir =
      BrokenArtFolder("props_broken", "prop_tank_zoo.json", "\"class\": \"mcCocodrilo_2022\"",
                      "\"class\": \"mcCocodrilo_2022\", \"frames\": \"uno\"");
  ASSERT_FALSE(dir.empty());
  ClipGame game(dir);
  fs::remove_all(dir);
  ASSERT_TRUE(game.Ready()) << game.Error();
  // The class is left out; the zoo's room clip, which places it, says so too.
  std::string errors;
  for (const rt::ArtError& error : game.ArtErrors()) errors += "\n  " + error.Text();
  ASSERT_EQ(game.ArtErrors().size(), 2u) << errors;
  EXPECT_EQ(game.ArtErrors().front().File, "prop_tank_zoo.json");
  EXPECT_EQ(game.ArtErrors().front().Symbol, "mcCocodrilo_2022");
  EXPECT_EQ(game.ArtErrors().back().File, "room_cuarto_zoo.json") << errors;
  EXPECT_NE(game.ArtErrors().back().Message.find("mcCocodrilo_2022"), std::string::npos) << errors;
  ASSERT_TRUE(game.Start());
  eng::SceneItem* croc = game.Item("COCODRILO");
  EXPECT_TRUE(croc == nullptr || croc->mc == nullptr);
  ASSERT_TRUE(game.GoToRoom("CUARTO_ZOO"));
  eng::Friend* lion = game.Flow("mcLeon_Graph_717", PlayFlow("Ruge", false));
  ASSERT_NE(lion, nullptr);
  game.Run(lion);
  EXPECT_GE(game.RunUntilEnded(lion, 400), 0);
}

}  // namespace
}  // namespace clips
