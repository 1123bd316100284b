// The whole game's checks: every room the world declares loads with no error and the room
// check finds nothing in any of them; every carried object's picture fills its box and is
// its own; no character item ID is declared by two rooms (the
// character change looks items up by ID across the game); and, over the traces of every
// play-through (run after them, from the folder in PLAY_TRACES), every lose label that a
// room's screen task names is reached by some play, and no play leaves a character's base
// released once the flows are idle.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "runtime/json_dialect.h"
#include "scene/game_scene.h"
#include "scene/item_base.h"
#include "scene/scene_item.h"
#include "tests/app/app_fixture.h"
#include "tests/rooms/korvo_game.h"
#include "tests/rooms/shipped_rooms.h"
#include "tests/tools/findings.h"
#include "tools/check/arrivals.h"
#include "tools/check/inventory_pictures.h"
#include "tools/check/player_view.h"
#include "tools/check/room_check.h"
#include "ui/inventario.h"

namespace rooms {
namespace {

namespace fs = std::filesystem;

TEST(WholeGame, EveryRoomLoadsWithNoError) {
  const RoomWorld& world = test::Shipped();
  std::string errors;
  for (const LoadError& error : world.Errors) errors += "\n  " + error.Text();
  EXPECT_TRUE(world.Ok()) << errors;
  for (const std::string& key : test::SceneKeys()) EXPECT_TRUE(world.Find(key)) << key;

  app::test::AppRun run;
  ASSERT_TRUE(run.ToPlay());
  std::string alarms;
  for (const std::string& line : run.log)
    if (line.find("FATAL") != std::string::npos || line.find("ERROR") != std::string::npos)
      alarms += "\n  " + line;
  EXPECT_TRUE(alarms.empty()) << alarms;
}

// Every label, guide and path that any room names resolves to a clip that holds it.
TEST(WholeGame, TheRoomCheckFindsNothingInAnyRoom) {
  app::test::AppRun run;
  ASSERT_TRUE(run.ToPlay());
  const std::vector<check::RoomFinding> found = check::CheckRooms(run.app->Engine);
  EXPECT_TRUE(found.empty()) << check::test::Listed(found);
}

// What the player sees and taps, in every room: exits and objects clear of the bar, touch
// areas a fingertip hits, no marker drawn, a drop area on every carryable object.
TEST(WholeGame, EveryRoomIsClearToSeeAndTap) {
  app::test::AppRun run;
  ASSERT_TRUE(run.ToPlay());
  // The page buttons are among what the rooms must leave clear.
  const eng::Inventario& inv = *run.app->Engine.Inventory;
  ASSERT_NE(inv.PrevPageButton, nullptr);
  ASSERT_NE(inv.NextPageButton, nullptr);
  EXPECT_FALSE(inv.PrevPageButton->Visible || inv.NextPageButton->Visible);
  const std::vector<check::RoomFinding> found = check::CheckPlayerView(run.app->Engine);
  EXPECT_TRUE(found.empty()) << check::test::Listed(found);
}

// Wherever a change of room puts the protagonist, he stands clear of the room's characters,
// its figures on the floor and its exit arrows.
TEST(WholeGame, NobodyArrivesInsideAnybodyOrUnderAnArrow) {
  app::test::AppRun run;
  ASSERT_TRUE(run.ToPlay());
  EXPECT_GT(check::Arrivals(run.app->Engine).size(), 40u);
  const std::vector<check::RoomFinding> found = check::CheckArrivals(run.app->Engine);
  EXPECT_TRUE(found.empty()) << check::test::Listed(found);
}

// Every object the player carries shows in its box as a picture that fills most of the box
// and differs from every other object's.
TEST(WholeGame, EveryInventoryPictureFillsItsBoxAndIsItsOwn) {
  app::test::AppRun run;
  ASSERT_TRUE(run.ToPlay());
  const std::vector<check::RoomFinding> found = check::CheckInventoryPictures(run.app->Engine);
  EXPECT_TRUE(found.empty()) << check::test::Listed(found);
}

TEST(WholeGame, NoCharacterItemIdIsDeclaredByTwoRooms) {
  app::test::AppRun run;
  ASSERT_TRUE(run.ToPlay());
  const eng::Engine& e = run.app->Engine;
  std::map<std::string, std::set<std::string>> roomsOf;
  for (int k = 1; k <= e.nItems && k < static_cast<int>(e.Items.size()); ++k) {
    const eng::SceneItem* item = e.Items[k];
    if (item && item->IsCharacter && item->Scene) roomsOf[item->ID].insert(item->Scene->Name);
  }
  EXPECT_FALSE(roomsOf.empty());
  std::string twice;
  for (const auto& [id, rooms] : roomsOf) {
    if (rooms.size() < 2) continue;
    twice += "\n  " + id + ":";
    for (const std::string& room : rooms) twice += " " + room;
  }
  EXPECT_TRUE(twice.empty()) << twice;
}

// Every text that a room file gives in seven languages, by language code, with the file and
// the path it sits at.
struct Translation {
  std::string Where, Language, Text;
};

void CollectTranslations(const rt::OrderedJson& node, const std::string& where,
                         std::vector<Translation>& out) {
  if (node.is_object()) {
    if (node.contains("es") && node["es"].is_string())
      for (const auto& [code, text] : node.items())
        if (text.is_string()) out.push_back({where, code, text.get<std::string>()});
    for (const auto& [key, child] : node.items())
      CollectTranslations(child, where + "." + key, out);
  } else if (node.is_array()) {
    for (size_t k = 0; k < node.size(); ++k)
      CollectTranslations(node[k], where + "[" + std::to_string(k) + "]", out);
  }
}

std::vector<Translation> RoomTranslations() {
  std::vector<Translation> out;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(ROOMS_DIR)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::stringstream text;
    text << in.rdbuf();
    const rt::JsonDocument doc = rt::ParseJsonDialect(text.str());
    EXPECT_EQ(doc.Failure, "") << entry.path();
    CollectTranslations(doc.Doc, entry.path().filename().string(), out);
  }
  return out;
}

// The pet is a she in every room, so no language may treat her name as a he's: in Russian
// the name stays "Пимсель" in every case (never "Пимселя", "Пимселю", "Пимселем"), in
// Portuguese it takes the feminine article ("a Pimsel", never "o", "do", "ao", "no",
// "pelo Pimsel").
TEST(WholeGame, ThePetIsNamedAsAFemaleInEveryLanguage) {
  const std::vector<Translation> texts = RoomTranslations();
  ASSERT_GT(texts.size(), 1000u);
  const std::string name = "Пимсел", soft = "ь";
  const char* masculine[] = {"o Pimsel", "do Pimsel", "ao Pimsel", "no Pimsel", "pelo Pimsel"};
  std::string slips;
  int named = 0;
  for (const Translation& t : texts) {
    if (t.Language == "ru")
      for (size_t at = t.Text.find(name); at != std::string::npos; at = t.Text.find(name, at + 1)) {
        ++named;
        if (t.Text.compare(at + name.size(), soft.size(), soft) != 0)
          slips += "\n  " + t.Where + ": " + t.Text;
      }
    if (t.Language == "pt")
      for (const char* form : masculine) {
        const size_t at = t.Text.find(form);
        const bool word = at != std::string::npos && (at == 0 || t.Text[at - 1] == ' ');
        if (word) slips += "\n  " + t.Where + ": " + t.Text;
      }
  }
  EXPECT_GT(named, 3);
  EXPECT_TRUE(slips.empty()) << slips;
}

// The scripted player's trace names a character whose base is left released on the frame
// the flows fall idle, and only then.
TEST(WholeGame, TheTraceNamesACharacterLeftReleasedWhenTheFlowsFallIdle) {
  test::KorvoGame g;
  std::ostringstream trace;
  g.script.SetTrace(&trace);
  ASSERT_TRUE(g.Begin("CUARTO_KORVO"));
  ASSERT_TRUE(g.Play("until freeflows == DELAY_CUARTO_KORVO_ATACA 800\nwait 2\n"));
  eng::Engine& e = g.Engine();
  eng::SceneItem* enemy = eng::FindItem(e, "ENEMIGO_KORVO_CUARTO_KORVO");
  ASSERT_TRUE(enemy && enemy->Scene && enemy->BaseBlocked);
  eng::BlockItemBase(e, *enemy->Scene, *enemy, false, true);
  ASSERT_FALSE(enemy->BaseBlocked);
  EXPECT_EQ(trace.str().find(" base "), std::string::npos);
  eng::FinishAllFlows(e);
  ASSERT_TRUE(g.Play("until idle 5\nwait 5\n"));
  const std::string text = trace.str();
  const size_t at = text.find(" base mcEnemigoKorvo free\n");
  EXPECT_NE(at, std::string::npos) << text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
  EXPECT_EQ(text.find(" base ", at + 1), std::string::npos);
}

// ---------------------------------------------------------------- over the plays' traces

// The lines of every trace of the game's plays under the folder, each after its play's name
// in place of its frame stamp. The clip fixture's plays ("clips") play no room.
std::vector<std::string> TraceLines(const fs::path& folder) {
  std::vector<std::string> lines;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
    if (entry.path().extension() != ".trace" || entry.path().parent_path().filename() == "clips")
      continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      const size_t space = line.find(' ');
      if (space != std::string::npos)
        lines.push_back(entry.path().stem().string() + ": " + line.substr(space + 1));
    }
  }
  return lines;
}

