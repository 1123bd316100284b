// Proximity scaling: a character's clip scaled by its y between the room's two depth lines,
// from the line nearest its start side, kept or clamped beyond the far line, mirrored clips
// kept mirrored; lines at one height leave it alone; mirror clips instead of the lines.
#include "scene/proximity.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/scene/walk_fixture.h"

namespace eng {
namespace {

using test::Art;
using test::At;
using test::Kid;
using test::WalkWorld;

// A room whose front line lies at y = front and its bottom line at y = bottom, scaling by
// 60 percent, with the hero authored at y = startY (and authored scales sx, sy).
struct Lines {
  Lines(double front, double bottom, double startY, double sx = 1, double sy = 1)
      : w(player, Kids(front, bottom, startY, sx, sy)) {
    hero = w.Item(w.scene, "mcHero", "HERO");
    w.Ready("HERO");
    w.scene->ProximityPercent = 60;
    clip = hero->mc;
  }
  std::vector<rt::Placement> Kids(double front, double bottom, double startY, double sx,
                                  double sy) {
    test::Shaped(player, "Line", {test::Box(0, 0, 140, 1)});
    rt::Placement walker = At(Kid("mcHero", test::WalkerSymbol(player, Art::Single)), 70, startY);
    walker.ScaleX = sx;
    walker.ScaleY = sy;
    return {At(Kid("mcProximityLineFront", "Line"), 0, front),
            At(Kid("mcProximityLineBottom", "Line"), 0, bottom), walker};
  }
  // The hero at y, scaled; the factor of its vertical scale.
  double ScaleAt(double y, bool clamp = false) {
    clip->Y = y;
    ProcessProximity(w.engine, clip, clamp);
    return clip->ScaleY;
  }

