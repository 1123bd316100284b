// A tap on an object's inventory box as the player's finger gives it: the press and the
// release at the middle of the box reach the game with the next frame's input, before its
// pass, so a test can tap on an exact frame of a countdown or an arrival.
#pragma once

#include <gtest/gtest.h>

#include "engine/engine.h"
#include "engine/registry.h"
#include "scene/scene_item.h"
#include "tests/app/app_fixture.h"
#include "ui/inventario.h"

namespace rooms::test {

inline void TapBox(app::test::AppRun& run, eng::Engine& e, const char* id) {
  eng::SceneItem* object = eng::FindItem(e, id);
  ASSERT_NE(object, nullptr) << id;
  const int box = e.Inventory->FindBox(*object);
  ASSERT_GE(box, 0) << id << " is in no box";
  const rt::Rect b = e.Inventory->Boxes[static_cast<size_t>(box)].Fondo->GetBounds(nullptr);
  const double x = b.X + b.Width / 2, y = b.Y + b.Height / 2;
  run.player.PostPointerDown(x, y);
  run.player.PostPointerUp(x, y);
}

}  // namespace rooms::test
