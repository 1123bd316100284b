// Filling, styling and placing a balloon, hiding it, and the geometry its placement uses.
// The placement runs in the root's coordinates, in which both balloon clips stand.
#include "ui/balloons.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "engine/document.h"
#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "flow/task.h"
#include "runtime/text.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "ui/balloon_widening.h"
#include "ui/block_admin.h"
#include "ui/inventario.h"

namespace eng {
namespace {

constexpr double kEdge = 10;  // a balloon keeps this far inside the stage

bool Shows(const rt::Node* n) {
  return n && n->Visible;
}

const char* BalloonName(bool freeFlow) {
  return freeFlow ? "mcPopUp2" : "mcPopUp";
}
const char* Side(bool freeFlow) {
  return freeFlow ? "free" : "main";
}
std::string& SourceOf(Engine& e, bool freeFlow) {
  return freeFlow ? e.LastPopUpSourceFreeFlow : e.LastPopUpSource;
}

// The ten recorded fields of one balloon, which the saved game keeps.
struct Record {
  bool& Visible;
  std::optional<double>&X, &Y, &Width, &Height;
  OptText& Fondo;
  std::optional<bool>& Rounded;
  std::optional<bool>& Shadow;
  OptText& Texto;
  std::optional<double>& FontSize;
};
Record RecordOf(Engine& e, bool freeFlow) {
  if (freeFlow)
    return {e.mcPopUp2_visible, e.mcPopUp2_x,        e.mcPopUp2_y,       e.mcPopUp2_width,
            e.mcPopUp2_height,  e.mcPopUp2_fondo,    e.mcPopUp2_rounded, e.mcPopUp2_shadow,
            e.mcPopUp2_texto,   e.mcPopUp2_font_size};
  return {e.mcPopUp_visible, e.mcPopUp_x,        e.mcPopUp_y,       e.mcPopUp_width,
          e.mcPopUp_height,  e.mcPopUp_fondo,    e.mcPopUp_rounded, e.mcPopUp_shadow,
          e.mcPopUp_texto,   e.mcPopUp_font_size};
}

// A part of a balloon, or null after one warning naming the clip and the part.
rt::Node* Part(Engine& e, const rt::Node& balloon, const char* name) {
  rt::Node* part = balloon.ChildByName(name);
  if (!part) Log(e, "WARNING: the balloon " + balloon.Name + " has no " + name);
  return part;
}

std::vector<std::string> SplitAt(std::string_view text, char sep) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t i = 0; i <= text.size(); ++i)
    if (i == text.size() || text[i] == sep) {
      parts.emplace_back(text.substr(start, i - start));
      start = i + 1;
    }
  return parts;
}

Block* CurrentBlock(const Engine& e) {
  return e.DialogManager ? e.DialogManager->curBlock : nullptr;
}

// The current character's facing, from its last stand pose.
std::string Facing(const Engine& e) {
  rt::Node* clip = e.curScene ? e.curScene->Personaje : nullptr;
  rt::Value v = clip ? clip->GetProp("Orientation") : rt::Value();
  return v.IsText() ? v.AsText() : std::string();
}

double CentreX(const rt::Rect& r) {
  return r.Left() + r.Width / 2;
}
double CentreY(const rt::Rect& r) {
  return r.Top() + r.Height / 2;
}

// The clamp with the balloon's size already measured. The text field stands at the clip's
// origin and the body, border included, reaches left of and above it, so the clip's drawn
// rectangle is kept inside rather than its origin: a balloon at an edge keeps its border.
void Clamp(Engine& e, rt::Node& b, double w, double h) {
  const double stageW = e.Player.StageWidth(), stageH = e.Player.StageHeight();
  const rt::Node* space = b.Parent();
  const rt::Rect drawn = space ? b.GetBounds(space) : rt::Rect{b.X, b.Y, w, h};
  const double dx = drawn.X - b.X, dy = drawn.Y - b.Y;
  double x = b.X + dx, y = b.Y + dy;
  if (x + w > stageW) x = stageW - w - kEdge;
  if (x < kEdge) x = kEdge;
  if (y < kEdge) y = kEdge;
  if (y + h > stageH) y = stageH - h - kEdge;
  b.X = x - dx;
  b.Y = y - dy;
}

