// Actions, their hand-over to the event checks, and the walking-character list.
#include "engine/actions.h"

#include <gtest/gtest.h>

#include "flow/task.h"
#include "scene/movie_character.h"
#include "tests/engine/engine_fixture.h"

namespace eng {
namespace {

using test::World;

TEST(Actions, ZeroBasedWithoutDuplicatesRemovedInPlace) {
  rt::Player player;
  World w(player);
  Engine& e = w.engine;
  std::vector<std::string> trace;
  // The hook records each change as kind and name, so the test can tell a call that changed the
  // list from one that did nothing.
  e.OnTraceEvent = [&](std::string_view kind, std::string_view text) {
    trace.push_back(std::string(kind) + " " + std::string(text));
  };
  for (const char* a : {"PUSO_MASCARA", "ABRIO_PUERTA", "PUSO_MASCARA", "GANA_QUESO"})
    AddAction(e, a);
  ASSERT_EQ(e.nActions, 3);
  EXPECT_EQ(e.Actions, (std::vector<std::string>{"PUSO_MASCARA", "ABRIO_PUERTA", "GANA_QUESO"}));
  EXPECT_TRUE(HasAction(e, "ABRIO_PUERTA"));
  EXPECT_FALSE(HasAction(e, "abrio_puerta"));
  EXPECT_FALSE(HasAction(e, ""));

  RemoveAction(e, "ABRIO_PUERTA");
  // Removing a name that was not added is harmless: the count stays at 2 and no "action-" is
  // traced.
  RemoveAction(e, "NUNCA_PUESTA");
  EXPECT_EQ(e.Actions, (std::vector<std::string>{"PUSO_MASCARA", "GANA_QUESO"}));
  EXPECT_EQ(e.nActions, 2);
  EXPECT_FALSE(HasAction(e, "ABRIO_PUERTA"));
  // Six calls leave four entries: the repeated "PUSO_MASCARA" and the removal of an absent name
  // are silent.
  EXPECT_EQ(trace, (std::vector<std::string>{"action+ PUSO_MASCARA", "action+ ABRIO_PUERTA",
                                             "action+ GANA_QUESO", "action- ABRIO_PUERTA"}));
}

TEST(Actions, AnEventChecksActionsAreTakenAndNeverStored) {
  rt::Player player;
  World w(player);
  Engine& e = w.engine;
  w.AddRoom("CUARTO_TROLL");
  GameScene* scene = AddScene(e, "CUARTO_TROLL", w.root->ChildByName("mcCuartoTroll"), "");
  // The check listens for one action that arms it and another that disarms it. AddAction must hand
  // both to it instead of storing them, which is why HasAction later denies them.
  Task* check = e.Make<Task>("CHECK", "CHECKTASK", "TIMER", rt::Value(), nullptr);
  check->EnableAction = "INICIA_TIMER";
  check->EditEvent().DisableAction = "DETIENE_TIMER";
  Append(scene->EventTasks, scene->nEventTasks, check);
  // The check is reached through its scene, so the scene itself must be in the engine's list of
  // event scenes, with the check already among its event tasks.
  Append(e.EventScenes, e.nEventScenes, scene);

  AddAction(e, "INICIA_TIMER");
  EXPECT_TRUE(check->HasEnableAction);
  AddAction(e, "DETIENE_TIMER");
  EXPECT_FALSE(check->HasDisableAction);  // disarmed at once
  AddAction(e, "OTRA");
  EXPECT_FALSE(HasAction(e, "INICIA_TIMER"));
  EXPECT_FALSE(HasAction(e, "DETIENE_TIMER"));
  EXPECT_EQ(e.Actions, std::vector<std::string>{"OTRA"});  // no empty place left
}

TEST(Actions, WalkingListKeepsEachCharacterOnce) {
  rt::Player player;
  World w(player);
  Engine& e = w.engine;
  // Registering gives the indices in order: a is 1, b is 2 and c is 3. The end of the test relies
  // on these numbers.
  MovieCharacter* a = Register(e.MovieCharacters, e.nMovieCharacters,
                               e.Make<MovieCharacter>("mcEstudiante", nullptr));
  MovieCharacter* b =
      Register(e.MovieCharacters, e.nMovieCharacters, e.Make<MovieCharacter>("mcKorvo", nullptr));
  MovieCharacter* c = Register(e.MovieCharacters, e.nMovieCharacters,
                               e.Make<MovieCharacter>("mcGangster", nullptr));
  AddWalkingMovieCharacter(e, *a);
  AddWalkingMovieCharacter(e, *b);
  AddWalkingMovieCharacter(e, *a);  // a second walk while walking
  AddWalkingMovieCharacter(e, *c);
  ASSERT_EQ(e.nWalkingMovieCharacters, 3);
  RemoveWalkingMovieCharacter(e, *b, "1.ProcessTerrainClick");
  // The second removal finds nothing and must not take another character out, so the count is
  // still 2 afterwards.
  RemoveWalkingMovieCharacter(e, *b, "twice");
  ASSERT_EQ(e.nWalkingMovieCharacters, 2);
  // The list counts from 1 and slot 0 stays null. With b gone from the middle, c moves from place
  // 3 to 2, while its registry index remains 3.
  EXPECT_EQ(e.WalkingMovieCharacters[1], a);
  EXPECT_EQ(e.WalkingMovieCharacters[2], c);
  EXPECT_EQ(e.WalkingMovieCharacters[0], nullptr);
  // The walking list is not the characters' registry: their indices stay.
  EXPECT_EQ(a->Index, 1);
  EXPECT_EQ(c->Index, 3);
}

}  // namespace
}  // namespace eng
