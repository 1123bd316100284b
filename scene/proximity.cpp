/*
 * Sizes a character's clip from its Y every time ProcessProximity runs. The scale comes from one
 * of two sources: the item's own mirror clips, interpolated by ScaleByMirrors, or else the room's
 * two depth lines, turned into a factor by LineFactor. SetProximityMovies has to register the
 * mirrors beforehand, and it raises HasProximityMovies only once the whole name list has been
 * accepted. Both routes finish through WithFacing, so resizing never turns the character round.
 */
#include "scene/proximity.h"

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"

namespace eng {
namespace {

// The horizontal scale keeps the clip's facing: positive only while it is positive.
double WithFacing(double magnitude, const rt::Node& clip) {
  // The sign of the magnitude is dropped, so a mirror clip or an original scale stored as negative
  // cannot flip the character.
  return clip.ScaleX > 0 ? std::abs(magnitude) : -std::abs(magnitude);
}

// The factor between the room's depth lines, or nothing when the clip stays as it is.
std::optional<double> LineFactor(const GameScene& scene, const SceneItem& item, double y,
                                 bool clampOutside) {
  const double front = scene.ProximityLineFront->Y, bottom = scene.ProximityLineBottom->Y;
  // Two lines at one height give no band to scale across.
  if (front == bottom) return std::nullopt;
  // With front 400, bottom 200 and 50 percent, y 300 lies halfway: a clip authored at the front
  // gets 1 - 50 * 100 / 200 / 100 = 0.75, one authored at the back gets 1.25.
  const double p = scene.ProximityPercent, band = front - bottom;
  // The starting height picks the branch, not the current one, so the reference size does not
  // change while the character walks. A start exactly on the front line counts as authored at the
  // back.
  if (item.StartY.value_or(y) > front) {
    // Authored at the front: full size there, smaller towards the back.
    if (y >= front) return 1.0;
    if (y >= bottom) return 1 - p * (front - y) / band / 100;
    // Equals the value the line above gives at y == bottom, so the size does not jump on crossing
    // the line.
    if (clampOutside) return 1 - p / 100;
    return std::nullopt;
  }
  // Authored at the back: full size there, larger towards the front.
  if (y <= bottom) return 1.0;
  if (y <= front) return 1 + p * (y - bottom) / band / 100;
  if (clampOutside) return 1 + p / 100;
  return std::nullopt;
}

// Needs a non-empty list, front first. The mirrors' scales are used as they are, not multiplied by
// the clip's original scale, and beyond either end the nearest mirror's scale holds.
void ScaleByMirrors(const SceneItem& item, rt::Node& clip) {
  const std::vector<rt::Node*>& m = item.ProximityMovies;
  const double y = clip.Y;
  double sx = 0, sy = 0;
  if (y >= m.front()->Y) {
    sx = m.front()->ScaleX;
    sy = m.front()->ScaleY;
  } else if (y <= m.back()->Y) {
    sx = m.back()->ScaleX;
    sy = m.back()->ScaleY;
  } else {
    // Here y lies strictly between the first and last mirror, so some neighbouring pair must
    // enclose it and the zeros above get replaced.
    for (size_t k = 0; k + 1 < m.size(); ++k) {
      const rt::Node& near = *m[k];
      const rt::Node& far = *m[k + 1];
      if (!(near.Y >= y && y >= far.Y)) continue;
      const double gap = near.Y - far.Y;
      // Mirrors at Y 400 with scale 1.0 and Y 300 with scale 0.6 give t = 0.5 and scale 0.8 at y
      // 350. Two mirrors at one height would divide by zero, so the nearer one's scale is taken.
      const double t = gap != 0 ? (near.Y - y) / gap : 0;
      sx = near.ScaleX - t * (near.ScaleX - far.ScaleX);
      sy = near.ScaleY - t * (near.ScaleY - far.ScaleY);
      break;
    }
  }
  clip.ScaleX = WithFacing(sx, clip);
  clip.ScaleY = sy;
}

}  // namespace

void ProcessProximity(Engine& e, rt::Node* clip, bool clampOutside) {
  if (!e.CheckProximity) return;
  GameScene* scene = nullptr;
  if (!clip) {
    if (!e.curScene || !e.curScene->Personaje) return;
    clip = e.curScene->Personaje;
    scene = e.curScene;
  } else if (rt::Node* room = clip->Parent()) {
    scene = room->GetProp("Scene").As<GameScene>();
  }
  // The "Parent" property is the link to the item that NewSceneItem stores; it is unrelated to
  // Parent(), which gives the containing clip.
  auto* item = clip->GetProp("Parent").As<SceneItem>();
  if (!item || !item->MovieCharacter || !item->MovieCharacter->ProcessProximity) return;

  // Mirrors win over depth lines and need no scene; `clampOutside` has no effect on this route.
  if (item->HasProximityMovies && !item->ProximityMovies.empty()) {
    ScaleByMirrors(*item, *clip);
    return;
  }
  if (!scene || !scene->HasProximityLines || !scene->ProximityLineFront ||
      !scene->ProximityLineBottom)
    return;
  // The factor is applied to the scales recorded when the item was built, not to the current ones,
  // so repeated calls do not compound.
  const rt::Value ox = clip->GetProp("OriginalScaleX"), oy = clip->GetProp("OriginalScaleY");
  if (!ox.IsNumber() || !oy.IsNumber()) return;
  const std::optional<double> k = LineFactor(*scene, *item, clip->Y, clampOutside);
  if (!k) return;
  clip->ScaleY = oy.AsNumber() * *k;
  clip->ScaleX = WithFacing(ox.AsNumber() * *k, *clip);
}

void SetProximityMovies(Engine& e, SceneItem& item, std::string_view names) {
  rt::Node* room = item.mc ? item.mc->Parent() : nullptr;
  size_t start = 0;
  for (;;) {
    const size_t at = names.find(';', start);
    // For "mcProximity1;mcProximity2" the first find gives 12, the name is the first 12 characters
    // and the next search starts at 13. A trailing ";" yields one more, empty name, which is
    // looked up like the rest.
    const std::string name(names.substr(start, at == std::string_view::npos ? at : at - start));
    rt::Node* mirror = room ? room->ChildByName(name) : nullptr;
    if (!mirror) {
      Log(e, "FATAL ERROR!!!!!!!.....El Movie Proximity:" + name + " del item: " + item.ID);
      StopEngine(e);
      return;
    }
    if (!mirror->Name.starts_with("mcProximity")) {
      Log(e, "FATAL ERROR: ITEM: " + item.ID + "...SCENE: " + room->Name +
                 "... Espejo:" + mirror->Name +
                 "...  Los movies espejos para proximidad deben empezar con 'mcProximity'");
      StopEngine(e);
      return;
    }
    if (rt::Clip* c = mirror->AsClip()) c->GotoAndStop(1);
    mirror->Visible = false;
    if (rt::Clip* head =
            mirror->ChildByName("mcCabeza") ? mirror->ChildByName("mcCabeza")->AsClip() : nullptr)
      head->GotoAndStop(1);
    item.ProximityMovies.push_back(mirror);
    ++item.nProximityMovies;
    if (at == std::string_view::npos) break;
    start = at + 1;
  }
  item.HasProximityMovies = true;
}

}  // namespace eng
