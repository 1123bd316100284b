/*
 * Sets up a room from its clip and keeps what belongs to it: items, saved view, ambient sound,
 * sort rules and the controlled character. InitGraphItems scans the items present, so it has to
 * follow the AddItem calls. SaveView and RestoreView work as a pair on the Current fields. Ambient
 * playback shares PrevAmbSound, SceneMusicChannel and PlayingSceneMusic in the engine, so a loop
 * can run on from one room into the next. CurCharacter, CurCharacterItem and Personaje describe
 * one character and change together. The lists are 1-based, with a count beside them.
 */
#include "scene/game_scene.h"

#include <algorithm>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "engine/sound.h"
#include "scene/item_base.h"
#include "scene/item_mouse.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "scene/sort_rule.h"
#include "ui/voices.h"

namespace eng {
namespace {

void SetMouse(rt::Node& n, bool on) {
  n.MouseEnabled = on;
  n.MouseChildren = on;
}

// The direct child clips of the room clip; shapes and text fields are never touched.
template <class F>
void ForEachChildClip(GameScene& scene, F&& f) {
  if (!scene.Movie) return;
  for (int k = 0; k < scene.Movie->NumChildren(); ++k)
    if (rt::Node* child = scene.Movie->ChildAt(k); child && child->AsClip()) f(*child);
}

void StopAmbientChannel(Engine& e) {
  if (!e.SceneMusicChannel) return;
  e.Player.Sound().Stop(*e.SceneMusicChannel);
  e.SceneMusicChannel.reset();
}

// The ambient channel starts again on `sound` (silent with the setting off, but the music
// still counts as playing, so a resume knows what to play).
void RestartAmbient(Engine& e, const std::string& sound) {
  // With NoSound set, the return comes before the stop, so the channel and PlayingSceneMusic stay
  // as they were.
  if (e.TheMain.RootVar("NoSound").AsBool()) return;
  StopAmbientChannel(e);
  if (e.AmbientalSoundEnabled) e.SceneMusicChannel = PlaySound(e, sound, 9999);
  e.PlayingSceneMusic = true;
}

bool IsScene(const GameScene* a, const GameScene& b) {
  return a && a->Name == b.Name;
}

}  // namespace

GameScene::GameScene(std::string key, rt::Node* clip, std::string ambient)
    : Name(std::move(key)), Movie(clip), AmbientalSound(std::move(ambient)) {
  if (!Movie) return;
  Movie->SetProp("Scene", rt::Value(static_cast<rt::Object*>(this)));
  DisableUnflaggedChildren(*this);
  // The Current values start equal to the Initial ones, so RestoreView has a usable view even
  // before the first SaveView.
  InitialY = CurrentY = Movie->Y;
  InitialX = CurrentX = Movie->X;
  InitialXScale = CurrentXScale = Movie->ScaleX;
  InitialYScale = CurrentYScale = Movie->ScaleY;
  InitialWidth = Movie->Width();
  InitialHeight = Movie->Height();
  if (rt::Node* range = Movie->ChildByName("mcWalkRange")) BoundsTerreno = range->GetBounds(Movie);
  rt::Node* bottom = Movie->ChildByName("mcProximityLineBottom");
  // The bottom line alone decides HasProximityLines; ProximityLineFront can still be null when it
  // is true.
  HasProximityLines = bottom != nullptr;
  if (HasProximityLines) {
    ProximityLineFront = Movie->ChildByName("mcProximityLineFront");
    ProximityLineBottom = bottom;
    if (ProximityLineFront) ProximityLineFront->Visible = false;
    ProximityLineBottom->Visible = false;
  }
}

void GameScene::AddItem(SceneItem* item) {
  Append(Items, nItems, item);
  // An item counts as a character if its clip has an mcBlock child at this moment; the test is not
  // repeated here later. `item` must not be null.
  if (item->mc && item->mc->ChildByName("mcBlock")) Append(Characters, nCharacters, item);
}

bool ItemExists(Engine& e, GameScene& scene, const rt::Node* clip, std::string_view id) {
  for (int k = 1; k <= scene.nItems; ++k) {
    SceneItem* other = scene.Items[k];
    if (!other || !other->mc) continue;
    // Either match is enough: the same clip name or the same ID. With a null clip only the ID is
    // compared. The function just logs and reports, leaving the list as it is.
    if ((clip && other->mc->Name == clip->Name) || other->ID == id) {
      Log(e, "!!! WARNING !!!!  El item : (" + (clip ? clip->Name : std::string()) + "," +
                 std::string(id) + ") ya se agregó a la escena");
      return true;
    }
  }
  return false;
}

// ------------------------------------------------------------------ graph items

void AddGraphItem(GameScene& scene, SceneItem& item) {
  Append(scene.GraphItems, scene.nGraphItems, &item);
}

void InitGraphItems(GameScene& scene) {
  // Appends without clearing or looking for duplicates, so a second run would list the same items
  // twice.
  for (int k = 1; k <= scene.nItems; ++k) {
    SceneItem* item = scene.Items[k];
    if (item && item->mc && item->mc->ChildByName("mcGraph") && item->Tipo != "T")
      AddGraphItem(scene, *item);
  }
}

int UpdateGraphRects(Engine& e, GameScene& scene) {
  // A result of -2 from one item ends the pass and is returned, and the items after it are not
  // updated. Other results are ignored.
  for (int k = 1; k <= scene.nGraphItems; ++k)
    if (UpdateGraphRect(e, *scene.GraphItems[k]) == -2) return -2;
  return 0;
}

// ------------------------------------------------------------------ mouse of the children

void DisableUnflaggedChildren(GameScene& scene) {
  ForEachChildClip(scene, [](rt::Node& child) {
    // The flag's mere presence spares a child here, while EnableFlaggedChildren wants a true
    // boolean. A child with KeepMouseEnabled set to false is therefore left as it is by both.
    if (!child.HasProp("KeepMouseEnabled")) SetMouse(child, false);
  });
}

void EnableFlaggedChildren(GameScene& scene) {
  ForEachChildClip(scene, [](rt::Node& child) {
    rt::Value flag = child.GetProp("KeepMouseEnabled");
    if (flag.IsBool() && flag.AsBool()) SetMouse(child, true);
  });
}

// ------------------------------------------------------------------ views

void SaveView(Engine& e, GameScene& scene) {
  if (!scene.Movie) return;
  // Only the room clip is switched, so the children's own mouse settings survive until RestoreView
  // turns the room on again.
  SetMouse(*scene.Movie, false);
  scene.CurrentY = scene.Movie->Y;
  scene.CurrentX = scene.Movie->X;
  scene.CurrentXScale = scene.Movie->ScaleX;
  scene.CurrentYScale = scene.Movie->ScaleY;
  scene.Movie->Y = scene.CurrentY;
  scene.NewVersionSube = e.NewVersion;
}

void RestoreView(Engine& e, GameScene& scene) {
  if (!scene.Movie) return;
  scene.Movie->Y = scene.CurrentY;
  scene.Movie->X = scene.CurrentX;
  scene.Movie->ScaleX = scene.CurrentXScale;
  scene.Movie->ScaleY = scene.CurrentYScale;
  scene.NewVersionSube = e.NewVersion;
  SetMouse(*scene.Movie, true);
}

// ------------------------------------------------------------------ ambient sound

void PlayAmbientalSound(Engine& e, GameScene& scene, std::optional<std::string> sound,
                        bool setDefault, bool force) {
  // An absent `sound` means the scene's own; if that is empty, whatever plays goes on.
  if (!sound) {
    if (scene.AmbientalSound.empty()) return;
    sound = scene.AmbientalSound;
  }
  if (!e.PrevAmbSound.empty()) {
    // The same loop runs on without a restart, for example when two rooms share it.
    // StopAmbientalSound leaves PrevAmbSound as it is, so while it still holds that name, asking
    // for the sound again needs `force`.
    if (*sound == e.PrevAmbSound && !force) return;
    RestartAmbient(e, *sound);
    e.PrevAmbSound = *sound;
  } else {
    // The first loop of the run cuts whatever else still plays.
    StopAllSounds(e);
    e.PrevAmbSound = *sound;
    RestartAmbient(e, *sound);
  }
  if (setDefault) scene.AmbientalSound = *sound;
}

void StopAmbientalSound(Engine& e, GameScene& scene) {
  // The channel belongs to the engine, so without this test a room that is not current could stop
  // another room's sound.
  if (!IsScene(e.curScene, scene)) {
    Log(e, "La escena :" + scene.Name + " no es la actual, no puede detener su sonido ambiental");
    return;
  }
  if (!e.PlayingSceneMusic) return;
  StopAmbientChannel(e);
  e.PlayingSceneMusic = false;
}

// Only the stored name changes and the channel is not touched. The name is used the next time
// PlayAmbientalSound is called without a sound.
void StoreAmbientalSound(GameScene& scene, std::string sound) {
  scene.AmbientalSound = std::move(sound);
}

void ChangeSceneSound(GameScene& scene, std::string sound) {
  scene.AmbientalSound = std::move(sound);
}

void PlaySceneSound(Engine& e, GameScene& scene, std::optional<std::string> sound, bool setDefault,
                    bool force) {
  PlayAmbientalSound(e, scene, std::move(sound), setDefault, force);
}

void Start(Engine& e, GameScene& scene, bool playAmbient) {
  if (!scene.Movie) return;
  // MaxDepth moves the room to the last place among its parent's children; with 5 children that is
  // index 4.
  if (scene.MaxDepth)
    if (rt::Node* parent = scene.Movie->Parent())
      parent->SetChildIndex(scene.Movie, parent->NumChildren() - 1);
  scene.Movie->Visible = true;
  if (playAmbient) PlayAmbientalSound(e, scene);
}

// ------------------------------------------------------------------ lookups

rt::Node* FindSceneMovie(Engine& e, GameScene& scene, std::string_view path) {
  std::string dotted(path);
  std::replace(dotted.begin(), dotted.end(), '/', '.');
  rt::Node* found = scene.Movie ? scene.Movie->FindPath(dotted) : nullptr;
  // A clip that is found but has no name is treated as missing, so the caller gets a named clip or
  // null.
  if (!found || found->Name.empty()) {
    Log(e, "WARNING!!: El nombre: " + std::string(path) + " no es un clip de la escena " +
               (scene.Movie ? scene.Movie->Name : std::string()));
    return nullptr;
  }
  return found;
}

SceneItem* FindItemByMovie(GameScene& scene, std::string_view clipName) {
  for (int k = 1; k <= scene.nItems; ++k)
    if (SceneItem* item = scene.Items[k]; item && item->mc && item->mc->Name == clipName)
      return item;
  return nullptr;
}

SceneItem* FindItem(Engine& e, GameScene& scene, std::string_view id) {
  for (int k = 1; k <= scene.nItems; ++k)
    if (SceneItem* item = scene.Items[k]; item && item->ID == id) return item;
  Log(e, "FATAL ERROR ... NO SE ENCONTRO EL ITEM: " + std::string(id) +
             " EN LA ESCENA: " + scene.Name);
  return nullptr;
}

void ProcessVoices(Engine& e, GameScene& scene) {
  for (int k = 1; k <= scene.nItems; ++k)
    if (SceneItem* item = scene.Items[k]; item && item->Voice) item->Voice->Process(e);
}

// ------------------------------------------------------------------ sort rules

DepthSortRule* FindSortRule(GameScene& scene, std::string_view name) {
  for (int k = 1; k <= scene.nSortRules; ++k)
    if (scene.SortRules[k]->Name == name) return scene.SortRules[k];
  return nullptr;
}

DepthSortRule* AddSortRule(Engine& e, GameScene& scene, std::string name) {
  auto* rule = e.Make<DepthSortRule>(std::move(name), &scene);
  // A new rule starts with one slot. push_back does not touch nSlots, so the count is set by hand.
  // The first rule added to a scene also becomes its main rule.
  rule->Slots.push_back(e.Make<SortRuleSlot>(rule));
  rule->nSlots = 1;
  Append(scene.SortRules, scene.nSortRules, rule);
  if (!scene.MainSortRule) scene.MainSortRule = rule;
  return Register(e.SortRules, e.nSortRules, rule);
}

// ------------------------------------------------------------------ the controlled character

void ChangeCharacter(Engine& e, GameScene& scene, std::string_view id, bool keepScene,
                     bool updateBases, bool keepMouseState) {
  const bool current = IsScene(e.curScene, scene);
  if (scene.CurCharacter && *scene.CurCharacter == id) {
    if (!keepScene && scene.CurCharacterItem && scene.CurCharacterItem->mc)
      SetCharacterScene(e, scene.CurCharacterItem->mc->Name, &scene);
    if (!keepMouseState && current) ApplyCharacterMouseState(e, scene);
    return;
  }
  SceneItem* item = FindItem(e, id);
  if (!item) {
    Log(e, "CHANGECHARACTER .... NO EXISTE EL ITEM : " + std::string(id));
    return;
  }
  if (updateBases) BlockItemBase(e, scene, *item, false, true);
  SceneItem* old = scene.CurCharacter ? FindItem(e, *scene.CurCharacter) : nullptr;
  DisableEvents(e, *item);
  if (old) {
    EnableEvents(e, *old, false);
    const MovieCharacter* walker = old->MovieCharacter;
    // The old character's clip is hidden only when its walker is in another room and it is not the
    // character of the current scene.
    const bool elsewhere = walker && walker->CurrentScene && walker->CurrentScene != &scene;
    const bool notCurrentsCharacter =
        !e.curScene || !e.curScene->CurCharacterItem || e.curScene->CurCharacterItem != old;
    if (old->mc && elsewhere && notCurrentsCharacter) old->mc->Visible = false;
    // Has to follow the hiding above, because the clip's visibility is passed on: a clip just
    // hidden gives false.
    if (!old->AlwaysWalkable) BlockItemBase(e, scene, *old, old->mc && old->mc->Visible, true);
    old->ActiveCharacter = false;
  }
  scene.CurCharacter = std::string(id);
  scene.CurCharacterItem = item;
  scene.Personaje = item->mc;
  item->ActiveCharacter = true;
  if (!keepMouseState && current) ApplyCharacterMouseState(e, scene);
}

void ActivateCharacter(Engine& e, GameScene& scene, std::string_view id) {
  Log(e, std::string(31, '-') + "Entra a ActivateCharacter para " + std::string(id));
  // The old flag is cleared before the new one is set, so activating the same character again
  // leaves it active. Unlike ChangeCharacter, this function changes no events, bases or mouse
  // state. An unknown ID is still stored, with a null item and Personaje.
  if (scene.CurCharacterItem) scene.CurCharacterItem->ActiveCharacter = false;
  scene.CurCharacter = std::string(id);
  scene.CurCharacterItem = FindItem(e, id);
  if (scene.CurCharacterItem) scene.CurCharacterItem->ActiveCharacter = true;
  scene.Personaje = scene.CurCharacterItem ? scene.CurCharacterItem->mc : nullptr;
}

void DeactivateCharacter(Engine&, GameScene& scene) {
  SceneItem* item = scene.CurCharacterItem;
  if (!item) return;
  item->ActiveCharacter = false;
  const MovieCharacter* walker = item->MovieCharacter;
  // The clip is hidden only if its walker's CurrentScene is set and differs from this room; a
  // character standing in this room stays visible.
  if (item->mc && walker && walker->CurrentScene && walker->CurrentScene != &scene)
    item->mc->Visible = false;
  scene.CurCharacter.reset();
  scene.CurCharacterItem = nullptr;
  scene.Personaje = nullptr;
}

// Copies one way, from the character to the engine. It reads CurCharacterItem, so it has to run
// after that is set, as in ChangeCharacter; otherwise the previous character's settings are
// applied.
void ApplyCharacterMouseState(Engine& e, GameScene& scene) {
  if (!e.MouseStateCharacterMode) return;
  const MovieCharacter* c =
      scene.CurCharacterItem ? scene.CurCharacterItem->MovieCharacter : nullptr;
  if (!c) return;
  e.WalkBlocked = c->WalkBlocked;
  e.MenuSceneBlocked = c->MenuSceneBlocked;
  e.InventoryBlocked = c->InventoryBlocked;
  e.EnabledMenuItems = c->EnabledMenuItems;
  // The names differ on the two sides: DraggableItems comes from EnabledInventoryItems, and
  // NotDraggableItems from DisabledInventoryItems.
  e.DraggableItems = c->EnabledInventoryItems;
  e.DisabledMenuItems = c->DisabledMenuItems;
  e.NotDraggableItems = c->DisabledInventoryItems;
  e.SceneDragBlocked = c->SceneDragBlocked;
  e.EnabledSceneDragItems = c->EnabledSceneDragItems;
  e.DisabledSceneDragItems = c->DisabledSceneDragItems;
  e.InventoryDragBlocked = c->InventoryDragBlocked;
  e.EnabledInventoryDragItems = c->EnabledInventoryDragItems;
  e.DisabledInventoryDragItems = c->DisabledInventoryDragItems;
  // A drag in progress of an object that is no longer draggable is the inventory's to cancel.
}

}  // namespace eng
