// Clip tasks: `MOVIE` acts on any clip by path, `ITEM` on a declared object's graph, its
// clip or its record, `FLOW` on another flow of the target item. A played segment ends when
// the clip's own segment end finishes the task linked in its `Task` property.
#include <cmath>
#include <string>

#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/conditions.h"
#include "flow/event_checks.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/neighbours.h"
#include "flow/task.h"
#include "flow/task_handlers.h"
#include "flow/task_tools.h"
#include "scene/depth_sort.h"
#include "scene/disguises.h"
#include "scene/game_scene.h"
#include "scene/item_base.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "scene/terrain_export.h"
#include "ui/inventario.h"

namespace eng {
namespace {

using taskutil::Expand;

constexpr std::string_view kAlphaTween = "ALPHA_TWEEN";
constexpr std::string_view kAlphaDirect = "ALPHA_DIRECT";
constexpr std::string_view kHideAuxMovies = "HIDE_AUX_MOVIES";
constexpr std::string_view kSendBackward = "SEND_BACKWARD";
constexpr std::string_view kMouseEnabled = "MOUSE_ENABLED";
constexpr std::string_view kMouseDisabled = "MOUSE_DISABLED";
constexpr std::string_view kChangeOwner = "CHANGE_OWNER";
constexpr std::string_view kForceOwner = "FORCE_OWNER";
constexpr std::string_view kChangeMessage = "CHANGE_MESSAGE";
// Not a subtype: as TargetMovieName it makes Resize take the item's original size instead of
// looking up a clip.
constexpr std::string_view kOriginal = "ORIGINAL";

bool OneOf(std::string_view v, std::initializer_list<std::string_view> set) {
  for (std::string_view s : set)
    if (v == s) return true;
  return false;
}

bool IsFrameSubtype(std::string_view sub) {
  return OneOf(sub, {kw::GOTOANDPLAY, kw::GOTOANDPLAYMC, kw::GOTOANDSTOP, kw::GOTOANDSTOPMC});
}

bool IsPlaySubtype(std::string_view sub) {
  return sub == kw::GOTOANDPLAY || sub == kw::GOTOANDPLAYMC;
}

rt::Value TaskValue(Task* t) {
  return rt::Value(static_cast<rt::Object*>(t));
}

// A clip holds one link at a time, so linking a new task cuts the former one off from the segment
// end. CheckSegmentStalled finishes a waiting task that lost its clip this way.
void Link(rt::Node* clip, Task* t) {
  if (clip) clip->SetProp("Task", TaskValue(t));
}

double ParamNumber(const Task& t) {
  double v = t.val.AsNumber();
  return std::isfinite(v) ? v : 0;
}

// Keeps the size of the scale and sets its sign outright, so repeating the task changes nothing:
// -0.8 becomes 0.8 with POSITIVE and stays -0.8 with another or a missing sign.
void SetScaleSign(rt::Node& clip, const Task& t) {
  double a = std::fabs(clip.ScaleX);
  clip.ScaleX = t.SceneChange().ScaleSign && *t.SceneChange().ScaleSign == kw::POSITIVE ? a : -a;
}

void BringToTop(rt::Node& clip) {
  if (rt::Node* parent = clip.Parent()) parent->SetChildIndex(&clip, parent->NumChildren() - 1);
}

void SendToBottom(rt::Node& clip) {
  if (rt::Node* parent = clip.Parent()) parent->SetChildIndex(&clip, 0);
}

// A tween in state 10 or a direct alpha: true when the tween was started.
bool StartAlpha(Engine& e, Task& t, rt::Node& clip, bool computeOnlyWithFrames, bool tween) {
  if (t.Tween().TweenFrames && *t.Tween().TweenFrames != 0) {
    // The alphas are percents while the clip's own runs from 0 to 1, hence the 100. From 100 to 0
    // in 20 frames the step is -100 / 2000 = -0.05.
    t.DeltaAlpha = (t.Tween().AlphaTo - t.Tween().AlphaFrom) / (100 * *t.Tween().TweenFrames);
    Log(e, "DeltaAlpha=" + rt::NumberToText(*t.DeltaAlpha));
  } else if (!computeOnlyWithFrames && t.DeltaAlpha && *t.DeltaAlpha > 1) {
    *t.DeltaAlpha /= 100;  // a percent given by the room
  }
  // A step given by the room may be positive for a fade-out too. Left so, ProcessAlpha would take
  // the first step as the arrival. A step computed from frames has its sign already.
  if (t.Tween().AlphaFrom > t.Tween().AlphaTo && t.DeltaAlpha && *t.DeltaAlpha > 0)
    t.DeltaAlpha = -*t.DeltaAlpha;
  // A result of true leaves the task open in state 10: the callers return without finishing it,
  // and ProcessAlpha moves CurrentMovie until it arrives.
  if (tween) {
    clip.Alpha = t.Tween().AlphaFrom / 100;
    t.CurrentMovie = &clip;
    t.State = 10;
    return true;
  }
  clip.Alpha = ParamNumber(t) / 100;
  return false;
}

// Goes to the task's label; false (after the caller's log line) when the clip lacks it.
bool JumpToLabel(rt::Node* target, std::string_view label, bool play) {
  rt::Clip* c = target ? target->AsClip() : nullptr;
  // The label is tested first, so a missing one leaves the clip on its frame and IsPlaying as it
  // was.
  if (!c || !c->HasLabel(label)) return false;
  if (play)
    c->GotoAndPlay(label);
  else
    c->GotoAndStop(label);
  target->SetProp("IsPlaying", play);
  return true;
}

// The fast-testing skip of animations: the frame the table gives for (a, b, label), when it
// gives one.
bool SkipAnimation(Engine& e, rt::Node* target, std::string_view a, std::string_view b,
                   std::string_view label) {
  if (!taskutil::FastTesting(e) || !e.TheMain.RootVar("FastTestingSkipAnimations").AsBool())
    return false;
  rt::Clip* c = target ? target->AsClip() : nullptr;
  if (!c) return false;
  // An absent entry reads as -1, and the negated test below also turns away NaN. A frame found
  // here leaves the clip stopped, so a waiting task then ends through an action on that frame or
  // through CheckSegmentStalled.
  double frame = GetTableValue(e, a, b, label);
  if (!(frame >= 1)) return false;  // the table has no entry: the segment plays
  c->GotoAndStop(static_cast<int>(frame));
  target->SetProp("IsPlaying", false);
  return true;
}

// A task that waits for a segment end that cannot come finishes now, so that its flow
// does not hold the mouse for ever.
void FinishUnreachable(Engine& e, Task& t, std::string_view why) {
  Log(e, "WARNING: the task " + t.ID + " " + std::string(why) +
             "; it finishes now instead of waiting for a segment end");
  t.Finish(e);
}

// Picks the target size, then either sets it at once and finishes, or prepares the steps for
// ProcessResize. The caller returns right after, so a path through here must finish the task or
// leave it in state 10.
void Resize(Engine& e, Task& t, SceneItem& item, rt::Node& clip) {
  t.MovingClip = &clip;
  double w = 0, h = 0;
  if (t.Tween().TargetMovieName && *t.Tween().TargetMovieName == kOriginal) {
    w = item.OriginalWidth;
    h = item.OriginalHeight;
  } else if (t.Tween().TargetMovieName) {
    rt::Node* size = FindMovie(e, Expand(e, *t.Tween().TargetMovieName, t));
    if (!size) {
      Log(e, "WARNING: the task " + t.ID + " resizes to the clip " + *t.Tween().TargetMovieName +
                 ", which does not exist");
      t.Finish(e);
      return;
    }
    w = size->Width();
    h = size->Height();
  } else {
    // Factors apply to the original size, not the present one, so repeated resizes do not add up:
    // an original width of 200 with a factor of 1.5 gives 300 each time.
    w = item.OriginalWidth * t.Tween().ResizeFactorX.value_or(1);
    h = item.OriginalHeight * t.Tween().ResizeFactorY.value_or(1);
  }
  t.EditTween().ResizeWidth = w;
  t.EditTween().ResizeHeight = h;
  bool frames = t.Tween().TweenFrames && *t.Tween().TweenFrames > 0;
  // Without frames there is no step to take: the size changes at once.
  if (t.SubType == kw::RESIZE_DIRECT || taskutil::FastTesting(e) || !frames) {
    clip.SetWidth(w);
    clip.SetHeight(h);
    t.Finish(e);
    return;
  }
  double cw = clip.Width(), ch = clip.Height();
  // From 100 to 160 wide in 30 frames the step is 2. From 100 to 40 it is 2 as well, turned into
  // -2 below because the clip is wider than its target.
  double dw = std::fabs((w - cw) / *t.Tween().TweenFrames),
         dh = std::fabs((h - ch) / *t.Tween().TweenFrames);
  if (cw > w) dw = -dw;
  if (ch > h) dh = -dh;
  t.DeltaWidth = dw;
  t.DeltaHeight = dh;
  // DeltaX, TargetX and CurrentX hold widths here and the Y fields heights, not positions;
  // ProcessResize reads them so.
  t.DeltaX = dw;
  t.DeltaY = dh;
  t.TargetX = w;
  t.TargetY = h;
  t.CurrentX = cw;
  t.CurrentY = ch;
  // A step that is 0, or too small to change the number, would never arrive. The axis lands now,
  // with a step of 0 and its value on the target, which ProcessResize counts as done.
  if (cw + dw == cw) {
    t.DeltaX = 0;
    t.CurrentX = w;
    clip.SetWidth(w);
  }
  if (ch + dh == ch) {
    t.DeltaY = 0;
    t.CurrentY = h;
    clip.SetHeight(h);
  }
  t.State = 10;
}

// When change is false the clip already shows as wanted, and the disguises alone are applied
// again. With BringToScene, a walking character goes through ChangeCharacterScene instead of
// having Visible set here.
void ShowVisible(Engine& e, Task& t, SceneItem& item, rt::Node& clip, bool want, bool change) {
  if (change) {
    MovieCharacter* walker = want ? FindMovieCharacter(e, clip.Name) : nullptr;
    if (want && walker && t.Walk().BringToScene && item.Scene) {
      ChangeCharacterScene(e, clip.Name, item.Scene->Name, true, true);
    } else {
      clip.Visible = want;
      // An object used up in the inventory is back in the world: it leaves the list.
      if (want) e.Inventory->RemoveUsedItem(item);
      if (clip.ChildByName("mcBase") && t.RefreshTerrain() && item.Scene) {
        if (want) {
          if (item.HaveRule) ProcessSortRule(e, item);
          BlockItemBase(e, *item.Scene, item, true, true);
        } else {
          BlockItemBase(e, *item.Scene, item, false, true);
        }
      }
    }
  }
  ApplyDisfraces(e, item);
}

// The expression of a character after a frame command on its clip.
void ExpressionAfterFrameCommand(Engine& e, Task& t) {
  if (t.Expresion && !t.Expresion->empty())
    ApplyExpression(e, t);
  else if (e.DialogTask)
    Log(e,
        "WARNING!!!!! ESTA HACIENDO UN GOTOANDSTOP A UN CHARACTER QUE ESTA EJECUTANDO UN DIALOGO "
        "... TIENE QUE ESPECIFICAR LA EXPRESION DENTRO DEL GOTOANDSTOP");
}

bool IsCurrentCharacter(const SceneItem& item) {
  return item.Scene && item.Scene->CurCharacterItem == &item;
}

}  // namespace

// Tries the path with slashes, then the name as written. After true, CurrentMovie is set and may
// be dereferenced; after false with finishIfMissing the task has finished and the caller must just
// return.
bool ResolveMovie(Engine& e, Task& t, bool finishIfMissing) {
  std::string name =
      t.MovieName.find('<') != std::string::npos ? Expand(e, t.MovieName, t) : t.MovieName;
  rt::Node* clip = FindMovie(e, DotsToSlashes(name));
  if (!clip) clip = FindMovie(e, name);
  if (!clip) {
    if (finishIfMissing) {
      t.Finish(e);
      return false;
    }
    return t.CurrentMovie != nullptr;  // a late look-up keeps the clip it had
  }
  t.CurrentMovie = clip;
  return true;
}

// Property changes come first and fall through to the finish at the end; frame commands run once
// the task is linked. A started tween returns early and stays open.
void PerformMovie(Engine& e, Task& t) {
  if (!ResolveMovie(e, t, true)) return;
  rt::Node& clip = *t.CurrentMovie;
  const std::string& sub = t.SubType;
  if (sub == kw::SCALE_SIGN) SetScaleSign(clip, t);
  if (sub == kw::VISIBLE) clip.Visible = taskutil::ParamBool(t.val);
  // Without this an AlphaType of DIRECT would win over the subtype in the test below.
  if (sub == kAlphaTween) t.EditTween().AlphaType.clear();
  if (sub == kw::BRING_FORWARD) BringToTop(clip);
  if (OneOf(sub, {kw::ALPHA, kAlphaTween, kAlphaDirect})) {
    bool tween =
        t.Tween().AlphaType != kw::DIRECT && sub != kAlphaDirect && !taskutil::FastTesting(e);
    if (StartAlpha(e, t, clip, false, tween)) return;
  }
  if (sub == kHideAuxMovies)
    for (const char* name :
         {"mcFront", "mcBase", "mcDrag", "mcTarget", "mcPanel", "mcSincro", "mcRoll"})
      SetVisible(clip.ChildByName(name), false);

  // Written before the clip acts, so that a frame action reached by the jump finds it.
  Link(&clip, &t);
  bool wait = t.Clip().WaitMode == kw::WAIT;
  if (wait) t.AniMovieTarget = &clip;
  std::string label = sub == kw::GOTOANDSTOP || sub == kw::GOTOANDPLAY
                          ? EvalText(e, t.Label, &t).AsText()
                          : std::string();
  bool missingLabel = false;
  if (sub == kw::GOTOANDSTOP) {
    if (!JumpToLabel(&clip, label, false)) {
      Log(e, "MOVIE GOTOANDSTOP El movie:" + clip.Name + " no tiene definido el label: " + label);
      missingLabel = true;
    }
  } else if (sub == kw::STOP) {
    taskutil::SetPlaying(&clip, false);
  } else if (sub == kw::PLAY) {
    taskutil::SetPlaying(&clip, true);
  } else if (sub == kw::GOTOANDPLAY) {
    std::string parent = clip.Parent() ? clip.Parent()->Name : std::string();
    if (!SkipAnimation(e, &clip, parent, clip.Name, label) && !JumpToLabel(&clip, label, true)) {
      Log(e, "El movie: " + clip.Name + " no tiene definido el label:" + label);
      missingLabel = true;
    }
  }
  // A frame action reached by the jump ended the task already (or started its end frames).
  if (t.State == 3 || t.State == 4) return;
  // A stop on a label never waits: nothing would end the task there.
  if (!wait || sub == kw::GOTOANDSTOP)
    t.Finish(e);
  else if (missingLabel)
    FinishUnreachable(e, t, "plays a label its clip lacks");
}

// Finds the item and chooses the clip that frame commands act on. After true with finishIfMissing,
// Item, its mc and mcTarget are set; PerformMovieItem uses all three without testing them.
bool ResolveItemMovie(Engine& e, Task& t, bool finishIfMissing) {
  if (t.Clip().WaitMode.empty()) t.EditClip().WaitMode = std::string(kw::NO_WAIT);
  std::string name = t.ItemName.value_or("");
  SceneItem* item = nullptr;
  if (name == kw::DRAGGED_ITEM)
    item = e.Inventory ? e.Inventory->LastItemDragged : nullptr;
  else
    item = FindItem(e, Expand(e, name, t), &t);
  if (!item || !item->mc) {
    if (!item)
      Log(e, "No se encontró el Item:" + name + "!!!!!!!!!!!!!!");
    else
      Log(e, "El Item:" + name + " no tiene un movie asociado!!!!!!!!");
    t.Item = item;
    if (finishIfMissing) {
      t.Finish(e);
      return false;
    }
    // A late look-up (a segment end after the task) falls back on the clip the task last
    // addressed, so that the clip that reported the end still stops there.
    return t.mcTarget != nullptr;
  }
  t.Item = item;
  rt::Node* graph = item->mc->ChildByName("mcGraph");
  t.mcTarget = graph;
  t.CurrentMovie = item->mc;
  item->mc->SetProp("OwnerItem", rt::Value(static_cast<rt::Object*>(item)));
  // Characters, items without a graph and clips of more than 2 frames are animated on the clip
  // itself. An ordinary item with a graph still plays the graph when its clip has 2 frames, but
  // not when it has 3.
  if (item->IsCharacter || !graph || taskutil::FramesOf(item->mc) > 2) {
    t.mcTarget = item->mc;
    // Kept on the task: later runs address the clip directly.
    if (t.SubType == kw::GOTOANDSTOP) t.SubType = std::string(kw::GOTOANDSTOPMC);
    if (t.SubType == kw::GOTOANDPLAY) t.SubType = std::string(kw::GOTOANDPLAYMC);
  }
  return true;
}

void PerformChangeOwner(Engine& e, Task& t) {
  if (!t.Item) return;
  t.Item->Owner = t.Param();
  if (t.Clip().UpdateInventory) svc::RefreshInventory(e);
}

// The order matters: decide whether the walk grid is affected, release the old base, carry out the
// command, then link or finish. Tweens, stepped resizes and waiting commands leave the task open;
// the others must reach a finish, or their flow hangs.
void PerformMovieItem(Engine& e, Task& t) {
  if (!ResolveItemMovie(e, t, true)) return;
  SceneItem& item = *t.Item;
  rt::Node& clip = *item.mc;
  rt::Node* graph = clip.ChildByName("mcGraph");
  rt::Node* target = t.mcTarget;
  // Read after the look-up, which may have turned GOTOANDPLAY into GOTOANDPLAYMC.
  const std::string sub = t.SubType;

  rt::Node* base = clip.ChildByName("mcBase");
  bool singleFrameBase = !base || taskutil::FramesOf(base) <= 1;
  // Commands taken to leave the base as it was are spared the refresh: drawing order, alpha,
  // mouse, caption and owner changes, and a jump of a non-character whose base has one frame at
  // most. The current character, a play without waiting and a clip in movement are left out too.
  if (t.RefreshTerrainState == 1) {
    bool refresh = true;
    if (IsCurrentCharacter(item))
      refresh = false;
    else if (IsPlaySubtype(sub) && t.Clip().WaitMode == kw::NO_WAIT)
      refresh = false;
    else if (IsFrameSubtype(sub) && !item.IsCharacter && singleFrameBase)
      refresh = false;
    else if (OneOf(sub, {kw::BRING_FORWARD, kSendBackward, kw::ALWAYS_BACKWARD, kw::ALWAYS_FORWARD,
                         kw::ALPHA, kMouseEnabled, kMouseDisabled, kw::CHANGE_INFO,
                         kw::CHANGE_GRAPH, kChangeOwner}))
      refresh = false;
    if (taskutil::ClipFlag(&clip, "InMove")) refresh = false;
    t.pRefreshTerrain = refresh;
  }

  bool change = true;
  bool want = false;
  if (sub == kw::VISIBLE) {
    target = t.mcTarget = &clip;
    want = taskutil::ParamBool(t.Clip().VisibleValue);
    // Showing what is already shown counts as no change, so the base is neither released nor
    // blocked again.
    change = clip.Visible != want;
  }
  if (t.RefreshTerrain() && change) {
    // The base is released while the clip still stands as it did, before the command can alter it,
    // and ReScanBase marks it to be read anew. Blocking and unblocking keep the shape, so they
    // clear the mark.
    item.ReScanBase = true;
    if (sub == kw::BLOCK_BASE || sub == kw::UNBLOCK_BASE) {
      item.ReScanBase = false;
      Log(e, "PerformMovieItem");
      Log(e, "Pasamos Item.ReScanBase a false para : Item.ID" + item.ID);
    }
    if (item.Scene) BlockItemBase(e, *item.Scene, item, false, true);
    if (MapViewOn(e) && !e.TheMapView.ShowMapAtFlowEnd) ShowMap(e);
  }

  std::string label = IsFrameSubtype(sub) ? EvalText(e, t.Label, &t).AsText() : std::string();
  bool missingLabel = false;
  if (sub == kw::ALWAYS_WALKABLE) {
    item.AlwaysWalkable = taskutil::ParamBool(t.val);
  } else if (sub == kw::ALWAYS_FORWARD) {
    item.AlwaysForward = taskutil::ParamBool(t.val);
  } else if (sub == kw::ALWAYS_BACKWARD) {
    item.AlwaysBackward = taskutil::ParamBool(t.val);
  } else if (sub == kw::BRING_FORWARD) {
    BringToTop(clip);
  } else if (sub == kSendBackward) {
    SendToBottom(clip);
  } else if (sub == kw::BLOCK_BASE) {
    // The flag runs opposite to the command's name: false goes with a base that blocks the grid,
    // true with one that is released. With IgnoreTerrain set, only the flag changes here.
    item.BaseBlocked = false;
    if (!e.IgnoreTerrain && item.Scene) BlockItemBase(e, *item.Scene, item, true, true);
  } else if (sub == kw::UNBLOCK_BASE) {
    item.BaseBlocked = true;
    if (!e.IgnoreTerrain && item.Scene) BlockItemBase(e, *item.Scene, item, false, true);
  } else if (sub == kw::RESTORE_VISUAL_PROPERTIES) {
    RestoreVisualProperties(e, item);
  } else if (sub == kw::ALIGN_SINCRO) {
    rt::Node* sincro = clip.ChildByName("mcSincro");
    if (!sincro) {
      t.Finish(e);
      return;
    }
    // The clip moves to where its marker stands in the parent's coordinates. Unscaled and
    // unrotated, a clip at (100, 50) with its marker at (30, 0) goes to (130, 50). The marker is a
    // child and moves along, so repeating the task shifts the clip again.
    rt::Point p = taskutil::OriginIn(*sincro, clip.Parent());
    clip.X = p.X;
    clip.Y = p.Y;
  } else if (sub == kw::SCALE_SIGN) {
    SetScaleSign(clip, t);
  } else if (sub == kForceOwner) {
    item.ForceOwner = taskutil::ParamBool(t.val);
  } else if (sub == kw::ALPHA) {
    if (StartAlpha(e, t, clip, true, t.Tween().AlphaType != kw::DIRECT)) return;
  } else if (sub == kMouseEnabled || sub == kMouseDisabled) {
    item.MouseBlocked = sub == kMouseDisabled;
  } else if (sub == kw::RESIZE || sub == kw::RESIZE_DIRECT) {
    Resize(e, t, item, clip);
    return;
  } else if (sub == kw::GOTOANDSTOP) {
    Link(target, e.NullTask);  // before the jump: the stop frame finishes nothing
    if (!JumpToLabel(target, label, false)) {
      Log(e, "El movie: " + target->Name + " no tiene definido el label:" + label);
      missingLabel = true;
    }
  } else if (sub == kw::STOP) {
    taskutil::SetPlaying(target, false);
  } else if (sub == kw::GOTOANDPLAY) {
    std::string room = item.Scene && item.Scene->Movie ? item.Scene->Movie->Name : std::string();
    if (!SkipAnimation(e, target, room, clip.Name, label) && !JumpToLabel(target, label, true)) {
      Log(e, "El movie: " + target->Name + " no tiene definido el label:" + label);
      missingLabel = true;
    }
  } else if (sub == kw::GOTOANDPLAYMC) {
    std::string room = item.Scene && item.Scene->Movie ? item.Scene->Movie->Name : std::string();
    if (!SkipAnimation(e, &clip, room, clip.Name, label) && !JumpToLabel(&clip, label, true)) {
      Log(e, "El movie: " + clip.Name + " no tiene definido el label:" + label);
      missingLabel = true;
    }
    ExpressionAfterFrameCommand(e, t);
  } else if (sub == kw::GOTOANDSTOPMC) {
    if (!JumpToLabel(&clip, label, false)) {
      Log(e, "WARNING!!!!! EL CARACTER NO TIENE EL LABEL:" + label);
      missingLabel = true;
    }
    clip.SetProp("IsPlaying", false);
    ExpressionAfterFrameCommand(e, t);
  } else if (sub == kw::PLAY) {
    taskutil::SetPlaying(target, true);
  } else if (sub == kw::VISIBLE) {
    ShowVisible(e, t, item, clip, want, change);
  }
  if (t.State == 3) return;

  // The graph may have reached a frame with a shadow of its own; the clip's shadow shows only when
  // the graph has none.
  if ((sub == kw::GOTOANDPLAY || sub == kw::GOTOANDSTOP) && graph && target == graph)
    SetVisible(clip.ChildByName("mcSombra"), !graph->ChildByName("mcSombra"));
  if (sub == kw::CHANGE_INFO || sub == kw::CHANGE_GRAPH) {
    PerformChangeInfo(e, t);
    // The caption change finishes there; a graph change with `WAIT` waits for its graph.
    if (sub == kw::CHANGE_INFO || t.Clip().WaitMode == kw::WAIT) return;
  } else if (sub == kChangeOwner) {
    PerformChangeOwner(e, t);
  }
  if (IsFrameSubtype(sub)) {
    SceneItem* owner = taskutil::OwnerOf(target);
    if (!owner) owner = &item;
    svc::RefreshOwnerDisfraces(e, *owner, sub);
  }

  // A stop on a label never waits: nothing at the stop frame would end the task.
  bool wait = t.Clip().WaitMode == kw::WAIT && sub != kw::GOTOANDSTOP;
  if (wait) {
    Link(target, &t);
    t.AniMovieTarget = target;
    // Without this flag CheckSegmentStalled would skip a task that refreshes the walk grid and so
    // never notice that its clip stopped.
    if (IsPlaySubtype(sub)) t.WaitTerrainUntilFinish = true;
    if (missingLabel) FinishUnreachable(e, t, "plays a label its clip lacks");
    return;
  }
  // Even without waiting, a playing clip gets this task's link in place of an older one, so its
  // segment end cannot finish a task that was waiting for an earlier animation.
  if (IsFrameSubtype(sub)) {
    Link(target, &t);
    t.AniMovieTarget = target;
    if (sub == kw::GOTOANDSTOP || sub == kw::GOTOANDSTOPMC) Link(target, e.NullTask);
  }
  t.Finish(e);
}

void PerformFlow(Engine& e, Task& t) {
  SceneItem* target = t.Flow ? t.Flow->TargetItem : nullptr;
  Friend* flow = target ? FindFriend(*target, t.Clip().FlowName) : nullptr;
  if (flow && t.SubType == kChangeMessage) {
    // The caption is shown in every language: the room gives one text.
    std::string text = t.Clip().FlowMessage.value_or("");
    // Index 0 is left as it is. A missing FlowMessage empties the other captions.
    for (size_t k = 1; k < flow->Messages.size(); ++k) flow->Messages[k] = text;
    svc::RefreshRollOver(e);
  }
  t.Finish(e);
}

void ProcessAlpha(Engine& e, Task& t) {
  rt::Node* clip = t.CurrentMovie;
  double to = t.Tween().AlphaTo / 100;
  double d = t.DeltaAlpha.value_or(0);
  if (!clip) {
    t.Finish(e);
    return;
  }
  // A step of 0 would never arrive: the alpha lands at once.
  bool arrives = d == 0 || (d > 0 ? clip->Alpha + d >= to : clip->Alpha + d <= to);
  // The next value is tested rather than the present one, so the alpha does not pass its end: 0.97
  // with a step of 0.05 would be 1.02, so it lands on 1.
  if (arrives) {
    clip->Alpha = to;
    t.Finish(e);
  } else {
    clip->Alpha += d;
  }
}

void ProcessResize(Engine& e, Task& t) {
  rt::Node* clip = t.MovingClip;
  if (!clip) {
    t.Finish(e);
    return;
  }
  // The size is counted in the task's own fields, not read back from the clip. An axis that
  // arrives is held on its target while the other goes on: 158 with a step of 3 passes 160 and is
  // set to 160.
  t.CurrentX += t.DeltaX;
  t.CurrentY += t.DeltaY;
  double tw = t.TargetX.value_or(t.CurrentX), th = t.TargetY.value_or(t.CurrentY);
  bool wDone = t.DeltaX < 0 ? t.CurrentX <= tw : t.CurrentX >= tw;
  bool hDone = t.DeltaY < 0 ? t.CurrentY <= th : t.CurrentY >= th;
  clip->SetWidth(wDone ? tw : t.CurrentX);
  clip->SetHeight(hDone ? th : t.CurrentY);
  if (t.ProcessVisibility) e.CheckVisibilityEnterFrame = true;
  if (wDone && hDone) t.Finish(e);
}

// Upkeep during playback: it keeps the shadow on the graph's frame and the graph rectangle and
// disguises current. It does not finish the task; the clip's segment end does that.
void ProcessGotoAndPlay(Engine& e, Task& t) {
  rt::Node* clip = t.CurrentMovie;
  if (t.Clip().SyncShadow && clip)
    SyncHelperFrame(clip->ChildByName("mcSombra"), clip->ChildByName("mcGraph"));
  if (t.ProcessVisibility) e.CheckVisibilityEnterFrame = true;
  if (SceneItem* owner = taskutil::OwnerOf(clip)) UpdateGraphRect(e, *owner);
  if (SceneItem* owner = taskutil::OwnerOf(t.mcTarget))
    svc::RefreshOwnerDisfraces(e, *owner, kw::GOTOANDPLAY);
}

// Covers waiting ITEM and MOVIE tasks during play. The closing tests run in order, so the log
// names the first cause that applies, and the clip is known to exist before its link, stage and
// frame are read.
void CheckSegmentStalled(Engine& e, Task& t) {
  if (t.State != 1 || t.Clip().WaitMode != kw::WAIT || (t.Type != kw::ITEM && t.Type != kw::MOVIE))
    return;
  // A negative StartFrame, or one that NewVersion has not passed yet, leaves the task alone: 12
  // against 12 is skipped, 12 against 13 is examined.
  if (e.GameState != Engine::GAME_PLAYING || t.StartFrame < 0 || t.StartFrame >= e.NewVersion)
    return;
  // A task whose walk-grid refresh does not wait for its end is moved on by the refresh
  // within two passes (and in state 1 it may already have finished): nothing to watch.
  if (t.RefreshTerrain() && !t.WaitTerrainUntilFinish) return;
  rt::Node* clip = t.AniMovieTarget;
  const rt::Clip* c = clip ? clip->AsClip() : nullptr;
  if (!c)
    FinishUnreachable(e, t, "has no clip to wait for");
  else if (clip->GetProp("Task").As<Task>() != &t)
    FinishUnreachable(e, t, "lost its clip " + clip->Name + " to another task");
  else if (!clip->OnStage())
    FinishUnreachable(e, t, "waits for the clip " + clip->Name + ", which left the stage");
  else if (!c->IsPlaying())
    FinishUnreachable(e, t,
                      "waits for the clip " + clip->Name + ", which stopped on frame " +
                          std::to_string(c->CurrentFrame()));
}

}  // namespace eng
