// Depth sorting: each relation between a character and an object is asserted both ways: a
// walker behind an object whose graph it overlaps and in front of it once its block touches
// the object's front block, the always-in-front and always-behind flags of items and of the
// engine, strict sort rules, several characters ordered by y along a room's main rule or in
// its slots, the front test and its line, and the sort-type propagation.
#include "scene/depth_sort.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene/sort_rule.h"
#include "scene/terrain_click.h"
#include "tests/scene/walk_fixture.h"

namespace eng {
namespace {

using test::Art;
using test::At;
using test::Kid;
using test::WalkWorld;

int Depth(const SceneItem* item) {
  return item->mc->Parent()->ChildIndex(item->mc);
}

// A walker "mcHero" and a table "mcMesa" at (70, 40): its graph spans x 50 to 90 and y 20
// to 40, its front block the strip y 36 to 40. The walker's block spans 10 pixels around its
// x and the 20 pixels above its y. The hero is authored above the table.
struct Table {
  Table() : w(player, Kids()) {
    mesa = w.Item(w.scene, "mcMesa", "MESA");
    hero = w.Item(w.scene, "mcHero", "HERO");
    w.Ready("HERO");
  }
  std::vector<rt::Placement> Kids() {
    const std::string walker = test::WalkerSymbol(player, Art::Single);
    const std::string table =
        test::PropSymbol(player, "Mesa", {-20, -20, 40, 20}, {{-20, -4, 40, 4}});
    return {At(Kid("mcMesa", table), 70, 40), At(Kid("mcHero", walker), 10, 55)};
  }
  // The hero stands at (x, y) and one pass runs.
  void Stand(double x, double y) {
    hero->mc->X = x;
    hero->mc->Y = y;
    ProcessVisibility(w.engine);
  }
  bool HeroInFront() { return Depth(hero) > Depth(mesa); }

