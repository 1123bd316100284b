/*
 * Reorders the child clips of the current scene so that characters are drawn in front of or behind
 * its items. ProcessVisibility picks the method: SortAroundCharacter moves items around one
 * character at a time, SortSceneCharacters merges characters and rule items into one order, and
 * SortIntoRuleSlots gives each character a place between a rule's items. CharacterInFront is the
 * geometric test they share, and a higher child index means nearer the viewer. The two methods for
 * several characters work on the list that InitSortCharacters fills, so it has to run first.
 */
#include "scene/depth_sort.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "scene/sort_rule.h"

namespace eng {
namespace {

// The words speak of the character, not of the item: FRONT means the character stands in front, so
// the item must lie below it, and BACK means the item covers the character. AUTO leaves the order
// as it is.
const std::string kFront = "FRONT", kBack = "BACK", kAuto = "AUTO";

// A missing clip gives -1, which is below every real child index.
int DepthIn(const rt::Node* container, const rt::Node* clip) {
  return container && clip ? container->ChildIndex(clip) : -1;
}

// The last child is drawn over the others, so in a series of calls the clip raised last ends up in
// front. Clips with another parent are left where they are.
void ToTop(rt::Node* container, rt::Node* clip) {
  if (container && clip && clip->Parent() == container)
    container->SetChildIndex(clip, container->NumChildren() - 1);
}

bool Shown(const SceneItem* item) {
  return item && item->mc && item->mc->Visible;
}

rt::Node* GraphOf(const SceneItem& item) {
  return item.mc ? item.mc->ChildByName("mcGraph") : nullptr;
}

// The block's box reaches the item's box from the side and from above (its top is free to
// lie below the item's), and the item's art touches the block.
bool HitsGraph(const SceneItem& item, const rt::Node* block, const rt::Rect& rect) {
  // The box comparison needs the item's stored box, and without one there is no hit. It also
  // spares most distant pairs the HitTestObject call.
  if (!item.RectMovieRef || !block) return false;
  const rt::Rect& r = *item.RectMovieRef;
  // The comparisons are strict, so boxes that share just an edge go on to the art test. For an
  // item whose top is at 200, a block bottom of 199 is a miss and 200 is not.
  if (rect.Left() > r.Right() || rect.Right() < r.Left() || rect.Bottom() < r.Top()) return false;
  const rt::Node* graph = GraphOf(item);
  return graph && graph->HitTestObject(*block);
}

bool Touches(const rt::Node* a, const rt::Node* b) {
  return a && b && a->HitTestObject(*b);
}

// Moves clips to descending depths from the top: each clip placed lies behind every clip
// placed before it and in front of every child left unplaced.
class Placer {
 public:
  // With 8 children the first clip placed goes to index 7 and the next to 6. A null container
  // starts at -1, which makes every Place call do nothing.
  explicit Placer(rt::Node* container)
      : container_(container), next_(container ? container->NumChildren() - 1 : -1) {}
  void Place(rt::Node* clip) {
    // A clip skipped here uses up no depth, so hidden or foreign entries in a caller's list leave
    // no gap in the order.
    if (!clip || clip->Parent() != container_ || next_ < 0) return;
    // Most clips are where the last frame's sort left them.
    if (container_->ChildAt(next_) != clip) container_->SetChildIndex(clip, next_);
    --next_;
  }

