// Failed drops and phrase pools: a useless drop counted and answered by the
// "NOFRIEND_HANDLE" flow, the object found under it, the repeat count (a table), pools that
// cycle, hold back until enough drops were counted and hand over to their repeat pool, and
// phrases with their defaults and languages.
#include <gtest/gtest.h>

#include <ostream>

#include "flow/keywords.h"
#include "tests/ui/inventory_fixture.h"
#include "ui/phrases.h"

namespace eng {
namespace {

using test::Declared;
using test::DeclareFlow;
using test::InvGame;
using test::Obj;

// A held, X and Y room objects with no flow for A, T with one.
std::vector<Obj> Room() {
  return {{"A", 60, 100}, {"X", 300, 200}, {"Y", 400, 200}, {"T", 500, 200}};
}

void Handler(Engine& e, GameScene& s) {
  DeclareFlow(e, Declared(s, "Y"), "NOFRIEND_HANDLE", {{"S", "DUMMY", "", "START"}});
  DeclareFlow(e, Declared(s, "T"), "A", {{"S", "DUMMY", "", "START"}});
}

struct Drop {
  InvGame g;
  explicit Drop(bool handler = true) : g(Room(), handler ? Handler : InvGame::Declare{}) {
    EXPECT_TRUE(g.Load());
    g.Take({"A"});
  }
  void On(const char* id) {
    g.TapBox(1);
    g.TapObj(id);
    g.Settle();
  }
  DropCounter& Counter() { return *g.e.FailedDropCounter; }
};

TEST(FailedDrops, WithCountingOffNothingIsCountedNorAnswered) {
  Drop d;
  d.On("X");
  EXPECT_EQ(d.Counter().nFailedDrops, 0);
  EXPECT_EQ(d.g.LastRelease(), "");
}

TEST(FailedDrops, AUselessDropIsCountedAndAnsweredOnTheObjectUnderIt) {
  Drop d;
  d.g.e.PoolState = true;
  d.On("X");
  EXPECT_EQ(d.Counter().nFailedDrops, 1);
  EXPECT_EQ(d.g.LastRelease(), "A X NOFRIEND_HANDLE");
  Friend* handler = d.g.e.NoFriendHandle;
  ASSERT_NE(handler, nullptr);
  EXPECT_EQ(handler->TargetItem, d.g.Item("X"));
  EXPECT_EQ(handler->DragItem, d.g.Item("A"));
  EXPECT_EQ(d.Counter().CurDragged, d.g.Item("A"));
  // A drop that finds its flow starts the count again; one on nothing is not counted.
  d.On("T");
  EXPECT_EQ(d.g.LastRelease(), "A T A");
  EXPECT_EQ(d.Counter().nFailedDrops, 0);
  d.On("X");
  d.g.TapBox(1);
  d.g.TapAt({700, 300});
  EXPECT_EQ(d.Counter().nFailedDrops, 1);
}

TEST(FailedDrops, WithoutAHandlerTheCountedDropJustEnds) {
  Drop d(false);
  d.g.e.PoolState = true;
  d.On("X");
  EXPECT_EQ(d.Counter().nFailedDrops, 1);
  EXPECT_EQ(d.g.LastRelease(), "");
  EXPECT_FALSE(d.g.Inv().Dragging);
  EXPECT_EQ(d.g.Inv().CurTargetItem, nullptr);
}

TEST(FailedDrops, TheObjectUnderTheDropIsTheHighestOrElseAHeldOne) {
  // Two drop areas over one another; the later child of the room lies higher.
  InvGame g({{"A", 60, 100},
             {"B", 120, 100},
             {"X", 300, 200, {-40, -40, 80, 60}},
             {"Y", 310, 200, {-40, -40, 80, 60}}});
  ASSERT_TRUE(g.Load());
  g.Take({"A", "B"});  // B in box 1, A in box 2
  g.TapBox(2);
  g.MoveTo({305, 190});
  FindAnyTarget(g.e);
  EXPECT_EQ(g.Inv().CurTargetItem, g.Item("Y"));
  g.Inv().CurTargetItem = nullptr;
  g.Item("Y")->mc->Visible = false;
  FindAnyTarget(g.e);
  EXPECT_EQ(g.Inv().CurTargetItem, g.Item("X"));
  g.Inv().CurTargetItem = nullptr;
  g.MoveTo(g.BoxPoint(1));
  FindAnyTarget(g.e);
  EXPECT_EQ(g.Inv().CurTargetItem, g.Item("B"));
}

struct RepeatCase {
  const char* Name;
  std::vector<const char*> Targets;  // failed drops of A on these, in order
  std::vector<int> Repeats;          // nRepeats after each
};

void PrintTo(const RepeatCase& c, std::ostream* os) {
  *os << c.Name;
}

const RepeatCase kRepeats[] = {
    {"TheSamePairThreeTimes", {"X", "X", "X"}, {0, 1, 2}},
    {"AnotherTarget", {"X", "Y"}, {0, 0}},
    {"BackToARepeat", {"X", "Y", "Y", "X"}, {0, 0, 1, 0}},
};

class Repeats : public ::testing::TestWithParam<RepeatCase> {};

TEST_P(Repeats, CountTheSamePairInARow) {
  const RepeatCase& c = GetParam();
  InvGame g(Room());
  ASSERT_TRUE(g.Load());
  DropCounter& counter = *g.e.FailedDropCounter;
  for (size_t k = 0; k < c.Targets.size(); ++k) {
    counter.Process(g.Item("A"), g.Item(c.Targets[k]), true);
    EXPECT_EQ(counter.nRepeats, c.Repeats[k]) << k;
    EXPECT_EQ(counter.nFailedDrops, static_cast<int>(k) + 1);
  }
  counter.Process(g.Item("A"), g.Item("T"), false);
  EXPECT_EQ(counter.nRepeats, 0);
  EXPECT_EQ(counter.nFailedDrops, 0);
}

INSTANTIATE_TEST_SUITE_P(FailedDrops, Repeats, ::testing::ValuesIn(kRepeats),
                         [](const auto& info) { return std::string(info.param.Name); });

// ------------------------------------------------------------ pools

struct Pools {
  InvGame g{Room()};
  Pools() { EXPECT_TRUE(g.Load()); }
  PhrasePool& Pool(const char* name, std::vector<const char*> lines) {
    PhrasePool& pool = *GetPhrasePool(g.e, name);
    for (const char* line : lines) pool.AddPhrase(line);
    return pool;
  }
  void Fail(const char* target) {
    g.e.FailedDropCounter->Process(g.Item("A"), g.Item(target), true);
  }
};

TEST(PhrasePools, APoolCyclesThroughItsPhrases) {
  Pools p;
  PhrasePool& pool = p.Pool("CHARLA", {"uno", "dos", "tres"});
  std::string said;
  for (int k = 0; k < 4; ++k) said += pool.GetPhrase()->Texto + ";";
  EXPECT_EQ(said, "uno;dos;tres;uno;");
  EXPECT_EQ(GetPhrasePool(p.g.e, "CHARLA"), &pool);     // made once
  EXPECT_EQ(FindPhrasePool(p.g.e, "charla"), nullptr);  // names are compared exactly
  EXPECT_EQ(p.g.e.PhrasePools.size(), 1u);
}

TEST(PhrasePools, ACounterPoolHoldsBackUntilFourFailedDrops) {
  Pools p;
  PhrasePool& pool = p.Pool("INUTIL", {"No sirve", "Tampoco"});
  pool.UseDropCounter = true;
  p.g.e.PoolCounterState = true;
  for (const char* t : {"X", "Y", "T"}) p.Fail(t);
  EXPECT_EQ(pool.GetPhrase(), p.g.e.EmptyPhrase);
  EXPECT_EQ(p.g.e.FailedDropCounter->nFailedDrops, 3);  // holding back changes nothing
  p.Fail("X");
  EXPECT_EQ(pool.GetPhrase()->Texto, "No sirve");
  EXPECT_EQ(p.g.e.FailedDropCounter->nFailedDrops, 0);
  EXPECT_EQ(pool.GetPhrase(), p.g.e.EmptyPhrase);
  // Without the counter switch it speaks at once, and still starts the count again.
  p.g.e.PoolCounterState = false;
  p.Fail("Y");
  EXPECT_EQ(pool.GetPhrase()->Texto, "Tampoco");
  EXPECT_EQ(p.g.e.FailedDropCounter->nFailedDrops, 0);
}

TEST(PhrasePools, RepeatingTheSameUselessPairHandsOverToTheRepeatPool) {
  Pools p;
  PhrasePool& pool = p.Pool("INUTIL", {"No sirve"});
  PhrasePool& again = p.Pool("OTRA_VEZ", {"Otra vez no"});
  pool.UseDropCounter = true;
  pool.RepeatPool = "OTRA_VEZ";
  p.g.e.PoolCounterState = true;
  for (int k = 0; k < 4; ++k) p.Fail("X");  // three repeats of the same pair
  EXPECT_EQ(pool.GetPhrase()->Texto, "Otra vez no");
  EXPECT_EQ(again.Number, 0);  // one phrase: round again
  EXPECT_EQ(pool.Number, 0);   // the pool itself did not speak
}

TEST(PhrasePools, ARepeatChainBackToAPoolAndAnEmptyPoolAnswerTheEmptyPhrase) {
  Pools p;
  PhrasePool& first = p.Pool("PRIMERA", {"uno"});
  PhrasePool& second = p.Pool("SEGUNDA", {"dos"});
  first.UseDropCounter = second.UseDropCounter = true;
  first.RepeatPool = "SEGUNDA";
  second.RepeatPool = "PRIMERA";
  p.g.e.PoolCounterState = true;
  for (int k = 0; k < 4; ++k) p.Fail("X");
  EXPECT_EQ(first.GetPhrase(), p.g.e.EmptyPhrase);
  EXPECT_EQ(p.Pool("VACIA", {}).GetPhrase(), p.g.e.EmptyPhrase);
}

TEST(PhrasePools, RandomizeStartDrawsTheFirstPhraseFromTheEnginesSource) {
  Pools p;
  PhrasePool& pool = p.Pool("AZAR", {"a", "b", "c", "d"});
  for (uint64_t seed : {7u, 8u, 9u, 10u}) {
    p.g.e.Random.Seed(seed);
    RandomSource replay;
    replay.Seed(seed);
    const int expected = static_cast<int>(replay.NextUnit() * 4);
    pool.RandomizeStart();
    EXPECT_EQ(pool.Number, expected) << seed;
    EXPECT_EQ(pool.GetPhrase()->Texto, std::string(1, static_cast<char>('a' + expected)));
  }
}

TEST(Phrases, DefaultsAndTranslations) {
  Pools p;
  Engine& e = p.g.e;
  Phrase plain("Hola");
  EXPECT_EQ(plain.Expresion, "Normal");
  EXPECT_EQ(plain.Position, "Front");
  EXPECT_EQ(e.EmptyPhrase->Texto, "");
  EXPECT_EQ(e.EmptyPhrase->Expresion, "");
  EXPECT_EQ(e.EmptyPhrase->Position, "");
  e.CurLanguageIndex = 2;
  Phrase greeting("Hola", "Feliz", "Left");
  greeting.AddMessage(e, "Hello");
  greeting.AddMessage(e, "Olá");
  EXPECT_EQ(greeting.Texto, "Hello");
  EXPECT_EQ(greeting.nMessages, 3);
  EXPECT_EQ(greeting.Messages[1], "Hola");
  EXPECT_EQ(greeting.Messages[3], "Olá");
  EXPECT_EQ(greeting.Expresion, "Feliz");
}

}  // namespace
}  // namespace eng