// Whether the balloon may be moved clear of its speaker and to its side.
bool AdjustsPosition(Engine& e, std::string_view source, Task* panelTask, SceneItem* owner) {
  if (source == popup::TALK) {
    if (Block* block = CurrentBlock(e); block && block->AdjustPanelPosition)
      return *block->AdjustPanelPosition;
    if (e.DialogTask && e.DialogTask->Talk().AdjustPanelPosition)
      return *e.DialogTask->Talk().AdjustPanelPosition;
    if (owner && owner->AdjustPanelPosition) return *owner->AdjustPanelPosition;
    if (e.DialogManager && e.DialogManager->AdjustPanelPosition)
      return *e.DialogManager->AdjustPanelPosition;
    rt::Value root = e.TheMain.RootVar("DefaultAdjustPanelPosition");
    return !root.IsEmpty() && root.AsBool();
  }
  // A panel text without a task (a dialogue option's phrase) has no settings to adjust by.
  if (source == popup::PANEL && panelTask) {
    if (panelTask->Talk().AdjustPanelPosition) return *panelTask->Talk().AdjustPanelPosition;
    if (owner && owner->AdjustPanelPosition) return *owner->AdjustPanelPosition;
    rt::Value root = e.TheMain.RootVar("DefaultPanelAdjustPosition");
    return !root.IsEmpty() && root.AsBool();
  }
  return false;
}

// Whether the text field may be widened towards the balloon's shape. An owner whose own
// setting is false widens, as the rooms were tuned with (none sets it false).
bool Widens(Engine& e, std::string_view source, Task* settings, SceneItem* owner) {
  const bool talk = source == popup::TALK, panel = source == popup::PANEL;
  if (owner && owner->AdjustPanelWidth) {
    if (talk) {
      Block* block = CurrentBlock(e);
      return !block || block->AdjustPanelWidth;
    }
    if (panel) return !settings || settings->Talk().AdjustPanelWidth;
    return false;
  }
  if (owner) return true;
  if (panel) return !settings || settings->Talk().AdjustPanelWidth;
  return true;
}

// The alignment's words against the anchor; an unknown word keeps that coordinate.
void Align(Engine& e, rt::Node& b, const rt::Rect& a, double w, double h,
           const std::string& alignment) {
  std::vector<std::string> parts = SplitAt(alignment, ';');
  if (parts.size() != 2) {
    Log(e,
        "FATAL ERROR la propiedad: PanelAligment debe tener dos parametros separados por ;   "
        "EJEMPLO: 'BOTTOM;CENTER'");
    StopEngine(e);
  }
  const std::string vertical = parts.empty() ? std::string() : parts[0];
  const std::string horizontal = parts.size() < 2 ? std::string() : parts[1];
  if (vertical == "BOTTOM")
    b.Y = a.Bottom() - h + 1.1;
  else if (vertical == "TOP")
    b.Y = a.Top() + 1.1;
  else if (vertical == "MID")
    b.Y = CentreY(a) - h / 2;
  if (horizontal == "CENTER")
    b.X = CentreX(a) - w / 2;
  else if (horizontal == "LEFT")
    b.X = a.Left();
  else if (horizontal == "RIGHT")
    b.X = a.Right() - w;
}

// A dialogue line beside its speaker, by the line's side.
void SideOfLine(Engine& e, rt::Node& b, const Block& block, const rt::Rect& a, double w, double h,
                bool own) {
  if (block.PanelSide == "AUTO") {
    const std::string facing = Facing(e);
    if (facing == "RIGHT" || facing == "LEFT") {
      const double shift = Overlap(a, {b.X, b.Y, w, h}) ? w / 2 + a.Width / 2 : w / 2.5;
      // Facing right the character's own words go to its left, another's to its right.
      const bool toLeft = (facing == "RIGHT") == own;
      b.X += toLeft ? -shift : shift;
      Clamp(e, b, w, h);
    } else if (facing == "FRONT" || facing == "BACK") {
      const std::string arrow = e.DialogTask ? e.DialogTask->Talk().PanelArrow.str() : "none";
      if ((arrow == "CHAR_LEFT" && own) || (arrow == "OTHER_LEFT" && !own)) {
        b.X = a.Left() - w - 20;
        b.Y = CentreY(a) - h / 2;
      } else if ((arrow == "CHAR_RIGHT" && own) || (arrow == "OTHER_RIGHT" && !own)) {
        b.X = a.Right() + 20;
        b.Y = CentreY(a) - h / 2;
      }
    }
  } else if (block.PanelSide == "RIGHT") {
    b.X += w / 1.5;
    b.Y += 40;
  } else if (block.PanelSide == "LEFT") {
    b.X -= w / 1.5;
    b.Y += 40;
  }
  Clamp(e, b, w, h);
}