  rt::Player player;
  WalkWorld w;
  SceneItem* hero;
  rt::Node* clip;
};

TEST(Proximity, AFrontStarterShrinksTowardsTheBackAndStaysOrClampsBeyondIt) {
  Lines l(400, 200, 450);
  EXPECT_DOUBLE_EQ(l.ScaleAt(300), 0.7);
  EXPECT_DOUBLE_EQ(l.clip->ScaleX, 0.7);
  EXPECT_DOUBLE_EQ(l.ScaleAt(150), 0.7);  // beyond the far line: unchanged
  EXPECT_DOUBLE_EQ(l.ScaleAt(150, true), 0.4);
  EXPECT_DOUBLE_EQ(l.ScaleAt(200), 0.4);
  EXPECT_DOUBLE_EQ(l.ScaleAt(400), 1);
  EXPECT_DOUBLE_EQ(l.ScaleAt(480), 1);
}

TEST(Proximity, ABackStarterGrowsTowardsTheFront) {
  Lines l(400, 200, 250);
  EXPECT_DOUBLE_EQ(l.ScaleAt(300), 1.3);
  EXPECT_DOUBLE_EQ(l.ScaleAt(200), 1);
  EXPECT_DOUBLE_EQ(l.ScaleAt(120), 1);
  EXPECT_DOUBLE_EQ(l.ScaleAt(400), 1.6);
  EXPECT_DOUBLE_EQ(l.ScaleAt(300), 1.3);
  EXPECT_DOUBLE_EQ(l.ScaleAt(450), 1.3);  // beyond the front line: unchanged
  EXPECT_DOUBLE_EQ(l.ScaleAt(450, true), 1.6);
}

TEST(Proximity, TheAuthoredScaleIsTheReferenceAndAMirroredCharacterStaysMirrored) {
  Lines l(400, 200, 450, -2, 3);
  l.clip->ScaleX = -2;
  EXPECT_DOUBLE_EQ(l.ScaleAt(300), 2.1);
  EXPECT_DOUBLE_EQ(l.clip->ScaleX, -1.4);
  l.clip->ScaleX = 5;  // turned round since
  l.ScaleAt(300);
  EXPECT_DOUBLE_EQ(l.clip->ScaleX, 1.4);
}

TEST(Proximity, LinesAtOneHeightLeaveTheScaleAlone) {
  for (double startY : {250.0, 300.0, 450.0}) {
    SCOPED_TRACE(startY);
    Lines l(300, 300, startY);
    l.clip->ScaleX = -1.2;
    l.clip->ScaleY = 1.2;
    for (double y : {100.0, 300.0, 500.0})
      for (bool clamp : {false, true}) {
        EXPECT_DOUBLE_EQ(l.ScaleAt(y, clamp), 1.2);
        EXPECT_DOUBLE_EQ(l.clip->ScaleX, -1.2);
        EXPECT_TRUE(std::isfinite(l.clip->ScaleX));
      }
  }
}

TEST(Proximity, NothingChangesWhileScalingIsOffForTheEngineOrTheCharacter) {
  Lines l(400, 200, 450);
  l.w.engine.CheckProximity = false;
  EXPECT_DOUBLE_EQ(l.ScaleAt(300), 1);
  l.w.engine.CheckProximity = true;
  l.hero->MovieCharacter->ProcessProximity = false;
  EXPECT_DOUBLE_EQ(l.ScaleAt(300), 1);
  l.hero->MovieCharacter->ProcessProximity = true;
  EXPECT_DOUBLE_EQ(l.ScaleAt(300), 0.7);
}

TEST(Proximity, WithoutAClipTheCurrentCharacterIsScaled) {
  Lines l(400, 200, 450);
  l.clip->Y = 300;
  ProcessProximity(l.w.engine);
  EXPECT_DOUBLE_EQ(l.clip->ScaleY, 0.7);
}

TEST(Proximity, ARoomWithoutLinesLeavesTheClipAlone) {
  rt::Player player;
  WalkWorld w(player, {At(Kid("mcHero", test::WalkerSymbol(player, Art::Single)), 70, 30)});
  SceneItem* hero = w.Item(w.scene, "mcHero", "HERO");
  w.Ready("HERO");
  hero->mc->Y = 5;
  ProcessProximity(w.engine, hero->mc, true);
  EXPECT_DOUBLE_EQ(hero->mc->ScaleY, 1);
}

// Mirror clips on the item: a ladder of scales the engine interpolates between, front
// first; the room's lines play no part then.
TEST(Proximity, MirrorClipsAreInterpolatedAndWinOverTheLines) {
  rt::Player player;
  test::Shaped(player, "Line", {test::Box(0, 0, 140, 1)});
  test::Shaped(player, "Mirror", {test::Box(0, 0, 4, 4)});
  rt::Placement near = At(Kid("mcProximityCerca", "Mirror"), 0, 400);
  near.ScaleX = near.ScaleY = 1;
  rt::Placement mid = At(Kid("mcProximityMedio", "Mirror"), 0, 300);
  mid.ScaleX = mid.ScaleY = 0.8;
  rt::Placement far = At(Kid("mcProximityLejos", "Mirror"), 0, 200);
  far.ScaleX = far.ScaleY = 0.4;
  WalkWorld w(player, {At(Kid("mcProximityLineFront", "Line"), 0, 400),
                       At(Kid("mcProximityLineBottom", "Line"), 0, 200), near, mid, far,
                       At(Kid("mcHero", test::WalkerSymbol(player, Art::Single)), 70, 450)});
  SceneItem* hero = w.Item(w.scene, "mcHero", "HERO");
  w.Ready("HERO");
  SetProximityMovies(w.engine, *hero, "mcProximityCerca;mcProximityMedio;mcProximityLejos");
  ASSERT_TRUE(hero->HasProximityMovies);
  ASSERT_EQ(hero->nProximityMovies, 3);
  EXPECT_FALSE(w.scene->Movie->ChildByName("mcProximityMedio")->Visible);
  rt::Node* clip = hero->mc;
  auto at = [&](double y) {
    clip->Y = y;
    ProcessProximity(w.engine, clip);
    return clip->ScaleY;
  };
  EXPECT_DOUBLE_EQ(at(450), 1);
  EXPECT_DOUBLE_EQ(at(350), 0.9);
  EXPECT_DOUBLE_EQ(at(250), 0.6);
  EXPECT_DOUBLE_EQ(at(100), 0.4);
  clip->ScaleX = -1;
  at(250);
  EXPECT_DOUBLE_EQ(clip->ScaleX, -0.6);
}

TEST(Proximity, AMissingOrMisnamedMirrorStopsTheEngine) {
  for (const char* names : {"mcProximityNada", "mcOtro"}) {
    SCOPED_TRACE(names);
    rt::Player player;
    test::Shaped(player, "Mirror", {test::Box(0, 0, 4, 4)});
    WalkWorld w(player, {Kid("mcOtro", "Mirror"),
                         At(Kid("mcHero", test::WalkerSymbol(player, Art::Single)), 70, 30)});
    SceneItem* hero = w.Item(w.scene, "mcHero", "HERO");
    SetProximityMovies(w.engine, *hero, names);
    EXPECT_TRUE(w.engine.GameOver);
    EXPECT_FALSE(hero->HasProximityMovies);
    EXPECT_TRUE(
        std::string(names) == "mcOtro"
            ? w.Logged("FATAL ERROR: ITEM: HERO...SCENE: mcCuartoPaseo... Espejo:mcOtro...  "
                       "Los movies espejos para proximidad deben empezar con 'mcProximity'")
            : w.Logged("FATAL ERROR!!!!!!!.....El Movie Proximity:mcProximityNada del item: HERO"));
  }
}

}  // namespace
}  // namespace eng
