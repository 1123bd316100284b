/*
 * Fills and places two menu clips that already stand on the stage, one for inventory options and
 * one for scene verbs. Both paths look the clip up by name, log and leave if it is absent, put its
 * marker under the pointer, pull it back from the stage edges, then link the task and show the
 * menu. The inventory path sizes its background from the captions first, because the edge check
 * measures that background.
 */
#include "ui/context_menus.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/utils.h"
#include "flow/task.h"
#include "runtime/text.h"
#include "ui/balloons.h"

namespace eng {
namespace {

constexpr int kMenuRows = 4;

// Puts the menu's hot-spot marker "mcTarget" under the pointer.
void PlaceAtPointer(Engine& e, rt::Node& menu) {
  // The pointer is converted to the parent's coordinates because X and Y count from there. With
  // the pointer at 300 and the marker at 12, the menu's X becomes 288.
  rt::Point p = e.Player.PointerPosition();
  if (rt::Node* parent = menu.Parent()) p = parent->GlobalToLocal(p);
  rt::Node* target = menu.ChildByName("mcTarget");
  menu.X = p.X - (target ? target->X : 0);
  menu.Y = p.Y - (target ? target->Y : 0);
}

void KeepTask(rt::Node& menu, Task& task) {
  menu.SetProp("Task", rt::Value(static_cast<rt::Object*>(&task)));
  menu.Visible = true;
}

}  // namespace

void ShowMenuInv(Engine& e, Friend*, Task& task) {
  rt::Node* menu = e.RootChild("mcMenuInv");
  if (!menu) {
    Log(e, "WARNING: the inventory option menu mcMenuInv does not exist; the menu task " + task.ID +
               " shows nothing");
    return;
  }
  rt::Node* back = menu->ChildByName("mcFondo");
  // The clip is reused from task to task, so rows left over from a longer menu must be hidden
  // first.
  for (int k = 1; k <= kMenuRows; ++k) {
    rt::Node* row = menu->ChildByName("mcOpcion" + std::to_string(k));
    SetVisible(row, false);
    if (rt::Node* rowBack = row ? row->ChildByName("mcFondo") : nullptr) rowBack->Alpha = 0;
  }
  // The loop below only ever widens the background, so it starts from 5. Fields 80 and 120 wide
  // take it to 95, then 135.
  if (back) back->SetWidth(5);
  // The menu has four rows; an option beyond them has nowhere to show.
  if (task.nMenuOptions > kMenuRows)
    Log(e, "WARNING: the inventory menu task " + task.ID + " has " +
               std::to_string(task.nMenuOptions) + " options; only the first " +
               std::to_string(kMenuRows) + " are shown");
  int shown = std::min(task.nMenuOptions, kMenuRows);
  for (int k = 1; k <= shown; ++k) {
    rt::Node* row = menu->ChildByName("mcOpcion" + std::to_string(k));
    MenuOption* option = At(task.MenuOptions, k);
    if (!row || !option) continue;
    row->Visible = true;
    rt::Node* field = row->ChildByName("txtOpcion");
    if (field && field->AsText()) {
      field->AsText()->SetAutoSizeLeft(true);
      field->AsText()->SetText(option->Caption);
    }
    if (back) {
      if (field) back->SetWidth(std::max(back->Width(), field->Width() + 15));
      // The height is overwritten, not grown, so the last filled row decides it: a row at 60 that
      // is 20 high gives 83.
      back->SetHeight(row->Y + row->Height() + 3);
    }
  }
  // A second pass, since the final width is known only once the captions are measured.
  if (back)
    for (int k = 1; k <= shown; ++k)
      if (rt::Node* row = menu->ChildByName("mcOpcion" + std::to_string(k)))
        if (rt::Node* rowBack = row->ChildByName("mcFondo")) rowBack->SetWidth(back->Width());
  if (e.LastPopUpSource == popup::INV) HidePopUp(e);
  PlaceAtPointer(e, *menu);
  ClampMenuToStage(e, *menu);
  KeepTask(*menu, task);
  task.mcMenuInv = menu;
}

void ShowMenuScene(Engine& e, SceneItem*, Task& task) {
  rt::Node* menu = e.RootChild("mcMenuScene");
  if (!menu) {
    Log(e, "WARNING: the scene verb menu mcMenuScene does not exist; the menu task " + task.ID +
               " shows nothing");
    return;
  }
  HidePopUp(e);
  PlaceAtPointer(e, *menu);
  // Kept by the stage's size, which the rooms fill: measured over everything on the stage,
  // the menu itself and the rooms parked above the stage would widen the measure past
  // where the menu stands, and it would never move.
  double w = menu->Width(), h = menu->Height();
  double stageW = e.Player.StageWidth(), stageH = e.Player.StageHeight();
  if (menu->X < 0) menu->X = -5;
  if (menu->X + w > stageW) menu->X = stageW - w + 5;
  if (menu->Y < 0) menu->Y = 10;
  if (menu->Y + h > stageH) menu->Y = stageH - h - 10;
  KeepTask(*menu, task);
  task.mcMenuScene = menu;
}

void ClampMenuToStage(Engine& e, rt::Node& menu) {
  rt::Node* back = menu.ChildByName("mcFondo");
  double w = back ? back->Width() * std::fabs(menu.ScaleX) : menu.Width();
  double h = back ? back->Height() * std::fabs(menu.ScaleY) : menu.Height();
  double stageW = e.Player.StageWidth(), stageH = e.Player.StageHeight();
  if (menu.X + w > stageW) menu.X = stageW - w - 5;
  // Checked after the right edge, so a menu wider than the stage keeps its left side in view, at
  // 5.
  if (menu.X < 5) menu.X = 5;
  if (menu.Y + h > stageH) menu.Y = stageH - h - 5;
}

}  // namespace eng
