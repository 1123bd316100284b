// The dragon room and its fight in the shipped game, from the room's test start: one loop of
// the fight frame by frame (dive, bite, sword window, return, arrow window), the healing from
// the highest standing tower, the towers' depth order, the drops after the win, and the
// state the figure's death leaves.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/actions.h"
#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/scheduler.h"
#include "scene/depth_sort.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "scene/sort_rule.h"
#include "tests/app/app_fixture.h"
#include "tests/rooms/box_taps.h"
#include "tests/rooms/walk_places.h"
#include "ui/inventario.h"

namespace rooms {
namespace {

using app::test::AppRun;

// A game started in the dragon room from its test start (the creature dead, a sword and four
// arrows held), with the trace events of every frame kept by frame number.
struct Fight {
  AppRun run;
  eng::Engine& e = run.app->Engine;
  int frame = 0;
  std::vector<std::pair<int, std::string>> events;

  bool Start() {
    if (!run.StartIn("CUARTO_DRAGON")) return false;
    e.OnTraceEvent = [this](std::string_view kind, std::string_view text) {
      events.emplace_back(frame, std::string(kind) + " " + std::string(text));
    };
    return Until([this] { return Calm(); }, 600);
  }
  bool Calm() const { return !e.curFlowFriend && !e.FriendToLunch; }
  void Frame() {
    ++frame;
    run.Frame();
  }
  bool Until(const std::function<bool()>& done, int max) {
    for (int k = 0; k < max && !done(); ++k) Frame();
    return done();
  }
  eng::Friend* Flow(const char* holder, const char* trigger) {
    eng::SceneItem* item = eng::FindItem(e, holder);
    return item ? eng::FindFriend(*item, trigger) : nullptr;
  }
  void Run(const char* holder, const char* trigger) {
    eng::Friend* f = Flow(holder, trigger);
    ASSERT_NE(f, nullptr) << holder << " " << trigger;
    eng::StartFlow(e, f);
  }
  // The way in, as the antechamber's right arrow queues it.
  void Enter() { Run("DELAY_CUARTO_DRAGON", "DELAY_CUARTO_DRAGON_INTRO"); }
  // The frame of the first event `what` at or after `from`; -1 when none came.
  int At(const std::string& what, int from = 0) const {
    for (const auto& [f, text] : events)
      if (f >= from && text == what) return f;
    return -1;
  }
  std::string Var(const char* name) { return eng::GetDynamicVar(e, name).value_or("(none)"); }
  std::string Label(const char* path) {
    rt::Clip* clip = run.Clip(std::string("mcCuartoDragon.") + path);
    return clip ? clip->CurrentLabel() : "(no clip)";
  }
  std::string ItemLabel(const char* id) {
    eng::SceneItem* item = eng::FindItem(e, id);
    rt::Node* graph = item && item->mc ? item->mc->ChildByName("mcGraph") : nullptr;
    return graph && graph->AsClip() ? graph->AsClip()->CurrentLabel() : "(no graph)";
  }
  int Count(const char* id) {
    eng::SceneItem* item = eng::FindItem(e, id);
    return item && item->InInventory ? item->InvMultipleCount : 0;
  }
  bool Has(const char* action) const { return eng::HasAction(e, action); }
};

struct Step {
  const char* Event;
  int Frame;  // frames after the dive began
};

void PrintTo(const Step& s, std::ostream* os) {
  *os << s.Event << " at " << s.Frame;
}

// One loop of the fight with no drop, from the first dive: the 15-frame dive ends in the bite
// within reach, the bite and the hit pose open the 3-second sword window, which fires on its
// 78th test; the 25-frame return and the perch (no healing at five hearts) open the 5-second
// arrow window, which fires on its 130th test into the next dive. Each expiry queues its
// flow, which queues the next step.
TEST(DragonFight, OneLoopRunsFrameByFrameAsTheFlowsGiveIt) {
  Fight f;
  ASSERT_TRUE(f.Start());
  f.Enter();
  ASSERT_TRUE(f.Until([&] { return f.At("flow+ DELAY_ATACA_DRAGON") >= 0; }, 200));
  const int dive = f.At("flow+ DELAY_ATACA_DRAGON");
  ASSERT_TRUE(f.Until([&] { return f.At("flow+ DELAY_ATACA_DRAGON", dive + 1) >= 0; }, 400));
  const Step loop[] = {
      {"flow+ DELAY_ATACA_DRAGON", 0},         {"action+ ACERCO_DRAGON", 16},
      {"check TIMER_DRAGON_GOLPE on", 46},     {"flow- DELAY_ATACA_DRAGON", 46},
      {"check TIMER_DRAGON_GOLPE fired", 123}, {"flow+ DELAY_ATRAPA_DRAGON_GOLPE", 124},
      {"flow+ DELAY_REGRESA_DRAGON", 125},     {"action- ACERCO_DRAGON", 126},
      {"check TIMER_DRAGON on", 166},          {"flow- DELAY_REGRESA_DRAGON", 166},
      {"check TIMER_DRAGON fired", 295},       {"flow+ DELAY_ATRAPA_DRAGON", 296},
      {"flow+ DELAY_ATACA_DRAGON", 297},
  };
  int from = dive;
  for (const Step& s : loop) {
    SCOPED_TRACE(::testing::PrintToString(s));
    const int at = f.At(s.Event, from);
    EXPECT_EQ(at - dive, s.Frame);
    if (at >= 0) from = at;
  }
  // The windows count their tests from the frame they are armed on.
  EXPECT_EQ(
      f.At("check TIMER_DRAGON_GOLPE fired", dive) - f.At("check TIMER_DRAGON_GOLPE on", dive) + 1,
      78);
  EXPECT_EQ(f.At("check TIMER_DRAGON fired", dive) - f.At("check TIMER_DRAGON on", dive) + 1, 130);
  // One bite, one heart; the dragon at five hearts took no ray and no healing.
  EXPECT_EQ(f.Var("CORAZONES_ZANDRO"), "4");
  EXPECT_EQ(f.Label("mcLifeBarDragon.mcGraph"), "C4");
  EXPECT_EQ(f.Var("CORAZONES_DRAGON"), "5");
  EXPECT_EQ(f.Label("mcLifeBarZolvar.mcGraph"), "C5");
}

struct HealCase {
  const char* Name;
  const char* Hearts;                  // the dragon's on reaching the perch
  std::vector<const char*> Destroyed;  // towers already down
  const char* Ray;                     // the dragon's label of the healing, "" for none
  const char* After;
};

void PrintTo(const HealCase& c, std::ostream* os) {
  *os << c.Name;
}

class Healing : public ::testing::TestWithParam<HealCase> {};

// The return to the perch with the dragon below five hearts: plus two, at most five, from the
// highest standing tower (4, 3, 2, 1); none at five hearts or with every tower down.
TEST_P(Healing, TheHighestStandingTowerHealsTwoUpToFive) {
  const HealCase& c = GetParam();
  Fight f;
  ASSERT_TRUE(f.Start());
  eng::SetDynamicVar(f.e, "CORAZONES_DRAGON", std::string(c.Hearts));
  for (const char* tower : c.Destroyed) eng::AddAction(f.e, tower);
  eng::AddAction(f.e, "ACERCO_DRAGON");
  f.Run("DELAY_CUARTO_DRAGON", "DELAY_REGRESA_DRAGON");
  std::vector<std::string> rays;
  ASSERT_TRUE(f.Until(
      [&] {
        const std::string label = f.Label("mcDragon");
        if (label.rfind("RayoTorre", 0) == 0 && (rays.empty() || rays.back() != label))
          rays.push_back(label);
        return f.At("check TIMER_DRAGON on") >= 0;
      },
      200));
  EXPECT_EQ(rays, *c.Ray ? std::vector<std::string>{c.Ray} : std::vector<std::string>{});
  EXPECT_EQ(f.Var("CORAZONES_DRAGON"), c.After);
  if (*c.Ray) {
    EXPECT_EQ(f.Label("mcLifeBarZolvar.mcGraph"), std::string("C") + c.After);
  }
  EXPECT_EQ(f.Label("mcDragon"), "Vuela");
  EXPECT_FALSE(f.Has("ACERCO_DRAGON"));
}

INSTANTIATE_TEST_SUITE_P(
    Towers, Healing,
    ::testing::Values(
        HealCase{"FromFourCappedAtFive", "4", {}, "RayoTorre4", "5"},
        HealCase{"FromThree", "3", {}, "RayoTorre4", "5"},
        HealCase{"FromOne", "1", {}, "RayoTorre4", "3"}, HealCase{"AtFiveNone", "5", {}, "", "5"},
        HealCase{"TowerFourDownThreeHeals", "2", {"DESTRUYO_TORRE4"}, "RayoTorre3", "4"},
        HealCase{"OnlyTowerOneStands",
                 "2",
                 {"DESTRUYO_TORRE4", "DESTRUYO_TORRE3", "DESTRUYO_TORRE2"},
                 "RayoTorre1",
                 "4"},
        HealCase{"AllDownNone",
                 "2",
                 {"DESTRUYO_TORRE4", "DESTRUYO_TORRE3", "DESTRUYO_TORRE2", "DESTRUYO_TORRE1"},
                 "",
                 "2"}),
    [](const auto& info) { return std::string(info.param.Name); });

int Depth(const eng::SceneItem& item) {
  return item.mc && item.mc->Parent() ? item.mc->Parent()->ChildIndex(item.mc) : -1;
}

// The towers, the cart and the portal are drawn front to back as the rule lists them, each
// pair whichever of the two was stacked on top; towers 2 and 3 keep in front of everything,
// 4 and 1 behind.
TEST(DragonRoom, TheTowersRuleOrdersThemEitherWay) {
  Fight f;
  ASSERT_TRUE(f.Start());
  const std::vector<std::string> order = {"TORRE3",        "TORRE2", "CARRITO_DRAGON",
                                          "PORTAL_DRAGON", "TORRE4", "TORRE1"};
  eng::DepthSortRule* rule = nullptr;
  for (int k = 1; k <= f.e.curScene->nSortRules; ++k)
    if (f.e.curScene->SortRules[k]->Name == "RULE_TORRE3") rule = f.e.curScene->SortRules[k];
  ASSERT_NE(rule, nullptr);
  std::vector<std::string> ids;
  for (int k = 1; k <= rule->nItems; ++k) ids.push_back(rule->Items[k]->ID);
  EXPECT_EQ(ids, order);
  for (size_t k = 0; k + 1 < order.size(); ++k) {
    eng::SceneItem* front = eng::FindItem(f.e, order[k]);
    eng::SceneItem* back = eng::FindItem(f.e, order[k + 1]);
    ASSERT_TRUE(front && back && front->mc && back->mc);
    rt::Node* room = front->mc->Parent();
    for (eng::SceneItem* onTop : {front, back}) {
      SCOPED_TRACE(order[k] + " before " + order[k + 1] + ", " + onTop->ID + " stacked on top");
      room->SetChildIndex(onTop->mc, room->NumChildren() - 1);
      eng::ProcessSortRule(f.e, *back);
      EXPECT_GT(Depth(*front), Depth(*back));
    }
  }
  for (const char* id : {"TORRE2", "TORRE3"}) {
    EXPECT_TRUE(eng::FindItem(f.e, id)->AlwaysForward) << id;
    EXPECT_FALSE(eng::FindItem(f.e, id)->AlwaysBackward) << id;
  }
  for (const char* id : {"TORRE4", "TORRE1"}) {
    EXPECT_TRUE(eng::FindItem(f.e, id)->AlwaysBackward) << id;
    EXPECT_FALSE(eng::FindItem(f.e, id)->AlwaysForward) << id;
  }
}

// Once the dragon is dead, neither the sword nor an arrow on it, nor an arrow on any tower,
// does anything: no hit, no count below zero, no dive, no tower shot, no arrow spent, even with
// the dragon still marked within reach.
TEST(DragonFight, DropsAfterTheWinDoNothing) {
  Fight f;
  ASSERT_TRUE(f.Start());
  eng::AddAction(f.e, "DERROTO_DRAGON");
  eng::SetDynamicVar(f.e, "CORAZONES_DRAGON", std::string("0"));
  for (bool close : {true, false}) {
    if (close) {
      eng::AddAction(f.e, "ACERCO_DRAGON");
    } else {
      eng::RemoveAction(f.e, "ACERCO_DRAGON");
    }
    for (auto [holder, object] :
         {std::pair{"DRAGON_CUARTO_DRAGON", "ESPADA_DIAMANTE_027"},
          std::pair{"DRAGON_CUARTO_DRAGON", "FLECHA_038"}, std::pair{"TORRE1", "FLECHA_038"},
          std::pair{"TORRE2", "FLECHA_038"}, std::pair{"TORRE3", "FLECHA_038"},
          std::pair{"TORRE4", "FLECHA_038"}}) {
      SCOPED_TRACE(std::string(object) + " on " + holder + (close ? ", close" : ", far"));
      const size_t seen = f.events.size();
      f.Run(holder, object);
      ASSERT_TRUE(f.Until([&] { return f.Calm(); }, 100));
      f.Until([] { return false; }, 5);
      for (size_t k = seen; k < f.events.size(); ++k) {
        EXPECT_EQ(f.events[k].second.rfind("flow+ DELAY_", 0), std::string::npos)
            << f.events[k].second;
        EXPECT_EQ(f.events[k].second.rfind("inv-", 0), std::string::npos) << f.events[k].second;
      }
      EXPECT_EQ(f.Var("CORAZONES_DRAGON"), "0");
      EXPECT_EQ(f.Count("FLECHA_038"), 4);
      EXPECT_EQ(f.Var("FLECHA_TORRE"), "(none)");
    }
  }
}

// The figure's death at the last bite: the lose screen "Dragon" over the reset, which gives
// the used spare hearts back, stores the room's ambient sound, puts the dragon back at its
// resting place facing left and the figure in the antechamber with the arrows it carried in
// and five hearts, input free, the dragon's bar full and every tower standing.
TEST(DragonFight, TheDeathResetsTheFightIntoTheAntechamber) {
  Fight f;
  ASSERT_TRUE(f.Start());
  f.Enter();
  ASSERT_TRUE(f.Until([&] { return f.At("check TIMER_DRAGON_GOLPE on") >= 0; }, 200));
  // Mid-fight: two arrows spent, two towers down, the spare hearts used, one heart left.
  eng::SceneItem* arrows = eng::FindItem(f.e, "FLECHA_038");
  ASSERT_NE(arrows, nullptr);
  arrows->InvMultipleCount = 2;
  for (const char* tower : {"TORRE4", "TORRE2"}) {
    eng::AddAction(f.e, std::string("DESTRUYO_") + tower);
    f.run
        .Clip(std::string("mcCuartoDragon.mc") + (tower[5] == '4' ? "Torre4" : "Torre2") +
              ".mcGraph")
        ->GotoAndStop(std::string_view("Explota"));
  }
  f.Run("CORAZON_047", "INVENTORYCUARTOCRAFTING");
  ASSERT_TRUE(f.Until([&] { return f.Has("USO_CORAZONES"); }, 20));
  EXPECT_EQ(f.Count("CORAZON_047"), 0);
  eng::SetDynamicVar(f.e, "CORAZONES_ZANDRO", std::string("1"));
  eng::SetDynamicVar(f.e, "CORAZONES_DRAGON", std::string("2"));
  // The sword window runs out, the dragon flies back, the arrow window runs out, it bites.
  ASSERT_TRUE(f.Until([&] { return f.run.Shows("mcPerdiste"); }, 800));
  EXPECT_EQ(f.run.Clip("mcPerdiste")->CurrentLabel(), "Dragon");
  // The reset runs under the lose screen, which waits for the player.
  f.Until([] { return false; }, 5);
  EXPECT_EQ(f.e.curScene->Name, "CUARTO_PREVIO_DRAGON");
  EXPECT_EQ(f.Count("CORAZON_047"), 5);
  EXPECT_FALSE(f.Has("USO_CORAZONES"));
  EXPECT_EQ(eng::FindScene(f.e, "CUARTO_DRAGON")->AmbientalSound, "fondo_celda");
  eng::SceneItem* dragon = eng::FindItem(f.e, "DRAGON_CUARTO_DRAGON");
  rt::Node* rest = f.run.Node("mcCuartoDragon.mcGuiaInicioDragon");
  ASSERT_TRUE(dragon && dragon->mc && rest);
  EXPECT_EQ(dragon->mc->X, rest->X);
  EXPECT_EQ(dragon->mc->Y, rest->Y);
  EXPECT_FALSE(f.Has("ACERCO_DRAGON"));
  EXPECT_EQ(f.Count("FLECHA_038"), 4);
  EXPECT_EQ(f.Var("CORAZONES_ZANDRO"), "5");
  EXPECT_EQ(f.run.Clip("mcCuartoPrevioDragon.mcLifeBarPrevioDragon.mcGraph")->CurrentLabel(), "C5");
  EXPECT_FALSE(f.e.WalkBlocked);
  EXPECT_FALSE(f.e.MenuSceneBlocked);
  EXPECT_FALSE(f.e.InventoryBlocked);
  EXPECT_EQ(f.Label("mcLifeBarZolvar.mcGraph"), "C5");
  for (const char* n : {"1", "2", "3", "4"}) {
    EXPECT_FALSE(f.Has((std::string("DESTRUYO_TORRE") + n).c_str())) << n;
    EXPECT_EQ(f.Label((std::string("mcTorre") + n + ".mcGraph").c_str()), "Normal") << n;
  }
}

// The spare hearts, tapped in the fight: five more hearts, at most six.
TEST(DragonFight, TheSpareHeartsAddFiveUpToSix) {
  for (auto [before, after] : {std::pair{"5", "6"}, std::pair{"2", "6"}, std::pair{"1", "6"}}) {
    SCOPED_TRACE(std::string("from ") + before);
    Fight f;
    ASSERT_TRUE(f.Start());
    eng::SetDynamicVar(f.e, "CORAZONES_ZANDRO", std::string(before));
    f.Run("CORAZON_047", "INVENTORYCUARTOCRAFTING");
    ASSERT_TRUE(f.Until([&] { return f.Calm(); }, 50));
    EXPECT_EQ(f.Var("CORAZONES_ZANDRO"), after);
    EXPECT_EQ(f.Label("mcLifeBarDragon.mcGraph"), std::string("C") + after);
    EXPECT_TRUE(f.Has("USO_CORAZONES"));
    EXPECT_EQ(f.Count("CORAZON_047"), 0);
  }
}

// The golden egg: through the portal the protagonist comes home with it. The block's tap hid
// him (faded out, then hidden); the way home fades him in again, shown, to full alpha, as the
// current character at his start guide with the egg his, and the block no longer answers.
TEST(DragonRoom, TheEggBringsTheProtagonistHomeShownAndWithTheEgg) {
  Fight f;
  ASSERT_TRUE(f.Start());
  eng::SceneItem* korvo = eng::FindItem(f.e, "KORVO_CUARTO_PREVIO_KORVO");
  ASSERT_TRUE(korvo && korvo->mc);
  korvo->mc->Alpha = 0;
  korvo->mc->Visible = false;
  f.Run("AUX_HUEVO", "MOUSECUARTODRAGON");
  ASSERT_TRUE(f.Until([&] { return f.e.curScene->Name == "CUARTO_PREVIO_KORVO"; }, 400));
  ASSERT_TRUE(f.Until([&] { return f.Calm(); }, 100));
  f.Until([] { return false; }, 30);
  EXPECT_EQ(f.e.curScene->Personaje, korvo->mc);
  EXPECT_TRUE(korvo->mc->Visible);
  EXPECT_DOUBLE_EQ(korvo->mc->Alpha, 1.0);
  rt::Node* start = f.run.Node("mcCuartoPrevioKorvo.mcGuiaInicioKorvo");
  ASSERT_NE(start, nullptr);
  EXPECT_EQ(korvo->mc->X, start->X);
  EXPECT_EQ(korvo->mc->Y, start->Y);
  eng::SceneItem* egg = eng::FindItem(f.e, "BOLA_DORADA");
  ASSERT_NE(egg, nullptr);
  EXPECT_TRUE(egg->InInventory);
  EXPECT_EQ(egg->Owner.value_or(""), "mcKorvo");
  eng::SceneItem* block = eng::FindItem(f.e, "BLOQUE");
  ASSERT_NE(block, nullptr);
  EXPECT_TRUE(block->EventsDisabled);
}

// Home with the egg, the player may act as after any change of room: a few frames after the
// arrival the way home is over while the protagonist still fades in, and the egg dropped on
// the complete suit goes in at once; the fade still ends at full alpha.
TEST(DragonRoom, HomeWithTheEggTheBarAnswersWhileTheProtagonistFadesIn) {
  Fight f;
  ASSERT_TRUE(f.Start());
  f.Run("AUX_HUEVO", "MOUSECUARTODRAGON");
  ASSERT_TRUE(f.Until([&] { return f.e.curScene->Name == "CUARTO_PREVIO_KORVO"; }, 400));
  eng::SceneItem* suit = eng::FindItem(f.e, "TRAJE_KORVO_INV");
  ASSERT_NE(suit, nullptr);
  f.e.Inventory->AddItem(f.e, *suit);
  eng::AddAction(f.e, "COMPLETO_TRAJE_KORVO");
  ASSERT_TRUE(f.Until([&] { return !f.e.curFlowFriend; }, 3));
  rt::Node* korvo = f.e.curScene->Personaje;
  ASSERT_NE(korvo, nullptr);
  EXPECT_LT(korvo->Alpha, 0.5);
  test::TapBox(f.run, f.e, "BOLA_DORADA");
  f.Frame();
  test::TapBox(f.run, f.e, "TRAJE_KORVO_INV");
  f.Frame();
  ASSERT_TRUE(f.Until([&] { return f.Has("PUSO_BOLA_DORADA"); }, 5));
  EXPECT_FALSE(eng::FindItem(f.e, "BOLA_DORADA")->InInventory);
  ASSERT_TRUE(f.Until([&] { return korvo->Alpha == 1.0; }, 40));
  EXPECT_TRUE(korvo->Visible);
}

// The antechamber's cart rolls into the dragon room, the figure left behind. With water the
// creature dies: back in the antechamber, its arrow shown again, the creature beaten, five
// hearts on the antechamber's bar and five more spare hearts. Without water it climbs out at the
// cart, walks out of the room and its attack in the antechamber is queued, the hearts as they
// were.
TEST(DragonRoom, TheCartRideKillsTheCreatureOnlyWithWater) {
  for (bool water : {true, false}) {
    SCOPED_TRACE(water ? "water" : "no water");
    Fight f;
    ASSERT_TRUE(f.run.StartIn("CUARTO_PREVIO_DRAGON"));
    f.e.OnTraceEvent = [&f](std::string_view kind, std::string_view text) {
      f.events.emplace_back(f.frame, std::string(kind) + " " + std::string(text));
    };
    ASSERT_TRUE(f.Until([&] { return f.Calm(); }, 600));
    eng::SetDynamicVar(f.e, "CORAZONES_ZANDRO", std::string("1"));
    if (water) eng::AddAction(f.e, "CARRITO_AGUA");
    const int spare = f.Count("CORAZON_047");  // the test start's own
    f.Run("DELAY_CUARTO_DRAGON", "DELAY_CUARTO_DRAGON_CARRITO");
    ASSERT_TRUE(f.Until([&] { return f.e.curScene->Name == "CUARTO_DRAGON"; }, 20));
    EXPECT_FALSE(eng::FindItem(f.e, "SKIN_CUARTO_DRAGON")->mc->Visible);
    EXPECT_FALSE(eng::FindItem(f.e, "LIFE_BAR_DRAGON")->mc->Visible);
    if (water) {
      ASSERT_TRUE(f.Until([&] { return f.Has("DERROTO_QUORRIX"); }, 600));
      ASSERT_TRUE(f.Until([&] { return f.Calm(); }, 600));
      EXPECT_EQ(f.e.curScene->Name, "CUARTO_PREVIO_DRAGON");
      EXPECT_EQ(f.Var("CORAZONES_ZANDRO"), "5");
      EXPECT_EQ(f.run.Clip("mcCuartoPrevioDragon.mcLifeBarPrevioDragon.mcGraph")->CurrentLabel(),
                "C5");
      EXPECT_EQ(f.Count("CORAZON_047"), spare + 5);
      EXPECT_TRUE(eng::FindItem(f.e, "FLECHA_DERECHA_CUARTO_PREVIO_DRAGON")->mc->Visible);
      EXPECT_FALSE(eng::FindItem(f.e, "CARRITO_DRAGON")->mc->Visible);
      EXPECT_FALSE(eng::FindItem(f.e, "QUORRIX_CUARTO_DRAGON")->mc->Visible);
    } else {
      ASSERT_TRUE(f.Until(
          [&] { return f.At("flow+ DELAY_CUARTO_PREVIO_DRAGON_ENTRA_QUORRIX") >= 0; }, 600));
      EXPECT_FALSE(f.Has("DERROTO_QUORRIX"));
      EXPECT_EQ(f.Var("CORAZONES_ZANDRO"), "1");
      EXPECT_EQ(f.ItemLabel("CARRITO_DRAGON"), "CarritoSolo");
      eng::SceneItem* creature = eng::FindItem(f.e, "QUORRIX_CUARTO_DRAGON");
      rt::Node* out = f.run.Node("mcCuartoDragon.mcGuiaSaleQuorrix");
      ASSERT_TRUE(creature && creature->mc && out);
      EXPECT_TRUE(creature->mc->Visible);
      EXPECT_NEAR(creature->mc->X, out->X, 1);
      EXPECT_NEAR(creature->mc->Y, out->Y, 1);
      EXPECT_EQ(f.Count("CORAZON_047"), spare);
    }
  }
}

// Where the room sends walkers and places arrivals: the figure's entry, the portal's jump
// guide, the creature's place, where it climbs out of the cart and where it walks out.
TEST(DragonRoom, ItsWalkGuidesLieOnOneWalkableRegion) {
  Fight f;
  ASSERT_TRUE(f.Start());
  test::ExpectOnOneWalkableRegion(*eng::FindScene(f.e, "CUARTO_DRAGON"),
                                  {"mcGuiaStart", "mcGuiaSaltaPortal", "mcGuiaQuorrixInicio",
                                   "mcGuiaSaleCarrito", "mcGuiaSaleQuorrix"});
}

// The arrows given back read a count that a test start may have left unset: one arrow comes
// back, with a warning naming the task and the count, never none or a garbage count.
TEST(DragonFight, AnUnsetArrowStockGivesOneArrowBackWithAWarning) {
  Fight f;
  ASSERT_TRUE(f.Start());
  ASSERT_FALSE(eng::GetDynamicVar(f.e, "STOCK_FLECHAS"));
  eng::SetDynamicVar(f.e, "CORAZONES_ZANDRO", std::string("1"));
  f.run.log.clear();
  f.Run("DELAY_CUARTO_DRAGON", "DELAY_ATACA_DRAGON");
  ASSERT_TRUE(f.Until([&] { return f.e.curScene->Name == "CUARTO_PREVIO_DRAGON"; }, 300));
  EXPECT_EQ(f.Count("FLECHA_038"), 1);
  EXPECT_TRUE(f.run.Logged(
      "WARNING: the inventory task GANA_FLECHA_038 counts \"\", which is no whole number; one "
      "unit is moved"));
}

}  // namespace
}  // namespace rooms
