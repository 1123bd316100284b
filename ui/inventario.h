// The inventory: the held objects (newest first, stacks capped at 99), the 26 boxes in the
// rows "UP" and "DOWN" with the two copies of each shown object, the drag and the touch
// selection, and the captions that name a box's object or the target under the pointer.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/node.h"

namespace rt {
class TextField;
}

namespace eng {

struct Engine;
struct Friend;
struct SceneItem;

struct Inventario {
  // A registered box clip `mcBox1` .. `mcBox26` and the parts the inventory drives; a part
  // the art lacks stays null and what needs it is skipped.
  struct Box {
    rt::Node* Clip = nullptr;
    std::string Row;                   // "UP" or "DOWN"
    rt::Node* Fondo = nullptr;         // the hit area `mcFondo`
    rt::Node* Borde = nullptr;         // the selection border `mcBorde`
    rt::TextField* Counter = nullptr;  // `txtCounter`, the count of a stack
    SceneItem* Item = nullptr;         // the object shown
    int BoxIndex = 0;                  // the box number from 0
    int ListIndex = -1;                // the index in `Items` of the object shown
  };
  std::vector<Box> Boxes;  // in registration order
  int nBoxes = 0;
  // By box number from 0: the shown part `mcShowBox`, the drag part `mcDragBox`, and the
  // shown and drag copies of the box's object (or none).
  std::vector<rt::Node*> ShowBoxMovies, DragBoxMovies;
  std::vector<rt::Node*> ShowItemMovies, DragItemMovies;
  int nBoxesVisible = 0;  // boxes filled by the last refresh

  std::vector<SceneItem*> Items;  // the held objects, newest first; used-up ones stay
  int nItems = 0;
  bool Visible = true;        // the bar shows
  bool DisplayOwner = false;  // only the current character's objects are shown
  static constexpr int MaxMultipleCount = 99;
  // The page buttons and their disabled looks (this game draws none: a button shows only
  // when there is a page to turn to).
  rt::Node *PrevPageButton = nullptr, *NextPageButton = nullptr;
  rt::Node *PrevPageButtonOff = nullptr, *NextPageButtonOff = nullptr;
  // The list index the boxes were last filled from, box 0 on: where the page shown begins.
  // The first box may show an object of the first three passes from anywhere in the list,
  // so the page's place is kept here rather than read from it.
  int PageStart = 0;

  // The drag (mouse mode) or the selection (touch mode).
  bool Dragging = false;
  int BoxDragged = -1;  // the box of the dragged object
  SceneItem* ItemDragged = nullptr;
  SceneItem* CurTargetItem = nullptr;  // the drop target found under the drag
  Friend* CurFriend = nullptr;         // the flow to run on it
  int HitBoxIndex = -1;                // another box under the drag
  SceneItem* LastItemDragged = nullptr;
  SceneItem* LastItemTargeted = nullptr;  // the target of the last click or drop passed on
  bool AuxRelease = false;                // a drop was just processed
  SceneItem* ItemRolled = nullptr;        // the object whose caption the pointer raised
  // The object picked up. A drop on a box may swap the roles of the two objects for the
  // search that found it; each search starts again from this one.
  SceneItem* PickedUpItem = nullptr;
  rt::Point DragOffset;  // mouse mode: the drag part's place under the pointer when taken

  // Recorded for the saved game only.
  bool LabelFromDragHit = false;  // a held target's caption came from a drag
  bool AnulaBoxOnPress = false;   // the last drop or cancel had no target
  bool swAuxDrag = false;         // a drop or a cancel happened
  rt::Node* LastBoxPressed = nullptr;
  int ConMsgInvBorde = 0;  // touch selections counted for the border hint
  bool AnularDragBoxOnPress = false;
  int FirstIndex = 0;

  // A missing bar clip is reported once.
  bool WarnedNoBackground = false, WarnedNoProbe = false;

  // Registers one box clip of a row, in order: its parts' pointer flags and the handlers
  // of its hit area.
  void AddBox(Engine& e, rt::Node* clip, std::string row);
  void SetPageButtons(rt::Node* prev, rt::Node* next, rt::Node* prevOff, rt::Node* nextOff);

  // Refills the boxes from box `firstBox` on with the objects from list index `firstItem`
  // on, in four passes (first, second and third places, then the rest) through the owner
  // filter; every caller but `InsertItem` passes (0, 0). -1 when `firstItem` is -1.
  int RefreshInventory(Engine& e, int firstBox = 0, int firstItem = 0);
  void FillBox(Engine& e, int boxIndex, int listIndex);
  void ClearBoxes(int firstBox);
  void EmptyBox(int boxIndex);
  // Takes a box's copies off the stage; the object they showed no longer points at them.
  void TakeOutCopies(int boxIndex);
  // The page buttons show while objects the boxes would show lie before or after the page;
  // the indices are where the previous or the next page begins (-1 with the first box
  // empty; the next page's is the first box's own when there is none).
  void UpdatePageButtons(const Engine& e);
  bool HasPrevPage(const Engine& e) const;
  bool HasNextPage(const Engine& e) const;
  int PrevPageIndex(const Engine& e) const;
  int NextPageIndex(const Engine& e) const;
  // Whether the refresh puts the held object in a box: it has its clip, is not used up and
  // passes the owner filter.
  bool Admitted(const Engine& e, const SceneItem& item) const;