// A panel text beside its speaker, by the task's side.
void SideOfPanel(Engine& e, rt::Node& b, const Task& t, const rt::Rect& a, double w, double h,
                 bool own) {
  if (t.Talk().PanelSide == "AUTO") {
    if (b.Y + h > a.Top()) {
      rt::Node* root = e.Player.Root();
      const double half = root ? root->GetBounds(nullptr).Width / 2 : e.Player.StageWidth() / 2;
      const std::string facing = own && t.MovieName.empty() ? Facing(e) : std::string();
      if (facing == "LEFT")
        b.X = a.Right();
      else if (facing == "RIGHT")
        b.X = a.Left() - w;
      else if (own && t.MovieName.empty())
        b.X = CentreX(a) < half ? a.Right() : a.Left() - w;
      else
        b.X = a.Left() < half ? a.Right() : a.Left() - w;
    }
  } else if (t.Talk().PanelSide == "RIGHT") {
    b.X = a.Right() + 20;
    b.Y += 40;
  } else if (t.Talk().PanelSide == "LEFT") {
    b.X = a.Left() - w - 20;
    b.Y += 40;
  }
  Clamp(e, b, w, h);
}

// An anchored balloon moves off its speaker's graphic: above it when the vertical overlap
// is the smaller, else (or when it still overlaps) to the side of the anchor.
void KeepClear(rt::Node& b, const rt::Rect& r, const rt::Rect& a, double w, double h) {
  const rt::Rect zone{r.Left() - 25, r.Top() - 10, r.Width + 50, r.Height + 10};
  auto box = [&] { return rt::Rect{b.X, b.Y, w, h}; };
  if (!Overlap(box(), zone)) return;
  const double left = b.X, right = b.X + w;
  const double vertical = b.Y + h - r.Top();
  double horizontal;
  if (left > zone.Left() && left < zone.Right())
    horizontal = r.Right() - left;
  else if (right > zone.Left() && right < zone.Right())
    horizontal = right - r.Left();
  else if (left <= zone.Left() && right >= zone.Right())
    horizontal = r.Width;
  else
    horizontal = w;
  bool overlaps = true;
  if (vertical <= horizontal) {
    b.Y = std::max(r.Top() - h - 10, kEdge);
    overlaps = Overlap(box(), zone);
  }
  if (vertical > horizontal || overlaps) {
    if (a.Right() > r.Right())
      b.X = std::max(b.X, r.Right() + 25);
    else if (b.X + w > r.Left() - 25)
      b.X = r.Left() - w - 25;
  }
}

// The clip's style operation, which the balloon class registers.
void Style(Engine& e, rt::Node& balloon, std::string_view kind, bool rounded, bool shadow,
           bool freeFlow) {
  if (!balloon.HasOperation("SetPopUpStyle")) {
    Log(e, "WARNING: the balloon " + balloon.Name + " has no SetPopUpStyle; it is not drawn");
    return;
  }
  rt::Value args[] = {std::string(kind), rounded, shadow, freeFlow};
  balloon.Call("SetPopUpStyle", args);
}

}  // namespace

bool Overlap(const rt::Rect& a, const rt::Rect& b) {
  return a.Left() < b.Right() && b.Left() < a.Right() && a.Top() < b.Bottom() &&
         b.Top() < a.Bottom();
}

