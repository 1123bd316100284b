// The rules of what the player sees and taps, over a tiny room beside the inventory bar: a
// well-made object passes every rule, and each object that breaks one gets that rule's
// finding and no other.
#include "tools/check/player_view.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "tests/tools/findings.h"
#include "tests/ui/inventory_fixture.h"

namespace check {
namespace {

using eng::test::At;
using eng::test::Box;
using eng::test::Kid;
using eng::test::Shaped;
using test::About;
using test::Listed;

struct Broken {
  const char* Rule;
  const char* ID;  // the object's ID, or the marker's path in its room
  const char* Problem;
};

const Broken kBroken[] = {
    {"an exit over a box of the bar", "FLECHA_BAJO", "over mcBox1"},
    {"a thin touch area", "PLANCHA", "less than a fingertip's 40 x 40"},
    {"a touch area with a hole between the legs", "BANCO", "a shape with a hole"},
    {"a tappable object without a touch area", "SIN_TOQUE", "has no touch area mcGraphTouch"},
    {"art outside the touch area", "DESBORDA", "outside its touch area"},
    {"a carryable object without a drop area", "LLAVE", "has no drop area mcDrag"},
    {"a guide drawn where the player sees it", "mcGuiaRosa", "is a marker, drawn"},
};

// Each object: its art, and a touch area as given; all but one are tapped.
void AddArt(rt::Player& p) {
  Shaped(p, "Arte", {Box(-20, -40, 40, 40)});
  Shaped(p, "ArteAncha", {Box(-30, -40, 60, 40)});
  Shaped(p, "ArteFina", {Box(-20, -8, 40, 8)});
  Shaped(p, "Toque", {Box(-22, -42, 44, 44, 0)});
  Shaped(p, "ToqueFino", {Box(-22, -10, 44, 10, 0)});
  // The bench's touch area drawn as its seat and two legs: a gap between them.
  Shaped(p, "ToqueBanco",
         {Box(-22, -44, 44, 8, 0), Box(-22, -36, 8, 36, 0), Box(14, -36, 8, 36, 0)});
  Shaped(p, "Suelta", {Box(-20, -40, 40, 40, 0)});
  rt::Shape dot = rt::MakeEllipse(0, 0, 6, 3);
  dot.Fill = {true, 0xff00ff, 0.5};
  Shaped(p, "Rosa", {dot});
  for (auto [cls, art, touch] : {std::tuple{"Bien", "Arte", "Toque"},
                                 {"Bajo", "Arte", "Toque"},
                                 {"Plancha", "ArteFina", "ToqueFino"},
                                 {"Banco", "Arte", "ToqueBanco"},
                                 {"Desborda", "ArteAncha", "Toque"}})
    Shaped(p, cls, {}, {Kid("mcGraph", art), Kid("mcGraphTouch", touch)});
  Shaped(p, "SinToque", {}, {Kid("mcGraph", "Toque")});
  // Carried: "Escenary" and "Inventory"; the key has no drop area, the coin one.
  Shaped(p, "Llave", {}, {Kid("mcGraph", "Arte"), Kid("mcGraphTouch", "Toque")}, 2,
         {{"Escenary", 1}, {"Inventory", 2}});
  Shaped(p, "Moneda", {},
         {Kid("mcGraph", "Arte"), Kid("mcGraphTouch", "Toque"), Kid("mcDrag", "Suelta")}, 2,
         {{"Escenary", 1}, {"Inventory", 2}});
}

TEST(PlayerView, EachObjectThatBreaksARuleGetsItsFindingAndAWellMadeOneNone) {
  eng::test::InvGame g({}, [](eng::Engine& e, eng::GameScene&) {
    for (auto [clip, id] : {std::pair{"mcBien", "BIEN"},
                            {"mcFlechaBajo", "FLECHA_BAJO"},
                            {"mcPlancha", "PLANCHA"},
                            {"mcBanco", "BANCO"},
                            {"mcSinToque", "SIN_TOQUE"},
                            {"mcDesborda", "DESBORDA"},
                            {"mcLlave", "LLAVE"},
                            {"mcMoneda", "MONEDA"}}) {
      eng::SceneItem* item = AddItem(e, clip, id, "W");
      eng::test::DeclareFlow(e, item, "MOUSE", {eng::test::TaskSpec("TOMA")});
    }
  });
  AddArt(g.player);
  const std::vector<rt::Placement> kids = {
      At(Kid("mcBien", "Bien"), 100, 200),         At(Kid("mcFlechaBajo", "Bajo"), 22, 420),
      At(Kid("mcPlancha", "Plancha"), 200, 200),   At(Kid("mcBanco", "Banco"), 300, 200),
      At(Kid("mcSinToque", "SinToque"), 400, 200), At(Kid("mcDesborda", "Desborda"), 500, 200),
      At(Kid("mcLlave", "Llave"), 600, 200),       At(Kid("mcMoneda", "Moneda"), 700, 200),
      At(Kid("mcGuiaRosa", "Rosa"), 150, 300),     At(Kid("mcGuiaOculta", "mcGuia_203"), 250, 300)};
  // The guide hidden the way the game hides its guides.
  Shaped(g.player, "mcGuia_203", {rt::MakeEllipse(0, 0, 6, 6)});
  for (const rt::Placement& k : kids) {
    auto clip = g.player.CreateClip(k.Symbol, k.Name);
    clip->X = k.X;
    clip->Y = k.Y;
    g.room->AddChild(clip);
  }
  g.room->ChildByName("mcGuiaOculta")->Visible = false;
  ASSERT_TRUE(g.Load());

  const std::vector<RoomFinding> findings = CheckPlayerView(g.e);
  for (const Broken& b : kBroken) {
    SCOPED_TRACE(b.Rule);
    const std::vector<RoomFinding> about = About(findings, b.ID, b.Problem);
    ASSERT_EQ(about.size(), 1u) << Listed(findings);
    EXPECT_EQ(about[0].Room, eng::test::kInvRoom);
  }
  EXPECT_EQ(findings.size(), std::size(kBroken)) << Listed(findings);
}

// The interface's own buttons over a tiny room: the settings button on the screen's button,
// the room's life bar and the border of its framed panel, the skip button on a box of the
// bar and on the dialogue window; a settings button inside a panel covers no border.
TEST(PlayerView, TheInterfacesButtonsLeaveTheBarTheScreensAndTheRoomsPartsClear) {
  eng::test::InvGame g({});
  Shaped(g.player, "Boton", {Box(0, 0, 32, 32)}, {});
  Shaped(g.player, "Ventana", {Box(0, 0, 600, 146)});
  Shaped(g.player, "BotonVolver", {Box(0, 0, 40, 30)});
  Shaped(g.player, "Pantalla", {}, {At(Kid("btnVolver", "BotonVolver"), 740, 20)});
  Shaped(g.player, "Barra", {Box(0, 0, 104, 20)});
  rt::Node* root = g.w.root;
  for (auto [name, symbol, x, y] : {std::tuple{"mcSetupGame", "Boton", 760.0, 8.0},
                                    {"mcSkipIntroText", "Boton", 620.0, 440.0},
                                    {"mcDialogWindow", "Ventana", 100.0, 330.0},
                                    {"mcPerdiste", "Pantalla", 0.0, 0.0}}) {
    if (rt::Node* old = root->ChildByName(name)) root->RemoveChild(old);
    auto clip = g.player.CreateClip(symbol, name);
    clip->X = x;
    clip->Y = y;
    root->AddChild(clip);
  }
  auto bar = g.player.CreateClip("Barra", "mcLifeBarPrueba");
  bar->X = 680;
  bar->Y = 20;
  g.room->AddChild(bar);
  // A framed panel whose corner the settings button covers, and one around it.
  g.room->Draw().LineStyle(2, 0x806040);
  g.room->Draw().DrawRoundRect(20, 20, 760, 300, 16);
  g.room->Draw().DrawRect(700, 0, 100, 100);
  ASSERT_TRUE(g.Load());

  std::vector<std::string> found;
  for (const RoomFinding& f : CheckPlayerView(g.e))
    if (f.Label == "mcSetupGame" || f.Label == "mcSkipIntroText")
      found.push_back(f.Label + " " + f.Problem.substr(f.Problem.find("over ")));
  std::sort(found.begin(), found.end());
  const std::vector<std::string> expected = {
      "mcSetupGame over its panel's frame (20,20 760x300): the interface hides it",
      "mcSetupGame over mcLifeBarPrueba (680,20 104x20): the interface hides it",
      "mcSetupGame over mcPerdiste.btnVolver (740,20 40x30): the interface hides it",
      "mcSkipIntroText over mcBox26 (610,440 40x30): the interface hides it",
      "mcSkipIntroText over mcDialogWindow (100,330 600x146): the interface hides it"};
  EXPECT_EQ(found, expected) << Listed(CheckPlayerView(g.e));
}

TEST(PlayerView, MarkersAreKnownByClassAndByName) {
  for (const char* name : {"mcGuiaStart", "mcTarget", "mcBase", "mcDrag", "mcFront1",
                           "mcAuxPuertaLeon", "mcGraphTouch", "mcBlock"})
    EXPECT_TRUE(IsMarkerName(name)) << name;
  for (const char* name : {"mcGraph", "mcSombra", "mcFlechaAbajo", "mcWalkRange", "mcTargeta"})
    EXPECT_FALSE(IsMarkerName(name)) << name;
}

}  // namespace
}  // namespace check
