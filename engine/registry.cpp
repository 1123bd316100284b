/*
 * Builds the engine's tables of scenes, items and walking characters, and searches them by name.
 * Scenes and items arrive as declarations: AddScene makes its scene `curScene`, and AddItem
 * attaches to whatever scene is current, so the order of calls decides where an item belongs. The
 * tables count from 1 and the loops include the counter itself. Item lookup by ID uses a key index
 * instead of a scan, so BuildItemKeyIndex has to run after the declarations and before such
 * lookups. The dialogue functions at the end link the window's quit buttons to the dialogue
 * manager.
 */
#include "engine/registry.h"

#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "engine/utils.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/task.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "scene/walk_grid.h"
#include "ui/block_admin.h"

namespace eng {
namespace {

// `Visible` is left alone, so the clip still counts as shown although nothing of it is seen.
void Transparent(rt::Node* n) {
  if (n) n->Alpha = 0;
}

}  // namespace

// The refusals come before any table or `curScene` changes. A clip of more than one frame also
// stops the engine. The clip name built from the key serves the log alone: "CUARTO_MAPA" is
// reported as "mcCuartoMapa".
GameScene* AddScene(Engine& e, const std::string& key, rt::Node* clip, const std::string& ambient) {
  std::string clipName = "mc" + ToCamelCase(key);
  if (!clip) {
    Log(e, "ERROR!!!: no se encontro el movie :" + clipName + " para  LA ESCENA :" + key);
    return nullptr;
  }
  if (rt::Clip* c = clip->AsClip(); c && c->TotalFrames() > 1) {
    Log(e, "ERROR!!!: La escena: " + clipName + " tiene mas de un frame!!!!!");
    StopEngine(e);
    return nullptr;
  }
  if (FindScene(e, key)) {
    Log(e, "La escena: " + key + " ya existe");
    return nullptr;
  }
  clip->Visible = false;
  if (!MapViewOn(e)) Transparent(clip->ChildByName("mcWalkRange"));
  if (rt::Node* line1 = clip->ChildByName("mcProximityLine1")) {
    SetVisible(line1, false);
    SetVisible(clip->ChildByName("mcProximityLine2"), false);
  }
  GameScene* scene = e.Make<GameScene>(key, clip, ambient);
  // Must precede the "ANY" declaration below, because AddItem takes its scene from `curScene` and
  // refuses when that is null.
  e.curScene = scene;  // the scene being declared
  if (!e.AnyItemAdded) {
    AddItem(e, nullptr, "ANY", "A");
    e.AnyItemAdded = true;
  }
  HideBlockWalk(e, *scene);
  return Register(e.Scenes, e.nScenes, scene);
}

GameScene* FindScene(Engine& e, std::string_view key) {
  // Tested before the keys, so the result is null while no scene is current.
  if (key == kw::CURRENT_SCENE) return e.curScene;
  for (int k = 1; k <= e.nScenes; ++k)
    if (e.Scenes[k]->Name == key) return e.Scenes[k];
  return nullptr;
}

GameScene* FindSceneByMovie(Engine& e, std::string_view clipName) {
  for (int k = 1; k <= e.nScenes; ++k)
    if (e.Scenes[k]->Movie && e.Scenes[k]->Movie->Name == clipName) return e.Scenes[k];
  return nullptr;
}

void SetCurrentScene(Engine& e, GameScene* scene) {
  if (scene == e.curScene) return;
  e.curScene = scene;
  if (scene) e.TraceEvent("scene", scene->Name);
}

// A child that is not found does not refuse the item: it is still declared, without a clip, and
// type "W" alone logs the loss.
SceneItem* AddItem(Engine& e, std::string_view clipName, std::string_view id, std::string_view type,
                   std::optional<std::string> caption, bool hideAll) {
  GameScene* scene = e.curScene;
  rt::Node* clip = scene && scene->Movie ? scene->Movie->ChildByName(clipName) : nullptr;
  if (!clip && type == "W")
    Log(e, "FATAL ERROR: NO EXISTE EL MOVIE:" + std::string(clipName) +
               " en la escena = " + (scene && scene->Movie ? scene->Movie->Name : std::string()));
  return AddItem(e, clip, id, type, std::move(caption), hideAll);
}

SceneItem* AddItem(Engine& e, rt::Node* clip, std::string_view idText, std::string_view type,
                   std::optional<std::string> caption, bool hideAll) {
  GameScene* scene = e.curScene;
  std::string id = ToUpper(idText);
  if (!scene) {
    Log(e, "FATAL ERROR: the item " + id + " is declared before any scene");
    return nullptr;
  }
  // The duplicate test needs a clip, so items without one can repeat an ID; the key index later
  // settles which of them is found.
  if (clip && ItemExists(e, *scene, clip, id)) return nullptr;

  SceneItem* item = NewSceneItem(e, clip, id, std::string(type));
  item->Scene = scene;
  // The caption is stored as message 1, so a shorter list first grows to two entries.
  if (caption) {
    if (item->Messages.size() < 2) item->Messages.resize(2);
    item->Messages[1] = std::move(*caption);
  }
  scene->AddItem(item);
  Register(e.Items, e.nItems, item);
  if (type == "M") scene->MouseItem = item;
  if (type == "I") scene->InventoryItem = item;

  // Clips of type "T" keep their look and get neither the back link to the item nor the frame
  // sync.
  if (clip && type != "T") {
    for (const char* aux :
         {"mcBase", "mcFront", "mcTarget", "mcDrag", "mcPanel", "mcRoll", "mcSincro"})
      SetVisible(clip->ChildByName(aux), false);
    Transparent(clip->ChildByName("mcFondo"));
    if (MapViewOn(e) || hideAll) {
      SetVisible(clip->ChildByName("mcSombra"), false);
      if (rt::Node* front = clip->ChildByName("mcFront")) front->Alpha = 1;
    }
    // The link has to be set before the sync, which reads "OwnerItem" to learn which item the clip
    // belongs to.
    clip->SetProp("OwnerItem", rt::Value(static_cast<rt::Object*>(item)));
    SyncItemHelpers(e, clip);
  }
  return item;
}

void SyncItemHelpers(Engine& e, rt::Node* clip) {
  if (!clip) return;
  auto* item = clip->GetProp("OwnerItem").As<SceneItem>();
  // A character's own clip sets the frame for its helpers; other items take it from their
  // "mcGraph" child.
  rt::Node* source = item && item->IsCharacter ? clip : clip->ChildByName("mcGraph");
  for (const char* aux :
       {"mcDrag", "mcFront", "mcBase", "mcTarget", "mcPanel", "mcRoll", "mcSombra"})
    SyncHelperFrame(clip->ChildByName(aux), source);
  if (item) InitFrontBlocks(e, *item);
}

void SyncHelperFrame(rt::Node* aux, rt::Node* source) {
  rt::Clip* a = aux ? aux->AsClip() : nullptr;
  rt::Clip* s = source ? source->AsClip() : nullptr;
  if (!a || !s) return;
  int frame = s->CurrentFrame();
  // A helper with too few frames stays where it is: with the graphic on frame 5, a helper of 3
  // frames does not move, while one of 8 goes to frame 5.
  if (a->TotalFrames() > 1 && a->TotalFrames() >= frame) a->GotoAndStop(frame);
}

// Keywords are resolved before the index is consulted. Without a task, the target and dragged-item
// keywords are not special and go through the text evaluation like an ordinary ID.
SceneItem* FindItem(Engine& e, std::string_view id, Task* task) {
  if (id == kw::CURRENT_CHARACTER || id == kw::PLAYER)
    return e.curScene ? e.curScene->CurCharacterItem : nullptr;
  if (task && id == kw::TARGET) return task->Flow ? task->Flow->TargetItem : nullptr;
  if (task && id == kw::DRAGGED_ITEM) return task->Flow ? task->Flow->DragItem : nullptr;
  rt::Value key = EvalText(e, std::string(id));
  if (!key.IsText()) return nullptr;
  return At(e.Items, FindItemIndex(e, key.AsText()));
}

int FindItemIndex(const Engine& e, std::string_view id) {
  if (!e.ItemKeyIndex) return -1;
  auto it = e.ItemKeyIndex->find(id);
  return it == e.ItemKeyIndex->end() ? -1 : it->second;
}

// `emplace` keeps an existing entry, so if items 3 and 7 share an ID the index gives 3. It covers
// the items declared up to this call.
void BuildItemKeyIndex(Engine& e) {
  ItemIndexMap index;
  index.reserve(static_cast<size_t>(e.nItems));
  // Start items are left out (every room has one); the first item of an ID wins.
  for (int k = 1; k <= e.nItems; ++k)
    if (e.Items[k]->ID != kw::SCENE_START) index.emplace(e.Items[k]->ID, k);
  e.ItemKeyIndex = std::move(index);
}

MovieCharacter* AddMovieCharacter(Engine& e, SceneItem& item) {
  if (!item.mc) return nullptr;
  // Items whose clips share a name share one walking character, which is how a character keeps its
  // state from room to room.
  MovieCharacter* mc = FindMovieCharacter(e, item.mc->Name);
  if (!mc)
    mc = Register(e.MovieCharacters, e.nMovieCharacters,
                  e.Make<MovieCharacter>(item.mc->Name, e.curScene));
  item.MovieCharacter = mc;
  return mc;
}

MovieCharacter* FindMovieCharacter(Engine& e, std::string_view clipName) {
  for (int k = 1; k <= e.nMovieCharacters; ++k)
    if (e.MovieCharacters[k]->MovieName == clipName) return e.MovieCharacters[k];
  return nullptr;
}

MovieCharacter* FindMouseWalkingCharacter(Engine& e) {
  for (int k = 1; k <= e.nMovieCharacters; ++k) {
    MovieCharacter* mc = e.MovieCharacters[k];
    if (mc->swWalking && mc->WalkTask && mc->WalkTask->SubType == kw::MOUSE) return mc;
  }
  return nullptr;
}

void SetDialogWindow(Engine& e, rt::Node* window) {
  e.DialogWindow = window;
  if (!window) return;
  for (const char* name : {"btnQuitDialogEnglish", "btnQuitDialogSpanish"})
    if (rt::Node* button = window->ChildByName(name))
      button->AddEventListener(
          rt::EventType::Click, [&e](rt::Event&) { CancelDialog(e); }, &e);
}

void CancelDialog(Engine& e) {
  // Both the running task and the manager must exist, so a click on a quit button with no dialogue
  // under way does nothing.
  if (!e.DialogsLocked && e.DialogTask && e.DialogManager) e.DialogManager->CancelDialog(e);
}

}  // namespace eng
