/*
 * Builds the record behind a room object and keeps its clip and geometry in step with it.
 * NewSceneItem links the two both ways, through `mc` and the clip's "Parent" property, and records
 * the starting state that RestoreVisualProperties later puts back. UpdateGraphRect and
 * InitFrontBlocks measure the clip's named children for later use, the latter ending in
 * CalcFrontLine, which fits a line through the front blocks. Most steps tolerate a missing clip or
 * child, because items differ in which parts they have.
 */
#include "scene/scene_item.h"

#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/languages.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/friend.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "scene/disguises.h"
#include "scene/game_scene.h"
#include "scene/item_mouse.h"
#include "scene/movie_character.h"
#include "ui/voices.h"

namespace eng {
namespace {

void Transparent(rt::Node* n) {
  if (n) n->Alpha = 0;
}

// Both flags are needed: MouseEnabled covers only the node itself, and its children would go on
// taking the mouse.
void Deaf(rt::Node* n) {
  if (!n) return;
  n->MouseEnabled = false;
  n->MouseChildren = false;
}

// A node that is not a clip has no timeline and counts as one frame.
int FramesOf(const rt::Node& n) {
  const rt::Clip* c = n.AsClip();
  return c ? c->TotalFrames() : 1;
}

// A missing label is no error here: items need not have every look.
void StopOnLabelIfAny(rt::Node* n, const rt::Value& frame) {
  rt::Clip* c = n ? n->AsClip() : nullptr;
  if (!c) return;
  // A number is used as given, with no range check; only text is tested against the clip's labels.
  if (frame.IsNumber()) {
    c->GotoAndStop(static_cast<int>(frame.AsNumber()));
  } else if (std::string label = frame.AsText(); c->HasLabel(label)) {
    c->GotoAndStop(label);
  }
}

// The space that item geometry is measured in: the room clip.
const rt::Node* RoomSpace(const SceneItem& item) {
  // NewSceneItem does not set Scene, so an item not yet tied to a scene is measured in its clip's
  // parent instead.
  if (item.Scene && item.Scene->Movie) return item.Scene->Movie;
  return item.mc ? item.mc->Parent() : nullptr;
}

rt::Value NullTaskValue(Engine& e) {
  return rt::Value(static_cast<rt::Object*>(e.NullTask));
}

// Children of "mcFront" that can hold art of their own count as blocks.
bool IsContainer(const rt::Node& n) {
  return n.Kind() != rt::NodeKind::Text && n.Kind() != rt::NodeKind::Shape;
}

}  // namespace

void SceneItem::AddMessage(std::string text) {
  // The count starts at 1 for Spanish, so the first call writes index 2 and the vector grows from
  // one entry to three, leaving index 1 for the Spanish text.
  ++nMessages;
  if (static_cast<int>(Messages.size()) <= nMessages) Messages.resize(nMessages + 1);
  Messages[nMessages] = std::move(text);
}

Voice* CreateVoice(Engine& e, SceneItem& item) {
  item.Voice = Register(e.Voices, e.nVoices, e.Make<eng::Voice>(e));
  return item.Voice;
}

SceneItem* NewSceneItem(Engine& e, rt::Node* clip, std::string id, std::string type) {
  SceneItem* item = e.Make<SceneItem>();
  item->ID = std::move(id);
  item->Tipo = std::move(type);
  item->mc = clip;
  // Without a clip the Start values stay unset, which RestoreVisualProperties takes as nothing to
  // restore.
  if (!clip) return item;

  if (clip->Name == "mcWalkRange") clip->MouseEnabled = true;
  item->ExportMovieName = clip->ClassName();
  clip->SetProp("Tipo", rt::Value(item->Tipo));
  item->IsCharacter = clip->ChildByName("mcBlock") != nullptr;
  rt::Node* graph = clip->ChildByName("mcGraph");
  // Auxiliary objects are hit zones only: their art never shows.
  if (clip->Name.starts_with("mcAux")) Transparent(graph);
  if (item->IsCharacter) {
    AddMovieCharacter(e, *item);
    Transparent(graph);
    clip->SetProp("Task", NullTaskValue(e));
  } else if (rt::Node* touch = clip->ChildByName("mcGraphTouch")) {
    // Alpha 0 leaves the touch area in place as an unseen hit zone; without touch input it is
    // switched off altogether.
    if (e.TouchMode)
      Transparent(touch);
    else
      SetVisible(touch, false);
  }

  // A one-frame exit arrow never blocks walking; an arrow with more frames can be taken,
  // so its base blocks like any object's.
  const bool arrowName = clip->Name.starts_with("mcFlecha");
  const int frames = FramesOf(*clip);
  // The ID test expects upper case, so the caller must have converted the ID. An arrow with one
  // frame is walkable, one with two or more is not.
  item->AlwaysWalkable = frames == 1 && (item->ID.starts_with("FLECHA") || arrowName);
  if (arrowName && frames > 1)
    Log(e, "La flecha: " + item->ID + " tiene base bloqueable porque es item que va a inventario");

  rt::Node* front = clip->ChildByName("mcFront");
  item->HasFrontCompuesto = front && front->ChildByName("mcFront1");

  // Size and scale are read before the clip is sent to its "Escenary" frame below, since another
  // frame may have other art and so another size.
  clip->SetProp("OriginalScaleX", clip->ScaleX);
  clip->SetProp("OriginalScaleY", clip->ScaleY);
  item->OriginalWidth = clip->Width();
  item->OriginalHeight = clip->Height();
  item->StartX = clip->X;
  item->StartY = clip->Y;
  item->StartWidth = item->OriginalWidth;
  item->StartHeight = item->OriginalHeight;
  item->StartXScale = clip->ScaleX;
  item->StartYScale = clip->ScaleY;
  item->StartAlpha = clip->Alpha;
  clip->SetProp("Parent", rt::Value(static_cast<rt::Object*>(item)));
  if (item->Tipo == "T") AttachTerrainPress(e, *item);

  // Terrain items skip this block, so their frame stays as it was and their auxiliary clips are
  // not hidden here.
  if (graph && item->Tipo != "T") {
    clip->SetProp("Task", NullTaskValue(e));
    graph->SetProp("Task", NullTaskValue(e));
    StopOnLabelIfAny(clip, "Escenary");
    clip->SetProp("IsPlaying", false);
    StopOnLabelIfAny(graph, item->curGraphFrame);
    graph->SetProp("IsPlaying", false);
    HideAuxMovies(e, *item);
  }
  if (graph) graph->SetProp("Parent", rt::Value(static_cast<rt::Object*>(item)));
  // This list differs from the one in HideAuxMovies: "mcSombra" stays visible and is only made
  // deaf, while "mcYBase" and "mcRoll" are only hidden.
  for (const char* name :
       {"mcDrag", "mcFront", "mcBase", "mcTarget", "mcPanel", "mcSincro", "mcSombra"})
    Deaf(clip->ChildByName(name));
  return item;
}

std::string_view CurrentMessage(const Engine& e, const SceneItem& item) {
  return PickText(e, item.Messages, item.nMessages);
}

// A result of 0 does not prove that the rectangle was refreshed: it is also returned without a
// clip and for a character lacking "mcBlock", and RectMovieRef then keeps its former value.
int UpdateGraphRect(Engine& e, SceneItem& item) {
  if (!item.mc) return 0;
  const rt::Node* space = RoomSpace(item);
  if (item.IsCharacter) {
    rt::Node* block = item.mc->ChildByName("mcBlock");
    if (!block) {
      Log(e, "FATAL ERROR!!! No se pudo actualizar el graph rect para : " + item.ID +
                 " porque no se encontró el mcBlock de Zuvov Adavur, posiblemente deba utilizar "
                 "Control+Shift+S para completar los movies auxilitares ");
      StopAllTasks(e);
      return 0;
    }
    item.RectMovieRef = block->GetBounds(space);
    return 0;
  }
  rt::Node* graph = item.mc->ChildByName("mcGraph");
  if (!graph) {
    Log(e, "FATAL ERROR!!! No existe el graph para el movie:" + item.mc->Name + " !!!!!!!!!!!!!");
    RemoveMouseListeners(e);
    StopEngine(e);
    return -2;
  }
  item.RectMovieRef = graph->GetBounds(space);
  return 0;
}

void InitFrontBlocks(Engine&, SceneItem& item) {
  // Starting afresh lets the method run again without doubling blocks; the null entry keeps the
  // list 1-based.
  item.nFrontBlocks = 0;
  item.FrontBlocks.assign(1, nullptr);
  rt::Node* front = item.mc ? item.mc->ChildByName("mcFront") : nullptr;
  if (!front) return;
  // One block is the front clip itself, whatever it holds; several are its sub-clips.
  if (front->NumChildren() <= 1) {
    Append(item.FrontBlocks, item.nFrontBlocks, front);
  } else {
    // Text and shape children are passed over, so a front made only of those yields no blocks and
    // CalcFrontLine stops at once.
    for (int k = 0; k < front->NumChildren(); ++k)
      if (rt::Node* child = front->ChildAt(k); child && IsContainer(*child))
        Append(item.FrontBlocks, item.nFrontBlocks, child);
  }
  CalcFrontLine(item);
}

void CalcFrontLine(SceneItem& item) {
  item.HasFrontLine = false;
  if (item.nFrontBlocks == 0 || !item.mc) return;
  const rt::Node* space = item.mc->Parent();
  // The limits start beyond expected room coordinates so that the first block replaces them; this
  // holds while blocks lie within -10000 to 10000.
  item.Front_xMin = 10000;
  item.Front_xMax = -10000;
  item.Front_yMin = 10000;
  item.Front_yMax = -10000;
  double sx = 0, sy = 0, sxy = 0, sxx = 0;
  bool oneRightEdge = true;
  double firstRight = 0;
  for (int k = 1; k <= item.nFrontBlocks; ++k) {
    rt::Rect r = item.FrontBlocks[k]->GetBounds(space);
    if (k == 1) firstRight = r.Right();
    if (r.Right() != firstRight) oneRightEdge = false;
    // Front_yxMin is the top of the block reaching furthest left, not the lowest y; Front_yxMax is
    // the same for the right. On a tie the earlier block stays, as the comparisons are strict.
    if (r.Left() < item.Front_xMin) {
      item.Front_xMin = r.Left();
      item.Front_yxMin = r.Top();
    }
    if (r.Right() > item.Front_xMax) {
      item.Front_xMax = r.Right();
      item.Front_yxMax = r.Top();
    }
    if (r.Top() < item.Front_yMin) item.Front_yMin = r.Top();
    if (r.Bottom() > item.Front_yMax) item.Front_yMax = r.Bottom();
    sx += r.Right();
    sy += r.Bottom();
    sxy += r.Right() * r.Bottom();
    sxx += r.Right() * r.Right();
  }
  // Blocks that all share one right edge give a vertical line, which has no slope: there is
  // no line then, and the line test never holds.
  if (item.nFrontBlocks < 2 || oneRightEdge) return;
  // The least-squares line through the blocks' bottom-right corners.
  const double n = item.nFrontBlocks;
  // Corners (100, 300) and (200, 250) give sums 300, 550, 80000 and 50000, so the slope is -2500 /
  // 5000 = -0.5 and the offset 275 + 0.5 * 150 = 350. The divisor is zero only when all right
  // edges agree, which the return above rules out.
  item.Front_m = (sxy - sx * sy / n) / (sxx - sx * sx / n);
  item.Front_b = sy / n - item.Front_m * sx / n;
  // Y grows downwards, so a negative slope rises to the right on screen like "/". A level line,
  // with slope 0, counts as BACK_SLASH.
  item.ComplexFront_Type = item.Front_m < 0 ? "SLASH" : "BACK_SLASH";
  item.HasFrontLine = true;
}

void HideAuxMovies(Engine& e, SceneItem& item) {
  // The map view shows these clips, so nothing is hidden while it is on.
  if (MapViewOn(e) || !item.mc) return;
  for (const char* name :
       {"mcYBase", "mcFront", "mcBase", "mcDrag", "mcTarget", "mcPanel", "mcSincro", "mcRoll"})
    SetVisible(item.mc->ChildByName(name), false);
}

void LoopWalkCycle(Engine& e, SceneItem& item, std::string_view direction) {
  MovieCharacter* walker = item.MovieCharacter;
  // Once swWalking is cleared the loop is not restarted, which is how the walk animation ends.
  if (!walker || !walker->swWalking || !item.mc) return;
  // An empty direction plays "Walk_Lateral". The label is not checked first, unlike in
  // StopOnLabelIfAny.
  if (rt::Clip* c = item.mc->AsClip())
    c->GotoAndPlay("Walk_" + std::string(direction.empty() ? "Lateral" : direction));
  item.mc->SetProp("IsPlaying", true);
  RefreshDisfraces(e, "WALK_CYCLE", false, walker);
}

void RestoreVisualProperties(Engine&, SceneItem& item) {
  rt::Node* clip = item.mc;
  // NewSceneItem fills all the Start values together, so testing StartX is enough before reading
  // the others.
  if (!clip || !item.StartX) return;
  if (clip->X == *item.StartX && clip->Y == *item.StartY && clip->Width() == *item.StartWidth &&
      clip->Height() == *item.StartHeight && clip->ScaleX == *item.StartXScale)
    return;
  clip->X = *item.StartX;
  clip->Y = *item.StartY;
  // Scales are set after width and height because setting a size can change the scale; the
  // recorded scale must have the last word.
  clip->SetWidth(*item.StartWidth);
  clip->SetHeight(*item.StartHeight);
  clip->ScaleX = *item.StartXScale;
  clip->ScaleY = *item.StartYScale;
  clip->Alpha = *item.StartAlpha;
  // A character's frames are on its own clip, those of other items on "mcGraph", so InitialFrame
  // is applied to whichever holds the look.
  rt::Node* target = item.IsCharacter ? clip : clip->ChildByName("mcGraph");
  if (rt::Clip* c = target ? target->AsClip() : nullptr) c->GotoAndStop(item.InitialFrame);
  if (target) target->SetProp("IsPlaying", false);
}

Friend* FindFriend(const SceneItem& item, std::string_view name) {
  for (Friend* f : item.Friends)
    if (f && f->Name == name) return f;
  return nullptr;
}

}  // namespace eng