  rt::Player player;
  WalkWorld w;
  SceneItem *mesa, *hero;
};

constexpr double kBehindY = 30;  // the block overlaps the graph but not the front block
constexpr double kFrontY = 45;   // the block touches the front block

TEST(DepthSort, AWalkerOverlappingTheGraphGoesBehindAndTouchingTheFrontBlockInFront) {
  Table t;
  ASSERT_TRUE(t.HeroInFront());
  t.Stand(70, kBehindY);
  EXPECT_EQ(t.mesa->SortType, "BACK");
  EXPECT_EQ(t.mesa->HitGraph, std::optional<bool>(true));
  EXPECT_FALSE(t.HeroInFront());
  t.Stand(70, kFrontY);
  EXPECT_EQ(t.mesa->SortType, "FRONT");
  EXPECT_TRUE(t.HeroInFront());
  t.Stand(70, kBehindY);
  EXPECT_FALSE(t.HeroInFront());
}

TEST(DepthSort, AWalkerClearOfTheGraphLeavesTheItemAndItsDepthAlone) {
  Table t;
  t.Stand(70, kBehindY);
  const int mesa = Depth(t.mesa), hero = Depth(t.hero);
  t.Stand(120, kBehindY);  // right of the table
  EXPECT_EQ(t.mesa->SortType, "AUTO");
  EXPECT_EQ(Depth(t.mesa), mesa);
  EXPECT_EQ(Depth(t.hero), hero);
  t.Stand(70, 15);  // the block's bottom above the graph's top
  EXPECT_EQ(t.mesa->SortType, "AUTO");
  EXPECT_FALSE(t.HeroInFront());
}

// One frame of the frame driver's walking part: the step, then the requested sort pass.
void Frame(Engine& e) {
  ProcessWalking(e);
  if (e.CheckVisibilityEnterFrame) {
    ProcessVisibility(e);
    e.CheckVisibilityEnterFrame = false;
  }
}

using test::C;

TEST(DepthSort, AWalkPassesBehindTheTableOnTheFarSideAndInFrontOnTheNearSide) {
  Table t;
  Engine& e = t.w.engine;
  MovieCharacter* mc = t.w.Walker("mcHero");
  t.hero->mc->X = C(6, 2).X;
  t.hero->mc->Y = C(6, 2).Y;  // y 32.5: behind the table's front strip
  mc->WalkTask = t.w.WalkTask(t.w.terrain, "LEJOS");
  ASSERT_TRUE(ProcessTerrainClick(e, C(6, 17).X, C(6, 17).Y, mc));
  bool wasBehind = false;
  for (int k = 0; k < 20 && mc->swWalking; ++k) {
    Frame(e);
    if (std::abs(t.hero->mc->X - 70) < 10) {
      EXPECT_FALSE(t.HeroInFront()) << t.hero->mc->X;
      wasBehind = true;
    }
  }
  EXPECT_TRUE(wasBehind);
  mc->WalkTask = t.w.WalkTask(t.w.terrain, "CERCA");
  ASSERT_TRUE(ProcessTerrainClick(e, C(9, 2).X, C(9, 2).Y, mc));  // y 47.5: the near side
  bool wasInFront = false;
  for (int k = 0; k < 25 && mc->swWalking; ++k) {
    Frame(e);
    if (std::abs(t.hero->mc->X - 70) < 10 && t.hero->mc->Y > 44) {
      EXPECT_TRUE(t.HeroInFront()) << t.hero->mc->X << "," << t.hero->mc->Y;
      wasInFront = true;
    }
  }
  EXPECT_TRUE(wasInFront);
}

TEST(DepthSort, AnAlwaysForwardItemStaysInFrontAndAnAlwaysBackwardOneBehind) {
  Table t;
  t.mesa->AlwaysForward = true;
  t.Stand(70, kFrontY);  // in front by the hit tests
  EXPECT_EQ(t.mesa->SortType, "BACK");
  EXPECT_FALSE(t.HeroInFront());
  t.mesa->AlwaysForward = false;
  t.mesa->AlwaysBackward = true;
  t.Stand(70, kBehindY);  // behind by the hit tests
  EXPECT_EQ(t.mesa->SortType, "FRONT");
  EXPECT_TRUE(t.HeroInFront());
}

TEST(DepthSort, TheEnginesCharacterFlagsWinOverEverything) {
  Table t;
  t.w.engine.CharacterAlwaysForward = true;
  t.mesa->AlwaysForward = true;
  t.Stand(70, kBehindY);
  EXPECT_TRUE(t.HeroInFront());
  t.w.engine.CharacterAlwaysForward = false;
  t.w.engine.CharacterAlwaysBackward = true;
  t.mesa->AlwaysForward = false;
  t.mesa->AlwaysBackward = true;
  t.Stand(70, kFrontY);
  EXPECT_FALSE(t.HeroInFront());
}

TEST(DepthSort, APassWithVisibilityDisabledMovesNothing) {
  Table t;
  t.w.engine.VisibilityDisabled = true;
  t.Stand(70, kBehindY);
  EXPECT_TRUE(t.HeroInFront());
  EXPECT_EQ(t.mesa->SortType, "AUTO");
}

TEST(DepthSort, EveryWalkerIsSortedAndAHiddenItemIsLeftOut) {
  Table t;
  t.mesa->mc->Visible = false;
  t.Stand(70, kBehindY);
  EXPECT_EQ(t.mesa->SortType, "AUTO");
  EXPECT_TRUE(t.HeroInFront());
  t.mesa->mc->Visible = true;
  MovieCharacter* mc = t.w.Walker("mcHero");
  mc->WalkTask = t.w.WalkTask(t.w.terrain);
  t.hero->mc->X = 70;
  t.hero->mc->Y = kBehindY;
  ASSERT_TRUE(ProcessTerrainClick(t.w.engine, 72, kBehindY, mc));
  ProcessVisibility(t.w.engine);  // around the walker
  EXPECT_FALSE(t.HeroInFront());
}

// Three shelves A, B, C side by side, listed front to back in a rule; the hero touches only
// B. A's front block lies above the hero's feet and C's below them.
struct Shelves {
  explicit Shelves(bool strict) : w(player, Kids()) {
    a = w.Item(w.scene, "mcA", "A");
    b = w.Item(w.scene, "mcB", "B");
    c = w.Item(w.scene, "mcC", "C");
    hero = w.Item(w.scene, "mcHero", "HERO");
    rule = AddSortRule(w.engine, *w.scene, "RULE_ESTANTES");
    rule->Strict = strict;
    for (const char* id : {"A", "B", "C"}) AddItem(w.engine, *rule, id);
    w.Ready("HERO");
  }
  std::vector<rt::Placement> Kids() {
    const std::string walker = test::WalkerSymbol(player, Art::Single);
    const std::string shelf =
        test::PropSymbol(player, "Shelf", {-15, -20, 30, 20}, {{-15, -4, 30, 4}});
    // Authored back to front of the rule's order, all below the hero.
    return {At(Kid("mcA", shelf), 30, 30), At(Kid("mcB", shelf), 70, 40),
            At(Kid("mcC", shelf), 110, 50), At(Kid("mcHero", walker), 70, 38)};
  }

