/*
 * Reads a symbol's frame actions forward from a landing frame and reports the first one that
 * decides how the play goes on. `OnFrame` judges the landing frame and `FirstAfter` the frames
 * behind it. `SegmentFrom` and `WalkLoopFrom` run these two in that order and turn the outcome
 * into an end frame or a fault. Faults are phrases without a subject, such as "has no frame 5",
 * and an empty one means that the rule holds.
 */
#include "tools/check/clip_rules.h"

namespace check {
namespace {

using rt::ActionKind;

const std::vector<rt::FrameAction>& ActionsOn(const rt::Symbol& s, int frame) {
  // Static, so that the reference returned for a frame without actions stays valid after the call.
  static const std::vector<rt::FrameAction> kNone;
  const std::vector<rt::FrameAction>* a = s.ActionsAt(frame);
  return a ? *a : kNone;
}

// Both forms count, so a frame with one of each gives 2.
int SegmentEnds(const rt::Symbol& s, int frame) {
  return CountActions(s, frame, ActionKind::SegmentEnd) +
         CountActions(s, frame, ActionKind::StopSegmentEnd);
}

// Stops that hold whatever the clip's links say.
bool StopsForGood(const rt::Symbol& s, int frame) {
  // `StopUnlinked` is left out because these rules follow a linked clip, which plays on through
  // it.
  return HasAction(s, frame, ActionKind::Stop) ||
         HasAction(s, frame, ActionKind::LanguageByFrame) ||
         HasAction(s, frame, ActionKind::LanguageByLabel);
}

std::string Frame(int f) {
  return "frame " + std::to_string(f);
}

// `SegmentFrom` compares `OnFrame`'s answer with this text to add its explanation, so both must
// use the constant.
constexpr const char* kSegmentEnd = "a segment end";

// What the rules forbid on a frame that a jump lands on, or "".
std::string OnFrame(const rt::Symbol& s, int frame) {
  if (SegmentEnds(s, frame) > 0) return kSegmentEnd;
  if (StopsForGood(s, frame)) return "a stop";
  if (HasAction(s, frame, ActionKind::WalkLoopEnd)) return "a walk-loop end";
  return {};
}

// The first action that a linked clip playing on from `frame` meets after it.
struct Meeting {
  enum Kind { SegmentEnd, Stop, WalkLoopEnd, Wrap } What = Wrap;
  int Frame = 0;
  int Calls = 0;          // segment-end calls on that frame
  std::string Direction;  // of a walk-loop end
};

Meeting FirstAfter(const rt::Symbol& s, int frame) {
  // Starts behind the landing frame; from the last frame the loop does not run and the answer is
  // `Wrap`.
  for (int f = frame + 1; f <= s.TotalFrames; ++f) {
    // The order of the tests ranks actions that share a frame: a segment end beside a stop counts
    // as an end reached, not as a stop.
    if (int n = SegmentEnds(s, f); n > 0) return {Meeting::SegmentEnd, f, n, {}};
    if (StopsForGood(s, f)) return {Meeting::Stop, f, 0, {}};
    for (const rt::FrameAction& a : ActionsOn(s, f))
      if (a.Kind == ActionKind::WalkLoopEnd) return {Meeting::WalkLoopEnd, f, 0, a.Arg};
  }
  return {};
}

}  // namespace

int CountActions(const rt::Symbol& symbol, int frame, rt::ActionKind kind) {
  int n = 0;
  for (const rt::FrameAction& a : ActionsOn(symbol, frame))
    if (a.Kind == kind) ++n;
  return n;
}

bool HasAction(const rt::Symbol& symbol, int frame, rt::ActionKind kind) {
  return CountActions(symbol, frame, kind) > 0;
}

// With a label on frame 10 and two segment-end calls on frame 14, `End` is 14 and `EndCalls` 2.
// Several calls are no fault here, only counted.
Segment SegmentFrom(const rt::Symbol& s, int frame) {
  Segment out;
  if (frame < 1 || frame > s.TotalFrames) {
    out.Fault = "has no " + Frame(frame);
    return out;
  }
  if (const std::string on = OnFrame(s, frame); !on.empty()) {
    out.Fault = "stands on " + on + " (" + Frame(frame) + ")" +
                (on == kSegmentEnd ? ", which the play reaches before the task links itself" : "");
    return out;
  }
  const Meeting m = FirstAfter(s, frame);
  if (m.What == Meeting::SegmentEnd) {
    out.End = m.Frame;
    out.EndCalls = m.Calls;
  } else if (m.What == Meeting::Stop) {
    out.Fault = "stops on " + Frame(m.Frame) + " before any segment end";
  } else if (m.What == Meeting::WalkLoopEnd) {
    out.Fault = "meets a walk-loop end on " + Frame(m.Frame) + " before any segment end";
  } else {
    out.Fault = "wraps to frame 1 after " + Frame(s.TotalFrames) + " before any segment end";
  }
  return out;
}

std::string StillFault(const rt::Symbol& s, int frame) {
  // `FrameOfLabel` gives 0 for a label the clip lacks, which ends here as "has no frame 0".
  if (frame < 1 || frame > s.TotalFrames) return "has no " + Frame(frame);
  if (SegmentEnds(s, frame) > 0) return "rests on a segment end (" + Frame(frame) + ")";
  if (HasAction(s, frame, ActionKind::WalkLoopEnd))
    return "rests on a walk-loop end (" + Frame(frame) + ")";
  return {};
}

std::string FrameOneForm(const rt::Symbol& s) {
  // The always form wins when frame 1 carries both.
  if (HasAction(s, 1, ActionKind::Stop)) return "always";
  if (HasAction(s, 1, ActionKind::StopUnlinked)) return "unlinked";
  return {};
}

std::vector<LoopEnd> LoopEnds(const rt::Symbol& s) {
  std::vector<LoopEnd> out;
  for (int f = 1; f <= s.TotalFrames; ++f)
    for (const rt::FrameAction& a : ActionsOn(s, f))
      if (a.Kind == ActionKind::WalkLoopEnd) out.push_back({f, a.Arg});
  return out;
}

WalkLoop WalkLoopFrom(const rt::Symbol& s, int frame) {
  WalkLoop out;
  if (frame < 1 || frame > s.TotalFrames) {
    out.Fault = "has no " + Frame(frame);
    return out;
  }
  // Every replay lands on this frame again: a stop there would end the walk's animation,
  // a walk-loop end would replay it without end.
  if (const std::string on = OnFrame(s, frame); !on.empty()) {
    out.Fault = "starts on " + on + " (" + Frame(frame) + ")";
    return out;
  }
  const Meeting m = FirstAfter(s, frame);
  if (m.What == Meeting::WalkLoopEnd) {
    // `End` is filled in even when the replay check below finds a fault.
    out.End = {m.Frame, m.Direction};
    const std::string replay =
        "Walk_" + (m.Direction.empty() ? std::string("Lateral") : m.Direction);
    const int again = s.FrameOfLabel(replay);
    // Compares frames, not names. A walk from frame 5 whose end says "Front" passes if
    // "Walk_Front" is on 5, and is a fault if it is on 1.
    if (again != frame)
      out.Fault = "ends on " + Frame(m.Frame) + ", which replays \"" + replay + "\"" +
                  (again ? " on " + Frame(again) : std::string(", a label the clip lacks")) +
                  " instead of the loop's " + Frame(frame);
  } else if (m.What == Meeting::SegmentEnd) {
    out.Fault = "meets a segment end on " + Frame(m.Frame) + " before its walk-loop end";
  } else if (m.What == Meeting::Stop) {
    out.Fault = "stops on " + Frame(m.Frame) + " before its walk-loop end";
  } else {
    out.Fault = "wraps to frame 1 before any walk-loop end";
  }
  return out;
}

std::vector<std::string> PoseLabels(const rt::Symbol& s, std::string_view prefix,
                                    std::string_view alias) {
  const std::string at = alias.empty() ? std::string() : "@" + std::string(alias);
  const std::string p(prefix);
  std::vector<std::string> out = {p + "_Front" + at, p + "_Back" + at};
  // The walk label decides for every prefix: "Stand" also gets its "_I" and "_D" sides only when
  // the art has "Walk_Lateral_D".
  if (s.FrameOfLabel("Walk_Lateral_D" + at) > 0) {
    out.push_back(p + "_Lateral_I" + at);
    out.push_back(p + "_Lateral_D" + at);
  } else {
    out.push_back(p + "_Lateral" + at);
  }
  return out;
}

}  // namespace check
