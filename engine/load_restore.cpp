/*
 * Puts restored engine fields back on the stage: each function reads them from Engine and writes
 * them to clips, text fields or handlers, so the fields must be filled in before any of these
 * runs. RestorePopUps walks a table of member pointers, gathers one PopupState per shown balloon
 * and leaves the layout to LoadPopup. The other functions do not call one another, and Engine is
 * the state they share.
 */
#include "engine/load_restore.h"

#include <span>

#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/utils.h"
#include "runtime/text.h"
#include "scene/item_mouse.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "ui/block_admin.h"
#include "ui/inventario.h"

namespace eng {

void RestoreWalkPaths(Engine& e) {
  for (int k = 1; k <= e.nMovieCharacters; ++k)
    if (MovieCharacter* mc = e.MovieCharacters[k]; mc && mc->swWalking) mc->JoinPath();
}

// The order is fixed: wrapping, text, font size, field size, then the bars, which are measured
// from the finished field. A balloon without its text field keeps its old look and place.
void LoadPopup(Engine& e, rt::Node* balloon, const PopupState& s) {
  Log(e, "LoadPopup=");
  if (!balloon) return;
  rt::Node* node = balloon->ChildByName("txtPopUp");
  rt::TextField* text = node ? node->AsText() : nullptr;
  if (!text) {
    Log(e, "WARNING: the balloon " + balloon->Name + " has no text field txtPopUp");
    return;
  }
  // An outlined caption is one line; a balloon's text wraps over several.
  text->SetWordWrap(!s.Outlined);
  text->SetMultiline(!s.Outlined);
  if (s.Outlined) text->SetFieldWidth(10);
  rt::Node* bars[] = {balloon->ChildByName("mcBarFondo"), balloon->ChildByName("mcBarFondo2")};
  for (rt::Node* bar : bars)
    if (bar) bar->Visible = false;
  text->SetText(s.Text);
  text->SetFontSize(s.FontSize);
  text->SetFieldWidth(s.TextWidth);
  text->SetFieldHeight(s.TextHeight);
  // The bars take the field's size plus 20 each way, so a field measuring 200 by 60 gives bars of
  // 220 by 80. They were hidden above, and this loop does not show them again.
  for (rt::Node* bar : bars) {
    if (!bar) continue;
    bar->SetWidth(text->FieldWidth() + 20);
    bar->SetHeight(text->FieldHeight() + 20);
  }
  if (balloon->HasOperation("SetPopUpStyle")) {
    rt::Value args[] = {s.Style, s.Rounded, s.Outlined, s.FreeFlow};
    balloon->Call("SetPopUpStyle", args);
  }
  balloon->X = s.X;
  balloon->Y = s.Y;
}

void LoadItemsMouseEvents(Engine& e) {
  for (int k = 1; k <= e.nItems; ++k) {
    SceneItem* item = e.Items[k];
    if (!item) continue;
    // Items whose two flags agree are passed over, so handlers already attached are not attached a
    // second time.
    if (item->HasMouseEvents && !item->MouseEventsAttached)
      EnableEvents(e, *item, true);
    else if (!item->HasMouseEvents && item->MouseEventsAttached)
      DisableEvents(e, *item, true);
  }
}

namespace {

// Pointers to members let one loop serve both balloons, whose state lives in separate Engine
// fields. FreeFlow is fixed by the row, not read from a record.
struct RecordedBalloon {
  const char* Name;
  bool FreeFlow;
  bool Engine::*Visible;
  std::optional<double> Engine::*X, Engine::*Y, Engine::*Width, Engine::*Height, Engine::*FontSize;
  OptText Engine::*Fondo;
  OptText Engine::*Texto;
  std::optional<bool> Engine::*Rounded;
  std::optional<bool> Engine::*Shadow;
  std::string Engine::*Source;
};
constexpr RecordedBalloon kBalloons[] = {
    {"mcPopUp", false, &Engine::mcPopUp_visible, &Engine::mcPopUp_x, &Engine::mcPopUp_y,
     &Engine::mcPopUp_width, &Engine::mcPopUp_height, &Engine::mcPopUp_font_size,
     &Engine::mcPopUp_fondo, &Engine::mcPopUp_texto, &Engine::mcPopUp_rounded,
     &Engine::mcPopUp_shadow, &Engine::LastPopUpSource},
    {"mcPopUp2", true, &Engine::mcPopUp2_visible, &Engine::mcPopUp2_x, &Engine::mcPopUp2_y,
     &Engine::mcPopUp2_width, &Engine::mcPopUp2_height, &Engine::mcPopUp2_font_size,
     &Engine::mcPopUp2_fondo, &Engine::mcPopUp2_texto, &Engine::mcPopUp2_rounded,
     &Engine::mcPopUp2_shadow, &Engine::LastPopUpSourceFreeFlow},
};

}  // namespace

void RestoreInventoryBar(Engine& e) {
  Inventario* inv = e.Inventory.get();
  if (!inv) return;
  // The refill shows the bar whenever its backdrop shows, which a fresh world's does: the
  // restored flag is taken first.
  const bool shown = inv->Visible;
  inv->RefreshInventory(e, 0, 0);
  ShowInventory(e, shown);
  // A negative BoxDragged means that no box is being dragged. The match below goes by each box's
  // own BoxIndex, not by its place in the list.
  if (inv->BoxDragged < 0) return;
  for (const Inventario::Box& box : inv->Boxes)
    if (box.BoxIndex == inv->BoxDragged) SetVisible(box.Borde, true);
}

void RestorePopUps(Engine& e) {
  for (const RecordedBalloon& b : kBalloons) {
    rt::Node* balloon = e.RootChild(b.Name);
    if (!balloon) continue;
    if (!(e.*b.Visible)) {
      balloon->Visible = false;
      continue;
    }
    PopupState s;
    // Fields with no recorded value fall back to empty text, false or 0; the font size falls back
    // to PopupState's own default, 12.
    s.Text = (e.*b.Texto).value_or("");
    s.Style = (e.*b.Fondo).value_or("");
    s.Outlined = (e.*b.Shadow).value_or(false);
    s.Rounded = (e.*b.Rounded).value_or(false);
    s.FreeFlow = b.FreeFlow;
    s.TextWidth = (e.*b.Width).value_or(0);
    s.TextHeight = (e.*b.Height).value_or(0);
    s.X = (e.*b.X).value_or(0);
    s.Y = (e.*b.Y).value_or(0);
    s.FontSize = (e.*b.FontSize).value_or(s.FontSize);
    LoadPopup(e, balloon, s);
    balloon->SetProp("Source", e.*b.Source);
    balloon->Visible = true;
  }
}

void RestoreSkipIntro(Engine& e) {
  if (e.SkipIntroVisible) SetVisible(e.RootChild("mcSkipIntroText"), true);
}

void RestoreDialogOptions(Engine& e) {
  BlockAdmin* manager = e.DialogManager;
  if (!manager) return;
  if (manager->DialogWindowVisible && manager->curBlock) {
    manager->curBlock->HideOptions(e);
    manager->curBlock->ShowOptions(e);
    return;
  }
  if (manager->DialogWindowVisible)
    Log(e, "WARNING: the dialogue window showed without a current block; no option is shown");
  // Rows count from 1, so slot 0 is passed over. The button list may be shorter than the row list,
  // hence its own bound check.
  for (size_t k = 1; k < manager->OptionList.size(); ++k) {
    SetVisible(manager->OptionList[k], false);
    if (k < manager->OptionButtons.size()) SetVisible(manager->OptionButtons[k], false);
  }
}

void RestoreTimerDisplays(Engine& e) {
  // Text is a reference into Engine, so no string is copied. The text is written even to a panel
  // that stays hidden.
  const struct {
    const char* Name;
    bool Shown;
    const std::string& Text;
  } panels[] = {{"mcTimer", e.mcTimerVisible, e.mcTimerText},
                {"mcTimer2", e.mcTimerVisible2, e.mcTimerText2}};
  for (const auto& p : panels) {
    rt::Node* panel = e.RootChild(p.Name);
    if (!panel) continue;
    panel->Visible = p.Shown;
    rt::Node* field = panel->ChildByName("txtTimer");
    if (rt::TextField* text = field ? field->AsText() : nullptr) text->SetText(p.Text);
  }
}

}  // namespace eng
