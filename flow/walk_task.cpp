// The walk task: picks the walker and the destination (the tapped point, an object's
// marker, a clip, or a free side beside another character) and hands both to the terrain
// click, which jumps, refuses, or starts the path that the walking step follows and that
// finishes this task on arrival.
#include <cmath>
#include <optional>
#include <string>

#include "engine/actions.h"
#include "engine/document.h"
#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "flow/task_handlers.h"
#include "flow/task_tools.h"
#include "save/storage.h"
#include "scene/disguises.h"
#include "scene/game_scene.h"
#include "scene/item_base.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "scene/terrain_click.h"
#include "scene/terrain_export.h"
#include "scene/walk_grid.h"

namespace eng {
namespace {

constexpr const char* kRight = "WALK_CHARACTER_RIGHT";
constexpr const char* kLeft = "WALK_CHARACTER_LEFT";
constexpr const char* kUp = "WALK_CHARACTER_UP";
constexpr const char* kDown = "WALK_CHARACTER_DOWN";
constexpr double kMarginFactor = 1.2;
constexpr double kNowhere = 100000;  // outside every walk range: the terrain click refuses it

using taskutil::Expand;

std::string Flag(bool v) {
  return v ? "true" : "false";
}

SceneItem* OwnerOfClip(rt::Node* clip) {
  return clip ? clip->GetProp("Parent").As<SceneItem>() : nullptr;
}

// The room the walk's flow belongs to; a flow of an item without a room walks in the
// current one.
GameScene* FlowScene(Engine& e, const Task& t) {
  SceneItem* owner = t.Flow ? t.Flow->Item : nullptr;
  return owner && owner->Scene ? owner->Scene : e.curScene;
}

bool IsTerrainFlow(const Task& t) {
  return t.Flow && t.Flow->Item && t.Flow->Item->Tipo == kw::TYPE_TERRAIN;
}

rt::Point StageOrigin(const rt::Node& n) {
  return n.LocalToGlobal({0, 0});
}

// A walk that cannot reach its destination, or cannot even start (its origin is blocked, it
// has no one to walk to), ends like a refused one: it stops its flow, or lets the flow go
// on with "NOT_WALKABLE". A walk left running would hold the flow, and the mouse, for good.
void GiveUp(Engine& e, Task& t, MovieCharacter* walker) {
  if (walker && walker->WalkTask == &t) walker->WalkTask = nullptr;
  if (t.Walk().StopIfUnreachable) {
    if (Friend* flow = t.Flow ? t.Flow : e.curFlowFriend) StopAllTasks(e, flow);
  } else {
    AddAction(e, "NOT_WALKABLE");
    t.Finish(e);
  }
}

// The flow is stopped by a destination that its validation refused.
void Refuse(Engine& e, Task& t, MovieCharacter* walker) {
  if (walker && walker->WalkTask == &t) walker->WalkTask = nullptr;
  StopAllTasks(e, t.Flow ? t.Flow : e.curFlowFriend);
}

bool IsOriginBlocked(Engine& e, const SceneItem& item) {
  if (!e.curScene || !item.mc) return false;
  return PointIsBlocked(e, *e.curScene, item.mc->X, item.mc->Y);
}

// The walker's own base must not wall it in: it is released for the path search and
// scanned again when it is blocked next. A walker other than the current character is
// released by its base's own state too: its base need not cover its feet, and a base left
// blocked would stay behind as an obstacle while the arrival's re-block, seeing it blocked,
// blocked nothing where it stands.
void ReleaseOwnBase(Engine& e, const Task& t, SceneItem& item) {
  const bool other = e.curScene && e.curScene->CurCharacterItem != &item;
  if (!IsOriginBlocked(e, item) && !(other && item.BaseBlocked)) return;
  item.BaseBlocked = true;
  BlockItemBase(e, *e.curScene, item, false, !t.ReleaseNearBases.value_or(false));
  item.ReScanBase = true;
}

bool FreesTarget(const Engine& e, const Task& t) {
  return !e.IgnoreTerrain && (t.FreeTargetPointIfBlocked.value_or(false) || e.FastTestingChosen);
}

void LogWalkMap(Engine& e, const SceneItem& walker) {
  if (!e.curScene) return;
  std::optional<rt::Point> at;
  if (walker.mc) at = rt::Point{walker.mc->X, walker.mc->Y};
  Log(e, MapToString(*e.curScene, at));
  SaveLog(e);
}

// The walker clip's own coordinate replaces a locked one of the destination.
void ApplyLocks(const Task& t, const SceneItem& walker, rt::Point& p) {
  if (!walker.mc) return;
  if (t.Walk().LockX) p.X = walker.mc->X;
  if (t.Walk().LockY) p.Y = walker.mc->Y;
}

struct Walker {
  MovieCharacter* Character = nullptr;
  SceneItem* Item = nullptr;
  rt::Node* Clip = nullptr;
};

// The walker, or none after the flow or the engine was stopped.
std::optional<Walker> FindWalker(Engine& e, Task& t) {
  GameScene* scene = e.curScene;
  Walker w;
  if (!t.CharacterMovieName.empty()) {
    std::string name = Expand(e, t.CharacterMovieName, t);
    w.Clip = scene ? FindSceneMovie(e, *scene, name) : nullptr;
    if (!w.Clip) {
      Log(e, "No se encontró el movie:" + name + " se cancela el juego");
      StopEngine(e);
      return std::nullopt;
    }
    w.Item = OwnerOfClip(w.Clip);
    if (!w.Item) {
      Log(e, "FATAL ERROR ... El item: " + name + " NO EXISTE!!!!!!!!");
      StopEngine(e);
      return std::nullopt;
    }
  } else {
    w.Clip = scene ? scene->Personaje : nullptr;
    w.Item = scene ? scene->CurCharacterItem : nullptr;
    if (!w.Item) w.Item = OwnerOfClip(w.Clip);
    if (!w.Clip || !w.Item) {
      Log(e, "FATAL ERROR .....No hay caracter activo para efectuar la caminata!!!!!!!!");
      StopAllTasks(e, t.Flow);
      return std::nullopt;
    }
  }
  w.Character = FindMovieCharacter(e, w.Clip->Name);
  return w;
}

// The destination marker of a `TARGET`, `ITEM` or `MOVIE` walk, or null after its log line.
rt::Node* FindMarker(Engine& e, Task& t) {
  if (t.SubType == kw::TARGET) {
    SceneItem* target = t.Flow ? t.Flow->TargetItem : nullptr;
    rt::Node* marker = target && target->mc ? target->mc->ChildByName("mcTarget") : nullptr;
    if (!marker)
      Log(e, "FATAL ERROR!!!!! No se pudo encontrar el Target del item: " +
                 (target ? target->ID : std::string()) + " !!!!!");
    return marker;
  }
  if (t.SubType == kw::ITEM) {
    std::string name = Expand(e, t.ItemName.value_or(""), t);
    SceneItem* item = name.empty() ? nullptr : FindItem(e, name, &t);
    rt::Node* marker = nullptr;
    if (item && item->mc)
      marker = t.Walk().UseTarget ? item->mc->ChildByName("mcTarget") : item->mc;
    if (!marker)
      Log(e, "FATAL ERROR!!!!! No se pudo encontrar el Target del item: " +
                 (item ? item->ID : name) + " !!!!!");
    return marker;
  }
  std::string name = Expand(e, t.MovieName, t);
  rt::Node* marker = e.curScene && !name.empty() ? FindSceneMovie(e, *e.curScene, name) : nullptr;
  if (!marker) Log(e, "FATAL ERROR!!!!! No se pudo encontrar el Movie: " + name + " !!!!!");
  return marker;
}

rt::Point ToScene(const Engine& e, rt::Point stage) {
  return e.curScene && e.curScene->Movie ? e.curScene->Movie->GlobalToLocal(stage) : stage;
}

// Each way to walk returns false when a refused destination ended it: nothing else happens.
bool WalkToMouse(Engine& e, Task& t, const Walker& w) {
  w.Character->WalkTask = &t;
  const rt::Point p = ToScene(e, {e.ReleaseXMouse, e.ReleaseYMouse});
  if (t.Walk().ValidateFunction && !t.Walk().ValidateFunction(p.X, p.Y)) {
    Log(e, "StopAllTasks desde PerformWalk ValidateFunction MOUSE");
    Refuse(e, t, w.Character);
    return false;
  }
  t.TargetX = p.X;
  t.TargetY = p.Y;
  ReleaseOwnBase(e, t, *w.Item);
  bool blocked = IsOriginBlocked(e, *w.Item);
  if (!blocked)
    ProcessTerrainClick(e, p.X, p.Y, w.Character);
  else
    Log(e, "El origen está bloqueado");
  if (t.ReleaseNearBases.value_or(false)) ReBlockWalkItemBases(e, *e.curScene);
  if (blocked) GiveUp(e, t, w.Character);
  return true;
}

bool WalkToMarker(Engine& e, Task& t, const Walker& w) {
  w.Character->WalkTask = &t;
  rt::Node* marker = FindMarker(e, t);
  rt::Point p{kNowhere, kNowhere};
  if (!marker) {
    Log(e, "FATAL ERROR!!!!! No se pudo encontrar el punto destino para caminar!!!!!");
  } else {
    p = ToScene(e, StageOrigin(*marker));
    ApplyLocks(t, *w.Item, p);
  }
  const bool frees = FreesTarget(e, t);
  if (frees) FreeTargetPoint(e, *e.curScene, p.X, p.Y);
  if (t.Walk().ValidateFunction && !t.Walk().ValidateFunction(p.X, p.Y)) {
    // The cells opened for this destination are closed again: no search will use them.
    if (frees) RestoreFreedCells(*e.curScene);
    Refuse(e, t, w.Character);
    return false;
  }
  ReleaseOwnBase(e, t, *w.Item);
  const bool blocked = IsOriginBlocked(e, *w.Item);
  if (!blocked) {
    if (!ProcessTerrainClick(e, p.X, p.Y, w.Character)) {
      Log(e, "Task.PerformWalk ...No se pudo alcanzar el movie:" +
                 (marker ? marker->Name : std::string()));
      LogWalkMap(e, *w.Item);
    }
  } else {
    Log(e, "Item.ID=" + w.Item->ID);
    Log(e, "ReleaseNearBases=" + Flag(t.ReleaseNearBases.value_or(false)));
    Log(e, "2.El origen está bloqueado, no puede empezar a caminar!!!!");
    LogWalkMap(e, *w.Item);
  }
  if (t.ReleaseNearBases.value_or(false)) ReBlockWalkItemBases(e, *e.curScene);
  if (frees) RestoreFreedCells(*e.curScene);
  if (blocked) GiveUp(e, t, w.Character);
  return true;
}

// One side of the target, given by its point and the point at the margin beyond it.
struct Side {
  rt::Point Point;
  bool Usable = false;
  bool Clear = false;
};

Side TestSide(Engine& e, bool terrain, rt::Point p, rt::Point margin, bool useMargin) {
  Side s{p};
  s.Usable = PointIsWalkable(e, *e.curScene, p.X, p.Y, terrain, false);
  s.Clear = s.Usable &&
            (!useMargin || PointIsWalkable(e, *e.curScene, margin.X, margin.Y, terrain, false));
  return s;
}

// Of two sides, the clear ones, else the usable ones: 0 none, 1 the first, 2 the second,
// 3 both.
int Candidates(const Side& a, const Side& b) {
  if (a.Clear || b.Clear) return (a.Clear ? 1 : 0) | (b.Clear ? 2 : 0);
  return (a.Usable ? 1 : 0) | (b.Usable ? 2 : 0);
}

void TakeSide(Engine& e, SceneItem& walker, const char* action) {
  AddAction(e, action);
  walker.FaceToFaceAction = action;
}

// The first side (pick 1) or the second (pick 2), with its action; nothing for no pick.
std::optional<rt::Point> TakeOne(Engine& e, SceneItem& walker, int pick, const Side& first,
                                 const char* firstAction, const Side& second,
                                 const char* secondAction) {
  if (pick != 1 && pick != 2) return std::nullopt;
  TakeSide(e, walker, pick == 1 ? firstAction : secondAction);
  return pick == 1 ? first.Point : second.Point;
}

void DrawMapForGuide(Engine& e) {
  if (MapViewOn(e) && !e.TheMapView.ShowMapAtFlowEnd) ShowMap(e);
}

// The point beside the target character where the walker ends, in stage coordinates.
rt::Point ChooseBeside(Engine& e, const Task& t, SceneItem& walker, rt::Point w, rt::Point tp,
                       rt::Point g) {
  if (!t.Walk().ChooseSide) return g;
  const bool terrain = IsTerrainFlow(t);
  const double d = std::abs(g.X - tp.X);
  const Side left =
      TestSide(e, terrain, {tp.X - d, tp.Y}, {tp.X - kMarginFactor * d, tp.Y}, t.Walk().UseMargin);
  const Side right =
      TestSide(e, terrain, {tp.X + d, tp.Y}, {tp.X + kMarginFactor * d, tp.Y}, t.Walk().UseMargin);
  int pick = Candidates(left, right);
  if (pick == 3)  // a tie goes to the right
    pick = std::abs(left.Point.X - w.X) < std::abs(right.Point.X - w.X) ? 1 : 2;
  if (auto p = TakeOne(e, walker, pick, left, kLeft, right, kRight)) return *p;
  if (!t.Walk().RequireMargin) {
    DrawMapForGuide(e);
    return g;
  }
  const double q = d / 4;
  const Side up = TestSide(e, terrain, {tp.X, tp.Y - q}, {tp.X, tp.Y - kMarginFactor * q}, true);
  const Side down = TestSide(e, terrain, {tp.X, tp.Y + q}, {tp.X, tp.Y + kMarginFactor * q}, true);
  pick = Candidates(up, down);
  if (pick == 3)  // the side farther from the walker in y
    pick = std::abs(up.Point.Y - w.Y) < std::abs(down.Point.Y - w.Y) ? 2 : 1;
  if (auto p = TakeOne(e, walker, pick, up, kUp, down, kDown)) return *p;
  DrawMapForGuide(e);
  return g;
}

bool WalkBeside(Engine& e, Task& t, const Walker& w) {
  if (MapViewOn(e)) ShowMap(e, true);
  w.Character->WalkTask = &t;
  if (!t.TargetMovieCharacter) {
    Log(e, "WARNING: the walk " + t.ID + " names no character to walk to; it cannot start");
    GiveUp(e, t, w.Character);
    return true;
  }
  for (const char* action : {kRight, kLeft, kUp, kDown}) RemoveAction(e, action);
  // A side taken by an earlier walk must not turn this walker at its end.
  w.Item->FaceToFaceAction.clear();
  if (t.MovieName.empty()) t.MovieName = "mcTarget";
  const std::string targetName = Expand(e, *t.TargetMovieCharacter, t);
  rt::Node* target = e.curScene->Movie ? e.curScene->Movie->ChildByName(targetName) : nullptr;
  if (!target) {
    Log(e, "No se encontró el character: " + targetName +
               " en la escena actual ... se cancela el juego");
    StopEngine(e);
    return false;
  }
  t.TargetCharMovie = target;
  const std::string guideName = Expand(e, t.MovieName, t);
  rt::Node* guide = target->ChildByName(guideName);
  if (!guide) {
    Log(e, "No se encontró la guia: " + guideName + " en el character: " + target->Name);
    if (w.Character->WalkTask == &t) w.Character->WalkTask = nullptr;
    t.Finish(e);
    return true;
  }
  ReleaseOwnBase(e, t, *w.Item);
  const rt::Point stage =
      ChooseBeside(e, t, *w.Item, StageOrigin(*w.Clip), StageOrigin(*target), StageOrigin(*guide));
  rt::Point p = ToScene(e, stage);
  ApplyLocks(t, *w.Item, p);
  if (t.Walk().ValidateFunction && !t.Walk().ValidateFunction(p.X, p.Y)) {
    Log(e, "StopAllTasks desde PerformWalk ValidateFunction CHARACTER");
    // The bases opened around the walker for the search are closed again.
    if (t.ReleaseNearBases.value_or(false)) ReBlockWalkItemBases(e, *e.curScene);
    Refuse(e, t, w.Character);
    return false;
  }
  const bool blocked = IsOriginBlocked(e, *w.Item);
  if (!blocked) {
    if (!ProcessTerrainClick(e, p.X, p.Y, w.Character)) {
      Log(e, "No se pudo alcanzar el caracter:" + target->Name);
      LogWalkMap(e, *w.Item);
    }
  } else {
    Log(e, "1.El origen está bloqueado, no es posible caminar");
    LogWalkMap(e, *w.Item);
  }
  if (t.ReleaseNearBases.value_or(false)) ReBlockWalkItemBases(e, *e.curScene);
  if (blocked) GiveUp(e, t, w.Character);
  return true;
}

void SetScaleSign(rt::Node& clip, bool positive) {
  clip.ScaleX = positive ? std::abs(clip.ScaleX) : -std::abs(clip.ScaleX);
}

}  // namespace

void PerformWalk(Engine& e, Task& t) {
  GameScene* scene = FlowScene(e, t);
  if (!scene || !scene->Movie || !scene->Movie->ChildByName("mcWalkRange") || !e.curScene) {
    Log(e, "FATAL ERROR: Está intentando caminar sin haber definido un WalkRange!!!!!");
    StopEngine(e);
    return;
  }
  if (t.SubType == kw::MOUSE &&
      !PointIsWalkable(e, *e.curScene, e.ReleaseXMouse, e.ReleaseYMouse, IsTerrainFlow(t))) {
    StopAllTasks(e, t.Flow);
    return;
  }
  std::optional<Walker> found = FindWalker(e, t);
  if (!found) return;
  Walker w = *found;
  t.Item = w.Item;
  t.ItemCharacter = w.Item;
  if (t.SubType != kw::ITEM && t.ItemName) t.ItemName = w.Item->ID;
  if (!w.Character) {
    Log(e, "WARNING: the clip " + w.Clip->Name + " is no walking character; the walk " + t.ID +
               " cannot start");
    GiveUp(e, t, nullptr);
    return;
  }
  if (t.Walk().BringToScene && w.Character->CurrentScene != e.curScene)
    ChangeCharacterScene(e, w.Clip->Name, e.curScene->Name, true, true);

  bool goesOn = true;
  if (t.SubType == kw::MOUSE) {
    goesOn = WalkToMouse(e, t, w);
  } else if (t.SubType == kw::CHARACTER) {
    goesOn = WalkBeside(e, t, w);
  } else if (t.SubType == kw::TARGET || t.SubType == kw::ITEM || t.SubType == kw::MOVIE) {
    goesOn = WalkToMarker(e, t, w);
  } else {
    Log(e, "WARNING: the walk " + t.ID + " has the subtype " + t.SubType +
               ", which names no destination");
    GiveUp(e, t, w.Character);
  }
  if (!goesOn || e.GameOver) return;

  // The walker's head goes back to its normal look for the walk.
  ApplyExpression(e, t, w.Item->NormalExpresion, true, w.Item);
  RefreshDisfraces(e, "INIT_WALK", false, w.Character);
}

void FinishWalk(Engine& e, Task& t) {
  SceneItem* walker = t.Item;
  if (!walker) return;
  if (t.SubType == kw::CHARACTER && t.Walk().FaceToFace && walker->Scene) {
    const bool onRight = walker->FaceToFaceAction == kRight;
    const bool onLeft = walker->FaceToFaceAction == kLeft;
    rt::Node* target = t.TargetCharMovie;
    SceneItem* targetItem = OwnerOfClip(target);
    if (onRight || onLeft) {
      StandCharacter(e, *walker->Scene, onRight ? "LEFT" : "RIGHT", walker, true);
      if (t.Walk().StandTarget) {
        if (targetItem && targetItem->Scene)
          StandCharacter(e, *targetItem->Scene, onRight ? "RIGHT" : "LEFT", targetItem, true);
      } else if (target) {
        MovieCharacter* mc = FindMovieCharacter(e, target->Name);
        const std::string native = mc ? mc->LateralSide : "LEFT";
        SetScaleSign(*target, native == (onRight ? "RIGHT" : "LEFT"));
      }
    }
  }
  if (e.curScene && e.curScene->CurCharacterItem && e.curScene->CurCharacterItem != walker &&
      walker->Scene)
    BlockItemBase(e, *walker->Scene, *walker, true, true);
}

}  // namespace eng
