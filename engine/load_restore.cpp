#include "engine/load_restore.h"

#include <span>

#include "engine/engine.h"
#include "engine/logger.h"
#include "runtime/text.h"
#include "scene/item_mouse.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"

namespace eng {

void RestoreWalkPaths(Engine& e) {
  for (int k = 1; k <= e.nMovieCharacters; ++k)
    if (MovieCharacter* mc = e.MovieCharacters[k]; mc && mc->swWalking) mc->JoinPath();
}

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
    if (item->HasMouseEvents && !item->MouseEventsAttached)
      EnableEvents(e, *item, true);
    else if (!item->HasMouseEvents && item->MouseEventsAttached)
      DisableEvents(e, *item, true);
  }
}

}  // namespace eng