void ShowPopUp(Engine& e, std::string_view rawText, rt::Node* movie, std::string_view source,
               std::string_view kind, Task* panelTask, std::optional<bool> rounded, bool freeFlow,
               const std::optional<std::string>& alignment) {
  // 1. The text.
  rt::Value evaluated = EvalText(e, rt::Value(std::string(rawText)));
  const std::string text = evaluated.IsEmpty() ? std::string() : evaluated.AsText();
  if (text.empty()) return;
  // 2. The balloon and the task whose settings apply.
  rt::Node* balloon = e.RootChild(BalloonName(freeFlow));
  if (!balloon) {
    Log(e, std::string("WARNING: there is no balloon clip ") + BalloonName(freeFlow) +
               "; the text is not shown: " + text);
    return;
  }
  Task* settings = freeFlow ? e.PanelTaskFreeFlow : panelTask;
  // 3. The anchor.
  if (!movie) {
    Log(e, "ShowPopUp .. el movie debe existir");
    return;
  }
  rt::Node* root = e.Player.Root();
  // 4. The speaker's graphic and the item that owns it.
  rt::Node* parent = movie->Parent();
  rt::Node* graph = parent ? parent->ChildByName("mcGraph") : nullptr;
  if (!graph && movie->Name == "mcGraph") graph = movie;
  std::optional<rt::Rect> graphRect;
  SceneItem* owner = nullptr;
  if (graph) {
    graphRect = GetExactRect(e, *graph);
    if (rt::Node* holder = graph->Parent()) owner = holder->GetProp("Parent").As<SceneItem>();
  }
  // 5, 6. Adjusting and widening.
  const bool adjust = AdjustsPosition(e, source, panelTask, owner);
  const bool widen = Widens(e, source, settings, owner);
  // 7. A caption over a character goes to its roll-over marker, else its head.
  if (source != popup::PANEL && source != popup::TALK && owner && owner->IsCharacter && parent) {
    if (rt::Node* roll = parent->ChildByName("mcRoll"))
      movie = roll;
    else if (rt::Node* head = parent->ChildByName("mcCabeza"))
      movie = head;
  }
  // 8. The style source.
  Block* block = CurrentBlock(e);
  Task* style = source == popup::INV ? nullptr : settings ? settings : e.DialogTask;
  bool shadow = true;
  double fontSize = 15, extra = 0, dx = 0, dy = 0;
  if (style) {
    if (settings) {
      dx = settings->DeltaX;
      dy = settings->DeltaY;
    }
    shadow = style->Talk().PanelShadow.value_or(false);
    if (Task* talk = e.DialogTask) {
      if (block) {
        dx = block->DeltaX;
        dy = block->DeltaY;
      }
      fontSize = block && block->FontSize ? *block->FontSize : talk->Talk().FontSize.value_or(15);
      extra = block && block->ExtraWidth ? *block->ExtraWidth : talk->Talk().ExtraWidth.value_or(0);
    } else if (settings) {
      fontSize = settings->Talk().FontSize.value_or(15);
      extra = settings->Talk().ExtraWidth.value_or(0);
    }
  }
  // 9. A panel text gives way only to another panel text.
  std::string& shownSource = SourceOf(e, freeFlow);
  if (shownSource == popup::PANEL && source != popup::PANEL) return;
  // 10. No hover caption with every input lock on.
  if (source == popup::DRAG_ITEM && e.MouseDisabled && e.MenuSceneBlocked && e.WalkBlocked) return;
  // 11. A panel text clears the main balloon's caption, whichever balloon it goes to.
  if (source == popup::PANEL) HidePopUp(e, popup::SHOWPOPUP);
  // 12. The field's layout for the style; the reference rectangles stay hidden.
  rt::Node* fieldNode = Part(e, *balloon, "txtPopUp");
  rt::TextField* field = fieldNode ? fieldNode->AsText() : nullptr;
  if (fieldNode && !field) Log(e, "WARNING: txtPopUp of " + balloon->Name + " is no text field");
  rt::Node* bars[] = {Part(e, *balloon, "mcBarFondo"), Part(e, *balloon, "mcBarFondo2")};
  if (field) {
    // Emptied first, so that no step lays the text shown before out again.
    field->SetText("");
    field->SetWordWrap(!shadow);
    field->SetMultiline(!shadow);
    // A one-line caption fits its text; a balloon's text wraps at the authored width.
    field->SetFieldWidth(shadow ? 10 : freeFlow ? e.PopUp2TextWidth : e.PopUpTextWidth);
  }
  for (rt::Node* bar : bars)
    if (bar) bar->Visible = false;
  shownSource = std::string(source);
  // 13. The anchor, and whether the balloon is anchored to a panel marker.
  rt::Node* anchor = movie;
  bool anchored = false;
  const bool usesPanels = settings && settings->Talk().UsePanelMovie;
  auto parentPanel = [&anchor]() -> rt::Node* {
    rt::Node* p = anchor->Parent();
    return p ? p->ChildByName("mcPanel") : nullptr;
  };
  if (rt::Node* p = parentPanel(); p && usesPanels) anchor = p;
  if (rt::Node* p = anchor->ChildByName("mcPanel"); p && usesPanels) anchor = p;
  if (rt::Node* p = parentPanel(); p && source == popup::TALK && block && block->UsePanelMovie) {
    anchor = p;
    anchored = true;
  } else {
    anchored = false;
  }
  if (settings && !settings->Talk().UsePanelMovie && anchor->Name == "mcPanel" &&
      anchor->Parent()) {
    anchor = anchor->Parent();
    anchored = false;
  }
  if (usesPanels && anchor->Name == "mcPanel") anchored = true;
  if (settings && settings->Talk().PanelAnchored) anchored = true;
  // 14. The anchor's rectangle; the text in its size.
  const rt::Rect a = GetExactRect(e, *anchor).value_or(anchor->GetBounds(root));
  // 15. Widening: a field that wraps and sizes itself gets its end width at once, before it
  // lays the text out; any other widens a pixel at a time.
  const double ratio = e.TheMain.RootVar("PopUpLayout").AsBool() ? 2.5 : 2;
  if (field) {
    field->SetFontSize(fontSize);
    if (widen && field->WordWrap() && field->AutoSizeLeft())
      field->SetFieldWidth(WidenedWidth(e.Player.GetFont(), text, fontSize, field->Bold(),
                                        field->Multiline(), field->FieldWidth(), ratio));
    field->SetText(text);
    if (widen && !(field->WordWrap() && field->AutoSizeLeft())) WidenByPixels(*field, ratio);
  }
  // 16. Extra width and the reference rectangles.
  if (field && extra != 0) field->SetFieldWidth(field->FieldWidth() + extra);
  for (rt::Node* bar : bars) {
    if (!bar || !field) continue;
    bar->SetWidth(field->FieldWidth() + 20);
    bar->SetHeight(field->FieldHeight() + 20);
  }
  // 17. The body.
  const bool round = rounded    ? *rounded
                     : settings ? settings->Talk().PanelRounded
                                : source != popup::DRAG_ITEM &&
                                      (source == popup::TALK || anchor->Name == "mcGraph");
  Style(e, *balloon, kind, round, shadow, freeFlow);
  // 18. The first placement.
  const double w = balloon->Width(), h = balloon->Height();
  if (anchored) {
    if (e.TheMain.RootVar("PopUpLayout").IsEmpty()) {
      balloon->X = CentreX(a) - w / 2;
      balloon->Y = CentreY(a) - h / 2;
    } else {
      Align(e, *balloon, a, w, h, alignment.value_or("BOTTOM;CENTER"));
    }
  } else {
    balloon->X = CentreX(a) - w / 2;
    const bool caption = source == popup::DRAG_ITEM || source == popup::INV;
    balloon->Y = caption ? a.Top() - h + 10 : a.Top() - h - 10;
  }
  Clamp(e, *balloon, w, h);
  const bool own = kind == "A";
  // 19, 20. The sides of dialogue lines and of panel texts.
  if (source == popup::TALK && !anchored && adjust && block)
    SideOfLine(e, *balloon, *block, a, w, h, own);
  if (source == popup::PANEL && !anchored && adjust && panelTask)
    SideOfPanel(e, *balloon, *panelTask, a, w, h, own);
  // 21. Over an inventory box: above the bar, so that it hides no box, picture or count (a
  // caption a fixed height above a lower box's top lay across the upper row).
  if (PlaceOverInventory(e, *balloon, *anchor)) Clamp(e, *balloon, w, h);
  // 22. Clear of the speaker.
  if (adjust && anchored && graphRect) KeepClear(*balloon, *graphRect, a, w, h);
  // 23. The offsets.
  balloon->X += dx;
  balloon->Y += dy;
  Clamp(e, *balloon, w, h);
  // 24. Shown and recorded.
  balloon->Visible = true;
  balloon->SetProp("Source", std::string(source));
  Record rec = RecordOf(e, freeFlow);
  rec.Visible = true;
  rec.X = balloon->X;
  rec.Y = balloon->Y;
  rec.Width = field ? field->FieldWidth() : 0;
  rec.Height = field ? field->FieldHeight() : 0;
  rec.Fondo = std::string(kind);
  rec.Rounded = round;
  rec.Shadow = shadow;
  rec.Texto = text;
  rec.FontSize = fontSize;
  if (!freeFlow && e.Inventory) e.Inventory->LabelFromDragHit = false;
  e.TraceEvent("popup", std::string(Side(freeFlow)) + " " + std::string(source) + " " + text);
}

