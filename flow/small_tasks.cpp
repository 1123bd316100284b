// Zoom, watch and other small tasks: each does one thing; the zoom tween and the wait for
// an action are stepped every frame.
#include <cmath>
#include <string>

#include "engine/actions.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "engine/menus.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/keywords.h"
#include "flow/task.h"
#include "flow/task_handlers.h"
#include "flow/task_tools.h"
#include "runtime/services.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "scene/sort_rule.h"
#include "scene/terrain_tables.h"

namespace eng {
namespace {

using taskutil::Expand;

// Zoom subtypes beside DIRECT and TWEEN: RESET puts the first view back at once, TWEEN_RESET
// glides back to it.
constexpr std::string_view kReset = "RESET";
constexpr std::string_view kTweenReset = "TWEEN_RESET";
constexpr std::string_view kState = "STATE";
constexpr std::string_view kUrl = "URL";
// Root option: the address that a channel name is appended to.
constexpr std::string_view kChannelPageOption = "ChannelPageAddress";
// The stage that the zoom fits its frame to is this wide.
constexpr double kStageWidth = 800;

void SetZoomView(rt::Node& clip, double x, double y, double sx, double sy) {
  clip.X = x;
  clip.Y = y;
  clip.ScaleX = sx;
  clip.ScaleY = sy;
}

// Called only when a zoom has arrived, so during a tween the scene's Current values still hold the
// view from before it.
void KeepCurrentView(GameScene& scene, const rt::Node& clip) {
  scene.CurrentX = clip.X;
  scene.CurrentY = clip.Y;
  scene.CurrentXScale = clip.ScaleX;
  scene.CurrentYScale = clip.ScaleY;
}

double Prop(const rt::Node& n, std::string_view name) {
  return n.GetProp(name).AsNumber();
}

}  // namespace

// Works out the view in which the clip named by `MovieName` fills the stage width, then either
// takes it at once and finishes, or stores targets and per-frame steps and leaves the task open
// for ProcessZoom.
void PerformZoom(Engine& e, Task& t) {
  std::string kind = t.SubType;
  // Fast testing swaps each tween for its immediate counterpart. Only the local `kind` changes, so
  // code below must test `kind` and not `t.SubType`.
  if (taskutil::FastTesting(e)) {
    if (kind == kw::TWEEN) kind = std::string(kw::DIRECT);
    if (kind == kTweenReset) kind = std::string(kReset);
  }
  GameScene* scene = t.SceneName.value_or("").empty()
                         ? e.curScene
                         : FindScene(e, Expand(e, t.SceneName.value_or(""), t));
  t.Scene = scene;
  rt::Node* clip = scene ? scene->Movie : nullptr;
  if (!clip) {
    Log(e, "WARNING: the zoom task " + t.ID + " names the scene " + t.SceneName.value_or("") +
               ", which has no clip; nothing zooms");
    t.Finish(e);
    return;
  }
  bool zoomIn = kind == kw::DIRECT || kind == kw::TWEEN;
  bool reset = kind == kReset || kind == kTweenReset;
  // The size and scale to return to are taken only on the first zoom in. A second zoom while
  // `InZoom` is set must not overwrite them, or a reset would return to the zoomed view.
  if (zoomIn && !scene->InZoom) {
    scene->InitialWidth = clip->Width();
    scene->InitialHeight = clip->Height();
    scene->InitialXScale = clip->ScaleX;
    scene->InitialYScale = clip->ScaleY;
    scene->InZoom = true;
  }
  if (reset && scene->InZoom) scene->InZoom = false;
  // DIRECT also goes back to the initial view first, so its frame is measured from there and not
  // from an earlier zoom.
  if (kind == kw::DIRECT || kind == kReset) {
    clip->X = scene->InitialX;
    if (scene == e.curScene) clip->Y = scene->InitialY;
    clip->ScaleX = scene->InitialXScale;
    clip->ScaleY = scene->InitialYScale;
  }
  if (kind == kReset) {
    scene->CurrentX = scene->InitialX;
    scene->CurrentY = scene->InitialY;
    scene->CurrentXScale = clip->ScaleX;
    scene->CurrentYScale = clip->ScaleY;
    t.Finish(e);
    return;
  }

  // TWEEN_RESET comes through here too, so it needs an existing frame clip although its targets
  // are the initial values.
  std::string frameName = Expand(e, t.MovieName, t);
  rt::Node* frame = clip->ChildByName(frameName);
  if (!frame) {
    Log(e, "FATAL ERROR: No se encontró el movie zoom: " + t.MovieName);
    t.Finish(e);
    StopEngine(e);
    return;
  }
  // The clip is enlarged for a moment just to measure where the frame would land. A frame 200 wide
  // gives the factor 800 / 200 = 4, so a clip 1600 wide is measured at 6400. A frame without width
  // gives the factor 1, which avoids a division by zero.
  double width = clip->Width(), height = clip->Height();
  double frameWidth = frame->GetBounds(e.Player.Root()).Width;
  double factor = frameWidth > 0 ? kStageWidth / frameWidth : 1;
  clip->SetWidth(width * factor);
  clip->SetHeight(height * factor);
  rt::Point origin = frame->LocalToGlobal({0, 0});
  if (kind == kTweenReset) {
    t.TargetX = scene->InitialX;
    t.TargetY = scene->InitialY;
    t.TargetWidth = scene->InitialWidth;
    t.TargetHeight = scene->InitialHeight;
    t.TargetXScale = scene->InitialXScale;
    t.TargetYScale = scene->InitialYScale;
  } else {
    // Shifting the clip back by the frame's measured origin brings that origin to the stage's
    // corner: with the clip at 0 and the origin at 600, the target is -600.
    t.TargetX = clip->X - origin.X;
    t.TargetY = clip->Y - origin.Y;
    t.TargetWidth = width * factor;
    t.TargetHeight = height * factor;
    // Initial width over initial scale is the unscaled width. With 800 at scale 0.5 that is 1600,
    // so a target width of 6400 gives the scale 4.
    t.TargetXScale = *t.TargetWidth / (scene->InitialWidth / scene->InitialXScale);
    t.TargetYScale = *t.TargetHeight / (scene->InitialHeight / scene->InitialYScale);
  }
  t.MovingClip = clip;
  // The measuring size is undone before the steps are computed, because they read the clip's scale
  // as the start of the tween.
  clip->SetWidth(width);
  clip->SetHeight(height);

  // A tween of no frames (or none given) could never reach its end: it acts at once.
  double frames = t.ZoomFrames.value_or(0);
  // Written as a negation so that a frame count that is not a number also acts at once instead of
  // being divided by below.
  if (kind == kw::DIRECT || !(frames >= 1)) {
    if (kind == kw::DIRECT) {
      clip->X = *t.TargetX;
      clip->Y = *t.TargetY;
      clip->SetWidth(*t.TargetWidth);
      clip->SetHeight(*t.TargetHeight);
    } else {
      SetZoomView(*clip, *t.TargetX, *t.TargetY, t.TargetXScale, t.TargetYScale);
    }
    KeepCurrentView(*scene, *clip);
    t.Finish(e);
    return;
  }
  // Steps are start minus target, so ProcessZoom subtracts them. From 0 to -600 in 10 frames the
  // step is 60, giving -60, -120 and so on.
  t.DeltaX = (clip->X - *t.TargetX) / frames;
  t.DeltaY = (clip->Y - *t.TargetY) / frames;
  t.DeltaWidth = (width - *t.TargetWidth) / frames;
  t.DeltaHeight = (height - *t.TargetHeight) / frames;
  t.DeltaXScale = (clip->ScaleX - t.TargetXScale) / frames;
  t.DeltaYScale = (clip->ScaleY - t.TargetYScale) / frames;
  t.CurZoomFrame = 0;
  // The running values live on the clip as properties. ProcessZoom advances these and does not
  // read the view back, so a change made to the clip in between does not shift the tween's path.
  clip->SetProp("TweenX", clip->X);
  clip->SetProp("TweenY", clip->Y);
  clip->SetProp("TweenWidth", width);
  clip->SetProp("TweenHeight", height);
  clip->SetProp("TweenScaleX", clip->ScaleX);
  clip->SetProp("TweenScaleY", clip->ScaleY);
  t.State = 10;
}

// Advances the tween by one frame per call. With 10 frames, calls 1 to 9 step and the tenth
// finishes.
void ProcessZoom(Engine& e, Task& t) {
  rt::Node* clip = t.MovingClip;
  double frames = t.ZoomFrames.value_or(0);
  if (!clip || !t.TargetX || !t.TargetY) {
    t.Finish(e);
    return;
  }
  double cur = t.CurZoomFrame.value_or(0);
  if (cur < frames) {
    t.CurZoomFrame = ++cur;
    if (cur >= frames) {
      // The last frame sets the exact target, so rounding errors summed over the steps do not
      // remain.
      SetZoomView(*clip, *t.TargetX, *t.TargetY, t.TargetXScale, t.TargetYScale);
    } else {
      double sx = Prop(*clip, "TweenScaleX") - t.DeltaXScale;
      double sy = Prop(*clip, "TweenScaleY") - t.DeltaYScale;
      double x = Prop(*clip, "TweenX") - t.DeltaX;
      double y = Prop(*clip, "TweenY") - t.DeltaY;
      clip->SetProp("TweenScaleX", sx);
      clip->SetProp("TweenScaleY", sy);
      clip->SetProp("TweenX", x);
      clip->SetProp("TweenY", y);
      SetZoomView(*clip, x, y, sx, sy);
    }
  }
  if (cur >= frames) {
    if (t.Scene) KeepCurrentView(*t.Scene, *clip);
    t.Finish(e);
  }
}

// Turns one character toward a target and applies the task's expression. The character is sought
// by clip name, then by character name, else it is the current scene's own; a name that finds
// nothing does not fall through to the next choice.
void PerformWatch(Engine& e, Task& t) {
  SceneItem* character = nullptr;
  GameScene* scene = nullptr;
  rt::Node* clip = nullptr;
  if (!t.CharacterMovieName.empty()) {
    rt::Node* room = e.curScene ? e.curScene->Movie : nullptr;
    clip = room ? room->ChildByName(t.CharacterMovieName) : nullptr;
    if (!clip) {
      t.Finish(e);
      return;
    }
    character = taskutil::OwnerOf(clip);
    scene = e.curScene;
  } else if (!t.CharacterName.empty()) {
    character = FindItem(e, t.CharacterName, &t);
    scene = character ? character->Scene : nullptr;
    clip = character ? character->mc : nullptr;
  } else if (e.curScene) {
    character = e.curScene->CurCharacterItem;
    scene = e.curScene;
    clip = e.curScene->Personaje;
  }
  if (!clip || !scene) {
    Log(e, "WARNING: the watch task " + t.ID + " finds no character to turn");
    t.Finish(e);
    return;
  }
  rt::Node* room = scene->Movie;
  rt::Node* target = nullptr;
  if (t.SubType == kw::ITEM) {
    SceneItem* item = FindItem(e, Expand(e, t.ItemName.value_or(""), t), &t);
    if (item && item->mc) {
      // The inner base clip is preferred, then the graphic, then the whole item, since the facing
      // is computed from the clip chosen here.
      target = item->mc->ChildByName("mcBase");
      if (!target) target = item->mc->ChildByName("mcGraph");
      if (!target) target = item->mc;
    }
  } else if (t.SubType == kw::MOVIE) {
    // A clip on the root wins over one of the same name in the room.
    target = e.RootChild(t.MovieName);
    if (!target && room) target = room->ChildByName(t.MovieName);
  } else if (t.SubType == kw::CHARACTER) {
    target = room ? room->ChildByName(t.TargetCharacterMovieName) : nullptr;
    if (target && target->ChildByName("mcBase")) target = target->ChildByName("mcBase");
  }
  if (!target) {
    if (t.SubType != kw::CHARACTER)
      Log(e, "WARNING: the watch task " + t.ID + " finds nothing of subtype " + t.SubType +
                 " to look at");
    t.Finish(e);
    return;
  }
  // Without a facing the character keeps its stance, but the expression below is still applied.
  if (std::optional<std::string> facing = GetFacingToTarget(e, clip, target))
    StandCharacter(e, *scene, *facing, character, true);
  ApplyExpression(e, t, {}, false, character);
  t.Finish(e);
  e.CheckVisibilityEnterFrame = true;
}

void PerformWaitForAction(Engine&, Task& t) {
  t.CurWaitForActionFrames = 0;
  t.State = 10;
}

// The action text is evaluated again on each call, so a changed variable counts. With a maximum of
// 3 and no action, three calls count up and the fourth finishes the task.
void ProcessWaitForAction(Engine& e, Task& t) {
  std::string action = EvalText(e, t.val, &t).AsText();
  if (HasAction(e, action) || t.CurWaitForActionFrames >= t.Effect().MaxWaitForActionFrames)
    t.Finish(e);
  else
    ++t.CurWaitForActionFrames;
}

void PerformSortRule(Engine& e, Task& t) {
  GameScene* scene = FindScene(e, Expand(e, t.SceneName.value_or(""), t));
  // PROCESS takes the rule name literally; other subtypes expand it first.
  std::string name =
      t.SubType == kw::PROCESS ? t.Effect().SortRuleName : Expand(e, t.Effect().SortRuleName, t);
  DepthSortRule* rule = scene ? FindSortRule(*scene, name) : nullptr;
  if (!rule) {
    Log(e, "WARNING: the sort rule task " + t.ID + " names the rule " + name + " of the scene " +
               t.SceneName.value_or("") + ", which does not exist");
  } else if (t.SubType == kState) {
    if (t.Param() == kw::ENABLED) {
      // Enabling also attaches the items and runs the rule at once, whereas disabling only clears
      // the flag and does not undo an earlier run here.
      rule->Enabled = true;
      AttachItems(*rule);
      Process(e, *rule);
    } else if (t.Param() == kw::DISABLED) {
      rule->Enabled = false;
    }
  } else if (t.SubType == kw::PROCESS) {
    // Runs the rule once without looking at `Enabled` here.
    Process(e, *rule);
  }
  e.CheckVisibilityEnterFrame = true;
  t.Finish(e);
}

void PerformFrameRate(Engine& e, Task& t) {
  double rate = t.val.AsNumber();
  // A rate that is no positive number would stop the game's clock.
  if (!(rate > 0) || !std::isfinite(rate)) {
    Log(e, "WARNING: the frame rate task " + t.ID + " gives the rate \"" +
               rt::PrintableText(t.Param(), 40) +
               "\", which is no positive number; the rate stays");
    t.Finish(e);
    return;
  }
  // The player and the engine's own `GameFrameRate` are set together; changing one alone would
  // leave them disagreeing.
  e.Player.SetFrameRate(rate);
  Log(e, "Main._stage.frameRate=" + rt::NumberToText(rate));
  e.GameFrameRate = rate;
  Log(e, "Engine.GameFrameRate=" + rt::NumberToText(rate));
  t.Finish(e);
}

void PerformLinkYoutube(Engine& e, Task& t) {
  std::string link = t.Param();
  // Any subtype but URL treats the parameter as a channel name, encoded so that its special
  // characters cannot change the structure of the address.
  if (t.SubType != kUrl)
    link = e.TheMain.RootVar(kChannelPageOption).AsText() + PercentEncode(t.Param());
  // Only absolute web links reach the browser; anything else is refused here, before the
  // platform is asked, so the refusal is in the game's log.
  if (!rt::SanitizeUrl(link)) {
    Log(e, "WARNING: the link task " + t.ID + " refused to open \"" + rt::PrintableText(link, 200) +
               "\": only absolute http and https links are opened");
  } else {
    getURL(e, link, "_blank");
  }
  t.Finish(e);
}

}  // namespace eng