  // The held objects: taken in (a stack grows by one, capped), put in the place of another
  // held one, put first, one unit used up, a used-up one taken out of the list.
  void AddItem(Engine& e, SceneItem& item, bool moveToFront = true,
               const std::optional<std::string>& owner = {}, bool refresh = true);
  void InsertItem(Engine& e, SceneItem& item, std::string_view anchorId);
  void MoveToFront(SceneItem& item);
  int DropItem(Engine& e, SceneItem& item, bool refresh = true);
  int FindBox(const SceneItem& item) const;
  void RemoveUsedItem(SceneItem& item);
  void ReindexBoxes();
  // The shown copy and the drag copy of a held object, where its box has them.
  std::vector<rt::Node*> InventoryCopies(const SceneItem& item) const;

  // Selecting again without lifting the drag part: the last dragged object (the
  // "SELECT_LAST_DRAGGED" task), a given one, or the selected one after a refresh.
  void SelectLastDragged(Engine& e);
  void SelectItem(Engine& e, SceneItem* item);
  void ReselectItem(Engine& e);
  void ClearSelection();
};

// One copy of a held object's clip class in a box part: stopped on "Inventory", its drop
// area hidden, its hit area transparent, stretched to the height and then the width of
// `area` (the shown part's own bounds) and laid over it. None when the class names no
// symbol.
rt::Node* MakeBoxCopy(Engine& e, const SceneItem& item, const char* suffix, rt::Node& part,
                      const rt::Rect& area);

// Held, not used up, and owned by the character of that clip name.
bool CharacterHasItem(const Engine& e, std::string_view characterName, const SceneItem& item);
// Shows or hides the inventory bar, its background and every box; hiding cancels a drag.
void ShowInventory(Engine& e, bool shown);
// Registers the page buttons `mcPrevPageButton` and `mcNextPageButton` of the bar's
// background, when it has them, and what a press on them does: the boxes show the previous
// or the next page. While an object is selected the press travels on, a drop there.
void InitPageButtons(Engine& e);
void OnPageButtonPress(Engine& e, bool next, rt::Event& ev);

// ------------------------------------------------------------ drag and drop

// The press handler of a box's hit area: picks the box's object up, or lets the press
// travel on to the root (a drop at this box) while something is dragged.
void OnBoxPress(Engine& e, int boxIndex, rt::Event& ev);
// Picks the object of the box whose `mcDragBox` is `dragPart` up (from the inventory option
// menu or a drag task with `fromMenu`, which ignores the mouse locks and the object's
// inventory flow).
void StartDrag(Engine& e, rt::Node* dragPart, bool fromMenu);
// Finds the drop target and its flow under the drag probe and names it by a caption.
void CheckDragTarget(Engine& e);
// The drop, called last by the root's press handler at every press.
void ReleaseDrag(Engine& e);
// Ends a drag or selection without a drop.
void CancelDrag(Engine& e);
// Cancels the drag unless the dragged object is listed as draggable (the inventory blocked).
void CheckDraggable(Engine& e);
// Whether a held object may be pressed or picked up now.
bool CanDrag(Engine& e, const SceneItem& item);
// The object under a failed drop, into `CurTargetItem`.
void FindAnyTarget(Engine& e);

// ------------------------------------------------------------ captions

// A caption names a held object without hiding any box: it stands this far above the
// highest box, clear of the page buttons.
inline constexpr double kCaptionGap = 4;
// Whether the node is a box, a part of one or a copy in one.
bool InInventoryBox(const rt::Node& n);
// Places a caption anchored in a box above the bar, at the anchor's x, left of a page button
// it would cover; false (nothing moved) for an anchor outside the boxes.
bool PlaceOverInventory(Engine& e, rt::Node& balloon, const rt::Node& anchor);
// A box object's caption (source `INV`) over the anchor.
void ShowBoxCaption(Engine& e, const SceneItem& item, rt::Node* anchor);
// Caption of the box under the pointer, or under the drag copy while dragging.
void CheckBoxRollOver(Engine& e);
void OnBoxRollOver(Engine& e, int boxIndex);
void OnBoxRollOut(Engine& e, int boxIndex);
// Clears the hovered object and hides the hover caption.
void ClearRollOver(Engine& e);
// The hover caption of a target for a flow, and its end; they keep `ItemRolled` and the
// engine's `SobreItem`. The source is not used.
void ShowItemCaption(Engine& e, SceneItem* source, SceneItem* target, Friend* flow,
                     bool fromDrag = false);
void HideItemCaption(Engine& e, SceneItem* source, SceneItem* target, Friend* flow);

}  // namespace eng
