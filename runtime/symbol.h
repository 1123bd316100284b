// Authored symbols: the definitions that clips are instances of. The art loader fills
// them from the data files in art/; tests build them in code.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "runtime/shape.h"

namespace rt {

enum class NodeKind { Container, Clip, Button, Text, Shape };

// The fixed vocabulary of frame actions that authored clips carry.
enum class ActionKind {
  Stop,             // stop on this frame
  StopUnlinked,     // stop only while the clip's Task link is empty
  SegmentEnd,       // finish the task in the Task link
  StopSegmentEnd,   // stop, then segment end
  WalkLoopEnd,      // ask the Parent item to replay its walk loop (Arg: direction)
  ChildStop,        // stop the child at the path Arg (instance names joined by ".")
  ChildGotoStop,    // send the child at the path Arg to Frame and stop it
  LanguageByFrame,  // frame 1 for Spanish and English, else frame 2
  LanguageByLabel,  // the frame labelled with the current language
};

struct FrameAction {
  FrameAction() = default;
  FrameAction(ActionKind kind, std::string arg = {}, int frame = 0, bool guarded = true)
      : Kind(kind), Arg(std::move(arg)), Frame(frame), Guarded(guarded) {}
  ActionKind Kind = ActionKind::Stop;
  std::string Arg;
  int Frame = 0;
  bool Guarded = true;  // skipped while a saved game is being restored
};

struct Label {
  std::string Name;
  int Frame = 1;
};

// A second timeline scene of the main timeline starts at First (global frame numbers).
struct TimelineScene {
  std::string Name;
  int First = 1;
};

struct TextFieldDef {
  std::string Text;
  double Width = 100, Height = 20;
  double FontSize = 12;
  uint32_t Color = 0;
  bool WordWrap = false, Multiline = false, AutoSizeLeft = false, Bold = false;
  bool Selectable = false;
  bool Centred = false;  // each line in the middle of the field
  std::optional<uint32_t> Glow;
};

// A child placed by the author: created once with its parent clip; its frame range only
// decides when it is on the display list.
struct Placement {
  std::string Name;
  std::string Symbol;  // symbol class name (empty for a text field)
  std::optional<TextFieldDef> TextField;
  double X = 0, Y = 0, ScaleX = 1, ScaleY = 1, Alpha = 1;
  bool Visible = true;
  FrameRange Frames;
};

struct Symbol {
  std::string ClassName;
  NodeKind Kind = NodeKind::Clip;
  int TotalFrames = 1;
  std::vector<Label> Labels;
  std::vector<TimelineScene> Scenes;
  std::vector<std::vector<FrameAction>> Actions;  // index 0 = frame 1
  std::vector<Placement> Children;                // depth order, bottom first
  std::vector<Shape> Shapes;                      // drawn under the children
  std::string SourceFile;

  int FrameOfLabel(std::string_view name, std::string_view scene = {}) const;
  const std::vector<FrameAction>* ActionsAt(int frame) const {
    return frame >= 1 && frame <= static_cast<int>(Actions.size()) ? &Actions[frame - 1] : nullptr;
  }
};

}  // namespace rt