 private:
  rt::Node* container_;
  int next_;
};

DepthSortRule* RuleNamed(GameScene& scene, const std::string& name) {
  return FindSortRule(scene, name);
}

// The slot of a rule that a character goes to, from the rule items it hits.
int ChooseSlot(Engine& e, const GameScene& scene, DepthSortRule& rule, SceneItem& character,
               const rt::Node* block, const rt::Rect& rect) {
  // Tells the second pass whether the hit flags mean anything. Once one item is hit, only hit
  // items are weighed; if none is, every item may be.
  bool anyHit = false;
  for (int k = 1; k <= rule.nItems; ++k) {
    SceneItem* item = rule.Items[k];
    if (!item) continue;
    // Such a rule takes all its items as directly hit without a geometric test, so each has a say
    // in the second pass.
    if (rule.ProcessAllItems) {
      item->HitCharacterSortRule = item->HitCharacterSortRuleDirect = true;
      item->HitCharacterSortRuleIndirect = false;
      anyHit = true;
      continue;
    }
    item->HitCharacterSortRule = item->HitCharacterSortRuleDirect =
        item->HitCharacterSortRuleIndirect = false;
    if (!item->mc) continue;
    // Items with HitFrontVisibility also count as hit when only their mcFront part touches the
    // block, even if their art does not.
    const bool direct =
        HitsGraph(*item, block, rect) ||
        (item->HitFrontVisibility && Touches(item->mc->ChildByName("mcFront"), block));
    item->HitCharacterSortRule = item->HitCharacterSortRuleDirect = direct;
    anyHit = anyHit || direct;
  }
  if (!rule.ProcessAllItems) {
    // A character touching this one drags the items it touches into the decision.
    for (int c = 1; c <= scene.nSortCharacters; ++c) {
      SceneItem* other = scene.SortCharacters[c];
      if (!other || other->ID == character.ID) continue;
      const rt::Node* otherBlock = SortBlock(*other);
      if (!Touches(otherBlock, block)) continue;
      for (int k = 1; k <= rule.nItems; ++k) {
        SceneItem* item = rule.Items[k];
        // An item already hit keeps its kind of hit: a direct one must not turn indirect, because
        // the second pass treats them differently.
        if (!item || item->HitCharacterSortRule) continue;
        if (Touches(GraphOf(*item), otherBlock)) {
          item->HitCharacterSortRule = item->HitCharacterSortRuleIndirect = true;
          anyHit = true;
        }
      }
    }
  }
  // The slot wanted starts the last run of items that the character is in front of. For front
  // results no, yes, no, yes, item 2 sets slot 1, item 3 ends the run and item 4 sets slot 3.
  // Within a run only direct hits are weighed, so an item reached through another character cannot
  // end it. With no hits at all, the first item passed settles the slot.
  int slot = -1;
  bool chain = false;
  for (int k = 1; k <= rule.nItems; ++k) {
    SceneItem* item = rule.Items[k];
    if (!item) continue;
    const bool considered =
        (!chain || item->HitCharacterSortRuleDirect) && (item->HitCharacterSortRule || !anyHit);
    if (!considered) continue;
    if (CharacterInFront(e, *item, block, rect)) {
      if (!chain) {
        slot = k - 1;
        chain = true;
      }
    } else if (chain) {
      chain = false;
    }
  }
  // Slot k lies between item k, which covers it, and item k + 1. A character in front of no item
  // gets slot nItems, behind them all.
  return slot < 0 ? rule.nItems : slot;
}

// Slots are indexed from 0 although items start at 1, as there is one place more than there are
// items. An index outside the list gives null, which callers skip.
SortRuleSlot* SlotAt(DepthSortRule& rule, int index) {
  return index >= 0 && index < static_cast<int>(rule.Slots.size()) ? rule.Slots[index] : nullptr;
}

}  // namespace

// A real mcBlock comes first. The property is the substitute that InitSortCharacters sets for
// items sorted as characters, and without either the result may be null.
rt::Node* SortBlock(const SceneItem& item) {
  if (!item.mc) return nullptr;
  if (rt::Node* block = item.mc->ChildByName("mcBlock")) return block;
  return item.mc->GetProp("SortBlock").AsNode();
}

// Stores the verdict in item.SortType and returns a reference to that member, so a later call for
// the same item changes what an earlier caller holds. With force, an item the character does not
// touch is decided too instead of being left AUTO.
const std::string& GetSortType(Engine& e, SceneItem& item, const rt::Node* block,
                               const rt::Rect& rect, bool force) {
  auto set = [&item](const std::string& type) -> const std::string& {
    item.SortType = type;
    return item.SortType;
  };
  // Order matters: the engine-wide flags beat the item's own. An item that is AlwaysForward gives
  // BACK, because the character is then behind it.
  if (e.CharacterAlwaysForward) return set(kFront);
  if (e.CharacterAlwaysBackward) return set(kBack);
  if (item.AlwaysForward) return set(kBack);
  if (item.AlwaysBackward) return set(kFront);
  if (!item.RectMovieRef) {
    Log(e, "El item: " + item.ID + " tiene RectMovieRef=undefined .... GETSORTTYPE");
    return set(kAuto);
  }
  const bool hit = HitsGraph(item, block, rect);
  item.HitGraph = hit;
  if (!force && !hit) return set(kAuto);
  // Items with a rule get the full test with its baselines and front line. The others only ask
  // whether the block touches a front block, and a null block counts as behind.
  if (item.HaveRule) return set(CharacterInFront(e, item, block, rect) ? kFront : kBack);
  return set(block && HitFrontBlocks(item, *block) ? kFront : kBack);
}

// Entry point of a sorting pass. Scenes made for several characters are handled whole; in others
// the walkers are sorted one after another, so where two of them disagree about an item, the later
// one prevails.
void ProcessVisibility(Engine& e) {
  if (e.VisibilityDisabled) return;
  GameScene* scene = e.curScene;
  if (!scene) return;
  e.MultiCharacterMode = scene->nVisibleChars > 1 && scene->MultiCharacterScene;
  if (scene->MultiCharacterScene) {
    if (scene->UseSortCharacters)
      SortSceneCharacters(e, *scene);
    else
      SortIntoRuleSlots(e);
    return;
  }
  if (e.nWalkingMovieCharacters > 0) {
    for (int k = 1; k <= e.nWalkingMovieCharacters; ++k) {
      MovieCharacter* walker = e.WalkingMovieCharacters[k];
      // A walker without a clip sets null, and SortAroundCharacter then returns at once.
      e.CurWalkingMovie = walker && walker->CurMovie ? walker->CurMovie->AsClip() : nullptr;
      SortAroundCharacter(e);
    }
  } else {
    // When nobody walks, the scene's own Personaje is sorted, so a standing character is still
    // placed correctly among the items.
    e.CurWalkingMovie = scene->Personaje ? scene->Personaje->AsClip() : nullptr;
    SortAroundCharacter(e);
  }
}

// Works on CurWalkingMovie, which the caller sets beforehand. The clip must be a direct child of
// the scene's movie and have an mcBlock, or nothing is moved.
void SortAroundCharacter(Engine& e) {
  rt::Node* c = e.CurWalkingMovie;
  GameScene* scene = e.curScene;
  if (!c || !scene || !scene->Movie || c->Parent() != scene->Movie) return;
  rt::Node* block = c->ChildByName("mcBlock");
  if (!block) return;
  rt::Node* room = scene->Movie;
  // Taken in the room's coordinates, since it is compared with item boxes and baselines of the
  // room.
  const rt::Rect rect = block->GetBounds(room);

  for (int k = 1; k <= scene->nGraphItems; ++k) {
    SceneItem* item = scene->GraphItems[k];
    item->SortType = kAuto;
    // Items without a clip, hidden items and the character itself are marked as settled, so the
    // next loop passes over them with AUTO.
    item->SortValidated = !item->mc || item->mc->Name == c->Name || !item->mc->Visible;
  }
  bool changed = false;
  std::vector<std::string> rules;
  for (int k = 1; k <= scene->nGraphItems; ++k) {
    SceneItem* item = scene->GraphItems[k];
    if (item->SortValidated) continue;
    const std::string& type = GetSortType(e, *item, block, rect, false);
    item->SortValidated = true;
    if (type == kAuto) continue;
    changed = true;
    if (!item->HaveRule) continue;
    // A rule is noted once however many of its items were hit, so it is processed only once at the
    // end.
    if (std::find(rules.begin(), rules.end(), item->RuleName) == rules.end())
      rules.push_back(item->RuleName);
    // A strict rule decides all its items together, so that it can order them.
    if (DepthSortRule* rule = item->SortRule; rule && rule->Strict) {
      // Members still AUTO are decided by force, even those the outer loop has already visited.
      // Members that have a verdict keep it.
      for (int r = 1; r <= rule->nItems; ++r) {
        SceneItem* other = rule->Items[r];
        if (!other || other->SortType != kAuto || (other->mc && other->mc->Name == c->Name))
          continue;
        GetSortType(e, *other, block, rect, true);
        other->SortValidated = true;
      }
    }
  }
  // When every item stayed AUTO the present order holds, and neither clips nor rules are touched.
  if (!changed) return;

  for (int k = 1; k <= scene->nGraphItems; ++k) {
    SceneItem* item = scene->GraphItems[k];
    if (!item->mc || item->mc->Parent() != room) continue;
    // Both depths are read again for each item, because every swap or lift shifts other clips. An
    // item at 9 that belongs behind a character at 4 trades places with it, which puts the
    // character at 9.
    const int depth = DepthIn(room, item->mc), mine = DepthIn(room, c);
    if (item->SortType == kFront && depth >= mine)
      room->SwapChildren(item->mc, c);
    else if (item->SortType == kBack && depth < mine)
      ToTop(room, item->mc);
  }
  LogVisibility(e, "SortAroundCharacter");
  // The rules come after the moves, since those only set items against the character and may have
  // mixed up the items among themselves.
  for (const std::string& name : rules)
    if (DepthSortRule* rule = RuleNamed(*scene, name); rule && rule->Enabled) Process(e, *rule);
  LogVisibility(e, "SortAroundCharacter: rules");
}

// Builds the order from front to back: the characters are sorted first, then merged with the items
// of MainSortRule, which are listed front to back too.
void SortSceneCharacters(Engine& e, GameScene& scene) {
  rt::Node* room = scene.Movie;
  if (!room) return;
  std::vector<SceneItem*>& list = scene.SortCharacters;
  auto y = [](const SceneItem* c) { return c && c->mc ? c->mc->Y : 0.0; };
  // An exchange sort in place over slots 1 to nSortCharacters, frontmost first. Forced flags
  // decide when they differ; otherwise the larger Y wins, so a character at Y 420 comes before one
  // at 300.
  for (int i = 1; i < scene.nSortCharacters; ++i) {
    for (int j = i + 1; j <= scene.nSortCharacters; ++j) {
      SceneItem *a = list[i], *b = list[j];
      bool bFirst;
      if (a->AlwaysForward != b->AlwaysForward || a->AlwaysBackward != b->AlwaysBackward)
        bFirst = b->AlwaysForward || a->AlwaysBackward;
      else
        bFirst = y(b) > y(a);
      if (bFirst) std::swap(list[i], list[j]);
    }
  }
  // Slot 0 gets a null filler, because the list is read from 1. Hidden characters are left out, so
  // the placer does not move them and they sink behind all the clips it places.
  scene.SortedCharacters.assign(1, nullptr);
  scene.nSortedCharacters = 0;
  for (int k = 1; k <= scene.nSortCharacters; ++k) {
    if (!Shown(list[k])) continue;
    UpdateGraphRect(e, *list[k]);
    Append(scene.SortedCharacters, scene.nSortedCharacters, list[k]);
  }

  Placer placer(room);
  int next = 1;
  if (DepthSortRule* rule = scene.MainSortRule) {
    for (int k = 1; k <= rule->nItems; ++k) {
      SceneItem* item = rule->Items[k];
      if (!Shown(item)) continue;
      // Every character in front of item k is placed before the item itself. The first one that is
      // not ends the loop and waits for the next item; those after it are not tested here.
      while (next <= scene.nSortedCharacters) {
        SceneItem* ch = scene.SortedCharacters[next];
        const rt::Node* block = SortBlock(*ch);
        const rt::Rect rect = ch->RectMovieRef.value_or(rt::Rect{});
        bool inFront, byFrontTest = false;
        // The item's forced flags are asked before the character's, so an AlwaysForward item
        // covers even an AlwaysForward character.
        if (item->AlwaysForward) {
          inFront = false;
        } else if (item->AlwaysBackward) {
          inFront = true;
        } else if (ch->AlwaysForward) {
          inFront = true;
        } else if (ch->AlwaysBackward) {
          inFront = false;
        } else {
          inFront = CharacterInFront(e, *item, block, rect);
          byFrontTest = true;
        }
        if (rule->LookAhead && byFrontTest && inFront) {
          // A later item that the character touches and stands behind wins over this one.
          int behind = 0;
          // The search runs to the end and keeps the last match. AlwaysBackward items are skipped,
          // as they cannot cover a character, and the front line test is switched off for this
          // look ahead.
          for (int m = k + 1; m <= rule->nItems; ++m) {
            SceneItem* later = rule->Items[m];
            if (!Shown(later) || later->AlwaysBackward) continue;
            if (!Touches(GraphOf(*later), block)) continue;
            if (!CharacterInFront(e, *later, block, rect, true)) behind = m;
          }
          // With k at 2 and behind at 5, items 2, 3 and 4 are placed now and k jumps to 5. Item 5
          // follows after the break, and the character is then tried against item 6.
          if (behind > 0) {
            for (int m = k; m < behind; ++m) placer.Place(rule->Items[m]->mc);
            k = behind;
            item = rule->Items[k];
            inFront = false;
          }
        }
        if (!inFront) break;
        placer.Place(ch->mc);
        ++next;
      }
      placer.Place(item->mc);
    }
  }
  // Whoever is left stands behind all the rule's items. Without a MainSortRule this loop places
  // every shown character, by the sorted order alone.
  for (; next <= scene.nSortedCharacters; ++next) placer.Place(scene.SortedCharacters[next]->mc);
}

// Gives each shown character a slot in every rule, then rebuilds the order from back to front by
// lifting clips to the top. What is lifted later covers what came before, so the order of the
// passes is the result.
void SortIntoRuleSlots(Engine& e) {
  GameScene* scene = e.curScene;
  if (!scene || !scene->Movie) return;
  rt::Node* room = scene->Movie;
  for (int r = 1; r <= scene->nSortRules; ++r) Reset(*scene->SortRules[r]);
  for (int c = 1; c <= scene->nSortCharacters; ++c) {
    SceneItem* ch = scene->SortCharacters[c];
    if (!Shown(ch)) continue;
    const rt::Node* block = SortBlock(*ch);
    const rt::Rect rect = block ? block->GetBounds(room) : rt::Rect{};
    for (int r = 1; r <= scene->nSortRules; ++r) {
      DepthSortRule& rule = *scene->SortRules[r];
      int slot;
      // Slot 0 is in front of all the rule's items and slot nItems is behind them.
      if (ch->AlwaysForward)
        slot = 0;
      else if (ch->AlwaysBackward)
        slot = rule.nItems;
      else
        slot = ChooseSlot(e, *scene, rule, *ch, block, rect);
      if (SortRuleSlot* s = SlotAt(rule, slot)) AddCharacter(*s, *ch);
    }
  }
  // AlwaysBackward items are lifted first, so that everything raised by the later passes covers
  // them.
  for (int r = 1; r <= scene->nSortRules; ++r) {
    DepthSortRule& rule = *scene->SortRules[r];
    for (int k = rule.nItems; k >= 1; --k)
      if (SceneItem* item = rule.Items[k]; Shown(item) && item->AlwaysBackward)
        ToTop(room, item->mc);
  }
  for (int r = 1; r <= scene->nSortRules; ++r) {
    DepthSortRule& rule = *scene->SortRules[r];
    // For a rule of 3 items the sequence is slot 3, item 3, slot 2, item 2, slot 1, item 1 and
    // finally slot 0.
    for (int k = rule.nItems; k >= 1; --k) {
      if (SortRuleSlot* s = SlotAt(rule, k)) Process(e, *s, room, k);
      SceneItem* item = rule.Items[k];
      if (item && !item->AlwaysBackward && !item->AlwaysForward) ToTop(room, item->mc);
    }
    if (SortRuleSlot* s = SlotAt(rule, 0)) Process(e, *s, room, 0);
  }
  // AlwaysForward items go last and so end on top. Counting down leaves item 1 in front of the
  // others.
  for (int r = 1; r <= scene->nSortRules; ++r) {
    DepthSortRule& rule = *scene->SortRules[r];
    for (int k = rule.nItems; k >= 1; --k)
      if (SceneItem* item = rule.Items[k]; Shown(item) && item->AlwaysForward)
        ToTop(room, item->mc);
  }
}

// Adds to SortCharacters without emptying it first, so it is meant for a scene whose list is still
// empty.
void InitSortCharacters(Engine&, GameScene& scene) {
  for (int k = 1; k <= scene.nItems; ++k) {
    SceneItem* item = scene.Items[k];
    if (!item || (!item->IsCharacter && !item->SortAsCharacter)) continue;
    Append(scene.SortCharacters, scene.nSortCharacters, item);
    // An item sorted as a character may have no mcBlock. Its mcGraph is then stored under the
    // property that SortBlock falls back to, so the whole art serves as its footprint.
    if (item->SortAsCharacter && item->mc && !item->mc->ChildByName("mcBlock"))
      if (rt::Node* graph = item->mc->ChildByName("mcGraph"))
        item->mc->SetProp("SortBlock", rt::Value::FromNode(graph));
  }
}

bool CharacterInFront(Engine& e, SceneItem& item, const rt::Node* block, const rt::Rect& rect,
                      bool noLine) {
  // An item may borrow the test of another; a chain that comes back on itself is an
  // authoring slip that must not recurse for ever.
  SceneItem* tested = &item;
  // Up to eight links are followed; a ninth gives false. The line test is switched back on for a
  // borrowed item, whatever the caller asked.
  for (int hops = 0; tested->ItemTable; ++hops) {
    tested = tested->ItemTableObject;
    if (!tested || hops >= 8) return false;
    noLine = false;
  }
  // The test depends on the number of front blocks. None means the character is never in front.
  // One means a plain baseline: with Front_yMin at 400, a block bottom of 400 is in front and 399
  // is behind, whether or not they touch.
  if (tested->nFrontBlocks == 0) return false;
  if (tested->nFrontBlocks == 1) return rect.Bottom() >= tested->Front_yMin;
  // With two or more blocks, standing lower than the item's whole box settles it before any block
  // is tried.
  if (tested->RectMovieRef && rect.Bottom() > tested->RectMovieRef->Bottom()) return true;
  for (int k = 1; k <= tested->nFrontBlocks; ++k) {
    const rt::Node* front = tested->FrontBlocks[k];
    // A missing block within the count stops the engine, because the item's shape can no longer be
    // judged.
    if (!front) {
      Log(e, "FATAL ERROR: the item " + tested->ID + " lost its front block " + std::to_string(k));
      StopEngine(e);
      return false;
    }
    if (Touches(front, block)) return true;
  }
  if (noLine || !tested->UseComplexFrontLine || !tested->HasFrontLine) return false;
  const rt::Node* origin = block ? block->Parent() : nullptr;
  if (!origin) return false;
  // Y grows downwards, so a larger Y than the line's is nearer the viewer. With Front_m 0.5 and
  // Front_b 100, the line at X 200 is at 200: a clip at Y 210 is in front, one at 190 behind.
  return origin->Y > tested->Front_m * origin->X + tested->Front_b;
}

// Missing blocks are passed over here, while CharacterInFront stops the engine for them.
bool HitFrontBlocks(const SceneItem& item, const rt::Node& clip) {
  for (int k = 1; k <= item.nFrontBlocks; ++k)
    if (Touches(item.FrontBlocks[k], &clip)) return true;
  return false;
}

// The rule is looked up by name in the item's own scene, which need not be the current one. An
// unknown or disabled rule leaves the order alone.
void ProcessSortRule(Engine& e, SceneItem& item) {
  if (!item.HaveRule || !item.Scene) return;
  if (DepthSortRule* rule = FindSortRule(*item.Scene, item.RuleName); rule && rule->Enabled)
    Process(e, *rule);
}

// Returns only clips that sit directly in the current scene's movie, frontmost first, by the
// verdicts the last sort left in SortType.
std::vector<SceneItem*> ItemsBySortType(Engine& e, std::string_view sortType) {
  std::vector<SceneItem*> found;
  GameScene* scene = e.curScene;
  if (!scene || !scene->Movie) return found;
  for (int k = 1; k <= scene->nItems; ++k) {
    SceneItem* item = scene->Items[k];
    if (item && item->mc && item->SortType == sortType && item->mc->Parent() == scene->Movie)
      found.push_back(item);
  }
  rt::Node* room = scene->Movie;
  std::stable_sort(found.begin(), found.end(), [room](const SceneItem* a, const SceneItem* b) {
    return DepthIn(room, a->mc) > DepthIn(room, b->mc);
  });
  return found;
}

void LogVisibility(Engine& e, std::string_view title) {
  if (!e.LogVisibilityEnabled || !e.curScene) return;
  rt::Node* room = e.curScene->Movie;
  Log(e, std::string(40, '='));
  Log(e, std::string(title));
  Log(e, "CurWalkingMovie: " + (e.CurWalkingMovie ? e.CurWalkingMovie->Name : std::string()) +
             " depth " + std::to_string(DepthIn(room, e.CurWalkingMovie)));
  // The headings speak of the items: those marked FRONT lie behind the character and are listed
  // under DETRAS, those marked BACK under DELANTE.
  Log(e, "DETRAS");
  for (SceneItem* item : ItemsBySortType(e, kFront))
    Log(e, "  " + item->ID + " " + std::to_string(DepthIn(room, item->mc)));
  Log(e, "DELANTE");
  for (SceneItem* item : ItemsBySortType(e, kBack))
    Log(e, "  " + item->ID + " " + std::to_string(DepthIn(room, item->mc)));
}

// The match is exact, and a node that is no clip has no labels and gives false.
bool HasFrameLabel(const rt::Node* clip, std::string_view label) {
  const rt::Clip* c = clip ? clip->AsClip() : nullptr;
  if (!c) return false;
  for (const rt::Label& l : c->Labels())
    if (l.Name == label) return true;
  return false;
}

}  // namespace eng
