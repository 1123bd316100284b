// Mouse state, orientation, drag, align, expression and mask tasks: the player's input
// locks and the look of characters and clips. Each acts and finishes in the frame it is
// performed.
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "flow/event_checks.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/neighbours.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "flow/task_handlers.h"
#include "flow/task_tools.h"
#include "save/clip_paths.h"
#include "scene/disguises.h"
#include "scene/game_scene.h"
#include "scene/item_base.h"
#include "scene/movie_character.h"
#include "scene/proximity.h"
#include "scene/scene_item.h"
#include "ui/inventario.h"

namespace eng {
namespace {

using taskutil::Expand;

constexpr std::string_view kAll = "ALL";
constexpr std::string_view kCharacterDisabledTotal = "CHARACTER_DISABLED_TOTAL";
constexpr std::string_view kDisabledTotal = "DISABLED_TOTAL";
constexpr std::string_view kDynamic = "DYNAMIC";
constexpr std::string_view kLateralOpposite = "LATERAL_OPPOSITE";
constexpr std::string_view kPositionMovieChar = "POSITION_MOVIE_CHAR";
constexpr std::string_view kPositionItem = "POSITION_ITEM";
constexpr std::string_view kLock = "LOCK";
constexpr std::string_view kUnlock = "UNLOCK";
constexpr std::string_view kNormal = "Normal";

// The whole lock profile of a task, as the engine or a character holds it.
template <class Locks>
void CopyProfile(Locks& to, const Task& t, const std::string& enabledInv,
                 const std::string& disabledInv) {
  // Replaces every lock and list, so a list left empty in the task also empties the one in force.
  to.WalkBlocked = t.Locks().WalkBlocked;
  to.MenuSceneBlocked = t.Locks().MenuSceneBlocked;
  to.InventoryBlocked = t.Locks().InventoryBlocked;
  to.EnabledMenuItems = t.Locks().EnabledMenuItems;
  to.DisabledMenuItems = t.Locks().DisabledMenuItems;
  to.SceneDragBlocked = t.Locks().SceneDragBlocked;
  to.EnabledSceneDragItems = t.Locks().EnabledSceneDragItems;
  to.DisabledSceneDragItems = t.Locks().DisabledSceneDragItems;
  to.InventoryDragBlocked = t.Locks().InventoryDragBlocked;
  to.EnabledInventoryDragItems = t.Locks().EnabledInventoryDragItems;
  to.DisabledInventoryDragItems = t.Locks().DisabledInventoryDragItems;
  // The inventory lists have different member names in the two holders. The test is made at
  // compile time, so each instantiation only compiles the names its type has.
  if constexpr (requires { to.DraggableItems; }) {
    to.DraggableItems = enabledInv;
    to.NotDraggableItems = disabledInv;
  } else {
    to.EnabledInventoryItems = enabledInv;
    to.DisabledInventoryItems = disabledInv;
  }
}

// Compares clip names, so it holds for whichever item uses the current room's character clip.
bool IsCurrentCharacterClip(const Engine& e, std::string_view clipName) {
  return e.curScene && e.curScene->Personaje && e.curScene->Personaje->Name == clipName;
}

void ShowHeadLabel(rt::Node* head, std::string_view label) {
  rt::Clip* c = head ? head->AsClip() : nullptr;
  if (c && c->HasLabel(label)) c->GotoAndStop(label);  // a label the head lacks is ignored
}

// An empty name gives null without a search.
rt::Node* FindClipNamed(Engine& e, const std::string& name) {
  return name.empty() ? nullptr : FindMovie(e, name);
}

// Closes the gap in both 1-based lists so that a masked clip and its mask keep the same index.
// With three pairs, removing 1 moves 2 and 3 down, clears slot 3 and leaves a count of 2. The
// index must lie between 1 and the count.
void RemoveMaskPair(Engine& e, int index) {
  for (int k = index; k < e.nMaskedMovies; ++k) {
    e.MaskedMovies[k] = e.MaskedMovies[k + 1];
    e.MaskMovies[k] = e.MaskMovies[k + 1];
  }
  e.MaskedMovies[e.nMaskedMovies] = nullptr;
  e.MaskMovies[e.nMaskedMovies] = nullptr;
  --e.nMaskedMovies;
}

// An item without a scene is left as it is.
void StandWithFacing(Engine& e, SceneItem& item, const std::string& facing) {
  if (item.Scene) StandCharacter(e, *item.Scene, facing, &item, true);
}

}  // namespace

// Works in two steps: the first handles subtypes that switch single locks by ENABLED or DISABLED,
// the second those that set a whole profile, for the engine or for one character.
void PerformMouseState(Engine& e, Task& t) {
  const std::string& sub = t.SubType;
  // Any other value leaves both flags false, and then the single locks do not change.
  bool enabled = t.Locks().MouseStateValue.value_or("") == kw::ENABLED;
  bool disabled = t.Locks().MouseStateValue.value_or("") == kw::DISABLED;
  if (sub == kw::WALK) {
    if (enabled || disabled) e.WalkBlocked = disabled;
  } else if (sub == kw::MENUSCENE) {
    if (enabled) {
      e.MenuSceneBlocked = false;
      e.EnabledMenuItems.clear();
    } else if (disabled) {
      e.MenuSceneBlocked = true;
      // The list is kept with the block and cleared again when the menu is enabled.
      e.EnabledMenuItems = t.Locks().EnabledMenuItems;
    }
  } else if (sub == kw::INVENTORY) {
    if (enabled) {
      e.InventoryBlocked = false;
      e.DraggableItems.clear();
    } else if (disabled) {
      e.InventoryBlocked = true;
      e.DraggableItems = t.Locks().DraggableItems;
    }
  } else if (sub == kAll) {
    e.DraggableItems.clear();
    // The chain gives all four flags the same value: true for DISABLED, false for ENABLED.
    if (enabled || disabled)
      e.WalkBlocked = e.MenuSceneBlocked = e.InventoryBlocked = e.MouseDisabled = disabled;
  }
  // Reset by each mouse state task; only a character subtype whose character was found sets it
  // again below.
  e.MouseStateCharacterMode = false;

  std::string clipName = Expand(e, t.CharacterMovieName, t);
  bool characterRow = sub == kCharacterDisabledTotal || sub == kw::CHARACTER_DISABLED ||
                      sub == kw::CHARACTER_ENABLED;
  MovieCharacter* character = characterRow ? FindMovieCharacter(e, clipName) : nullptr;
  // A character keeps its own locks. They are copied to the engine only when its clip is the
  // current room's character; otherwise the engine's locks stay unchanged.
  bool current = characterRow && IsCurrentCharacterClip(e, clipName);
  if (characterRow && !character) {
    Log(e, "WARNING: the mouse state task " + t.ID + " names the character " + clipName +
               ", which does not exist; no lock changes");
  } else if (sub == kCharacterDisabledTotal) {
    character->SetAllLocks(true);
    e.MouseStateCharacterMode = true;
    if (current) SetAllBlocked(e, true);
  } else if (sub == kDisabledTotal) {
    SetAllBlocked(e, true);
  } else if (sub == kw::DISABLED) {
    CopyProfile(e, t, t.Locks().EnabledInventoryItems, t.Locks().DisabledInventoryItems);
  } else if (sub == kw::CHARACTER_DISABLED) {
    e.MouseStateCharacterMode = true;
    CopyProfile(*character, t, t.Locks().EnabledInventoryItems, t.Locks().DisabledInventoryItems);
    if (current)
      CopyProfile(e, t, t.Locks().EnabledInventoryItems, t.Locks().DisabledInventoryItems);
  } else if (sub == kw::ENABLED) {
    SetAllBlocked(e, false);
  } else if (sub == kw::CHARACTER_ENABLED) {
    e.MouseStateCharacterMode = true;
    character->SetAllLocks(false);
    if (current) SetAllBlocked(e, false);
  }
  // A drag the new locks no longer allow ends now.
  if (e.InventoryBlocked) CheckDraggable(e);
  t.Finish(e);
}

// Turns a character to a facing and refreshes its expression. A missing character is logged and
// the task finishes, but the engine runs on.
void PerformOrientation(Engine& e, Task& t) {
  SceneItem* item = nullptr;
  if (!t.CharacterName.empty()) {
    // The item already held by the task is preferred; the search by name is the fallback.
    item = t.ItemCharacter ? t.ItemCharacter : FindItem(e, t.CharacterName, &t);
    if (!item)
      Log(e, "FATAL ERROR: No se encontró al caracter: " + t.CharacterName +
                 " al parecer no existe!!!!!");
  } else {
    item = e.curScene ? e.curScene->CurCharacterItem : nullptr;
    if (!item) Log(e, "FATAL ERROR: Engine.curScene.CurCharacterItem es undefined!!!!!");
  }
  if (!item) {
    t.Finish(e);
    return;
  }
  if (t.SubType == kDynamic && t.Walk().PositionType.value_or("") == kLateralOpposite) {
    SceneItem* other = FindItem(e, Expand(e, t.ItemName.value_or(""), t), &t);
    // Takes the side opposite to the other item's last facing: RIGHT gives LEFT and LEFT gives
    // RIGHT. With any other value, or no such item, the task keeps its Position. The result is
    // stored in the task.
    std::string last = other && other->mc ? other->mc->GetProp("Orientation").AsText() : "";
    if (last == "RIGHT") t.Position = "LEFT";
    if (last == "LEFT") t.Position = "RIGHT";
  }
  if (t.RefreshTerrain() && item->Scene) {
    BlockItemBase(e, *item->Scene, *item, false, true);
    item->ReScanBase = true;
  }
  StandWithFacing(e, *item, t.Position);
  if (t.ProcessVisibility) e.CheckVisibilityEnterFrame = true;
  // No item is passed, so ApplyExpression picks the character again from the task's name or the
  // current room.
  ApplyExpression(e, t);
  t.Finish(e);
}

// Sets the end text and end scene before FinishGame is called. An empty or missing text becomes
// "Ganaste", an empty scene name becomes "Scene2", and sounds stop unless the task says otherwise.
void PerformFinishGame(Engine& e, Task& t) {
  t.Finish(e);
  e.EndText =
      t.End().EndText && !t.End().EndText->empty() ? *t.End().EndText : std::string("Ganaste");
  e.EndSceneName = t.End().EndSceneName.empty() ? std::string("Scene2") : t.End().EndSceneName;
  StopAllTasks(e);
  FinishGame(e, t.Sound().StopAllSounds.value_or(true));
}

void PerformStartDrag(Engine& e, Task& t) {
  t.Finish(e);
  // The mouse is unblocked before a drag begins, and this happens even when no drag follows.
  svc::UnblockMouse(e);
  if (t.SubType == kw::TARGET || t.SubType.empty()) {
    // An empty subtype counts as TARGET and picks up again the inventory box clip whose drop
    // started this flow.
    if (t.Flow && t.Flow->DragMovie) StartDrag(e, t.Flow->DragMovie, true);
  } else if (t.SubType == kw::ITEM) {
    SceneItem* item = FindItem(e, Expand(e, t.ItemName.value_or(""), t), &t);
    // Box indexes start at 0, so -1 stands for no box and the test below must accept 0.
    const int box = item ? e.Inventory->FindBox(*item) : -1;
    if (box >= 0)
      StartDrag(e, e.Inventory->DragBoxMovies[static_cast<size_t>(box)], true);
    else
      Log(e, "WARNING: the drag task " + t.ID + " finds no inventory box showing " +
                 t.ItemName.value_or(""));
  }
}

// Copies a position or a facing from a source to a destination. The X, Y and XY subtypes move the
// clip; the two POSITION subtypes only turn the destination character.
void PerformAlign(Engine& e, Task& t) {
  const std::string& sub = t.SubType;
  rt::Node* source = nullptr;
  rt::Node* dest = nullptr;
  // Shared exit for names that cannot be resolved in the POSITION subtypes; the caller still has
  // to return after it.
  auto stop = [&e, &t](const std::string& what, const std::string& name, const char* tail) {
    Log(e, "FATAL ERROR ... El " + what + " : " + name + tail);
    StopEngine(e);
    t.Finish(e);
  };
  if (sub == "X" || sub == "Y" || sub == "XY" || sub == kPositionMovieChar) {
    source = FindClipNamed(e, Expand(e, t.MovieName, t));
    dest = FindClipNamed(e, Expand(e, t.Tween().TargetMovieName.value_or(""), t));
  }
  if (sub == kPositionMovieChar) {
    MovieCharacter* from = source ? FindMovieCharacter(e, source->Name) : nullptr;
    MovieCharacter* to = dest ? FindMovieCharacter(e, dest->Name) : nullptr;
    if (!from || !to) {
      // Names the source first when both are missing, and uses the task's own text when no clip
      // was found.
      std::string name = !from ? (source ? source->Name : t.MovieName)
                               : (dest ? dest->Name : t.Tween().TargetMovieName.value_or(""));
      stop("moviechar", name, " no existe ... se detiene el engine!!!!!");
      return;
    }
    std::string facing = source->GetProp("Orientation").AsText();
    // The destination character is turned through its item in the scene it currently stands in;
    // without a scene or an item nothing turns.
    SceneItem* item = to->CurrentScene ? FindItemByMovie(*to->CurrentScene, dest->Name) : nullptr;
    if (facing.empty())
      Log(e, "ERROR!!!! El caracter: " + source->Name +
                 " no tiene una ultima posición registrada (FRONT, LEFT, RIGHT, BACK)");
    else if (item)
      StandWithFacing(e, *item, facing);
  } else if (sub == kPositionItem) {
    SceneItem* items[2] = {nullptr, nullptr};
    // ItemName gives the facing and ItemName2 receives it. Both must exist and be characters
    // before anything is turned.
    std::string names[2] = {Expand(e, t.ItemName.value_or(""), t),
                            Expand(e, t.FlowChange().ItemName2, t)};
    for (int k = 0; k < 2; ++k) {
      items[k] = FindItem(e, names[k], &t);
      if (!items[k]) {
        stop("item", names[k], " no existe ... se detiene el engine!!!!!");
        return;
      }
      if (!items[k]->IsCharacter) {
        stop("item", names[k], " no es character... se detiene el engine!!!!!");
        return;
      }
    }
    source = items[0]->mc;
    dest = items[1]->mc;
    std::string facing = source ? source->GetProp("Orientation").AsText() : "";
    if (!facing.empty()) StandWithFacing(e, *items[1], facing);
  }
  // Only the moving subtypes need both clips; a missing one is a warning here and does not stop
  // the engine.
  if ((sub == "X" || sub == "XY" || sub == "Y") && (!source || !dest)) {
    Log(e, "WARNING: the align task " + t.ID + " finds no clip " +
               (source ? t.Tween().TargetMovieName.value_or("") : t.MovieName) + "; nothing moves");
    t.Finish(e);
    return;
  }
  if (source && dest) {
    // With the source at (100, 40) and the destination at (10, 20), X gives (100, 20), Y gives
    // (10, 40) and XY gives (100, 40).
    if (sub == "X" || sub == "XY") dest->X = source->X;
    if (sub == "Y" || sub == "XY") dest->Y = source->Y;
  }
  t.Finish(e);
  if (t.ProcessVisibility) e.CheckVisibilityEnterFrame = true;
  // An unset ProcessProximity is decided by whether the moved clip belongs to a character. The
  // answer is stored in the task, so later runs reuse it.
  if (SceneItem* owner = taskutil::OwnerOf(dest); owner && !t.Tween().ProcessProximity)
    t.EditTween().ProcessProximity = owner->IsCharacter;
  if (dest && t.Tween().ProcessProximity.value_or(false)) ProcessProximity(e, dest, true);
}

// Sets, locks or unlocks the expression of every item that shares one clip name.
void PerformExpresion(Engine& e, Task& t) {
  if (t.CharacterMovieName.empty() && t.ItemCharacter && t.ItemCharacter->mc)
    t.CharacterMovieName = t.ItemCharacter->mc->Name;
  std::vector<SceneItem*> items;
  if (!t.CharacterMovieName.empty())
    for (int k = 1; k <= e.nItems; ++k)
      if (SceneItem* item = At(e.Items, k);
          item && item->mc && item->mc->Name == t.CharacterMovieName)
        items.push_back(item);
  std::string value = t.Expresion.value_or("");
  if (t.SubType == kLock) {
    for (SceneItem* item : items) {
      // ApplyExpression tries LockedExpresion first, so later tasks cannot change the face until
      // UNLOCK. NormalExpresion gets the same value, and an empty value locks nothing.
      item->LockedExpresion = item->NormalExpresion = value;
      item->mc->SetProp("Expresion", value);
    }
  } else if (t.SubType == kUnlock) {
    for (SceneItem* item : items) {
      item->LockedExpresion.clear();
      item->NormalExpresion = std::string(kNormal);
      item->mc->SetProp("Expresion", std::string(kNormal));
    }
    // The task's own value is replaced too, because ApplyExpression below would otherwise show the
    // old one in place of "Normal".
    t.Expresion = std::string(kNormal);
  }
  // Every item of the clip shows the change, not only the current character.
  if (items.empty())
    ApplyExpression(e, t);
  else
    for (SceneItem* item : items) ApplyExpression(e, t, {}, false, item);
  t.Finish(e);
}

// Finds the character, then its head clip, then the label to show. The label comes from the first
// that applies: the locked expression, the argument, the task's expression, the clip's stored one,
// the item's normal one.
void ApplyExpression(Engine& e, Task& t, const std::optional<std::string>& expression,
                     bool remember, SceneItem* item) {
  if (!item) {
    // In a walk to a character, CharacterName is the destination and not the walker, so the
    // current character is used instead.
    bool walkDestination = t.Type == kw::WALK && t.SubType == kw::CHARACTER;
    if (!t.CharacterName.empty() && !walkDestination) {
      item = FindItem(e, t.CharacterName, &t);
      if (!item) {
        Log(e, "3.El item : " + t.CharacterName + " NO EXISTE!!!!!!!!");
        return;
      }
    } else if (e.curScene) {
      item = e.curScene->CurCharacterItem;
    }
  }
  if (!item || !item->mc) return;
  rt::Node& clip = *item->mc;
  // The head may be a child of the clip or of its "mcGraph"; when neither has one, the graph
  // itself serves as the head. A clip with neither head nor graph stops the engine.
  rt::Node* head = clip.ChildByName("mcCabeza");
  if (!head) {
    rt::Node* graph = clip.ChildByName("mcGraph");
    if (!graph) {
      Log(e,
          "FATAL ERROR !!!! EL mcGraph es UNDEFINED, seguro se ha creado un movie de nombre "
          "mcGraph en el character: " +
              clip.Name + " : entre a editar el movie y ejecute el comando: ScanGraph");
      StopEngine(e);
      return;
    }
    head = graph->ChildByName("mcCabeza");
    if (!head) head = graph;
  }
  std::string label;
  if (!item->LockedExpresion.empty()) {
    // A locked expression wins over everything.
    label = item->LockedExpresion;
    clip.SetProp("Expresion", label);
  } else if (!expression) {
    std::string own = clip.GetProp("Expresion").AsText();
    if (t.Expresion && !t.Expresion->empty()) {
      label = *t.Expresion;
      // Stored on the clip, so a later task without an expression of its own shows this one again.
      clip.SetProp("Expresion", label);
    } else if (!own.empty()) {
      label = own;
    } else {
      label = item->NormalExpresion;
      clip.SetProp("Expresion", label);
    }
  } else {
    label = *expression;
    // Without remember the label is only shown: if the clip holds "Normal", the next call without
    // an expression goes back to "Normal".
    if (remember) clip.SetProp("Expresion", label);
  }
  ShowHeadLabel(head, label);
  if (item->IsCharacter)
    RefreshDisfraces(e, "APPLY_EXPRESION", false, item->MovieCharacter,
                     item->MovieCharacter ? nullptr : item);
}

// Puts a mask on a clip or takes it off, and keeps the pair in the engine's two parallel lists. A
// masked clip that is not found finishes the task without any change.
void PerformMask(Engine& e, Task& t) {
  GameScene* scene = e.curScene;
  std::string path = Expand(e, t.val.AsText(), t);
  rt::Node* masked = scene ? FindSceneMovie(e, *scene, path) : nullptr;
  if (!masked) {
    Log(e, "ERROR!!!! .... No se encontró el movie: " + path + " !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
    t.Finish(e);
    return;
  }
  if (t.SubType == kw::START) {
    std::string maskPath = Expand(e, t.MovieName, t);
    rt::Node* mask = maskPath.empty() ? nullptr : FindSceneMovie(e, *scene, maskPath);
    if (mask) masked->SetMask(mask);
    // The mask is read back because only a pair that really took effect may enter the lists.
    if (mask && masked->Mask() == mask) {
      // Each Append raises the count it is given. From 2, the clip goes to slot 3, the count is
      // set back to 2, and the mask also lands in slot 3, leaving 3.
      Append(e.MaskedMovies, e.nMaskedMovies, masked);
      --e.nMaskedMovies;  // one count for both lists
      Append(e.MaskMovies, e.nMaskedMovies, mask);
    } else {
      Log(e, "ERROR!!!! .... No se encontró el movie: " + maskPath +
                 " !!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
    }
  } else if (t.SubType == kw::END && masked->Mask()) {
    // Index 0 or below means the pair was not recorded; the clip still loses its mask.
    if (int k = FindMaskIndex(e, masked); k > 0) RemoveMaskPair(e, k);
    masked->SetMask(nullptr);
  }
  t.Finish(e);
}

}  // namespace eng
