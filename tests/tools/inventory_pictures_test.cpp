// The rules of the inventory's pictures over a tiny room of carryable objects: an object
// whose drop area is far larger than its art shows a picture too small for its box, an
// object drawn as another one shows the same picture, and objects drawn apart pass.
#include "tools/check/inventory_pictures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/tools/findings.h"
#include "tests/ui/inventory_fixture.h"

namespace check {
namespace {

using eng::test::Kid;
using eng::test::Obj;
using eng::test::Shaped;
using test::About;
using test::Listed;

TEST(InventoryPictures, ASmallPictureAndATwinAreRefusedAndObjectsDrawnApartPass) {
  // The key and the coin share the fixture's grey square; the crate's drop area reaches far
  // past its square; the ruby is a red triangle of its own.
  eng::test::InvGame g(
      {{"LLAVE", 100, 200}, {"MONEDA", 200, 200}, {"CAJA", 400, 200, {-60, -80, 120, 100}}},
      [](eng::Engine& e, eng::GameScene&) { AddItem(e, "mcRubi", "RUBI", "W"); });
  rt::Shape ruby = rt::MakePolygon({{-10, 0}, {10, 0}, {0, -20}});
  ruby.Fill = {true, 0xc02020, 1};
  Shaped(g.player, "RubiGraph", {ruby});
  Shaped(g.player, "Rubi", {}, {Kid("mcGraph", "RubiGraph"), Kid("mcDrag", "RubiGraph")}, 2,
         {{"Escenary", 1}, {"Inventory", 2}});
  auto clip = g.player.CreateClip("Rubi", "mcRubi");
  clip->X = 300;
  clip->Y = 200;
  g.room->AddChild(clip);
  ASSERT_TRUE(g.Load());

  const std::vector<RoomFinding> findings = CheckInventoryPictures(g.e);
  struct Expected {
    const char* ID;
    const char* Problem;
  };
  for (const Expected& x : {Expected{"MONEDA", "the same picture as LLAVE"},
                            Expected{"CAJA", "less than half the box"}}) {
    SCOPED_TRACE(x.ID);
    const std::vector<RoomFinding> about = About(findings, x.ID, x.Problem);
    ASSERT_EQ(about.size(), 1u) << Listed(findings);
    EXPECT_EQ(about[0].Room, eng::test::kInvRoom);
  }
  EXPECT_EQ(findings.size(), 2u) << Listed(findings);

  // The picture of a well-made object reaches across most of its box.
  const BoxPicture key = PictureInBox(g.e, *g.Item("LLAVE"));
  ASSERT_GT(key.Width, 0);
  EXPECT_GE(key.DrawnBounds().Height, kMinFillShare * key.Height);
  EXPECT_DOUBLE_EQ(DifferentShare(key, PictureInBox(g.e, *g.Item("MONEDA"))), 0);
  EXPECT_GT(DifferentShare(key, PictureInBox(g.e, *g.Item("RUBI"))), kMinDifferentShare);
}

}  // namespace
}  // namespace check