  rt::Player player;
  WalkWorld w;
  SceneItem *a, *b, *c, *hero;
  DepthSortRule* rule;
};

TEST(DepthSort, AStrictRuleDecidesAllItsItemsAndOrdersThemWithoutCrossingTheCharacter) {
  Shelves s(true);
  ASSERT_TRUE(s.b->HaveRule);
  ProcessVisibility(s.w.engine);
  EXPECT_EQ(s.a->SortType, "FRONT");  // forced: its front line lies above the hero's feet
  EXPECT_EQ(s.b->SortType, "FRONT");
  EXPECT_EQ(s.c->SortType, "BACK");  // forced: its front line lies below them
  // C went above the hero; A and B, both behind him, are in the rule's order among
  // themselves: A (listed first) in front of B.
  EXPECT_LT(Depth(s.b), Depth(s.a));
  EXPECT_LT(Depth(s.a), Depth(s.hero));
  EXPECT_LT(Depth(s.hero), Depth(s.c));
}

TEST(DepthSort, ANonStrictRuleDecidesOnlyTheItemsTheCharacterTouches) {
  Shelves s(false);
  ProcessVisibility(s.w.engine);
  EXPECT_EQ(s.a->SortType, "AUTO");
  EXPECT_EQ(s.b->SortType, "FRONT");
  EXPECT_EQ(s.c->SortType, "AUTO");
  // The rule orders every visible item of its list, front to back.
  EXPECT_GT(Depth(s.a), Depth(s.b));
  EXPECT_GT(Depth(s.b), Depth(s.c));
}

TEST(DepthSort, AProcessedRuleKeepsItsItemsInListOrderAndADisabledOneIsLeftAlone) {
  Shelves s(false);
  s.rule->Enabled = false;
  ProcessSortRule(s.w.engine, *s.b);
  EXPECT_LT(Depth(s.a), Depth(s.b));  // unchanged
  s.rule->Enabled = true;
  ProcessSortRule(s.w.engine, *s.b);
  EXPECT_GT(Depth(s.a), Depth(s.b));
  EXPECT_GT(Depth(s.b), Depth(s.c));
  DetachItems(*s.rule);
  EXPECT_FALSE(s.b->HaveRule);
  EXPECT_EQ(s.b->RuleName, "");
  AttachItems(*s.rule);
  EXPECT_EQ(s.b->SortRule, s.rule);
}

TEST(SortRule, AddItemSkipsItemsOfOtherScenesAndWithoutAClip) {
  Shelves s(true);
  AddItem(s.w.engine, *s.rule, "NO_EXISTE");
  EXPECT_TRUE(
      s.w.Logged("SORTRULE WARNING!!!: EL ITEM: NO_EXISTE NO PERTENECE A LA ESCENA:CUARTO_PASEO"));
  AddItem(s.w.engine, *s.rule, "MOUSECUARTOPASEO");
  EXPECT_TRUE(
      s.w.Logged("SORTRULE WARNING!!!: EL ITEM: MOUSECUARTOPASEO NO tiene un movie en la "
                 "escena:CUARTO_PASEO"));
  EXPECT_EQ(s.rule->nItems, 3);
  EXPECT_EQ(s.rule->nSlots, 4);
}

// Several characters in a multi-character room: "mcUno", "mcDos" and "mcTres", with the
// table between them.
struct Crowd {
  explicit Crowd(bool withRule) : w(player, Kids()) {
    mesa = w.Item(w.scene, "mcMesa", "MESA");
    uno = w.Item(w.scene, "mcUno", "UNO");
    dos = w.Item(w.scene, "mcDos", "DOS");
    tres = w.Item(w.scene, "mcTres", "TRES");
    w.scene->MultiCharacterScene = true;
    if (withRule) {
      DepthSortRule* rule = AddSortRule(w.engine, *w.scene, "RULE_MESA");
      AddItem(w.engine, *rule, "MESA");
    }
    w.Ready("UNO");
    InitSortCharacters(w.engine, *w.scene);
  }
  std::vector<rt::Placement> Kids() {
    const std::string walker = test::WalkerSymbol(player, Art::Single);
    const std::string table =
        test::PropSymbol(player, "Mesa", {-20, -20, 40, 20}, {{-20, -4, 40, 4}});
    test::Shaped(player, "Deco", {test::Box(0, 0, 5, 5)});
    return {At(Kid("mcUno", walker), 20, 20), At(Kid("mcDos", walker), 40, 20),
            At(Kid("mcTres", walker), 100, 20), At(Kid("mcMesa", table), 70, 40),
            At(Kid("mcDeco", "Deco"), 0, 0)};
  }
  void Put(SceneItem* who, double x, double y) {
    who->mc->X = x;
    who->mc->Y = y;
  }

