// The move task and the per-frame task steps. A move puts a clip at a target clip (plus
// offsets) or shifts it by a distance, at once or as a tween; a tween keeps its running
// values unrounded and lands each coordinate exactly on its target.
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/event_checks.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/task.h"
#include "flow/task_handlers.h"
#include "flow/task_tools.h"
#include "scene/depth_sort.h"
#include "scene/game_scene.h"
#include "scene/item_base.h"
#include "scene/proximity.h"
#include "scene/scene_item.h"
#include "scene/terrain_export.h"

namespace eng {
namespace {

using taskutil::Expand;

bool Reached(double delta, double current, double target) {
  return delta < 0 ? current <= target : current >= target;
}

void SetInMove(rt::Node* clip, bool on) {
  if (clip) clip->SetProp("InMove", on);
}

// The facing that an owner's ID spells; the last match wins.
void PositionFromOwnerId(Task& t, const std::string& id) {
  constexpr std::pair<std::string_view, std::string_view> kWords[] = {
      {"DERECHA", "RIGHT"}, {"IZQUIERDA", "LEFT"}, {"ARRIBA", "BACK"}, {"ABAJO", "FRONT"}};
  for (const auto& [word, facing] : kWords)
    if (id.find(word) != std::string::npos) t.Position = std::string(facing);
}

rt::Node* WithTargetChild(const Task& t, rt::Node* target) {
  if (t.Walk().UseTarget)
    if (rt::Node* point = target->ChildByName("mcTarget")) return point;
  return target;
}

void UpdateOwner(Engine& e, Task& t, rt::Node* clip) {
  SceneItem* owner = taskutil::OwnerOf(clip);
  if (!t.Tween().ProcessProximity) t.EditTween().ProcessProximity = owner && owner->IsCharacter;
  if (*t.Tween().ProcessProximity) ProcessProximity(e, clip, true);
  if (owner) UpdateGraphRect(e, *owner);
}

// The first step of a tween on one coordinate, after its delta was turned toward the
// target. A step that cannot change the value, or a coordinate already on its target,
// is done at once.
void FirstStep(double& delta, double& current, double target, double& coordinate) {
  if (delta == 0 || coordinate + delta == coordinate || coordinate == target) {
    delta = 0;
    current = target;
    coordinate = target;
    return;
  }
  current = coordinate + delta;
  coordinate = Reached(delta, current, target) ? target : current;
}

// The clip a move aims at. A path from the main timeline is looked up as written: its
// expansion is the clip's value, which names a guide nested in a character
// ("Main.Root.mcCuartoDragon.mcSkin.mcGuiaDragonMuerde") by its own name only.
rt::Node* TargetClip(Engine& e, const Task& t, const std::string& expanded) {
  const std::string& written = *t.Tween().TargetMovieName;
  if (written.starts_with("Main.Root.") && written.find('<') == std::string::npos)
    if (rt::Node* clip = FindMovie(e, written)) return clip;
  return FindMovie(e, expanded);
}

void PerformDirect(Engine& e, Task& t, rt::Node& clip) {
  if (t.FlowChange().ItemName2 == kw::TARGET) {
    SceneItem* owner = t.Flow ? t.Flow->Item : nullptr;
    if (owner && owner->mc && owner->mc->ChildByName("mcTarget") && !t.Tween().TargetMovieName)
      t.EditTween().TargetMovieName = owner->mc->Name + ".mcTarget";
    if (owner && t.Position.empty()) PositionFromOwnerId(t, owner->ID);
  }
  rt::Node* parent = clip.Parent();
  if (t.Tween().TargetMovieName) {
    std::string name = Expand(e, *t.Tween().TargetMovieName, t);
    rt::Node* target = TargetClip(e, t, name);
    if (!target && parent) target = parent->FindPath(name);
    if (!target && parent) target = parent->ChildByName(name);
    if (!target) {
      // A guide the room's art lacks: nothing moves, and the room's author should hear of it.
      Log(e, "WARNING: the move " + t.ID + " finds no clip " + name + "; " + clip.Name +
                 " stays where it is");
      t.Finish(e);
      return;
    }
    rt::Point p = taskutil::OriginIn(*WithTargetChild(t, target), parent);
    if (!t.Walk().LockX) clip.X = p.X + t.Tween().OffsetX;
    if (!t.Walk().LockY) clip.Y = p.Y + t.Tween().OffsetY;
  } else {
    clip.X += t.DistanceX;
    clip.Y += t.DistanceY;
  }
  SetInMove(&clip, false);
  UpdateOwner(e, t, &clip);
  if (SceneItem* owner = taskutil::OwnerOf(&clip); owner && owner->IsCharacter)
    ProcessVisibility(e);
  t.Finish(e);
}

void PerformTween(Engine& e, Task& t, rt::Node& clip, GameScene* scene) {
  rt::Node* parent = clip.Parent();
  if (t.Tween().TargetMovieName) {
    std::string name = Expand(e, *t.Tween().TargetMovieName, t);
    rt::Node* room = scene && scene->Movie ? scene->Movie
                     : e.curScene          ? e.curScene->Movie
                                           : nullptr;
    rt::Node* target = TargetClip(e, t, name);
    if (!target && room) target = room->ChildByName(name);
    if (!target) {
      Log(e, "El TargetMovie es undefined");
      StopEngine(e);
      return;
    }
    // In the moved clip's own space, which is the room's for the room's children.
    rt::Point p = taskutil::OriginIn(*WithTargetChild(t, target), parent);
    p.X += t.Tween().OffsetX;
    p.Y += t.Tween().OffsetY;
    t.TargetX = t.Walk().LockX ? clip.X : p.X;
    t.DistanceX = t.Walk().LockX ? 0 : p.X - clip.X;
    t.TargetY = t.Walk().LockY ? clip.Y : p.Y;
    t.DistanceY = t.Walk().LockY ? 0 : p.Y - clip.Y;
  } else {
    t.TargetX = clip.X + t.DistanceX;
    t.TargetY = clip.Y + t.DistanceY;
  }
  if (t.Tween().TweenFrames) {
    // Fewer than one frame (or no number) would never land: it is one frame.
    double frames = *t.Tween().TweenFrames >= 1 ? *t.Tween().TweenFrames : 1;
    t.DeltaX = t.DistanceX / frames;
    t.DeltaY = t.DistanceY / frames;
  }
  // A room's delta may point away from the target; it is turned toward it before the
  // first step, so the clip never starts off the wrong way.
  t.DeltaX = *t.TargetX > clip.X ? std::fabs(t.DeltaX) : -std::fabs(t.DeltaX);
  t.DeltaY = *t.TargetY > clip.Y ? std::fabs(t.DeltaY) : -std::fabs(t.DeltaY);
  FirstStep(t.DeltaX, t.CurrentX, *t.TargetX, clip.X);
  FirstStep(t.DeltaY, t.CurrentY, *t.TargetY, clip.Y);
  UpdateOwner(e, t, &clip);
  t.State = 10;
}

void ProcessMove(Engine& e, Task& t) {
  rt::Node* clip = t.MovingClip;
  if (!clip || !t.TargetX || !t.TargetY) {
    t.Finish(e);
    return;
  }
  t.CurrentX += t.DeltaX;
  t.CurrentY += t.DeltaY;
  bool xDone = Reached(t.DeltaX, t.CurrentX, *t.TargetX);
  bool yDone = Reached(t.DeltaY, t.CurrentY, *t.TargetY);
  clip->X = xDone ? *t.TargetX : t.CurrentX;
  clip->Y = yDone ? *t.TargetY : t.CurrentY;
  UpdateOwner(e, t, clip);
  if (t.ProcessVisibility) e.CheckVisibilityEnterFrame = true;
  if (xDone && yDone) {
    SetInMove(clip, false);
    t.Finish(e);
  }
}

}  // namespace

void PerformMove(Engine& e, Task& t) {
  std::string kind = t.Tween().MoveType;
  if (kind == kw::TWEEN && taskutil::FastTesting(e)) kind = std::string(kw::DIRECT);
  if (t.DeltaX != 0 && t.DistanceX == 0) t.DistanceX = t.DeltaX;
  if (t.DeltaY != 0 && t.DistanceY == 0) t.DistanceY = t.DeltaY;

  const std::string& sub = t.SubType;
  SceneItem* item = nullptr;
  GameScene* scene = nullptr;
  rt::Node* clip = nullptr;
  if (sub == kw::ITEM) {
    std::string name = t.ItemName.value_or("");
    item = FindItem(e, Expand(e, name, t), &t);
    if (!item) {
      Log(e, "FATAL ERROR: NO SE ENCONTRO EL ITEM: " + name + "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
      t.Finish(e);
      return;
    }
    scene = item->Scene;
    clip = item->mc;
    if (!clip) {
      Log(e, "FATAL ERROR: El item:" + item->ID + " tiene como movie: undefined");
      t.Finish(e);
      return;
    }
    SetInMove(clip, true);
  } else if (sub == kw::MOVIE) {
    std::string name = Expand(e, t.MovieName, t);
    clip = FindMovie(e, name);
    if (!clip) {
      Log(e, "EL MOVIE :" + name + " NO EXISTE EN LA ESCENA ACTUAL");
      t.Finish(e);
      return;
    }
    t.pRefreshTerrain = false;
  } else if (sub == kw::CHARACTER) {
    std::string name = Expand(e, t.CharacterMovieName, t);
    rt::Node* room = e.curScene ? e.curScene->Movie : nullptr;
    clip = name.empty() ? (e.curScene ? e.curScene->Personaje : nullptr)
                        : (room ? room->ChildByName(name) : nullptr);
    if (!clip) {
      t.Finish(e);
      return;
    }
    SetInMove(clip, true);
    item = taskutil::OwnerOf(clip);
    scene = item ? item->Scene : nullptr;
  } else {
    Log(e, "WARNING: the move task " + t.ID + " has the subtype " + sub +
               ", which names no clip to move");
    t.Finish(e);
    return;
  }
  t.MovingClip = clip;

  if (item && scene && t.RefreshTerrainState == 1) {
    bool current = sub == kw::ITEM
                       ? scene->CurCharacterItem && scene->CurCharacterItem->ID == item->ID
                       : scene->Personaje && scene->Personaje->Name == clip->Name;
    if (current) item->ReScanBase = true;
    t.pRefreshTerrain = !current;
  }
  if (item && scene && t.RefreshTerrain()) {
    BlockItemBase(e, *scene, *item, false, true);
    item->ReScanBase = true;
    if (MapViewOn(e) && !e.TheMapView.ShowMapAtFlowEnd) ShowMap(e);
  }
  if (!scene && clip->Parent()) scene = FindSceneByMovie(e, clip->Parent()->Name);

  if (kind == kw::TWEEN)
    PerformTween(e, t, *clip, scene);
  else
    PerformDirect(e, t, *clip);
}

void Process(Engine& e, Task& t) {
  const std::string& type = t.Type;
  const std::string& sub = t.SubType;
  bool alpha = sub == kw::ALPHA || sub == "ALPHA_TWEEN";
  if (type == kw::SCREEN)
    ProcessScreen(e, t);
  else if (type == kw::MOVE)
    ProcessMove(e, t);
  else if (type == kw::XFILESTEXT)
    ProcessXFilesText(e, t);
  else if (type == kw::ITEM && alpha)
    ProcessAlpha(e, t);
  else if (type == kw::ITEM && sub == kw::GOTOANDPLAY)
    ProcessGotoAndPlay(e, t);
  else if (type == kw::ITEM && sub == kw::RESIZE)
    ProcessResize(e, t);
  else if (type == kw::MOVIE && alpha)
    ProcessAlpha(e, t);
  else if (type == kw::ZOOM)
    ProcessZoom(e, t);
  else if (type == kw::WAIT_FOR_ACTION)
    ProcessWaitForAction(e, t);
}

}  // namespace eng
