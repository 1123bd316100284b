/*
 * Decides which clips draw over others by changing their child index, where a higher index is
 * drawn later and so on top. AddItem fills a rule's item list and adds a slot alongside, and the
 * rule's Process stacks the visible items in list order. Characters are put into slots with
 * AddCharacter, and the slot's Process stacks them by Y; Reset empties the slots for another
 * round. Items point back to their rule only while it is attached, and PropagateSortType spreads a
 * decided type to undecided items whose graphs touch.
 */
#include "scene/sort_rule.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/logger.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"

namespace eng {
namespace {

SceneItem* ItemOfScene(GameScene& scene, std::string_view id) {
  for (int k = 1; k <= scene.nItems; ++k)
    if (SceneItem* item = scene.Items[k]; item && item->ID == id) return item;
  return nullptr;
}

bool Shown(const SceneItem* item) {
  return item && item->mc && item->mc->Visible;
}

// Gives -1 for a null clip or one without a parent, which is below every real index.
int DepthOf(const rt::Node* clip) {
  const rt::Node* parent = clip ? clip->Parent() : nullptr;
  return parent ? parent->ChildIndex(clip) : -1;
}

bool GraphsTouch(const SceneItem& a, const SceneItem& b) {
  const rt::Node* ga = a.mc ? a.mc->ChildByName("mcGraph") : nullptr;
  const rt::Node* gb = b.mc ? b.mc->ChildByName("mcGraph") : nullptr;
  return ga && gb && ga->HitTestObject(*gb);
}

void ToTop(rt::Node* container, rt::Node* clip) {
  // The parent test matters because a child index has meaning only inside the clip's own
  // container; clips elsewhere are left alone.
  if (container && clip && clip->Parent() == container)
    container->SetChildIndex(clip, container->NumChildren() - 1);
}

}  // namespace

void AddSlot(Engine& e, DepthSortRule& rule) {
  rule.Slots.push_back(e.Make<SortRuleSlot>(&rule));
  rule.nSlots = static_cast<int>(rule.Slots.size());
}

// The slots themselves stay and only their characters go; the null first entry keeps the lists
// 1-based.
void ClearSlots(DepthSortRule& rule) {
  for (SortRuleSlot* slot : rule.Slots) {
    if (!slot) continue;
    slot->Characters.assign(1, nullptr);
    slot->nCharacters = 0;
  }
}

void Reset(DepthSortRule& rule) {
  ClearSlots(rule);
  rule.Activated = false;
}

void AddItem(Engine& e, DepthSortRule& rule, std::string_view id) {
  GameScene* scene = rule.Scene;
  const std::string sceneName = scene ? scene->Name : std::string();
  SceneItem* item = scene ? ItemOfScene(*scene, id) : nullptr;
  if (!item) {
    Log(e, "SORTRULE WARNING!!!: EL ITEM: " + std::string(id) +
               " NO PERTENECE A LA ESCENA:" + sceneName);
    return;
  }
  if (!item->mc) {
    Log(e, "SORTRULE WARNING!!!: EL ITEM: " + std::string(id) +
               " NO tiene un movie en la escena:" + sceneName);
    return;
  }
  // Nothing in the rule changes before both checks pass, so a rejected ID leaves the item count,
  // items and slots in step.
  ++rule.nItems;
  AddSlot(e, rule);
  if (item->HasFrontCompuesto.value_or(false)) scene->HasFrontCompuestoItems = true;
  // Resolved once, here: the table must already be among the scene's items, otherwise the pointer
  // ends up null.
  if (item->ItemTable) item->ItemTableObject = ItemOfScene(*scene, *item->ItemTable);
  rule.Items.push_back(item);
  // A disabled rule still lists its items but leaves them unlinked until AttachItems is called.
  if (rule.Enabled) {
    item->HaveRule = true;
    item->RuleName = rule.Name;
    item->SortRule = &rule;
  }
}

void AttachItems(DepthSortRule& rule) {
  for (int k = 1; k <= rule.nItems; ++k) {
    SceneItem* item = rule.Items[k];
    item->HaveRule = true;
    item->RuleName = rule.Name;
    item->SortRule = &rule;
  }
}

void DetachItems(DepthSortRule& rule) {
  for (int k = 1; k <= rule.nItems; ++k) {
    SceneItem* item = rule.Items[k];
    item->HaveRule = false;
    item->RuleName.clear();
    item->SortRule = nullptr;
  }
}

void Process(Engine& e, DepthSortRule& rule) {
  const bool sameTypeOnly = rule.Strict || e.MultiCharacterMode;
  for (int i = 1; i < rule.nItems; ++i) {
    for (int j = i + 1; j <= rule.nItems; ++j) {
      SceneItem* a = rule.Items[i];
      SceneItem* b = rule.Items[j];
      if (!Shown(a) || !Shown(b)) continue;
      if (sameTypeOnly && a->SortType != b->SortType) continue;
      if (a->mc->Parent() != b->mc->Parent()) continue;
      // Items listed earlier end up on top. For A, B, C at depths 1, 2, 3 the swaps lead to A 3, B
      // 2, C 1. Only the two indexes trade places, so clips outside the rule keep theirs.
      if (DepthOf(a->mc) < DepthOf(b->mc)) a->mc->Parent()->SwapChildren(a->mc, b->mc);
    }
  }
}

void PropagateSortType(DepthSortRule& rule, SceneItem& item) {
  // An undecided source has nothing to give; each item takes a type once.
  if (item.SortType == "AUTO") return;
  // A work list carries the type along chains: if the source touches B and B touches C, C gets the
  // type without touching the source.
  std::vector<SceneItem*> pending{&item};
  std::vector<const SceneItem*> visited{&item};
  while (!pending.empty()) {
    SceneItem* from = pending.back();
    pending.pop_back();
    for (int k = 1; k <= rule.nItems; ++k) {
      SceneItem* other = rule.Items[k];
      if (!other || other->SortType != "AUTO") continue;
      if (std::find(visited.begin(), visited.end(), other) != visited.end()) continue;
      if (!GraphsTouch(*from, *other)) continue;
      other->SortType = from->SortType;
      visited.push_back(other);
      pending.push_back(other);
    }
  }
}

void AddCharacter(SortRuleSlot& slot, SceneItem& character) {
  Append(slot.Characters, slot.nCharacters, &character);
}

void Process(Engine&, SortRuleSlot& slot, rt::Node* container, int index) {
  (void)index;
  if (slot.nCharacters == 0) return;
  auto y = [](const SceneItem* c) { return c && c->mc ? c->mc->Y : 0.0; };
  // Sorts the slot's own list by rising Y; a character without a clip counts as Y 0.
  for (int i = 1; i < slot.nCharacters; ++i)
    for (int j = i + 1; j <= slot.nCharacters; ++j)
      if (y(slot.Characters[j]) < y(slot.Characters[i]))
        std::swap(slot.Characters[i], slot.Characters[j]);
  // Raising them in that order leaves the greatest Y on top: heights 300, 200 and 250 are raised
  // as 200, 250, 300. AlwaysBackward characters are not raised and so fall behind those that are.
  for (int k = 1; k <= slot.nCharacters; ++k)
    if (SceneItem* c = slot.Characters[k]; c && !c->AlwaysBackward) ToTop(container, c->mc);
  // Must follow the first pass so that these end above the rest; a character with both flags is
  // raised here too.
  for (int k = 1; k <= slot.nCharacters; ++k)
    if (SceneItem* c = slot.Characters[k]; c && c->AlwaysForward) ToTop(container, c->mc);
}

}  // namespace eng
