// The inventory's boxes and held objects: registering the boxes, the refresh in four
// passes through the owner filter, the two copies of each shown object, the stacks, and
// taking objects in, inserting, using up and taking out.
#include "ui/inventario.h"

#include <algorithm>
#include <string>

#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/task.h"
#include "runtime/player.h"
#include "runtime/text.h"
#include "scene/disguises.h"
#include "scene/game_scene.h"
#include "scene/item_base.h"
#include "scene/scene_item.h"

namespace eng {
namespace {

// Takes the slot itself by reference, so the list that held the copy is left with null and not
// with a pointer to a removed clip.
void TakeOut(rt::Node*& copy) {
  if (copy && copy->Parent()) copy->Parent()->RemoveChild(copy);
  copy = nullptr;
}

void NoPointer(rt::Node* n, bool children = false) {
  if (!n) return;
  n->MouseEnabled = children;
  n->MouseChildren = false;
}

// The current character's clip name, or none when the scene has no current character
// (then no owner filter applies).
const rt::Node* CurrentCharacterClip(const Engine& e) {
  return e.curScene ? e.curScene->Personaje : nullptr;
}

void TakenIn(Engine& e, const SceneItem& item) {
  e.TraceEvent("inv+", item.ID);
}

// Marks the object only. Its entry stays in `Items`, where `Admitted` filters it out, until
// `RemoveUsedItem` erases it.
void UsedUp(Engine& e, SceneItem& item) {
  item.Used = true;
  e.TraceEvent("inv-", item.ID);
}

}  // namespace

// Builds a new clip from the object's exported art, stops it on its "Inventory" frame and fits it
// to the area inside the given part. The part holds the clip once it is added, so the returned
// pointer is good only while the copy stays there. Returns null when the clip cannot be created.
rt::Node* MakeBoxCopy(Engine& e, const SceneItem& item, const char* suffix, rt::Node& part,
                      const rt::Rect& area) {
  // The suffix keeps the two copies of one object apart by name: "_x" in the show part, "_y" in
  // the drag part.
  const std::string name = (item.mc ? item.mc->Name : item.ID) + suffix;
  std::shared_ptr<rt::Clip> copy = e.Player.CreateClip(item.ExportMovieName, name);
  if (!copy) return nullptr;
  copy->GotoAndStop("Inventory");
  if (rt::Node* graph = copy->ChildByName("mcGraph"); graph && graph->AsClip()) {
    rt::Clip* g = graph->AsClip();
    if (g->TotalFrames() > 1) {
      g->SetProp("Task", rt::Value(static_cast<rt::Object*>(e.NullTask)));
      // The graph's frame may be a number or a label. A label that the graph does not have is
      // logged and the copy is still made.
      const rt::Value& frame = item.curGraphFrame;
      if (frame.IsNumber())
        g->GotoAndStop(static_cast<int>(frame.AsNumber()));
      else if (!g->GotoAndStop(frame.AsText()))
        Log(e, "No se ha definido el label: " + frame.AsText() + " para el item: " + item.ID);
      g->Stop();
    }
  }
  SetVisible(copy->ChildByName("mcDrag"), false);
  if (rt::Node* fondo = copy->ChildByName("mcFondo")) fondo->Alpha = 0;
  // An empty area, as `FillBox` passes for a box without a show part, leaves the copy at its
  // natural size.
  if (area.Width > 0 && area.Height > 0) {
    copy->SetHeight(area.Height);
    copy->SetWidth(area.Width);
  }
  part.AddChild(copy);
  // The art's origin need not be its top left corner, so the copy is moved by the measured
  // difference. If its bounds start at -20 and the area at 0, X grows by 20. This needs the final
  // size and the parent already set.
  const rt::Rect at = copy->GetBounds(&part);
  copy->X += area.X - at.X;
  copy->Y += area.Y - at.Y;
  return copy.get();
}

namespace {

void FitLike(rt::Node* drag, const rt::Node* show) {
  if (!drag || !show) return;
  drag->X = show->X;
  drag->Y = show->Y;
  drag->SetHeight(show->Height());
  drag->SetWidth(show->Width());
}

}  // namespace

// ------------------------------------------------------------ boxes

void Inventario::AddBox(Engine& e, rt::Node* clip, std::string row) {
  if (!clip) return;
  // The stage parts are shared by the boxes, so they are checked with the first box only, and the
  // two flags keep each warning from being repeated.
  if (nBoxes == 0) {
    if (!e.RootChild("mcFondoInventario") && !WarnedNoBackground) {
      WarnedNoBackground = true;
      Log(e,
          "WARNING: the stage has no inventory background mcFondoInventario; the boxes show "
          "without it");
    }
    if (!e.RootChild("mcGlobalDrag") && !WarnedNoProbe) {
      WarnedNoProbe = true;
      Log(e, "WARNING: the stage has no drop probe mcGlobalDrag; touch drops find no target");
    }
  }
  Box b;
  b.Clip = clip;
  b.Row = std::move(row);
  b.BoxIndex = nBoxes++;
  auto part = [&e, clip](const char* name) {
    rt::Node* n = clip->ChildByName(name);
    if (!n)
      Log(e, "WARNING: the inventory box " + clip->Name + " has no " + name +
                 "; what needs it is skipped");
    return n;
  };
  rt::Node* show = part("mcShowBox");
  rt::Node* drag = part("mcDragBox");
  b.Fondo = part("mcFondo");
  b.Borde = part("mcBorde");
  rt::Node* counter = clip->ChildByName("txtCounter");
  b.Counter = counter ? counter->AsText() : nullptr;
  clip->SetProp("BoxIndex", b.BoxIndex);
  clip->SetProp("ListIndex", -1);
  // The parts link back to their box clip, so code that is handed a part can reach the `BoxIndex`
  // and `ListIndex` kept on that clip.
  for (rt::Node* n : {show, drag, b.Fondo})
    if (n) n->SetProp("Parent", rt::Value::FromNode(clip));
  if (b.Fondo) b.Fondo->SetProp("Position", b.Row);
  if (counter) {
    counter->Visible = false;
    NoPointer(counter);
  }
  SetVisible(drag ? drag->ChildByName("mcBorder") : nullptr, false);
  SetVisible(b.Fondo, false);
  SetVisible(b.Borde, false);
  SetVisible(e.RootChild("mcMsgInvBorde"), false);
  // The show and drag parts ignore the pointer so that presses reach the background, which carries
  // the listeners.
  NoPointer(show);
  NoPointer(drag);
  if (rt::Node* fondo = b.Fondo) {
    fondo->MouseEnabled = true;
    fondo->MouseChildren = false;
    fondo->ButtonMode = fondo->UseHandCursor = true;
    // The index is copied for the listeners because `b` is a local that is moved into `Boxes`
    // below. The engine is held by reference and must outlive them.
    const int index = b.BoxIndex;
    fondo->AddEventListener(
        rt::EventType::MouseDown, [&e, index](rt::Event& ev) { OnBoxPress(e, index, ev); }, this);
    fondo->AddEventListener(
        rt::EventType::RollOver, [&e, index](rt::Event&) { OnBoxRollOver(e, index); }, this);
    fondo->AddEventListener(
        rt::EventType::RollOut, [&e, index](rt::Event&) { OnBoxRollOut(e, index); }, this);
  }
  // The five lists grow together, with null for a missing part or a copy not yet made, so that one
  // 0-based box index fits them all. Adding to one list alone would shift the boxes after it.
  ShowBoxMovies.push_back(show);
  ShowItemMovies.push_back(nullptr);
  DragItemMovies.push_back(nullptr);
  FitLike(drag, show);
  DragBoxMovies.push_back(drag);
  Boxes.push_back(std::move(b));
}

// Starts as if there were no page to turn to; `UpdatePageButtons` corrects this on the next
// refresh. A button may be null, as `InitPageButtons` passes for the two "off" ones.
void Inventario::SetPageButtons(rt::Node* prev, rt::Node* next, rt::Node* prevOff,
                                rt::Node* nextOff) {
  PrevPageButton = prev;
  NextPageButton = next;
  PrevPageButtonOff = prevOff;
  NextPageButtonOff = nextOff;
  SetVisible(prev, false);
  SetVisible(next, false);
  SetVisible(prevOff, true);
  SetVisible(nextOff, true);
}

// With `DisplayOwner` set, only the current character's objects pass. Without it, everything
// passes except an object with `ForceOwner` that belongs to someone else or to nobody. Used
// objects and those without a clip are refused before the owner is looked at.
bool Inventario::Admitted(const Engine& e, const SceneItem& item) const {
  if (!item.mc || item.Used) return false;
  const rt::Node* character = CurrentCharacterClip(e);
  if (!character) return true;
  const bool own = item.Owner && *item.Owner == character->Name;
  return DisplayOwner ? own : (!item.ForceOwner || own);
}

// Refills the boxes from `firstBox` on with the objects from `firstItem` on. A `firstItem` of -1
// only clears the boxes' object pointers and counters, and is the one case that returns -1.
int Inventario::RefreshInventory(Engine& e, int firstBox, int firstItem) {
  firstBox = std::max(firstBox, 0);
  ClearBoxes(firstBox);
  if (firstItem == -1) return -1;
  // A partial refresh, such as the one `InsertItem` asks for, starts at a later box and must not
  // move the start of the page.
  if (firstBox == 0) PageStart = std::max(firstItem, 0);
  using Pass = bool (*)(const SceneItem&);
  const Pass passes[] = {[](const SceneItem& i) { return i.AlwaysFirstInInventory; },
                         [](const SceneItem& i) { return i.AlwaysSecondInInventory; },
                         [](const SceneItem& i) { return i.AlwaysThirdInInventory; },
                         [](const SceneItem& i) {
                           return !i.AlwaysFirstInInventory && !i.AlwaysSecondInInventory &&
                                  !i.AlwaysThirdInInventory;
                         }};
  int next = firstBox;
  // The whole list is walked once per pass before the next pass begins. With two boxes and the
  // list A, B, C, where B is always first, the boxes get B and A, and C is left for the next page.
  for (Pass pass : passes)
    for (int k = std::max(firstItem, 0); k < static_cast<int>(Items.size()) && next < nBoxes; ++k) {
      const SceneItem* item = Items[static_cast<size_t>(k)];
      if (!item || !pass(*item) || !Admitted(e, *item)) continue;
      FillBox(e, next++, k);
      if (e.GameOver) return 0;
    }
  nBoxesVisible = next;
  // The boxes beyond the last filled one still hold copies from the earlier refresh, since
  // `ClearBoxes` does not remove them.
  for (int k = next; k < nBoxes; ++k) EmptyBox(k);
  UpdatePageButtons(e);
  // The background's own visibility decides when it exists, the `Visible` field otherwise. A
  // hidden inventory therefore stays hidden through a refresh, and a running `ScreenTask` hides it
  // in either case.
  const rt::Node* background = e.RootChild("mcFondoInventario");
  if (e.ScreenTask)
    ShowInventory(e, false);
  else if (background ? background->Visible : Visible)
    ShowInventory(e, true);
  return 0;
}

void Inventario::FillBox(Engine& e, int boxIndex, int listIndex) {
  if (boxIndex < 0 || boxIndex >= nBoxes || listIndex < 0 ||
      listIndex >= static_cast<int>(Items.size()) || !Items[static_cast<size_t>(listIndex)])
    return;
  Box& box = Boxes[static_cast<size_t>(boxIndex)];
  SceneItem& item = *Items[static_cast<size_t>(listIndex)];
  rt::Node* show = ShowBoxMovies[static_cast<size_t>(boxIndex)];
  rt::Node* drag = DragBoxMovies[static_cast<size_t>(boxIndex)];
  // The old copies go before the area is measured, so that their art does not count in the show
  // part's bounds. It also has to come before the new pointers are stored, or the old clips would
  // be left in the box.
  TakeOutCopies(boxIndex);
  // A stack of one shows no number. The counter is not hidden here: `ClearBoxes` has done that
  // earlier in the refresh.
  if (box.Counter && item.InvMultiple && item.InvMultipleCount > 1) {
    box.Counter->SetText(std::to_string(item.InvMultipleCount));
    box.Counter->Visible = true;
  }
  const rt::Rect area = show ? show->GetBounds(show) : rt::Rect{};
  rt::Node* shown = show ? MakeBoxCopy(e, item, "_x", *show, area) : nullptr;
  item.ShowItemMovie = shown;
  item.BoxIndex = boxIndex;
  box.Item = &item;
  box.ListIndex = listIndex;
  box.Clip->SetProp("ListIndex", listIndex);
  // A copy that could not be made has no graph either: the item's art is broken.
  if (show && (!shown || !shown->ChildByName("mcGraph"))) {
    Log(e, "No se encontró el movie Graph en el item: " + item.ID +
               " revisar los frames del item y verificar que los movies se llamen : "
               "mcGraph!!!!!!!!!!");
    StopEngine(e);
    return;
  }
  if (shown) shown->SetProp("Parent", rt::Value::FromNode(box.Clip));
  ShowItemMovies[static_cast<size_t>(boxIndex)] = shown;
  if (drag) {
    // The drag copy is fitted to the show part's area, not its own, so that both copies get the
    // same size and place.
    DragItemMovies[static_cast<size_t>(boxIndex)] = MakeBoxCopy(e, item, "_y", *drag, area);
    FitLike(drag, show);
  }
  SetVisible(box.Fondo, true);
  ApplyDisfraces(e, item);
}

// Drops the object pointers and counters but keeps the copies and `ListIndex`. `FillBox` or
// `EmptyBox` replaces those later in the refresh.
void Inventario::ClearBoxes(int firstBox) {
  for (int k = std::max(firstBox, 0); k < nBoxes; ++k) {
    Box& box = Boxes[static_cast<size_t>(k)];
    box.Item = nullptr;
    if (box.Counter) box.Counter->Visible = false;
  }
}

// The drag copy serves as the mark of a filled box, so a box that is already empty is left as it
// is.
void Inventario::EmptyBox(int boxIndex) {
  if (boxIndex < 0 || boxIndex >= nBoxes || !DragItemMovies[static_cast<size_t>(boxIndex)]) return;
  Box& box = Boxes[static_cast<size_t>(boxIndex)];
  TakeOutCopies(boxIndex);
  box.Item = nullptr;
  box.ListIndex = -1;
  box.Clip->SetProp("ListIndex", -1);
  SetVisible(box.Fondo, false);
}

void Inventario::TakeOutCopies(int boxIndex) {
  const size_t k = static_cast<size_t>(boxIndex);
  // An object that left the box (used up, or moved to another box) keeps no pointer to the
  // copy freed here: a disguise refresh or a drop test would otherwise read freed memory.
  if (rt::Node* shown = ShowItemMovies[k])
    for (SceneItem* held : Items)
      if (held && held->ShowItemMovie == shown) held->ShowItemMovie = nullptr;
  TakeOut(ShowItemMovies[k]);
  TakeOut(DragItemMovies[k]);
}

// The page's place is not read from its first box: with an object of the first passes
// there (the map is always first), going back from it could skip the newest objects for
// good. It is read from `PageStart`, and only the objects a page would show are counted, so
// that no turn of the page leads to an empty one.
bool Inventario::HasPrevPage(const Engine& e) const {
  // `PageStart` is capped by the list's size because objects may have been erased since the last
  // full refresh.
  if (Boxes.empty() || !Boxes.front().Item) return false;
  for (int k = std::min(PageStart, static_cast<int>(Items.size())) - 1; k >= 0; --k)
    if (const SceneItem* item = Items[static_cast<size_t>(k)]; item && Admitted(e, *item))
      return true;
  return false;
}

namespace {

// Where the next page begins: the first object after the last box's that a page would show
// and no box shows yet; -1 with none, or with the last box empty.
int NextPageStart(const Inventario& inv, const Engine& e) {
  if (inv.Boxes.empty()) return -1;
  const Inventario::Box& last = inv.Boxes.back();
  if (!last.Item || last.ListIndex < 0) return -1;
  // An object of the first passes can sit late in the list and already be on show. If the boxes
  // hold entries 5, 0 and 1, the search starts at 2 and passes over 5.
  for (int k = last.ListIndex + 1; k < static_cast<int>(inv.Items.size()); ++k)
    if (const SceneItem* item = inv.Items[static_cast<size_t>(k)];
        item && inv.Admitted(e, *item) && inv.FindBox(*item) < 0)
      return k;
  return -1;
}

}  // namespace

bool Inventario::HasNextPage(const Engine& e) const {
  return NextPageStart(*this, e) >= 0;
}

void Inventario::UpdatePageButtons(const Engine& e) {
  if (!PrevPageButton && !NextPageButton && !PrevPageButtonOff && !NextPageButtonOff) return;
  if (Boxes.empty()) return;
  const bool prev = HasPrevPage(e);
  const bool next = HasNextPage(e);
  SetVisible(PrevPageButton, prev);
  SetVisible(PrevPageButtonOff, !prev);
  SetVisible(NextPageButton, next);
  SetVisible(NextPageButtonOff, !next);
}

// Walks back from the page's start until a full page of admitted objects is counted. With four
// boxes, `PageStart` 6 and every object admitted, it counts 5, 4, 3, 2 and returns 2. When fewer
// are left it returns 0, so the page starts at the list's beginning.
int Inventario::PrevPageIndex(const Engine& e) const {
  if (Boxes.empty() || !Boxes.front().Item || Boxes.front().ListIndex < 0) return -1;
  int counted = 0;
  for (int k = std::min(PageStart, static_cast<int>(Items.size())) - 1; k >= 0; --k) {
    const SceneItem* item = Items[static_cast<size_t>(k)];
    if (item && Admitted(e, *item) && ++counted == nBoxes) return k;
  }
  return 0;
}

// With no further page this gives the first box's own entry. `OnPageButtonPress` asks
// `HasNextPage` first, so it turns the page only to a real next start.
int Inventario::NextPageIndex(const Engine& e) const {
  if (Boxes.empty()) return -1;
  const int next = NextPageStart(*this, e);
  return next >= 0 ? next : Boxes.front().ListIndex;
}

void InitPageButtons(Engine& e) {
  rt::Node* bar = e.RootChild("mcFondoInventario");
  rt::Node* prev = bar ? bar->ChildByName("mcPrevPageButton") : nullptr;
  rt::Node* next = bar ? bar->ChildByName("mcNextPageButton") : nullptr;
  if (!prev && !next) return;
  Inventario& inv = *e.Inventory;
  // There are no "off" buttons here, so a direction without a page simply shows no button.
  inv.SetPageButtons(prev, next, nullptr, nullptr);
  for (rt::Node* button : {prev, next}) {
    if (!button) continue;
    button->MouseEnabled = true;
    button->MouseChildren = false;
    button->ButtonMode = button->UseHandCursor = true;
    // Worked out inside the loop and copied into the listener, because `button` is gone by the
    // time of the press.
    const bool forward = button == next;
    button->AddEventListener(
        rt::EventType::MouseDown,
        [&e, forward](rt::Event& ev) { OnPageButtonPress(e, forward, ev); }, &inv);
  }
}

// During a drag the press is ignored and left to travel on. Otherwise it is stopped here, even
// when there is no page to turn to.
void OnPageButtonPress(Engine& e, bool next, rt::Event& ev) {
  Inventario& inv = *e.Inventory;
  if (inv.Dragging) return;
  ev.StopPropagation();
  if (next ? !inv.HasNextPage(e) : !inv.HasPrevPage(e)) return;
  const int first = next ? inv.NextPageIndex(e) : inv.PrevPageIndex(e);
  if (first >= 0) inv.RefreshInventory(e, 0, first);
}

void ShowInventory(Engine& e, bool shown) {
  Inventario& inv = *e.Inventory;
  SetVisible(e.RootChild("mcFondoInventario"), shown);
  inv.Visible = shown;
  // A drag cannot go on once the boxes it came from are hidden.
  if (!shown) CancelDrag(e);
  for (const Inventario::Box& box : inv.Boxes) SetVisible(box.Clip, shown);
}

// An object keeps its `BoxIndex` after it leaves the box, so the number alone proves nothing. The
// box must also name this very object, or the result is empty.
std::vector<rt::Node*> Inventario::InventoryCopies(const SceneItem& item) const {
  std::vector<rt::Node*> copies;
  if (!item.BoxIndex || *item.BoxIndex < 0 || *item.BoxIndex >= nBoxes) return copies;
  const size_t box = static_cast<size_t>(*item.BoxIndex);
  if (Boxes[box].Item != &item) return copies;
  for (rt::Node* copy : {ShowItemMovies[box], DragItemMovies[box]})
    if (copy) copies.push_back(copy);
  return copies;
}

// ------------------------------------------------------------ held objects

void Inventario::AddItem(Engine& e, SceneItem& item, bool moveToFront,
                         const std::optional<std::string>& owner, bool refresh) {
  rt::Clip* clip = item.mc ? item.mc->AsClip() : nullptr;
  // `MakeBoxCopy` stops the art on this frame, so an object without it is refused before any of
  // its state changes.
  if (!clip || !clip->HasLabel("Inventory")) {
    // An object without a clip is named by its ID: there is no clip name to give.
    Log(e, "FATAL ERROR: El movie:" + (item.mc ? item.mc->Name : item.ID) +
               "no tiene el frame 'Inventory'");
    return;
  }
  // A used-up object that is still listed does not count as held, and so can be taken in again.
  const bool held = item.InInventory && !item.Used;
  // A stack already held keeps its place when it grows.
  if (moveToFront && !(item.InvMultiple && held)) MoveToFront(item);
  if (!item.InvMultiple && held) {
    if (refresh) RefreshInventory(e);
    return;
  }
  if (item.InvMultiple) {
    // A stack already at `MaxMultipleCount` stays there, but the taking is still traced and the
    // call ends as for any other held stack.
    item.InvMultipleCount = std::min(item.InvMultipleCount + 1, MaxMultipleCount);
    if (held) {
      TakenIn(e, item);
      if (refresh) RefreshInventory(e);
      return;
    }
  }
  // The given owner wins over the current character. With neither, the object keeps the owner it
  // had.
  if (owner)
    item.Owner = owner;
  else if (const rt::Node* character = CurrentCharacterClip(e))
    item.Owner = character->Name;
  // A used-up object may still have its entry. That entry is reused, because a second one would
  // show the object in two boxes.
  const bool listed = std::find(Items.begin(), Items.end(), &item) != Items.end();
  item.InInventory = true;
  item.Used = false;
  item.mc->Visible = false;
  if (listed) {
    if (refresh) RefreshInventory(e);
  } else {
    Items.insert(Items.begin(), &item);
    nItems = static_cast<int>(Items.size());
  }
  if (item.Scene) BlockItemBase(e, *item.Scene, item, false, true);
  TakenIn(e, item);
  // A newly listed object refreshes the boxes whatever `refresh` says; the flag matters only for
  // objects that were listed before.
  if (!listed) RefreshInventory(e);
}

// The entry is found by ID and replaced by the given object. The list's length does not change, so
// `nItems` needs no update, and an object that is not listed is not added.
void Inventario::MoveToFront(SceneItem& item) {
  auto at = std::find_if(Items.begin(), Items.end(),
                         [&item](const SceneItem* i) { return i && i->ID == item.ID; });
  if (at == Items.end()) return;
  Items.erase(at);
  Items.insert(Items.begin(), &item);
}

// Puts the object in the list just before the anchor. If the anchor is unknown, is the object
// itself or is not in the inventory, this becomes a plain `AddItem`.
void Inventario::InsertItem(Engine& e, SceneItem& item, std::string_view anchorId) {
  SceneItem* anchor = anchorId.empty() ? nullptr : FindItem(e, anchorId);
  if (!anchor || anchor == &item || !anchor->InInventory ||
      std::find(Items.begin(), Items.end(), anchor) == Items.end()) {
    AddItem(e, item);
    return;
  }
  // An entry the item already has (used up) gives way: one object, one entry.
  Items.erase(std::remove(Items.begin(), Items.end(), &item), Items.end());
  const int box = FindBox(*anchor);
  // Taken after the erase, which may have moved the anchor. With the anchor at 3 and an old entry
  // of the object at 1, the anchor is now at 2; the object goes in at 2 and the anchor returns to
  // 3.
  const int at = static_cast<int>(std::find(Items.begin(), Items.end(), anchor) - Items.begin());
  Items.insert(Items.begin() + at, &item);
  nItems = static_cast<int>(Items.size());
  item.InInventory = true;
  item.Used = false;
  if (box >= 0)
    RefreshInventory(e, box, at);
  else
    RefreshInventory(e);
  TakenIn(e, item);
}

// Takes one unit of the object out and returns 1, or logs the reason and returns 0 when it is not
// listed or has nothing left to use.
int Inventario::DropItem(Engine& e, SceneItem& item, bool refresh) {
  if (std::find(Items.begin(), Items.end(), &item) == Items.end()) {
    Log(e, "WARNING!!!!!! DROP TIEM : El item " + item.ID + " no esta en el Inventario");
    return 0;
  }
  if (item.Used && !item.InvMultiple) {
    Log(e, "WARNING!!!!!! El item esta en el Inventario pero ya se utilizo");
    return 0;
  }
  if (item.Used && item.InvMultipleCount <= 0) {
    Log(e, "WARNING!!!!!! El item (multiple) esta en el Inventario pero ya se agoto el stock");
    return 0;
  }
  if (FindBox(item) < 0) {
    // Held but not shown (filtered out or past the last box): only marked.
    UsedUp(e, item);
    return 1;
  }
  // A stack of 3 becomes 2 and stays held; a stack of 1 becomes 0 and is used up like a single
  // object. The entry remains in `Items` either way.
  if (item.InvMultiple) item.InvMultipleCount = std::max(0, item.InvMultipleCount - 1);
  if (!item.InvMultiple || item.InvMultipleCount == 0) {
    UsedUp(e, item);
    item.InInventory = false;
  }
  if (refresh) RefreshInventory(e);
  return 1;
}

// Goes by the box's `ListIndex` and not its `Item`, so it still answers after `ClearBoxes`. This
// relies on the indexes following the list, which `ReindexBoxes` sees to after an erase.
int Inventario::FindBox(const SceneItem& item) const {
  for (const Box& box : Boxes) {
    if (box.ListIndex < 0 || box.ListIndex >= static_cast<int>(Items.size())) continue;
    const SceneItem* listed = Items[static_cast<size_t>(box.ListIndex)];
    if (listed && listed->ID == item.ID) return box.BoxIndex;
  }
  return -1;
}

// Erases the entry of a used-up object; one not marked used is left alone. The boxes are not
// redrawn here, so a copy on show stays until the next refresh.
void Inventario::RemoveUsedItem(SceneItem& item) {
  if (!item.Used) return;
  const size_t before = Items.size();
  std::erase_if(Items, [&item](const SceneItem* i) { return i && i->ID == item.ID; });
  if (Items.size() != before) {
    // With its entry gone the object is no longer used up, merely not held, so `AddItem` can list
    // it afresh.
    item.Used = false;
    item.InInventory = false;
    // `TakeOutCopies` clears this pointer only for objects in `Items`. This one has just left the
    // list, so it must be cleared here or it would outlive the copy.
    item.ShowItemMovie = nullptr;
    nItems = static_cast<int>(Items.size());
  }
  ReindexBoxes();
}

// Matches by the ID of the box's object, since the stored indexes are what went out of step. When
// entry 1 is erased, a box showing entry 4 is set to 3. Boxes without an object keep their index.
void Inventario::ReindexBoxes() {
  for (size_t k = 0; k < Items.size(); ++k)
    for (Box& box : Boxes)
      if (box.ListIndex != -1 && box.Item && Items[k] && box.Item->ID == Items[k]->ID) {
        box.ListIndex = static_cast<int>(k);
        box.Clip->SetProp("ListIndex", box.ListIndex);
      }
}

// An object without an owner belongs to nobody here, even while it is in the inventory.
bool CharacterHasItem(const Engine&, std::string_view characterName, const SceneItem& item) {
  return item.InInventory && !item.Used && item.Owner && *item.Owner == characterName;
}

}  // namespace eng