  rt::Player player;
  WalkWorld w;
  SceneItem *mesa, *uno, *dos, *tres;
};

TEST(DepthSort, AMultiCharacterRoomWithoutRulesPutsTheCharactersOnTopNearestInFront) {
  Crowd c(false);
  ASSERT_EQ(c.w.scene->nSortCharacters, 3);
  rt::Node* room = c.w.scene->Movie;
  c.Put(c.uno, 20, 50);
  c.Put(c.dos, 40, 30);
  c.Put(c.tres, 100, 40);
  ProcessVisibility(c.w.engine);
  const int top = room->NumChildren() - 1;
  EXPECT_EQ(Depth(c.uno), top);
  EXPECT_EQ(Depth(c.tres), top - 1);
  EXPECT_EQ(Depth(c.dos), top - 2);
  // Moved the other way round, the order follows.
  c.Put(c.uno, 20, 25);
  c.Put(c.dos, 40, 55);
  ProcessVisibility(c.w.engine);
  EXPECT_EQ(Depth(c.dos), top);
  EXPECT_EQ(Depth(c.tres), top - 1);
  EXPECT_EQ(Depth(c.uno), top - 2);
  EXPECT_GT(Depth(c.uno), Depth(c.mesa));
  EXPECT_EQ(c.w.scene->SortCharacters[1], c.dos);  // the list keeps the last order
}

TEST(DepthSort, AlwaysForwardCharactersComeFirstAndAlwaysBackwardOnesLast) {
  Crowd c(false);
  const int top = c.w.scene->Movie->NumChildren() - 1;
  c.Put(c.uno, 20, 50);
  c.Put(c.dos, 40, 30);
  c.Put(c.tres, 100, 40);
  c.dos->AlwaysForward = true;
  c.uno->AlwaysBackward = true;
  ProcessVisibility(c.w.engine);
  EXPECT_EQ(Depth(c.dos), top);
  EXPECT_EQ(Depth(c.tres), top - 1);
  EXPECT_EQ(Depth(c.uno), top - 2);
}

TEST(DepthSort, AlongTheMainRuleACharacterIsInFrontOfTheTableOnlyPastItsFrontLine) {
  Crowd c(true);
  c.tres->mc->Visible = false;
  c.Put(c.uno, 70, kFrontY);
  c.Put(c.dos, 70, kBehindY);
  ProcessVisibility(c.w.engine);
  EXPECT_GT(Depth(c.uno), Depth(c.mesa));
  EXPECT_GT(Depth(c.mesa), Depth(c.dos));
  c.Put(c.uno, 70, kBehindY);
  c.Put(c.dos, 70, kFrontY);
  ProcessVisibility(c.w.engine);
  EXPECT_GT(Depth(c.dos), Depth(c.mesa));
  EXPECT_GT(Depth(c.mesa), Depth(c.uno));
}

TEST(DepthSort, AlongTheMainRuleAnAlwaysForwardItemCoversEveryoneAndAnAlwaysBackwardOneNoone) {
  Crowd c(true);
  c.Put(c.uno, 70, kFrontY);
  c.Put(c.dos, 70, kBehindY);
  c.Put(c.tres, 100, 20);
  c.mesa->AlwaysForward = true;
  ProcessVisibility(c.w.engine);
  for (SceneItem* ch : {c.uno, c.dos, c.tres}) EXPECT_GT(Depth(c.mesa), Depth(ch)) << ch->ID;
  c.mesa->AlwaysForward = false;
  c.mesa->AlwaysBackward = true;
  ProcessVisibility(c.w.engine);
  for (SceneItem* ch : {c.uno, c.dos, c.tres}) EXPECT_LT(Depth(c.mesa), Depth(ch)) << ch->ID;
}

TEST(DepthSort, TheSlotSortPutsACharacterInTheSlotOfTheFirstItemItStandsBefore) {
  Crowd c(true);
  c.w.scene->UseSortCharacters = false;
  c.tres->mc->Visible = false;
  c.Put(c.uno, 70, kFrontY);
  c.Put(c.dos, 70, kBehindY);
  ProcessVisibility(c.w.engine);
  EXPECT_GT(Depth(c.uno), Depth(c.mesa));
  EXPECT_GT(Depth(c.mesa), Depth(c.dos));
  c.Put(c.uno, 70, kBehindY);
  c.Put(c.dos, 70, kFrontY);
  ProcessVisibility(c.w.engine);
  EXPECT_GT(Depth(c.dos), Depth(c.mesa));
  EXPECT_GT(Depth(c.mesa), Depth(c.uno));
}

TEST(DepthSort, ASlotOrdersItsCharactersByYAndKeepsAlwaysBackwardOnesWhereTheyAre) {
  Crowd c(true);
  DepthSortRule* rule = c.w.scene->MainSortRule;
  rt::Node* room = c.w.scene->Movie;
  const int top = room->NumChildren() - 1;
  c.Put(c.uno, 0, 30);
  c.Put(c.dos, 0, 10);
  c.Put(c.tres, 0, 20);
  AddCharacter(*rule->Slots[0], *c.uno);
  AddCharacter(*rule->Slots[0], *c.dos);
  AddCharacter(*rule->Slots[0], *c.tres);
  c.tres->AlwaysBackward = true;
  const int tresDepth = Depth(c.tres);
  Process(c.w.engine, *rule->Slots[0], room, 0);
  EXPECT_EQ(Depth(c.uno), top);
  EXPECT_EQ(Depth(c.dos), top - 1);
  EXPECT_LE(Depth(c.tres), tresDepth);
  Reset(*rule);
  EXPECT_EQ(rule->Slots[0]->nCharacters, 0);
}

// A multi-character room whose main rule lists a cupboard (front) and a stove (behind it);
// the hero stands at the stove, past the cupboard's high front block but short of the
// stove's low one: in front of the cupboard by its test, behind the stove.
struct Kitchen {
  explicit Kitchen(bool lookAhead) : w(player, Kids()) {
    cupboard = w.Item(w.scene, "mcAlacena", "ALACENA");
    stove = w.Item(w.scene, "mcCocina", "COCINA");
    hero = w.Item(w.scene, "mcHero", "HERO");
    w.scene->MultiCharacterScene = true;
    DepthSortRule* rule = AddSortRule(w.engine, *w.scene, "RULE_COCINA");
    rule->LookAhead = lookAhead;
    AddItem(w.engine, *rule, "ALACENA");
    AddItem(w.engine, *rule, "COCINA");
    w.Ready("HERO");
    InitSortCharacters(w.engine, *w.scene);
  }
  std::vector<rt::Placement> Kids() {
    const std::string walker = test::WalkerSymbol(player, Art::Single);
    const std::string high =
        test::PropSymbol(player, "Alacena", {-20, -20, 40, 20}, {{-20, -20, 40, 4}});
    const std::string low =
        test::PropSymbol(player, "Cocina", {-20, -20, 40, 20}, {{-20, -4, 40, 4}});
    return {At(Kid("mcHero", walker), 100, 30), At(Kid("mcCocina", low), 100, 40),
            At(Kid("mcAlacena", high), 40, 40)};
  }

