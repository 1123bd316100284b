// The placement rules of frame actions that a task's play or stop relies on, read from a
// symbol's timeline without playing it: test and design-time tooling, not part of the game.
//
// A label played to an end must reach a segment end at least one frame after the label
// (the task links itself after the jump, so an end on the landing frame meets the clip's
// old link), with nothing on the way that stops the clip for good (an always-form stop, a
// language choice), ends a walk loop or wraps to frame 1. A still or stand label must rest
// on a frame with no segment end and no walk-loop end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/symbol.h"

namespace check {

// The segment a play from `frame` takes as a linked clip plays it.
struct Segment {
  int End = 0;        // the frame of the segment end reached; 0 when there is none
  int EndCalls = 0;   // segment-end actions on that frame
  std::string Fault;  // why the segment cannot end ("" when it can)
};
Segment SegmentFrom(const rt::Symbol& symbol, int frame);

// Why a clip shown still on `frame` would not rest there ("" when it would).
std::string StillFault(const rt::Symbol& symbol, int frame);

// Actions of one kind on a frame.
int CountActions(const rt::Symbol& symbol, int frame, rt::ActionKind kind);
bool HasAction(const rt::Symbol& symbol, int frame, rt::ActionKind kind);

// The frame-1 stop: "always", "unlinked" or "" (neither).
std::string FrameOneForm(const rt::Symbol& symbol);

// Walk loops: the direction of every walk-loop end, by frame.
struct LoopEnd {
  int Frame = 0;
  std::string Direction;
};
std::vector<LoopEnd> LoopEnds(const rt::Symbol& symbol);

// The walk-loop end that a walk from `frame` reaches, or a fault: the loop must reach its
// end before any segment end or stop, and replay a label on the frame it started from.
struct WalkLoop {
  LoopEnd End;
  std::string Fault;
};
WalkLoop WalkLoopFrom(const rt::Symbol& symbol, int frame);

// "Walk_Front", "Walk_Back" and the lateral walk labels ("Walk_Lateral", or "_I" and "_D"
// when the art has "Walk_Lateral_D"), each with "@" + alias when one is given; likewise
// with "Stand" for the stand labels.
std::vector<std::string> PoseLabels(const rt::Symbol& symbol, std::string_view prefix,
                                    std::string_view alias);

}  // namespace check
