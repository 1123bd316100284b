// Small helpers that the task handlers share.
#pragma once

#include <string>
#include <string_view>

#include "engine/document.h"
#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/utils.h"
#include "runtime/clip.h"
#include "runtime/node.h"
#include "scene/scene_item.h"

namespace eng::taskutil {

// A task field with its "<" variable ">" references expanded ("" stays "").
inline std::string Expand(Engine& e, std::string_view text, Task& t) {
  if (text.empty()) return {};
  rt::Value v = EvalText(e, std::string(text), &t);
  return v.IsEmpty() ? std::string() : v.AsText();
}

// The root's fast-testing switch: tweens act at once.
inline bool FastTesting(const Engine& e) {
  return e.TheMain.RootVar("FastTesting").AsBool();
}

// A room's true or false: a boolean, a number, or the texts "true" and "false".
inline bool ParamBool(const rt::Value& v) {
  if (v.IsText()) {
    std::string s = v.AsText();
    return !(s.empty() || s == "0" || s == "false" || s == "FALSE" || s == "False");
  }
  return v.AsBool();
}

// The item that owns an item clip or its graph.
inline SceneItem* OwnerOf(const rt::Node* clip) {
  if (!clip) return nullptr;
  if (auto* item = clip->GetProp("Parent").As<SceneItem>()) return item;
  return clip->GetProp("OwnerItem").As<SceneItem>();
}

inline bool ClipFlag(const rt::Node* clip, std::string_view name) {
  return clip && clip->GetProp(name).AsBool();
}

inline void SetPlaying(rt::Node* n, bool play) {
  if (!n) return;
  if (rt::Clip* c = n->AsClip()) {
    if (play)
      c->Play();
    else
      c->Stop();
  }
  n->SetProp("IsPlaying", play);
}

// The origin of `n` in the coordinates of `space` (the stage when null).
inline rt::Point OriginIn(const rt::Node& n, const rt::Node* space) {
  rt::Point p = n.LocalToGlobal({0, 0});
  return space ? space->GlobalToLocal(p) : p;
}

inline int FramesOf(const rt::Node* n) {
  const rt::Clip* c = n ? n->AsClip() : nullptr;
  return c ? c->TotalFrames() : 0;
}

}  // namespace eng::taskutil