  rt::Player player;
  WalkWorld w;
  SceneItem *cupboard, *stove, *hero;
};

TEST(DepthSort, TheMainRulesLookAheadPutsACharacterBehindALaterItemItStandsBehind) {
  for (bool lookAhead : {false, true}) {
    SCOPED_TRACE(lookAhead ? "look-ahead" : "no look-ahead");
    Kitchen k(lookAhead);
    ProcessVisibility(k.w.engine);
    const int top = k.w.scene->Movie->NumChildren() - 1;
    if (lookAhead) {
      EXPECT_EQ(Depth(k.cupboard), top);
      EXPECT_EQ(Depth(k.stove), top - 1);
      EXPECT_EQ(Depth(k.hero), top - 2);
    } else {
      EXPECT_EQ(Depth(k.hero), top);
      EXPECT_EQ(Depth(k.cupboard), top - 1);
      EXPECT_EQ(Depth(k.stove), top - 2);
    }
  }
}

// A prop with two front blocks whose bottom-right corners give the front line, and a hero
// clear of both blocks.
struct Stair {
  explicit Stair(std::vector<rt::Rect> fronts) : w(player, Kids(std::move(fronts))) {
    stair = w.Item(w.scene, "mcEscalera", "ESCALERA");
    hero = w.Item(w.scene, "mcHero", "HERO");
    w.Ready("HERO");
  }
  std::vector<rt::Placement> Kids(std::vector<rt::Rect> fronts) {
    const std::string walker = test::WalkerSymbol(player, Art::Single);
    const std::string prop =
        test::PropSymbol(player, "Escalera", {-30, -20, 60, 20}, std::move(fronts));
    return {At(Kid("mcEscalera", prop), 70, 40), At(Kid("mcHero", walker), 65, 38)};
  }
  bool InFront(double y) {
    hero->mc->Y = y;
    rt::Node* block = hero->mc->ChildByName("mcBlock");
    return CharacterInFront(w.engine, *stair, block, block->GetBounds(w.scene->Movie));
  }