void HidePopUp(Engine& e, std::string_view source, bool freeFlow) {
  if (SourceOf(e, freeFlow) == popup::PANEL && source != popup::PANEL) return;
  if (source == popup::PANEL) ExpirePanelText(e, freeFlow);
  HidePopUpNow(e, freeFlow);
}

void HidePopUpNow(Engine& e, bool freeFlow) {
  rt::Node* balloon = e.RootChild(BalloonName(freeFlow));
  std::string& source = SourceOf(e, freeFlow);
  const bool showing = Shows(balloon) || !source.empty();
  if (balloon) balloon->Visible = false;
  RecordOf(e, freeFlow).Visible = false;
  source.clear();
  if (showing) e.TraceEvent("popup-", Side(freeFlow));
}

void ReleasePanelText(Engine& e, bool freeFlow) {
  HidePopUp(e, popup::PANEL, freeFlow);
  Task*& slot = freeFlow ? e.PanelTaskFreeFlow : e.PanelTask;
  Task* task = slot;
  // The slot is let go first: what the task's end starts may show a text of its own.
  slot = nullptr;
  EndPanelTask(e, task);
}

std::optional<rt::Rect> GetExactRect(Engine& e, rt::Node& clip) {
  rt::Node* root = e.Player.Root();
  const rt::Rect bounds = clip.GetBounds(root);
  if (!e.TheMain.UseExactRects || clip.Width() == 0) return bounds;
  if (bounds.Width == 0) {
    rt::Node* parent = clip.Parent();
    Log(e, "FATAL ERROR!!!!!!!!!!!!!!!     El movie: " + clip.Name +
               " hijo de : " + (parent ? parent->Name : std::string()) +
               " no tiene dimensiones, es un movie vacio");
    return std::nullopt;
  }
  rt::OffscreenPainter* painter = e.Player.Painter();
  if (!painter) {
    Log(e, "WARNING: nothing can be drawn offscreen; the rectangle of " + clip.Name +
               " is its bounds");
    return bounds;
  }
  const int w = static_cast<int>(std::ceil(bounds.Width));
  const int h = static_cast<int>(std::ceil(bounds.Height));
  // The clip as it stands in the root, moved so that its bounds start at the picture's corner.
  rt::Transform toRoot = root ? root->ToStage().Inverse().Then(clip.ToStage()) : clip.ToStage();
  rt::Transform toPicture = rt::Transform{1, 1, -bounds.X, -bounds.Y}.Then(toRoot);
  std::vector<uint32_t> pixels = painter->Draw(clip, toPicture, w, h);
  rt::BoundsBuilder drawn;
  for (int y = 0; y < h && !pixels.empty(); ++y)
    for (int x = 0; x < w; ++x)
      if (pixels[static_cast<size_t>(y) * w + x] != 0xFFFFFF) {
        drawn.Add(x, y);
        drawn.Add(x + 1, y + 1);
      }
  rt::Rect r = drawn.Empty() ? rt::Rect{bounds.X, bounds.Y, 0, 0}
                             : rt::Rect{bounds.X + drawn.MinX, bounds.Y + drawn.MinY,
                                        drawn.MaxX - drawn.MinX, drawn.MaxY - drawn.MinY};
  // The visual aid of the exact rectangles, where the root has it.
  if (rt::Node* guide = e.RootChild("mcGuia1")) {
    guide->X = r.Left();
    guide->Y = r.Top();
  }
  if (rt::Node* guide = e.RootChild("mcGuia2")) {
    guide->X = r.Right();
    guide->Y = r.Bottom();
  }
  return r;
}

