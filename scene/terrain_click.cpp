#include "scene/terrain_click.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "save/storage.h"
#include "scene/depth_sort.h"
#include "scene/game_scene.h"
#include "scene/item_base.h"
#include "scene/movie_character.h"
#include "scene/path_finder.h"
#include "scene/proximity.h"
#include "scene/scene_item.h"
#include "scene/walk_grid.h"

namespace eng {
namespace {

bool FastTesting(const Engine& e) {
  return e.TheMain.RootVar("FastTesting").AsBool();
}

// A cell's centre; fractional rows and columns (a slow walk's midpoints) lie between.
rt::Point CentreOf(const GameScene& scene, double row, double col) {
  const rt::Rect& b = *scene.BoundsTerreno;
  return {col * scene.CellWidth + b.Left() + scene.CellWidth / 2.0,
          row * scene.CellHeight + b.Top() + scene.CellHeight / 2.0};
}

struct PathCell {
  double Row, Col;
};

// The character stops where it stands, in the pose of its walk so far.
void Halt(Engine& e, MovieCharacter& character) {
  character.swWalking = false;
  RemoveWalkingMovieCharacter(e, character, "3.ProcessTerrainClick");
  character.curWalking = -1;
  character.PathWalkTask = nullptr;
  if (character.curWalkMode.empty()) character.curWalkMode = character.LastWalkMode.value_or("");
  if (!character.curWalkMode.empty() && e.curScene && character.CurItem)
    StandCharacter(e, *e.curScene, character.curWalkMode, character.CurItem);
}

// An unreachable target stops the asking flow, or lets it go on with "NOT_WALKABLE".
void Fail(Engine& e, MovieCharacter& character) {
  Task* task = character.WalkTask;
  if (!task) return;
  character.WalkTask = nullptr;
  if (task->Walk().StopIfUnreachable) {
    // The flow that asked for the walk; with none, the main flow. Never every flow.
    if (Friend* flow = task->Flow ? task->Flow : e.curFlowFriend) StopAllTasks(e, flow);
  } else {
    AddAction(e, "NOT_WALKABLE");
    task->Finish(e);
  }
}

// Exit arrows are jumped to, unless the room asks for a real walk or the arrow's flow also
// takes something into the inventory.
bool IsDirectWalk(Engine& e, Task* task) {
  if (!e.DirectArrowWalk || !task) return false;
  if (!task->Walk().DirectWalk) {
    const Friend* flow = task->Flow;
    const SceneItem* target = flow ? flow->TargetItem : nullptr;
    if (target && target->ID.starts_with("FLECHA") && !flow->Name.starts_with("DELAY")) {
      if (flow->HasTask(kw::INVENTORY))
        Log(e, "El flujo " + flow->Name +
                   " tiene tareas de inventario .... por eso no se camina en forma directa ....");
      else
        task->EditWalk().DirectWalk = true;
    }
  }
  return task->Walk().DirectWalk.value_or(false);
}

void Jump(Engine& e, MovieCharacter& character, double x, double y) {
  rt::Node* clip = character.CurMovie;
  if (clip) {
    clip->X = x;
    clip->Y = y;
  }
  Task* task = character.WalkTask;
  if (task && !task->Position.empty() && e.curScene && character.CurItem)
    StandCharacter(e, *e.curScene, task->Position, character.CurItem);
  if (task) task->Finish(e);
  character.WalkTask = nullptr;
  ProcessVisibility(e);
  if (clip) ProcessProximity(e, clip, true);
}

// The current character of the room stands in the way of another walker: its base blocks
// the search while it is out of the walker's way and inside the walk range.
SceneItem* BlockStandingCharacter(Engine& e, GameScene& scene, const MovieCharacter& walker) {
  rt::Node* other = scene.Personaje;
  if (!other || !walker.CurMovie || other->Name == walker.MovieName || !other->Visible)
    return nullptr;
  auto* item = other->GetProp("Parent").As<SceneItem>();
  rt::Node* range = scene.Movie ? scene.Movie->ChildByName("mcWalkRange") : nullptr;
  if (!item || item->BaseBlocked || !range || other->HitTestObject(*walker.CurMovie) ||
      !other->HitTestObject(*range))
    return nullptr;
  BlockItemBase(e, scene, *item, true, true);
  return item;
}

void DrawPathCell(GameScene& scene, const PathCell& cell) {
  if (!scene.Movie) return;
  rt::Graphics& g = scene.Movie->Draw();
  const rt::Rect& b = *scene.BoundsTerreno;
  g.LineStyle(0.1, 0x000000, 1);
  g.BeginFill(0xCC0000, 1);
  g.DrawRect(b.Left() + cell.Col * scene.CellWidth, b.Top() + cell.Row * scene.CellHeight,
             scene.CellWidth, scene.CellHeight);
  g.EndFill();
}

std::string Num(double v) {
  return rt::NumberToText(v);
}

}  // namespace

bool ProcessTerrainClick(Engine& e, double x, double y, MovieCharacter* character) {
  GameScene* scene = e.curScene;
  if (!character && scene && scene->Personaje)
    character = FindMovieCharacter(e, scene->Personaje->Name);
  if (!character) {
    Log(e, "WARNING: a walk was asked for with no walking character");
    return false;
  }
  if (character->swWalking) {
    Log(e, "Esta Caminando ya no puede seguir caminando...otra vez!!!!!!");
    Log(e, "Esto deberia ser algo IMPOSIBLE!!!!!");
    // The walk under way now ends the new walk task; the one it was started for would
    // otherwise never finish and would hold its flow for good.
    Task* displaced = character->PathWalkTask;
    character->PathWalkTask = character->WalkTask;
    if (displaced && displaced != character->WalkTask && displaced->State != 3)
      displaced->Finish(e, true);
    return false;
  }
  if (IsDirectWalk(e, character->WalkTask) || FastTesting(e)) {
    Jump(e, *character, x, y);
    return true;
  }
  if (!scene || !scene->BoundsTerreno || scene->CellWidth <= 0 || scene->CellHeight <= 0) {
    Log(e, "WARNING: a walk was asked for in a scene without a walk grid");
    Halt(e, *character);
    Fail(e, *character);
    return false;
  }
  character->MouseX = x;
  character->MouseY = y;
  const Cell end = PointToCell(*scene, x, y);
  e.EndRow = end.Row;
  e.EndCol = end.Col;
  const rt::Rect& bounds = *scene->BoundsTerreno;
  if (x < bounds.Left() || x > bounds.Right() || y < bounds.Top() || y > bounds.Bottom()) {
    Log(e, "Punto destino no cae dentro del Terreno!!!!");
    Halt(e, *character);
    Fail(e, *character);
    return false;
  }
  character->LastWalkMode = ToUpper(character->curWalkMode);
  character->curWalkMode.clear();
  const rt::Node* clip = character->CurMovie;
  const Cell start = clip ? PointToCell(*scene, clip->X, clip->Y) : Cell{-1, -1};
  e.StartRow = start.Row;
  e.StartCol = start.Col;

  SceneItem* obstacle = BlockStandingCharacter(e, *scene, *character);
  const bool found = BuildWalkPath(e, *character);
  if (obstacle) BlockItemBase(e, *scene, *obstacle, false, true);
  if (!found) {
    Log(e, "MovieCharacter.fPath==null");
    Fail(e, *character);
    return false;
  }
  return true;
}

bool BuildWalkPath(Engine& e, MovieCharacter& character) {
  character.fPath.clear();
  GameScene* scene = e.curScene;
  std::optional<std::vector<Cell>> cells;
  if (scene && scene->BoundsTerreno) {
    const Cell start{e.StartRow, e.StartCol}, end{e.EndRow, e.EndCol};
    if (e.IgnoreTerrain) {
      // Grids are never filled while terrain is ignored: every empty cell is ground.
      Grid open = scene->WalkMap;
      for (uint8_t& c : open.Cells) c = c ? 0 : 1;
      cells = PathFinder().FindPath(open, start, end);
    } else {
      cells = PathFinder().FindPath(scene->WalkMap, start, end);
    }
  }
  if (!cells) {
    Log(e,
        "1.  No hay forma de llegar a ese punto ... como si no hubiera hecho nada ... "
        "MovieCharacter.fPath==null");
    SaveLog(e);
    return false;
  }
  std::vector<PathCell> path;
  path.reserve(cells->size() * 2);
  const bool slow = character.WalkTask && character.WalkTask->Walk().WalkSpeed == "SLOW";
  for (size_t k = 0; k < cells->size(); ++k) {
    const Cell& c = (*cells)[k];
    if (slow && k > 0) {
      const Cell& before = (*cells)[k - 1];
      path.push_back({(c.Row + before.Row) / 2.0, (c.Col + before.Col) / 2.0});
    }
    path.push_back({static_cast<double>(c.Row), static_cast<double>(c.Col)});
  }
  character.VWalkCounter = 0;
  character.HWalkCounter = 0;
  character.swWalking = true;
  AddWalkingMovieCharacter(e, character);
  character.curWalking = static_cast<int>(path.size()) - 1;
  character.PathWalkTask = character.WalkTask;

  const bool drawn = MapViewOn(e);
  std::string trace = character.MovieName;
  character.fPath.reserve(path.size());
  for (const PathCell& cell : path) {
    if (drawn) DrawPathCell(*scene, cell);
    character.fPath.push_back(CentreOf(*scene, cell.Row, cell.Col));
  }
  // The trace lists the cells in the order they are walked: from the start to the end.
  for (auto it = path.rbegin(); it != path.rend(); ++it)
    trace += " " + Num(it->Row) + "," + Num(it->Col);
  e.TraceEvent("path", trace);
  return true;
}

bool IsMouseOverMenuScene(Engine& e) {
  rt::Node* menu = e.RootChild("mcMenuScene");
  const rt::Point p = e.Player.PointerPosition();
  return menu && menu->HitTestPoint(p.X, p.Y, true);
}

bool IsMouseOverMenuInv(Engine& e) {
  rt::Node* menu = e.RootChild("mcMenuInv");
  const rt::Point p = e.Player.PointerPosition();
  return menu && menu->HitTestPoint(p.X, p.Y, true);
}

}  // namespace eng