  rt::Player player;
  WalkWorld w;
  SceneItem *stair, *hero;
};

TEST(FrontTest, TwoFrontBlocksGiveALineThatTheCharactersOriginIsTestedAgainst) {
  // Corners (50, 34) and (100, 40): y = 0.12 x + 28, so 35.8 at the hero's x of 65.
  Stair s({{-30, -10, 10, 4}, {10, -4, 20, 4}});
  EXPECT_TRUE(s.stair->HasFrontLine);
  EXPECT_NEAR(s.stair->Front_m, 0.12, 1e-9);
  EXPECT_NEAR(s.stair->Front_b, 28, 1e-9);
  EXPECT_TRUE(s.InFront(38));
  EXPECT_FALSE(s.InFront(35));
  s.stair->UseComplexFrontLine = false;
  EXPECT_FALSE(s.InFront(38));
  s.stair->UseComplexFrontLine = true;
  EXPECT_TRUE(s.InFront(45));  // below the graph's bottom
  rt::Node* block = s.hero->mc->ChildByName("mcBlock");
  s.hero->mc->Y = 38;
  EXPECT_FALSE(
      CharacterInFront(s.w.engine, *s.stair, block, block->GetBounds(s.w.scene->Movie), true));
}

TEST(FrontTest, FrontBlocksSharingOneRightEdgeGiveNoLineAndNoNaN) {
  Stair s({{-30, -10, 10, 4}, {-30, -4, 10, 4}});
  EXPECT_FALSE(s.stair->HasFrontLine);
  EXPECT_TRUE(std::isfinite(s.stair->Front_m));
  EXPECT_TRUE(std::isfinite(s.stair->Front_b));
  for (double y : {30.0, 35.0, 38.0, 39.9}) EXPECT_FALSE(s.InFront(y)) << y;
  EXPECT_TRUE(s.InFront(41));  // below the graph's bottom still counts
}

TEST(FrontTest, OneFrontBlockCountsABlockBottomExactlyOnItsTopAsInFront) {
  Table t;
  ASSERT_EQ(t.mesa->nFrontBlocks, 1);
  ASSERT_EQ(t.mesa->Front_yMin, 36);
  rt::Node* block = t.hero->mc->ChildByName("mcBlock");
  rt::Rect r{65, 16, 10, 20};  // bottom 36
  EXPECT_TRUE(CharacterInFront(t.w.engine, *t.mesa, block, r));
  r.Height = 19.9;
  EXPECT_FALSE(CharacterInFront(t.w.engine, *t.mesa, block, r));
}

TEST(FrontTest, AnItemBorrowsAnothersTestAndAChainBackOnItselfGivesFalse) {
  Table t;
  rt::Node* block = t.hero->mc->ChildByName("mcBlock");
  SceneItem* borrower = t.w.terrain;  // any item without front blocks of its own
  borrower->ItemTable = "MESA";
  borrower->ItemTableObject = t.mesa;
  EXPECT_TRUE(CharacterInFront(t.w.engine, *borrower, block, rt::Rect{65, 25, 10, 20}));
  EXPECT_FALSE(CharacterInFront(t.w.engine, *borrower, block, rt::Rect{65, 5, 10, 20}));
  t.mesa->ItemTable = "TERRENO";
  t.mesa->ItemTableObject = borrower;
  EXPECT_FALSE(CharacterInFront(t.w.engine, *borrower, block, rt::Rect{65, 25, 10, 20}));
}

// Four pictures in a rule: A touches B, B touches C, D stands apart.
struct Chain {
  Chain() : w(player, Kids()) {
    for (const char* id : {"A", "B", "C", "D"})
      items.push_back(w.Item(w.scene, std::string("mc") + id, id));
    rule = AddSortRule(w.engine, *w.scene, "RULE_CUADROS");
    for (const char* id : {"A", "B", "C", "D"}) AddItem(w.engine, *rule, id);
    w.Ready();
  }
  std::vector<rt::Placement> Kids() {
    const std::string pic = test::PropSymbol(player, "Cuadro", {0, 0, 12, 10});
    return {At(Kid("mcA", pic), 0, 0), At(Kid("mcB", pic), 10, 0), At(Kid("mcC", pic), 20, 0),
            At(Kid("mcD", pic), 100, 0)};
  }

