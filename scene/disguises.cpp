/*
 * Shows and hides sub-clips inside item and character clips according to conditions on the
 * engine's actions. AddDisfraz stores a path and a condition on the owner and enters the owner in
 * the engine's registry, and an item also in its scene's. RefreshDisfraces picks the owners, from
 * its arguments or from those registries, and hands them to ApplyDisfraces, which tests the
 * conditions and sets visibility. The counted lists are 1-based, so loops run from 1 to the count.
 */
#include "scene/disguises.h"

#include <algorithm>

#include "engine/actions.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/utils.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "ui/inventario.h"

namespace eng {
namespace {

// The pieces are views into `text`, which must outlive them. Empty pieces are kept: "A;;B" gives
// "A", "" and "B", and an empty text gives one empty piece, so callers may read the first element
// unchecked.
std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

std::string DottedToSlashed(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '.', '/');
  return out;
}

std::string SlashedToDotted(std::string_view path) {
  std::string out(path);
  std::replace(out.begin(), out.end(), '/', '.');
  return out;
}

bool ClipPlays(const rt::Node* clip) {
  return clip && clip->GetProp("IsPlaying").AsBool();
}

// The room clip of the scene shown before the last scene change, holding the twin of a
// character's clip while the two rooms cross-fade.
rt::Node* PreviousRoomChild(const Engine& e, const std::string& name) {
  if (!e.PrevScene || !e.PrevScene->Movie) return nullptr;
  return e.PrevScene->Movie->ChildByName(name);
}

// The shown copy of a held item and its drag copy ("_y" after the clip name, in the box's
// drag part).
std::vector<rt::Node*> InventoryCopies(const Engine& e, const SceneItem& item) {
  // The list holds at most two clips, which matches the two InCopies paths of a Disfraz. Without a
  // shown copy, the drag copy moves up to index 0.
  std::vector<rt::Node*> copies;
  if (item.ShowItemMovie) copies.push_back(item.ShowItemMovie);
  if (!e.Inventory || !item.BoxIndex || !item.mc) return copies;
  const int box = *item.BoxIndex;
  if (box < 0 || box >= static_cast<int>(e.Inventory->Boxes.size())) return copies;
  rt::Node* clip = e.Inventory->Boxes[box].Clip;
  rt::Node* dragBox = clip ? clip->ChildByName("mcDragBox") : nullptr;
  if (rt::Node* drag = dragBox ? dragBox->ChildByName(item.mc->Name + "_y") : nullptr)
    copies.push_back(drag);
  return copies;
}

void ShowIf(rt::Node* n, bool show) {
  if (n && n->Visible != show) n->Visible = show;
}

}  // namespace

// The variant's path has child names only, so a path that names nothing in a clip finds
// nothing there (and is skipped).
Disfraz::Disfraz(std::string path, std::string condition)
    : MoviePath(std::move(path)), Action(std::move(condition)) {
  // The parser reads Action, which the initialiser list has already set. The four cached paths get
  // the dotted form, while MoviePath keeps its slashes.
  ParseConditions();
  const std::string dotted = SlashedToDotted(MoviePath);
  InOwner = InTwin = InCopies[0] = InCopies[1] = rt::CachedPath(dotted);
}

// Resets the count and the list, leaving an unused entry at index 0, so parsing again does not add
// to old terms. "mask;DONTHAVE@hat" becomes ("HAVE", "MASK") at 1 and ("DONTHAVE", "HAT") at 2,
// with nConditions 2. The keyword keeps its case and is later compared exactly.
void Disfraz::ParseConditions() {
  nConditions = 0;
  Conditions.assign(1, {});
  for (std::string_view piece : Split(Action, ';')) {
    std::vector<std::string_view> term = Split(piece, '@');
    std::string keyword = term.size() > 1 ? std::string(term[0]) : std::string("HAVE");
    std::string argument = ToUpper(term.size() > 1 ? term[1] : term[0]);
    Conditions.emplace_back(std::move(keyword), std::move(argument));
    ++nConditions;
  }
}

bool CheckCondition(const Engine& e, const Disfraz& d, const rt::Node* clip) {
  for (int k = 1; k <= d.nConditions; ++k) {
    const auto& [keyword, argument] = d.Conditions[k];
    if (keyword == "HAVE") {
      if (!HasAction(e, argument)) return false;
    } else if (keyword == "DONTHAVE") {
      if (HasAction(e, argument)) return false;
    } else if (keyword == "SCALE_SIGN") {
      if (!clip) return false;
      // Each test rejects only the opposite sign, so a scale of 0 passes both. With ScaleX -1,
      // POSITIVE fails and NEGATIVE holds.
      if (argument == "POSITIVE" && clip->ScaleX < 0) return false;
      if (argument == "NEGATIVE" && clip->ScaleX > 0) return false;
    }
  }
  return true;
}

bool CheckCondition(const Engine& e, std::string_view text) {
  // Split returns one empty piece for an empty text, which would otherwise be tested as HAVE with
  // an empty name.
  if (text.empty()) return true;
  for (std::string_view piece : Split(text, ';')) {
    const size_t at = piece.find('@');
    const std::string_view keyword = at == std::string_view::npos ? "HAVE" : piece.substr(0, at);
    const std::string argument =
        ToUpper(at == std::string_view::npos ? piece : piece.substr(at + 1));
    if (keyword == "HAVE" && !HasAction(e, argument)) return false;
    if (keyword == "DONTHAVE" && HasAction(e, argument)) return false;
  }
  return true;
}

