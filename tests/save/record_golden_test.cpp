// Golden records, one per record kind: golden/records/KIND.txt lists, line by line, a field's
// name and the line it is saved as (a tab between them) for a known state, the two-room
// game of the golden slot after its load or a record made here. The table's fields are the
// fixture's in number, name and order, the writer gives the fixture's lines, and reading
// the lines into a fresh record restores the fields (it writes the same lines again).
//
// GOLDEN_RECORDS_WRITE=DIR writes the fixtures into DIR instead, for review after a change
// of a table on purpose.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <tuple>

#include "engine/minigames.h"
#include "save/dialogue_records.h"
#include "save/engine_records.h"
#include "save/flow_records.h"
#include "save/world_records.h"
#include "scene/scene_groups.h"
#include "scene/sort_rule.h"
#include "tests/save/golden.h"
#include "tests/save/save_room_fixture.h"
#include "tests/save/slot_edit.h"
#include "ui/block_admin.h"
#include "ui/inventario.h"
#include "ui/voices.h"

namespace eng::test {
namespace {

// The two-room game with the golden slot loaded, made once.
SaveRoomGame& Loaded() {
  static rt::MemoryStorage storage;
  static SaveRoomGame* game = [] {
    storage.Write(kStoredSlot, ReadBytes(kGolden / "two_rooms.stored"));
    auto* g = new SaveRoomGame(&storage);
    g->PlayUntilLoaded();
    return g;
  }();
  return *game;
}

// One record kind: the fixture's name, the table's length and names, the known record's
// text, and the reading check: a few fields spoiled, the fixture's lines read back into the
// record, the fields checked.
struct RecordKind {
  const char* Name;
  size_t Lines;
  std::function<std::vector<std::string>()> Names;
  std::function<std::string(SaveRoomGame&)> Write;
  std::function<bool(SaveRoomGame&, const std::string&)> Read;
  std::function<void(SaveRoomGame&)> Spoil, Check;
  // Each row's own writer and reader against the codec's, over the known record.
  std::function<void(SaveRoomGame&)> RowsMatchTheCodec;
};
void PrintTo(const RecordKind& k, std::ostream* os) {
  *os << k.Name;
}

// Lines a row may be given: each kind of value, texts with the separators a save refuses,
// numbers an integer cannot hold, lists with and without items, and lines of no kind.
const char* const kLinesToRead[] = {
    "U%",   "N%0",       "N%7",         "N%-3",     "N%2.5",    "N%1e300",   "N%NaN",
    "N%",   "N%x",       "S%",          "S%Mesa",   "S%a%b",    "S%Лампа°",  "S%#@&",
    "S%&%", "S%a#b",     "B%t",         "B%f",      "B%",       "B%x",       "A%",
    "A%U&", "A%S&a#S&b", "A%N&1#N&2.5", "A%S&a&b#", "A%B&t#U&", "A%S&x#A&y", "I%1",
    "I%0",  "I%999",     "T%1",         "E%1",      "F%1",      "M%mcMesa",  "M%nada.nada",
    "X%1",  "",          "U",           "%%",       "SS%a",     "N%5\r",     "S%a\nb"};

// A row's line for the record as it stands, its reading into the record and the log lines
// both give, through the row's own writer and reader and through the codec's value: the same
// for every line above. Each line read is followed by a write of what it left, so the
// writers meet every kind of value the readers can give; the record's own line is read back
// at the end of each step.
template <class R>
void RowMatchesTheCodec(SaveRoomGame& g, const RecordField<R>& f, R& r) {
  const RecordPlace place{"Items.txt", 3, kRecordListFraming};
  auto write = [&](bool own) {
    std::string out = "before";
    const size_t logged = g.log.size();
    const bool ok = own && f.Write ? f.Write(g.e, r, f.Name, place, out)
                                   : AppendFieldLine(g.e, out, f.Get(g.e, r), f.Name, place);
    std::vector<std::string> lines(g.log.begin() + static_cast<long>(logged), g.log.end());
    return std::tuple(ok, out, lines);
  };
  auto read = [&](bool own, std::string_view line) {
    const size_t logged = g.log.size();
    const bool ok = own && f.Read ? f.Read(g.e, line, r, f.Name, place)
                                  : ReadFieldLineThroughCodec(g.e, f, line, r, place);
    std::vector<std::string> lines(g.log.begin() + static_cast<long>(logged), g.log.end());
    return std::tuple(ok, std::get<1>(write(false)), lines);
  };
  const auto [wrote, known, knownLog] = write(false);
  ASSERT_TRUE(wrote) << f.Name;
  EXPECT_EQ(write(true), write(false)) << f.Name;
  const std::string own = known.substr(6, known.size() - 8);
  for (const char* line : kLinesToRead) {
    const auto byCodec = read(false, line);
    ASSERT_TRUE(std::get<0>(read(false, own))) << f.Name;
    EXPECT_EQ(read(true, line), byCodec) << f.Name << " reading " << line;
    EXPECT_EQ(write(true), write(false)) << f.Name << " after reading " << line;
    ASSERT_TRUE(std::get<0>(read(false, own))) << f.Name;
  }
}

template <class R>
RecordKind Kind(const char* name, std::span<const RecordField<R>> (*table)(), size_t lines,
                R* (*known)(SaveRoomGame&), std::function<void(SaveRoomGame&)> spoil = {},
                std::function<void(SaveRoomGame&)> check = {}) {
  return {name,
          lines,
          [table] {
            std::vector<std::string> names;
            for (const RecordField<R>& f : table()) names.emplace_back(f.Name);
            return names;
          },
          [table, known](SaveRoomGame& g) {
            std::string out;
            R* r = known(g);
            if (!r || !WriteRecord<R>(g.e, table(), *r, RecordPlace{"golden"}, out))
              return std::string("(not written)");
            return out;
          },
          [table, known](SaveRoomGame& g, const std::string& text) {
            R* r = known(g);
            return r && ReadRecord<R>(g.e, table(), text, *r, RecordPlace{"golden"});
          },
          std::move(spoil),
          std::move(check),
          [table, known](SaveRoomGame& g) {
            R* r = known(g);
            ASSERT_TRUE(r);
            for (const RecordField<R>& f : table())
              if (f.Write || f.Read) RowMatchesTheCodec(g, f, *r);
          }};
}

// Records the game does not hold, made here once.
Voice* AVoice(SaveRoomGame& g) {
  static Voice* v = g.e.Make<Voice>(g.e);
  return v;
}
Block* ABlock(SaveRoomGame& g) {
  static Block* b = [&g] {
    Block* made = g.e.Make<Block>("B1", "PLAYER", "B2", "B", "Normal", "Triste");
    made->Texto = "Hola";
    return made;
  }();
  return b;
}
DepthSortRule* ARule(SaveRoomGame& g) {
  static DepthSortRule* r = g.e.Make<DepthSortRule>("REGLA", g.Scene(kSaveRoom));
  return r;
}
SceneGroup* AGroup(SaveRoomGame& g) {
  static SceneGroup* s = [&g] {
    SceneGroup* made = g.e.Make<SceneGroup>("GRUPO");
    made->AddScene(kSaveRoom, "mcEstudiante");
    return made;
  }();
  return s;
}
Minigame* AMinigame(SaveRoomGame& g) {
  static Minigame* m = [&g] {
    Minigame* made = g.e.Make<Minigame>();
    made->Name = "Puzzle";
    made->State = Minigame::kPaused;
    return made;
  }();
  return m;
}
VoiceDialog* AVoiceDialog(SaveRoomGame& g) {
  static VoiceDialog* d = g.e.Make<VoiceDialog>("LINEA", std::vector<double>{0.5, 1.25});
  return d;
}
Gesture* AGesture(SaveRoomGame& g) {
  return AVoice(g)->GestoOjo;
}

Task* TheTimer(SaveRoomGame& g) {
  return g.Timer();
}
SceneItem* TheTable(SaveRoomGame& g) {
  return FindItem(g.e, "MESA");
}

const RecordKind kKinds[] = {
    Kind<Engine>(
        "Engine", EngineFields, 139, [](SaveRoomGame& g) { return &g.e; },
        [](SaveRoomGame& g) {
          g.e.DynamicVarsValue[1] = "9";
          g.e.mcTimerText = "";
        },
        [](SaveRoomGame& g) {
          EXPECT_EQ(g.e.DynamicVars[1], "LLAVES");
          EXPECT_EQ(g.e.DynamicVarsValue[1], "3");
          EXPECT_EQ(g.e.mcTimerText, "00:30");
        }),
    Kind<Inventario>(
        "Inventario", InventoryFields, 22, [](SaveRoomGame& g) { return g.e.Inventory.get(); },
        [](SaveRoomGame& g) { g.e.Inventory->BoxDragged = 2; },
        [](SaveRoomGame& g) { EXPECT_EQ(g.e.Inventory->BoxDragged, -1); }),
    Kind<SceneItem>(
        "Item", ItemFields, 75, TheTable,
        [](SaveRoomGame& g) { TheTable(g)->Messages[1] = "Otra"; },
        [](SaveRoomGame& g) { EXPECT_EQ(TheTable(g)->Messages[1], "Mesa"); }),
    Kind<GameScene>("Scene", SceneFields, 20, [](SaveRoomGame& g) { return g.Scene(kSaveRoom); }),
    Kind<MovieCharacter>("MovieCharacter", MovieCharacterFields, 29,
                         [](SaveRoomGame& g) { return FindMovieCharacter(g.e, "mcEstudiante"); }),
    Kind<SceneGroup>("SceneGroup", SceneGroupFields, 2, AGroup),
    Kind<Friend>("Friend", FriendFields, 14, [](SaveRoomGame& g) { return g.Flow("RELOJ"); }),
    Kind<Task>(
        "Task", TaskFields, 67, TheTimer, [](SaveRoomGame& g) { g.Timer()->TimerCounter = 1; },
        [](SaveRoomGame& g) { EXPECT_EQ(g.Timer()->TimerCounter, 30); }),
    Kind<Voice>("Voice", VoiceFields, 32, AVoice),
    Kind<DepthSortRule>("SortRule", SortRuleFields, 5, ARule),
    Kind<BlockAdmin>("BlockAdmin", BlockAdminFields, 13,
                     [](SaveRoomGame& g) { return g.e.DialogManager; }),
    Kind<Block>(
        "Block", BlockFields, 11, ABlock, [](SaveRoomGame& g) { ABlock(g)->Used = true; },
        [](SaveRoomGame& g) { EXPECT_FALSE(ABlock(g)->Used); }),
    Kind<Minigame>(
        "Minigame", MinigameFields, 1, AMinigame,
        [](SaveRoomGame& g) { AMinigame(g)->State = Minigame::kIdle; },
        [](SaveRoomGame& g) { EXPECT_EQ(AMinigame(g)->State, Minigame::kPaused); }),
    Kind<VoiceDialog>("VoiceDialog", VoiceDialogFields, 7, AVoiceDialog),
    Kind<Gesture>("Gesture", GestureFields, 7, AGesture),
};

struct RecordGolden : ::testing::TestWithParam<RecordKind> {};

TEST_P(RecordGolden, TheWriterGivesTheFixtureAndTheReaderRestoresIt) {
  const RecordKind& kind = GetParam();
  SaveRoomGame& g = Loaded();
  ASSERT_FALSE(g.e.GameOver);
  const std::string written = kind.Write(g);
  const std::vector<std::string> names = kind.Names();
  ASSERT_EQ(names.size(), kind.Lines);
  std::vector<std::string> lines = SplitText(written, kRecordLineEnd);
  ASSERT_EQ(lines.back(), "");  // each line closed
  lines.pop_back();
  ASSERT_EQ(lines.size(), names.size());

  const std::filesystem::path file = kGolden / "records" / (std::string(kind.Name) + ".txt");
  if (const char* dir = std::getenv("GOLDEN_RECORDS_WRITE")) {
    std::ofstream out(std::filesystem::path(dir) / file.filename(), std::ios::binary);
    for (size_t k = 0; k < names.size(); ++k) out << names[k] << '\t' << lines[k] << '\n';
    return;
  }
  std::vector<std::string> fixture = SplitText(ReadBytes(file), "\n");
  ASSERT_EQ(fixture.back(), "");
  fixture.pop_back();
  ASSERT_EQ(fixture.size(), names.size()) << file;
  std::string text;
  for (size_t k = 0; k < fixture.size(); ++k) {
    const size_t tab = fixture[k].find('\t');
    ASSERT_NE(tab, std::string::npos) << file << " line " << k + 1;
    EXPECT_EQ(fixture[k].substr(0, tab), names[k]) << "line " << k + 1;
    EXPECT_EQ(fixture[k].substr(tab + 1), lines[k]) << names[k] << ", line " << k + 1;
    text += fixture[k].substr(tab + 1) + kRecordLineEnd;
  }
  if (kind.Spoil) kind.Spoil(g);
  ASSERT_TRUE(kind.Read(g, text));
  if (kind.Check) kind.Check(g);
  EXPECT_EQ(kind.Write(g), text);
}

// The rows' own writers and readers skip the codec's value for speed; they must give what it
// gives, the lines refused and their log lines included.
TEST_P(RecordGolden, EachRowWritesAndReadsAsTheCodecDoes) {
  SaveRoomGame& g = Loaded();
  ASSERT_FALSE(g.e.GameOver);
  const std::string before = GetParam().Write(g);
  GetParam().RowsMatchTheCodec(g);
  EXPECT_EQ(GetParam().Write(g), before);  // each row's own line was read back
}

INSTANTIATE_TEST_SUITE_P(SaveGame, RecordGolden, ::testing::ValuesIn(kKinds),
                         [](const ::testing::TestParamInfo<RecordKind>& info) {
                           return info.param.Name;
                         });

}  // namespace
}  // namespace eng::test