  rt::Player player;
  WalkWorld w;
  std::vector<SceneItem*> items;
  DepthSortRule* rule;
};

TEST(SortRule, ASortTypeSpreadsAlongTouchingGraphsOnlyToUndecidedItems) {
  Chain c;
  c.items[0]->SortType = "FRONT";
  PropagateSortType(*c.rule, *c.items[0]);
  EXPECT_EQ(c.items[1]->SortType, "FRONT");
  EXPECT_EQ(c.items[2]->SortType, "FRONT");
  EXPECT_EQ(c.items[3]->SortType, "AUTO");
  c.items[2]->SortType = "BACK";
  c.items[1]->SortType = "AUTO";
  PropagateSortType(*c.rule, *c.items[0]);
  EXPECT_EQ(c.items[1]->SortType, "FRONT");
  EXPECT_EQ(c.items[2]->SortType, "BACK");  // decided already
}

TEST(SortRule, AnUndecidedSourceSpreadsNothingAndEndsAmongTouchingUndecidedItems) {
  Chain c;
  PropagateSortType(*c.rule, *c.items[1]);  // all AUTO, B touching A and C: it must end
  for (SceneItem* item : c.items) EXPECT_EQ(item->SortType, "AUTO");
}

TEST(DepthSort, ItemsBySortTypeListTopmostFirstAndHasFrameLabelIsExact) {
  Table t;
  t.Stand(70, kBehindY);
  std::vector<SceneItem*> back = ItemsBySortType(t.w.engine, "BACK");
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0], t.mesa);
  EXPECT_TRUE(ItemsBySortType(t.w.engine, "FRONT").empty());
  EXPECT_TRUE(HasFrameLabel(t.hero->mc, "Walk_Front"));
  EXPECT_FALSE(HasFrameLabel(t.hero->mc, "Walk_front"));
  EXPECT_FALSE(HasFrameLabel(nullptr, "Walk_Front"));
}

}  // namespace
}  // namespace eng