void AddDisfraz(Engine& e, SceneItem& item, std::string_view path, std::string_view condition) {
  if (!item.mc) {
    Log(e, "FATAL ERROR: objItem.AddDisfraz El item: " + item.ID +
               " de la escena: " + (item.Scene ? item.Scene->Name : std::string()) +
               " no tiene un movie asociado o seguramente ya se elimino el movie y quedó el "
               "código en vano!!!");
    return;
  }
  // The registries skip an owner already listed, so a second disguise on the same item adds no
  // second entry.
  AddDisfrazItem(e, item);
  if (item.Scene) AddDisfrazItem(*item.Scene, item);
  Append(item.Disfraces, item.nDisfraces,
         e.Make<Disfraz>(DottedToSlashed(path), std::string(condition)));
}

void AddDisfraz(Engine& e, MovieCharacter& character, std::string_view path,
                std::string_view condition) {
  AddDisfrazCharacter(e, character);
  Append(character.Disfraces, character.nDisfraces,
         e.Make<Disfraz>(DottedToSlashed(path), std::string(condition)));
}

// Items are told apart by ID, not by address; characters, below, by MovieName.
void AddDisfrazItem(Engine& e, SceneItem& item) {
  for (int k = 1; k <= e.nDisfrazItems; ++k)
    if (e.DisfrazItems[k]->ID == item.ID) return;
  Append(e.DisfrazItems, e.nDisfrazItems, &item);
}

void AddDisfrazItem(GameScene& scene, SceneItem& item) {
  for (int k = 1; k <= scene.nDisfrazItems; ++k)
    if (scene.DisfrazItems[k]->ID == item.ID) return;
  Append(scene.DisfrazItems, scene.nDisfrazItems, &item);
}

void AddDisfrazCharacter(Engine& e, MovieCharacter& character) {
  for (int k = 1; k <= e.nDisfrazCharacters; ++k)
    if (e.DisfrazCharacters[k]->MovieName == character.MovieName) return;
  Append(e.DisfrazCharacters, e.nDisfrazCharacters, &character);
}

// A visible item is changed in its room clip, a hidden one in the inventory only in its inventory
// copies; one call never does both.
void ApplyDisfraces(Engine& e, SceneItem& item) {
  if (item.nDisfraces == 0 || !item.mc) return;
  const bool visible = item.mc->Visible;
  // A hidden item outside the inventory shows nowhere: there is nothing to bring in line
  // (its clip is brought in line when it shows again).
  if (!visible && !item.InInventory) return;
  rt::Node* twinOwner = item.IsCharacter ? PreviousRoomChild(e, item.mc->Name) : nullptr;
  const std::vector<rt::Node*> copies =
      visible ? std::vector<rt::Node*>{} : InventoryCopies(e, item);
  for (int k = 1; k <= item.nDisfraces; ++k) {
    Disfraz& d = *item.Disfraces[k];
    const bool show = CheckCondition(e, d, nullptr);
    if (visible) {
      ShowIf(d.InOwner.Find(item.mc), show);
      ShowIf(d.InTwin.Find(twinOwner), show);
    } else {
      for (size_t c = 0; c < copies.size(); ++c) ShowIf(d.InCopies[c].Find(copies[c]), show);
    }
  }
}

void ApplyDisfraces(Engine& e, MovieCharacter& character) {
  rt::Node* clip = character.CurMovie;
  if (!clip) return;
  // The "Parent" property links the clip to its scene item; without that link nothing is changed.
  auto* owner = clip->GetProp("Parent").As<SceneItem>();
  if (!owner) return;
  rt::Node* twinOwner = owner->IsCharacter ? PreviousRoomChild(e, character.MovieName) : nullptr;
  for (int k = 1; k <= character.nDisfraces; ++k) {
    Disfraz& d = *character.Disfraces[k];
    rt::Node* target = d.InOwner.Find(clip);
    // A variant absent from the current clip is skipped altogether, twin included. Otherwise the
    // current clip's mirror decides for both, so the twin shows the same parts during the
    // cross-fade.
    if (!target) continue;
    const bool show = CheckCondition(e, d, clip);
    ShowIf(target, show);
    ShowIf(d.InTwin.Find(twinOwner), show);
  }
}

void RefreshDisfraces(Engine& e, std::string_view reason, bool force, MovieCharacter* character,
                      SceneItem* item) {
  (void)reason;
  if (character) {
    if (character->nDisfraces > 0) ApplyDisfraces(e, *character);
    return;
  }
  if (item) {
    if (item->nDisfraces > 0) ApplyDisfraces(e, *item);
    return;
  }
  for (int k = 1; k <= e.nDisfrazItems; ++k) {
    SceneItem* it = e.DisfrazItems[k];
    if (!it || !it->mc) continue;
    // A carried object shows its parts in its inventory box whichever room is current, and
    // its room clip may not play there: the box follows every change too.
    if (force || it->InInventory || ClipPlays(it->mc) || ClipPlays(it->mc->ChildByName("mcGraph")))
      ApplyDisfraces(e, *it);
  }
  for (int k = 1; k <= e.nDisfrazCharacters; ++k) {
    MovieCharacter* mc = e.DisfrazCharacters[k];
    // Visibility is required even with `force`, which lifts only the playing test.
    if (!mc || !mc->CurMovie || !mc->CurMovie->Visible) continue;
    if (force || ClipPlays(mc->CurMovie)) ApplyDisfraces(e, *mc);
  }
}

void RefreshDisfraces(Engine& e, GameScene& scene, std::string_view reason, SceneItem* item) {
  (void)reason;
  if (item) {
    if (item->nDisfraces > 0) ApplyDisfraces(e, *item);
    return;
  }
  // No playing test is made here: ApplyDisfraces itself passes over items without a clip and
  // hidden ones outside the inventory.
  for (int k = 1; k <= scene.nDisfrazItems; ++k)
    if (SceneItem* it = scene.DisfrazItems[k]) ApplyDisfraces(e, *it);
}

}  // namespace eng
