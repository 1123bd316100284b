/*
 * Plays spoken lines: it runs the sound, moves the mouth by the line's time points and sets off
 * gestures at random intervals. PlayDialog starts a line; when its sound ends, SoundEnded closes
 * the mouth, and the frame step counts the end delay before it finishes the waiting task.
 * CancelDialog finishes it at once. A line without audio takes the same path with its sound ended
 * from the start. Pause drops the sound but keeps its position, from which Restart plays on.
 */
#include "ui/voices.h"

#include <cmath>
#include <string>

#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/sound.h"
#include "flow/task.h"

namespace eng {
namespace {

// The gestures' start values: kept with each start, read by nothing.
constexpr int kEyes[] = {10, 70};
constexpr int kRightArm[] = {20, 80};
constexpr int kLeftArm[] = {25, 70};
constexpr int kAux[] = {40, 40};

rt::Clip* ClipOf(rt::Node* n) {
  return n ? n->AsClip() : nullptr;
}

void StopOnFirst(rt::Node* n) {
  if (rt::Clip* c = ClipOf(n)) c->GotoAndStop(1);
}

void PlayFromFirst(rt::Node* n) {
  if (rt::Clip* c = ClipOf(n)) c->GotoAndPlay(1);
}

// A target clip by its path from the root; an empty path names nothing.
rt::Node* Target(Engine& e, const OptText& path) {
  if (!path || path->empty()) return nullptr;
  return eval(e, e.Player.Root(), rt::Value(*path)).Value.AsNode();
}

// Finishes the task that waits for the voice, once.
void ReleaseTask(Engine& e, Voice& v) {
  if (Task* t = v.Task) {
    // Cleared before the call, so a Finish that leads back here finds no task to finish again.
    v.Task = nullptr;
    t->Finish(e);
  }
}

}  // namespace

// ---------------------------------------------------------------------------- VoiceDialog

VoiceDialog::VoiceDialog(std::string id, std::vector<double> timePoints, bool expression)
    : Expression(expression), ID(std::move(id)) {
  TimePoints.reserve(timePoints.size() + 1);
  // The leading 0 makes even indexes talking stretches and odd ones silent: points 300 and 500
  // give 0, 300, 500, with the mouth shut from 300 to 500.
  TimePoints.push_back(0);
  TimePoints.insert(TimePoints.end(), timePoints.begin(), timePoints.end());
}

void VoiceDialog::Start(Engine&) {
  PointIndex = 0;
  MovieState = 1;
  if (Parent) PlayFromFirst(Parent->movBoca);
}

void VoiceDialog::CloseMouth(Engine&) {
  if (Parent) StopOnFirst(Parent->movBoca);
  State = CLOSING;
}

void VoiceDialog::Process(Engine& e) {
  Voice* v = Parent;
  if (!v) return;
  if (State == PLAYING) {
    // A paused line has no sound and waits here with its state unchanged.
    if (!v->movBoca || !v->objSound_Ready || !v->objSound) return;
    const double p = e.Player.Sound().Position(*v->objSound);
    if (v->SoundLastPosition) {
      // The first frame of a sound that still reads where the last one stopped is stale.
      const double last = *v->SoundLastPosition;
      v->SoundLastPosition.reset();
      if (last == p) return;
    }
    const int last = static_cast<int>(TimePoints.size()) - 1;
    // Start has already set the mouth talking, so the first stretch needs nothing; a line without
    // points talks until its sound ends.
    if (last < 1 || p <= TimePoints[1]) return;
    if (p >= TimePoints[last]) {
      PointIndex = last;
    } else {
      // The search goes on from the current stretch, so one long frame may skip several, but a
      // position further back leaves the index as it is.
      for (int k = PointIndex; k < last; ++k) {
        if (TimePoints[k] <= p && p < TimePoints[k + 1]) {
          PointIndex = k;
          break;
        }
      }
    }
    if (PointIndex % 2 == 1) {
      // Acts only on a change, so the clip is not sent back to frame 1 on each step.
      if (MovieState == 1) {
        MovieState = 0;
        StopOnFirst(v->movBoca);
      }
    } else if (MovieState == 0) {
      MovieState = 1;
      PlayFromFirst(v->movBoca);
    }
  } else if (State == CLOSING) {
    // A delay of 2 counts two frames and ends on the third; 0 ends on the first.
    if (CurDelay >= Delay) {
      State = DONE;
      // The voice is free before the task finishes, so a line started from that Finish is not
      // cleared again.
      if (v->CurDialog == this) v->CurDialog = nullptr;
      ReleaseTask(e, *v);
    } else {
      ++CurDelay;
    }
  }
}

// ---------------------------------------------------------------------------- Gesture

void Gesture::NewWait(Engine& e) {
  // MaxWaitFrames bounds the random part, not the sum: at 40, a unit of 0.5 adds 21 frames to the
  // minimum.
  WaitFrames =
      MinWaitFrames + static_cast<int>(std::floor(e.Random.NextUnit() * MaxWaitFrames + 1));
  CurFrames = 0;
}

// A null clip is allowed: Process does nothing until a later Start brings one.
void Gesture::Start(Engine& e, rt::Node* clip, int, int) {
  State = ACTIVE;
  mc = clip;
  NewWait(e);
}

void Gesture::Process(Engine& e) {
  rt::Clip* clip = ClipOf(mc);
  if (!clip || State != ACTIVE) return;
  // Below WaitFrames the gesture waits, at WaitFrames it plays, and one above it holds until the
  // clip is back on frame 1.
  if (CurFrames == WaitFrames) {
    clip->GotoAndPlay(1);
    ++CurFrames;
    return;
  }
  if (CurFrames == WaitFrames + 1) {
    if (clip->CurrentFrame() != 1) return;  // still gesturing
    clip->Stop();
    if (IsBrazo && Parent) {
      Voice& v = *Parent;
      ++v.CurSincroBrazoCounter;
      v.CurBrazoCounter = 0;
      // A pausing arm stays past its wait until the voice ends the pause.
      if (!v.InSincroBrazo) {
        NewWait(e);
        // Both arms add to this count, and the flag is set after the new wait, so the arm that
        // reaches the limit still has that wait to run.
        if (v.CurSincroBrazoCounter >= v.SincroBrazoCounter) v.InSincroBrazo = true;
      }
    } else {
      NewWait(e);
    }
  }
  // For a resting arm this passes WaitFrames + 1, so neither test above matches until the voice
  // sets the count back.
  ++CurFrames;
}

// ---------------------------------------------------------------------------- Voice

Voice::Voice(Engine& e) {
  GestoOjo = CreateGesture(e, false);
  GestoBDer = CreateGesture(e, true);
  GestoBIzq = CreateGesture(e, true);
  GestoAux = CreateGesture(e, false);
}

Gesture* Voice::CreateGesture(Engine& e, bool isBrazo) {
  return Register(e.Gestures, e.nGestures, e.Make<Gesture>(this, isBrazo));
}

void Voice::SetTargets(Engine& e, std::string eyes, std::string mouth, std::string rightArm,
                       std::string leftArm, std::string aux) {
  movOjos_Target = std::move(eyes);
  movBoca_Target = std::move(mouth);
  movBDer_Target = std::move(rightArm);
  movBIzq_Target = std::move(leftArm);
  movAux_Target = std::move(aux);
  Target(e, movOjos_Target);  // looked up, left where it stands
  for (const OptText* path : {&movBoca_Target, &movBDer_Target, &movBIzq_Target, &movAux_Target})
    StopOnFirst(Target(e, *path));
  if (AutoStart) Start(e);
}

VoiceDialog* Voice::AddDialog(Engine& e, std::string id, std::vector<double> timePoints,
                              bool expression) {
  VoiceDialog* d = e.Make<VoiceDialog>(std::move(id), std::move(timePoints), expression);
  d->Parent = this;
  Append(Dialogs, nDialogs, d);
  return Register(e.Dialogs, e.nDialogs, d);
}

VoiceDialog* Voice::FindDialog(std::string_view id) const {
  // Slots run from 1, and the first of equal ids wins.
  for (int k = 1; k <= nDialogs; ++k)
    if (Dialogs[k]->ID == id) return Dialogs[k];
  return nullptr;
}

bool Voice::IsDialogDone(std::string_view id) const {
  const VoiceDialog* d = FindDialog(id);
  return d && d->State == VoiceDialog::DONE;
}

std::optional<int> Voice::GetDialogState(std::string_view id) const {
  const VoiceDialog* d = FindDialog(id);
  if (!d) return std::nullopt;
  return d->State;
}

// Changes the number alone: no sound stops and no task finishes here.
void Voice::SetDialogState(std::string_view id, int state) {
  if (VoiceDialog* d = FindDialog(id)) d->State = state;
}

void Voice::ResolveTargets(Engine& e) {
  // The mouth ends the search for every clip, so the others get their last lookup in the call that
  // finds it.
  if (movBoca) return;
  // Until the mouth is found, every frame looks again.
  movBoca = Target(e, movBoca_Target);
  if (!movOjos) {
    movOjos = Target(e, movOjos_Target);
    if (movOjos) GestoOjo->Start(e, movOjos, kEyes[0], kEyes[1]);
  }
  const bool speaking = CurDialog != nullptr;
  if (movBoca && !speaking) StopOnFirst(movBoca);
  auto find = [&](rt::Node*& clip, const OptText& path) {
    if (clip) return;
    clip = Target(e, path);
    if (clip && !speaking) StopOnFirst(clip);
  };
  if (AnimateArms) {
    find(movBDer, movBDer_Target);
    find(movBIzq, movBIzq_Target);
  }
  find(movAux, movAux_Target);
}

void Voice::Start(Engine& e) {
  ResolveTargets(e);
  State = RUNNING;
  GestoOjo->Start(e, movOjos, kEyes[0], kEyes[1]);
}

void Voice::Stop() {
  State = STOPPED;
  GestoOjo->Stop();
}

void Voice::StopGestures() {
  if (AnimateArms) {
    GestoBDer->Stop();
    GestoBIzq->Stop();
  }
  GestoAux->Stop();
}

void Voice::PlayDialog(Engine& e, std::string_view id, int endDelay) {
  CurSound = std::string(id);
  VoiceDialog* dialog = FindDialog(id);
  if (!dialog) {
    // A line the voice was not given: it ends as a line without audio, after its delay.
    Log(e, "WARNING: the voice has no dialog " + std::string(id) +
               "; the line ends without its sound");
    // Made once and kept out of Dialogs, so FindDialog cannot return it.
    if (!silent_) {
      silent_ = e.Make<VoiceDialog>(std::string(), std::vector<double>{}, false);
      silent_->Parent = this;
    }
    dialog = silent_;
    dialog->ID = std::string(id);
  }
  CurDialog = dialog;
  dialog->State = VoiceDialog::PLAYING;
  dialog->Delay = endDelay;
  dialog->CurDelay = 0;
  CurBrazoCounter = 0;
  CurSincroBrazoCounter = 0;
  dialog->Start(e);
  if (dialog->Expression) {
    if (AnimateArms) {
      GestoBDer->Start(e, movBDer, kRightArm[0], kRightArm[1]);
      GestoBIzq->Start(e, movBIzq, kLeftArm[0], kLeftArm[1]);
    }
    GestoAux->Start(e, movAux, kAux[0], kAux[1]);
  }
  objSound_Ready = true;
  swFrameDelay = true;
  // CurDialog and its state must be set by now: SoundEnded moves that dialog on to its closing
  // wait, so the task is still released after the delay.
  if (!e.AudioDetected || dialog == silent_) {
    SoundEnded(e);
    return;
  }
  CurIDSound = std::string(id) + ".mp3";
  PlayFrom(e, 0);
}

// The dialog's sound from a position, its end watched; a sound that gets no channel ends at
// once, as without audio.
void Voice::PlayFrom(Engine& e, double startMs) {
  objSound = PlaySound(e, CurIDSound, 1, false, startMs, true);
  if (!objSound) {
    Log(e, "WARNING: the voice sound " + CurIDSound + " could not play; the line ends without it");
    SoundEnded(e);
    return;
  }
  // The callback holds this voice and the engine by address, so both must live until it has run or
  // been removed.
  e.Player.Sound().SetOnComplete(*objSound, [this, &e] { SoundEnded(e); });
  PlayingSound = true;
}

void Voice::SoundEnded(Engine& e) {
  PlayingSound = false;
  if (objSound) {
    rt::SoundSystem& sound = e.Player.Sound();
    // Kept so that the next line can tell a leftover reading from its own.
    SoundLastPosition = sound.Position(*objSound);
    sound.SetOnComplete(*objSound, {});
    objSound.reset();
  }
  objSound_Ready = false;
  if (CurDialog) CurDialog->CloseMouth(e);
  CurSound.clear();
  StopGestures();
}

void Voice::CancelDialog(Engine& e) {
  VoiceDialog* dialog = CurDialog;
  if (!dialog) return;
  objSound_Ready = false;
  if (objSound) {
    rt::SoundSystem& sound = e.Player.Sound();
    SoundLastPosition = sound.Position(*objSound);
    sound.Stop(*objSound);
    objSound.reset();
  }
  PlayingSound = false;
  dialog->CloseMouth(e);
  // Overrides the closing state just set, which skips the end delay.
  dialog->State = VoiceDialog::DONE;
  CurSound.clear();
  CurDialog = nullptr;
  ReleaseTask(e, *this);
  StopGestures();
}

void Voice::Pause(Engine& e) {
  if (rt::Clip* mouth = ClipOf(movBoca)) mouth->Stop();
  if (!objSound) return;
  rt::SoundSystem& sound = e.Player.Sound();
  // The game's pause may have silenced every channel already; the frame step kept the
  // position then.
  if (sound.IsPlaying(*objSound)) CurSoundPosition = sound.Position(*objSound);
  // Removed before the stop, so that stopping cannot count as the line's end.
  sound.SetOnComplete(*objSound, {});
  sound.Stop(*objSound);
  objSound.reset();
}

void Voice::Restart(Engine& e) {
  // A closed mouth stays closed; a talking one talks on.
  if (rt::Clip* mouth = ClipOf(movBoca); mouth && CurDialog && CurDialog->MovieState == 1)
    mouth->Play();
  if (objSound || CurIDSound.empty()) return;
  PlayFrom(e, CurSoundPosition.value_or(0));
}

void Voice::Process(Engine& e) {
  if (PlayingSound && objSound) CurSoundPosition = e.Player.Sound().Position(*objSound);
  if (State == RUNNING) {
    ResolveTargets(e);
    if (CurDialog) {
      if (swFrameDelay)
        swFrameDelay = false;
      else
        CurDialog->Process(e);
    }
    GestoOjo->Process(e);
    if (AnimateArms) {
      GestoBDer->Process(e);
      GestoBIzq->Process(e);
    }
    GestoAux->Process(e);
  }
  // The arms' pause after a burst counts two a frame while both rest on frame 1, so with
  // the default limit of 50 it ends on its 26th frame; then both arms gesture together.
  rt::Clip* right = ClipOf(GestoBDer->mc);
  // Stands outside the RUNNING test, so a stopped voice counts the pause too.
  rt::Clip* left = ClipOf(GestoBIzq->mc);
  if (right && left && CurDialog && InSincroBrazo && right->CurrentFrame() == 1 &&
      left->CurrentFrame() == 1) {
    ++CurBrazoCounter;
    if (CurBrazoCounter >= WaitBrazoCounter) {
      InSincroBrazo = false;
      // Two below zero leaves room for the joint gesture of both arms, which brings the count back
      // to 0.
      CurSincroBrazoCounter = -2;
      CurBrazoCounter = 0;
      // At WaitFrames an active arm starts playing in its next step.
      GestoBDer->CurFrames = GestoBDer->WaitFrames;
      GestoBIzq->CurFrames = GestoBIzq->WaitFrames;
    } else {
      ++CurBrazoCounter;
    }
  }
}

}  // namespace eng