// The play-throughs' traces, or nothing when this runs on its own (the check runs after the
// plays, with PLAY_TRACES naming their folder).
std::optional<fs::path> TraceFolder() {
  const char* folder = std::getenv("PLAY_TRACES");
  if (!folder || !*folder || !fs::is_directory(folder)) return std::nullopt;
  return fs::path(folder);
}

TEST(WholeGame, EveryLoseLabelIsReachedByAPlay) {
  const std::optional<fs::path> folder = TraceFolder();
  if (!folder) GTEST_SKIP() << "runs after the play-throughs, over PLAY_TRACES";
  app::test::AppRun run;
  ASSERT_TRUE(run.ToPlay());
  const eng::Engine& e = run.app->Engine;
  // "ROOM LABEL" of every lose screen that a task shows.
  std::map<std::string, std::string> labels;  // label -> "ROOM LABEL"
  for (int k = 1; k <= e.nTasks && k < static_cast<int>(e.Tasks.size()); ++k) {
    const eng::Task* t = e.Tasks[k];
    if (!t || t->Type != eng::kw::SCREEN || t->MovieName != "mcPerdiste" || t->Label.empty())
      continue;
    const eng::SceneItem* owner = t->Flow ? t->Flow->Item : nullptr;
    const std::string room = owner && owner->Scene ? owner->Scene->Name : "?";
    labels.emplace(t->Label, room + " " + t->Label);
  }
  ASSERT_FALSE(labels.empty());
  std::set<std::string> reached;
  for (const std::string& line : TraceLines(*folder)) {
    const size_t at = line.find(": screen mcPerdiste ");
    if (at != std::string::npos) reached.insert(line.substr(at + 20));
  }
  std::string missing;
  for (const auto& [label, where] : labels)
    if (!reached.count(label)) missing += "\n  " + where;
  EXPECT_TRUE(missing.empty()) << "lose labels no play-through reaches:" << missing;
}

TEST(WholeGame, NoPlayLeavesACharactersBaseReleased) {
  const std::optional<fs::path> folder = TraceFolder();
  if (!folder) GTEST_SKIP() << "runs after the play-throughs, over PLAY_TRACES";
  std::string released;
  for (const std::string& line : TraceLines(*folder))
    if (line.find(": base ") != std::string::npos) released += "\n  " + line;
  EXPECT_TRUE(released.empty()) << released;
}

}  // namespace
}  // namespace rooms
