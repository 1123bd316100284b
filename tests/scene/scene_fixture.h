// Tiny rooms for the scene model's tests: symbols with real outlines built in a line each,
// a room clip registered as a scene with the game's cell size, items declared in it, and
// the design-time scan run over it.
#pragma once

#include <string>
#include <vector>

#include "engine/registry.h"
#include "scene/game_scene.h"
#include "scene/item_base.h"
#include "scene/scene_item.h"
#include "scene/walk_grid.h"
#include "tests/engine/engine_fixture.h"

namespace eng::test {

inline rt::Shape Box(double x, double y, double w, double h, double alpha = 1) {
  rt::Shape s = rt::MakeRect(x, y, w, h);
  s.Fill = {true, 0x808080, alpha};
  return s;
}

inline rt::Shape Poly(std::vector<rt::Point> points, double alpha = 1) {
  rt::Shape s = rt::MakePolygon(std::move(points));
  s.Fill = {true, 0x808080, alpha};
  return s;
}

inline rt::Placement At(rt::Placement p, double x, double y) {
  p.X = x;
  p.Y = y;
  return p;
}

// A symbol with the given outlines (none: an empty container-like clip).
inline void Shaped(rt::Player& player, std::string cls, std::vector<rt::Shape> shapes,
                   std::vector<rt::Placement> kids = {}, int frames = 1,
                   std::vector<rt::Label> labels = {}) {
  rt::Symbol s;
  s.ClassName = std::move(cls);
  s.TotalFrames = frames;
  s.Actions.resize(frames);
  s.Children = std::move(kids);
  s.Shapes = std::move(shapes);
  s.Labels = std::move(labels);
  player.AddSymbol(std::move(s));
}

class SceneWorld : public World {
 public:
  explicit SceneWorld(rt::Player& p) : World(p) {}

  // A room clip "mc" + the camel-cased key with these children, registered as a scene with
  // 7 x 5 cells, and made the scene being declared.
  GameScene* Room(const std::string& key, std::vector<rt::Placement> kids) {
    const std::string name = "mc" + ToCamelCase(key);
    Shaped(player, "sym_" + name, {}, std::move(kids));
    auto clip = player.CreateClip("sym_" + name, name);
    root->AddChild(clip);
    GameScene* scene = AddScene(engine, key, clip.get(), "");
    if (scene) {
      scene->CellWidth = 7;
      scene->CellHeight = 5;
    }
    return scene;
  }

  SceneItem* Item(GameScene* scene, const std::string& clipName, const std::string& id,
                  const std::string& type = "W") {
    engine.curScene = scene;
    return AddItem(engine, clipName, id, type);
  }

  // The design-time fill of one scene: its grids, then each item's base to the end.
  void Scan(GameScene& scene) {
    if (!scene.Mapped) InitMap(engine, scene);
    for (int k = 1; k <= scene.nItems; ++k)
      while (!PixelScanItemStep(engine, scene, *scene.Items[k])) {
      }
    scene.Scanned = true;
  }
};

// A grid as rows of '1' (walkable) and '.' (blocked).
inline std::vector<std::string> Rows(const Grid& g) {
  std::vector<std::string> rows;
  for (int r = 0; r < g.Rows; ++r) {
    std::string row;
    for (int c = 0; c < g.Cols; ++c) row += g.Walkable(r, c) ? '1' : '.';
    rows.push_back(row);
  }
  return rows;
}

inline Grid FromRows(const std::vector<std::string>& rows) {
  Grid g;
  g.Reset(static_cast<int>(rows.size()), rows.empty() ? 0 : static_cast<int>(rows[0].size()));
  for (int r = 0; r < g.Rows; ++r)
    for (int c = 0; c < g.Cols; ++c) g.Set(r, c, rows[r][c] == '1');
  return g;
}

}  // namespace eng::test
