// The scene task: the change from one room to another, carrying the current character onto
// the entry marker of the new room, and the ambient loop of a room.
#include <cmath>
#include <optional>
#include <string>

#include "engine/document.h"
#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/keywords.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "flow/task_handlers.h"
#include "flow/task_tools.h"
#include "scene/disguises.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/proximity.h"
#include "scene/scene_groups.h"
#include "scene/scene_item.h"
#include "scene/walk_grid.h"
#include "ui/balloons.h"

namespace eng {
namespace {

using taskutil::Expand;

std::string Num(double v) {
  return rt::NumberToText(v);
}

bool FastTesting(const Engine& e) {
  return e.TheMain.RootVar("FastTesting").AsBool();
}

// Reads the item stored in the clip's "Parent" property, which is not the display parent that
// Parent() returns. Gives null for a null clip.
SceneItem* OwnerOfClip(rt::Node* clip) {
  return clip ? clip->GetProp("Parent").As<SceneItem>() : nullptr;
}

void PerformChangeSound(Engine& e, Task& t) {
  const std::string key = Expand(e, t.SceneName.value_or(""), t);
  // An empty key means the current room.
  GameScene* scene = key.empty() ? e.curScene : FindScene(e, key);
  // A sound for another room is only stored there.
  const bool here = t.SceneChange().RunSceneStart && scene && scene == e.curScene;
  std::string sound = Expand(e, t.Sound().SoundName, t);
  // With RunSceneStart off, even the current room only has the sound stored and nothing is played.
  if (!here) {
    if (scene)
      ChangeSceneSound(*scene, sound);
    else
      Log(e, "No se encontro la escena: " + key);
  } else {
    PlaySceneSound(e, *e.curScene, sound, t.SceneChange().SetAmbientalSound, true);
  }
  // Finishes even when no room was found, so the flow is not held up by a wrong name.
  t.Finish(e);
}

// The destination of a change, or null after the flows or the engine were stopped.
GameScene* Destination(Engine& e, Task& t) {
  std::optional<std::string> group;
  if (!t.SceneChange().SceneGroupID.empty()) group = Expand(e, t.SceneChange().SceneGroupID, t);
  std::string key;
  if (t.SceneNameVar) {
    key = Expand(e, *t.SceneNameVar, t);
    // With a variable, the expanded name is written back to the task, so SceneName holds the room
    // last chosen through it.
    t.SceneName = key;
  } else {
    // Kept apart from `SceneName`, so that a reference in it is expanded anew each time.
    key = Expand(e, t.SceneName.value_or(""), t);
  }
  GameScene* scene = nullptr;
  if (t.SubType == kw::CHANGE_ACTIVATED) {
    if (!e.ActivatedScene) {
      Log(e, "SE QUISO CAMBIAR A LA ESCENA ACTIVADA.. Y ESTA NO EXISTE!!!!!!!!!!!!!!!!!!");
      // Stops every flow, since no flow is passed. The caller sees null and leaves without
      // touching the rooms.
      StopAllTasks(e);
      return nullptr;
    }
    scene = e.ActivatedScene;
    key = scene->Name;
  } else if (t.SubType == kw::CHANGE_PREVIOUS) {
    // A previous room without a name counts as none. The current room is used instead, which the
    // caller then treats as a change to the same room and finishes at once.
    scene = e.PrevScene && !e.PrevScene->Name.empty() ? e.PrevScene : e.curScene;
    if (scene != e.PrevScene) Log(e, "SE QUISO CAMBIAR A LA ESCENA PREVIA.. Y ESTA NO EXISTE");
    key = scene ? scene->Name : std::string();
  } else {
    // A group decides over SceneName. A group that yields no scene leaves an empty key for the
    // lookup below.
    if (group) key = GetSceneGroupScene(e, *group).value_or("");
    scene = FindScene(e, key);
    if (!scene) {
      if (e.TheLogger.LogErrors) Log(e, "FATAL ERROR: La escena: " + key + " no está registrada");
      StopAllTasks(e);
      return nullptr;
    }
  }
  if (!scene) return nullptr;
  if (!scene->Movie || scene->Movie->Name.empty()) {
    Log(e, "SCENE CHANGE FATAL ERROR: No existe el movie para la escena: " + key);
    StopEngine(e);
    return nullptr;
  }
  return scene;
}

// The current character of the old room goes on in the new room's clip of the same
// name. False when the engine was stopped.
bool CarryCharacter(Engine& e, Task& t, GameScene& from, GameScene& to) {
  rt::Node* oldClip = from.Personaje;
  rt::Node* candidate = nullptr;
  if (oldClip) {
    candidate = to.Movie->ChildByName(oldClip->Name);
    // Remembered before it is known whether the new room has the clip. If the hero leaves room A
    // for a room B without a current character, the next change, from B to C, still finds him by
    // this record.
    e.LastActiveMovieChar = FindMovieCharacter(e, oldClip->Name);
  } else if (e.LastActiveMovieChar) {
    candidate = to.Movie->ChildByName(e.LastActiveMovieChar->MovieName);
  }
  // A room without the character is no failure: the change goes on, and only a character that was
  // really there is worth a warning.
  if (!candidate) {
    if (oldClip)
      Log(e, "WARNING ... No existe el character actual de la escena anterior (" + oldClip->Name +
                 ") en la nueva escena!!!");
    return true;
  }
  SceneItem* item = OwnerOfClip(candidate);
  if (!item) {
    t.Finish(e);
    Log(e,
        "FATAL ERROR: al parecer no se ha registrado al character: " + candidate->Name +
            " en la escena: " + (candidate->Parent() ? candidate->Parent()->Name : std::string()));
    StopEngine(e);
    return false;
  }
  MovieCharacter* character = FindMovieCharacter(e, candidate->Name);
  if (character) e.LastActiveMovieChar = character;
  ChangeCharacter(e, to, item->ID, false, true, true);
  SetCharacterScene(e, candidate->Name, &to);
  if (oldClip) {
    // The old clip's size is taken over unless the room just left is in the item's filter list.
    if (item->SincroSize && !IsInList(item->SincroSizeFilter, from.Name)) {
      candidate->SetWidth(oldClip->Width());
      candidate->SetHeight(oldClip->Height());
    }
    if (t.SceneChange().CarryCharacterAlpha) candidate->Alpha = oldClip->Alpha;
  }
  return true;
}

// The entry marker's centre in the new room's clip, when the task names one that exists.
std::optional<rt::Point> EntryPoint(Engine& e, Task& t, GameScene& scene, rt::Node** marker) {
  *marker = nullptr;
  // An item name decides over a clip path. The marker is then the child mcTarget of the item's
  // clip, and an item without one gives no entry point.
  if (t.ItemName) {
    SceneItem* item = FindItem(e, *t.ItemName, &t);
    *marker = item && item->mc ? item->mc->ChildByName("mcTarget") : nullptr;
  } else if (!t.MovieName.empty()) {
    // From the root first; a path that leads nowhere there is tried in the new room.
    *marker = eval(e, e.Root(), t.MovieName).Value.AsNode();
    if (!*marker) *marker = eval(e, scene.Movie, t.MovieName).Value.AsNode();
  }
  if (!*marker) return std::nullopt;
  // Measured in the space of the room's clip, the same space in which PlaceOnEntry sets X and Y. A
  // marker from 100 to 140 across and 40 to 100 down gives the point 120, 70.
  const rt::Rect b = (*marker)->GetBounds(scene.Movie);
  return rt::Point{static_cast<double>(Rnd(b.Left() + (b.Right() - b.Left()) / 2)),
                   static_cast<double>(Rnd(b.Top() + (b.Bottom() - b.Top()) / 2))};
}

void PlaceOnEntry(Engine& e, Task& t, GameScene& scene) {
  rt::Node* clip = scene.Personaje;
  if (!clip) return;
  rt::Node* marker = nullptr;
  std::optional<rt::Point> p = EntryPoint(e, t, scene, &marker);
  if (!p) {
    // An entry clip the new room lacks: the character stands where his clip there stands.
    if (!t.ItemName && !t.MovieName.empty())
      Log(e, "WARNING: the scene change " + t.ID + " finds no entry clip " + t.MovieName + " in " +
                 scene.Name + "; " + clip->Name + " stays where it stands");
    return;
  }
  clip->X = p->X;
  clip->Y = p->Y;
  if (scene.CurCharacterItem) scene.CurCharacterItem->ReScanBase = true;
  rt::Node* range = scene.Movie->ChildByName("mcWalkRange");
  if (!range) return;
  // The hit test takes stage coordinates, so the point is converted first. A miss is only logged;
  // the character stays on the entry.
  const rt::Point stage = scene.Movie->LocalToGlobal(*p);
  if (!range->HitTestPoint(stage.X, stage.Y, true))
    Log(e, "WARNING: El target destino (" + Num(p->X) + "," + Num(p->Y) + ") ..." +
               (marker->Parent() ? marker->Parent()->Name : std::string()) +
               " cae fuera del Terreno caminable: (WalkRange), Revisar");
}

void ShowHead(Engine& e, rt::Node& clip, const std::string& label) {
  rt::Node* headNode = clip.ChildByName("mcCabeza");
  rt::Clip* head = headNode ? headNode->AsClip() : nullptr;
  if (!head) return;
  // An unknown expression is logged and the head keeps the frame it shows.
  if (!head->HasLabel(label)) {
    Log(e, "El movie: " + clip.Name + " no tiene defindia la expresion: " + label);
    return;
  }
  head->GotoAndStop(label);
}

// The arrival pose of the current character: facing, frame, mirror and expression.
void PoseOnArrival(Engine& e, Task& t, GameScene& scene) {
  rt::Node* clip = scene.Personaje;
  SceneItem* item = scene.CurCharacterItem;
  if (!clip) return;
  // Comes right after the placement, so it works from the entry position, and before the facing,
  // frame and mirror steps, which act on what it leaves.
  ProcessProximity(e, clip, true);
  auto rescan = [item] {
    if (item) item->ReScanBase = true;
  };
  if (!t.Position.empty()) {
    StandCharacter(e, scene, t.Position, item);
    rescan();
  }
  if (!t.Label.empty()) {
    if (rt::Clip* c = clip->AsClip()) c->GotoAndStop(Expand(e, t.Label, t));
    rescan();
  }
  // Only the sign changes and the size is kept: a ScaleX of -0.8 becomes 0.8 for POSITIVE and
  // stays -0.8 for NEGATIVE. Any other word leaves the mirror alone.
  if (t.SceneChange().ScaleSign == kw::POSITIVE || t.SceneChange().ScaleSign == kw::NEGATIVE) {
    clip->ScaleX = t.SceneChange().ScaleSign == kw::POSITIVE ? std::abs(clip->ScaleX)
                                                             : -std::abs(clip->ScaleX);
    rescan();
  }
  const std::string own =
      clip->GetProp("Expresion").IsEmpty() ? std::string() : clip->GetProp("Expresion").AsText();
  // The task's expression comes first, then the one the clip already carries, then the item's
  // normal one. Only the task's is stored on the clip, so it also serves later arrivals that name
  // none.
  if (t.Expresion && !t.Expresion->empty()) {
    clip->SetProp("Expresion", *t.Expresion);
    ShowHead(e, *clip, *t.Expresion);
  } else if (!own.empty()) {
    ShowHead(e, *clip, own);
  } else if (item) {
    ShowHead(e, *clip, item->NormalExpresion);
  }
}

void ShowRoomAlone(Engine& e, GameScene& from, GameScene& to) {
  // The view is saved while the old room is still shown; the lines below change its visibility and
  // alpha.
  SaveView(e, from);
  from.Movie->Visible = false;
  from.Movie->Alpha = 0;
  to.Movie->Visible = true;
  to.Movie->Alpha = 1;
}

// Moves the game to the destination room: character carried over, placed on the entry and posed,
// then the room's start run. A change to another room is not finished here; the scheduler steps
// the task while it runs and finishes it after the fade. A change within the same room only places
// and poses the character and finishes at once.
void PerformSceneChange(Engine& e, Task& t) {
  GameScene* from = e.curScene;
  GameScene* to = Destination(e, t);
  if (!to || !from || e.GameOver) return;
  // Recorded so that StopAllTasks can find this change and finish it midway.
  e.SceneChangeTask = &t;
  const bool same = from->Name == to->Name;
  HidePopUp(e, "ROLLOUT", false);
  e.NewScene = to;
  // A change to the same room keeps the older PrevScene, so going back still leads to the room
  // before.
  if (to != from || !e.PrevScene) e.PrevScene = from;

  if (!same) {
    if (from->Movie) from->Movie->Alpha = 1;
    // The new room starts transparent and the old one opaque, which is where the cross-fade
    // begins.
    to->Movie->Alpha = 0;
    if (t.SceneChange().CarryCharacter && !CarryCharacter(e, t, *from, *to)) return;
    to->Movie->Visible = true;
    SetCurrentScene(e, to);
    if (rt::Node* current = t.SceneChange().ShowCharacterOnArrival ? to->Personaje : nullptr) {
      MovieCharacter* mc = FindMovieCharacter(e, current->Name);
      // The clip is shown only if its character is recorded as being in this room; a clip of
      // someone who is elsewhere keeps its state.
      if (mc && mc->CurrentScene == to) current->Visible = true;
    }
    if (!e.ScreenTask) RestoreView(e, *to);
  }
  PlaceOnEntry(e, t, *to);
  PoseOnArrival(e, t, *to);
  if (!same && t.SceneChange().RunSceneStart) Start(e, *to, t.SceneChange().SceneStartFlag);
  if (t.ProcessVisibility) e.CheckVisibilityEnterFrame = true;

  // Without a fade the rooms are swapped now. The old room's alpha is then 0, so under fast
  // testing the scheduler's fade step goes straight to its closing branch.
  if (same) {
    t.Finish(e);
  } else if (!(t.SceneChange().Fade && e.SceneFadeEnabled && !FastTesting(e)) && from->Movie) {
    ShowRoomAlone(e, *from, *to);
  }
  RefreshDisfraces(e, kw::SCENE, true);
  // A change that did not come through a group still tells the group of the new room which of its
  // scenes is current.
  if (t.SceneChange().SceneGroupID.empty())
    if (SceneGroup* group = FindSceneGroupOfScene(e, to->Name))
      SetCurrentScene(e, *group, to->Name);
}

}  // namespace

// The two sound subtypes finish within this call. Any other subtype is taken as a room change.
void PerformScene(Engine& e, Task& t) {
  if (t.SubType == kw::RESUME_SOUND) {
    // The absent sound is not the same as an empty name: no new sound is given here.
    if (e.curScene) PlaySceneSound(e, *e.curScene, std::nullopt, false, true);
    t.Finish(e);
    return;
  }
  if (t.SubType == kw::CHANGE_SOUND) {
    PerformChangeSound(e, t);
    return;
  }
  PerformSceneChange(e, t);
}

}  // namespace eng