void ClampToStage(Engine& e, rt::Node& balloon) {
  Clamp(e, balloon, balloon.Width(), balloon.Height());
}

void RefreshRollOver(Engine& e, bool skip) {
  if (skip || e.curFlowFriend) return;
  if (e.MouseDisabled && e.MenuSceneBlocked && e.WalkBlocked) return;
  Inventario* inv = e.Inventory.get();
  if (!inv) return;
  const rt::Point p = e.Player.PointerPosition();
  // The inventory bar first: the box whose drag copy lies under the pointer.
  if (rt::Node* bar = e.RootChild("mcFondoInventario"); Shows(bar) && bar->HitTestPoint(p.X, p.Y)) {
    for (size_t k = 0; k < inv->Boxes.size(); ++k) {
      rt::Node* box = inv->Boxes[k].Clip;
      rt::Node* copy = k < inv->DragItemMovies.size() ? inv->DragItemMovies[k] : nullptr;
      if (!Shows(box) || !copy || !copy->HitTestPoint(p.X, p.Y)) continue;
      if (!inv->Dragging) {
        SceneItem* item = box->GetProp("Item").As<SceneItem>();
        if (!item) item = copy->GetProp("Parent").As<SceneItem>();
        if (item)
          ShowPopUp(e, CurrentMessage(e, *item), copy->ChildByName("mcFondo"), popup::INV, "A");
      }
      return;
    }
  }
  // Then the room's objects: the topmost one hit keeps its caption.
  GameScene* scene = e.curScene;
  SceneItem* rolled = nullptr;
  if (scene && scene->Movie && scene->Movie->HitTestPoint(p.X, p.Y)) {
    rt::Node* dragged = nullptr;
    if (inv->Dragging && inv->BoxDragged >= 0 &&
        static_cast<size_t>(inv->BoxDragged) < inv->DragItemMovies.size())
      if (rt::Node* copy = inv->DragItemMovies[static_cast<size_t>(inv->BoxDragged)]) {
        dragged = copy->ChildByName("mcDrag");
        if (!dragged) dragged = copy->ChildByName("mcGraph");
      }
    int topDepth = -1;
    for (int k = 1; k <= scene->nItems; ++k) {
      SceneItem* item = At(scene->Items, k);
      if (!item || !item->RefreshPanel || !item->HasMouseEvents || !Shows(item->mc)) continue;
      bool hit = false;
      if (!inv->Dragging) {
        // A character answers only as the touched one, by its whole clip.
        rt::Node* probe = item->IsCharacter ? item->mc : item->mc->ChildByName("mcGraph");
        if (item->IsCharacter && item != e.TouchedItem) probe = nullptr;
        hit = probe && probe->HitTestPoint(p.X, p.Y);
      } else if (item->Tipo != "T") {
        rt::Node* drop = item->mc->ChildByName("mcDrag");
        hit = drop && dragged && dragged->HitTestObject(*drop);
      }
      if (!hit) continue;
      rt::Node* holder = item->mc->Parent();
      const int depth = holder ? holder->ChildIndex(item->mc) : 0;
      if (depth <= topDepth) continue;
      topDepth = depth;
      rolled = item;
      inv->ItemRolled = item;
      ShowItemCaption(e, scene->MouseItem, item, item->MouseFriend);
    }
  }
  // Nothing hit: the rolled object is forgotten; the caption goes with the pointer's own
  // roll-out, a release or a failed drag.
  if (!rolled) inv->ItemRolled = nullptr;
}

void AutoHideSetupButton(Engine& e) {
  rt::Node* button = e.RootChild("mcSetupGame");
  if (!button) return;
  rt::Node* main = e.RootChild("mcPopUp");
  rt::Node* free = e.RootChild("mcPopUp2");
  rt::Node* shown = Shows(main) ? main : Shows(free) ? free : nullptr;
  if (!shown)
    button->Visible = true;
  else if (shown->HitTestObject(*button))
    button->Visible = false;
}

}  // namespace eng
