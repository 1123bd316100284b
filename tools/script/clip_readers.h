// The scripted player's readings of the clips' links and labels, and a trace of the
// segment ends that finish tasks: test tooling, not part of the game.
//
//   pose CLIP        the label the character's clip last jumped to (several labels can
//                    share its frame); CLIP is the character's clip name, as for `facing`
//   expression CLIP  the label of that clip's head "mcCabeza" ("" without a head)
//   link PATH        the clip's `Task` link: "", "NullTask" or the task's ID
//   owner PATH       the ID of the clip's `Parent` item, or ""
//   itemlabel ID     the label and the frame of the clip that an `ITEM` task on that
//   itemframe ID     object acts on (the object's clip or its graph)
// PATH is a dotted path from the root; ID an object ID or "CURRENT_CHARACTER". A CLIP,
// PATH or ID that names nothing makes the expression fail.
#pragma once

#include <memory>
#include <string>

#include "tools/script/script_player.h"

namespace eng {
struct Engine;
struct SceneItem;
}  // namespace eng

namespace rt {

void AddClipReaders(ScriptPlayer& script, eng::Engine& engine);
// The object of an ID as the readings name it: an object ID, or "CURRENT_CHARACTER" for the
// current scene's character; null for one that names nothing.
eng::SceneItem* ScriptItem(const eng::Engine& e, const std::string& id);

// While it lives, writes a frame-stamped "segment CLIP FRAME TASK" whenever a clip's
// segment end finishes a running task (the clip's name, its frame, the task's ID). It
// stands between the engine's player and the engine's side of the clip contract, so it
// must go before the engine does.
class ClipTrace;
std::unique_ptr<ClipTrace> TraceClips(ScriptPlayer& script, eng::Engine& engine);

class ClipTrace final : public ClipContract {
 public:
  ClipTrace(ScriptPlayer& script, eng::Engine& engine);
  ~ClipTrace() override;
  ClipTrace(const ClipTrace&) = delete;
  ClipTrace& operator=(const ClipTrace&) = delete;

  bool LoadingGuard() const override { return inner_.LoadingGuard(); }
  void SegmentEnd(Clip& clip) override;
  void WalkLoopEnd(Clip& clip, std::string_view direction) override {
    inner_.WalkLoopEnd(clip, direction);
  }
  std::string Language() const override { return inner_.Language(); }

 private:
  ScriptPlayer& script_;
  eng::Engine& engine_;
  ClipContract& inner_;
};

}  // namespace rt
