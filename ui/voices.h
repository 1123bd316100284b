// Voices: the lip-sync and the gestures of a speaking item. A voice plays one recorded
// sound per dialogue line (a voice dialog), opens and closes the mouth clip along the
// sound's time points, and plays one-shot gestures on the eyes, both arms and an auxiliary
// part; the arms gesture in bursts with a pause between them. The fields are kept under
// their names and in their order, which the saved records follow.
//
// What the art provides: every target is a clip reached from the root by its path; the
// mouth shows a closed mouth on frame 1 and talks while it plays (looping); the eyes, arms
// and auxiliary part rest on frame 1 and, played from there, run one gesture and come back
// to frame 1, where the gesture stops them. A dialog's sound is the library sound named
// after its ID + ".mp3".
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/node.h"
#include "runtime/sound.h"
#include "runtime/value.h"

namespace eng {

struct Engine;
struct Task;
struct Voice;

// One recorded line of a voice: its time points and the wait after its sound.
struct VoiceDialog : rt::Object {
  static constexpr int PLAYING = 101, CLOSING = 102, DONE = 103;

  VoiceDialog(std::string id, std::vector<double> timePoints, bool expression = true);

  eng::Voice* Parent = nullptr;
  std::vector<double> TimePoints;  // milliseconds; a 0 in front, the points from 1 up
  int Index = 0;                   // 1-based in the engine's `Dialogs`
  bool Expression = true;          // the arms and the auxiliary part gesture too
  std::string ID;
  int State = DONE;
  int PointIndex = 0;  // the time segment reached
  int MovieState = 1;  // the mouth moves (1) or is closed (0)
  int Delay = 0;       // frames after the sound before the dialog is done
  int CurDelay = 0;

  // The mouth talks from frame 1 and the segments start again.
  void Start(Engine& e);
  // The mouth closed on frame 1; the dialog waits its end delay.
  void CloseMouth(Engine& e);
  // Per frame: the mouth follows the sound, or the end delay counts.
  void Process(Engine& e);
};

// A one-shot animation of a part, played again after a wait.
struct Gesture : rt::Object {
  static constexpr int ACTIVE = 100, STOPPED = 101;

  Gesture(eng::Voice* voice, bool isBrazo = true) : Parent(voice), IsBrazo(isBrazo) {}

  eng::Voice* Parent = nullptr;
  int Index = 0;  // 1-based in the engine's `Gestures`
  rt::Node* mc = nullptr;
  int CurFrames = 0;
  int WaitFrames = 0;
  bool IsBrazo = true;  // an arm: counts towards the voice's bursts
  int State = STOPPED;
  int MaxWaitFrames = 0;   // the random part of the wait
  int MinWaitFrames = 20;  // the fixed part

  // A fresh wait: the fixed part plus a draw of the random part, at least one frame.
  void NewWait(Engine& e);
  // Runs on a clip; the two values that come with a start are not used.
  void Start(Engine& e, rt::Node* clip, int = 0, int = 0);
  void Stop() { State = STOPPED; }
  void Process(Engine& e);
};

struct Voice : rt::Object {
  static constexpr int STOPPED = 100, RUNNING = 101;

  // Creates the four gestures, registered with the engine: eyes, right arm, left arm
  // (arms) and the auxiliary part.
  explicit Voice(Engine& e);

  int Index = 0;  // 1-based in the engine's `Voices`
  std::optional<rt::SoundSystem::ChannelId> objSound;
  int nDialogs = 0;
  bool CheckMovies = true;    // not read
  bool AutoStart = true;      // `SetTargets` starts the voice
  eng::Task* Task = nullptr;  // waits for the dialog's end
  int State = STOPPED;
  rt::Node* movOjos = nullptr;
  rt::Node* movBoca = nullptr;
  rt::Node* movBDer = nullptr;
  rt::Node* movBIzq = nullptr;
  rt::Node* movAux = nullptr;
  bool AnimateArms = true;
  // The targets' paths from the root; unset until they are given.
  std::optional<std::string> movOjos_Target, movBoca_Target, movBDer_Target, movBIzq_Target,
      movAux_Target;
  std::optional<double> SoundLastPosition;  // where the last sound stopped
  bool objSound_Ready = false;              // a sound is there for the mouth to follow
  std::string CurSound;                     // the ID being played
  VoiceDialog* CurDialog = nullptr;
  bool swFrameDelay = false;  // the dialog is not processed in its first frame
  int WaitBrazoCounter = 50;
  int CurBrazoCounter = 0;
  int CurSincroBrazoCounter = 0;
  int SincroBrazoCounter = 2;
  bool InSincroBrazo = false;  // the arms pause after a burst
  Gesture* GestoOjo = nullptr;
  Gesture* GestoBDer = nullptr;
  Gesture* GestoBIzq = nullptr;
  Gesture* GestoAux = nullptr;
  bool PlayingSound = false;
  std::string CurIDSound;                      // the sound's library name
  std::optional<double> CurSoundPosition;      // milliseconds, kept for a restart
  std::vector<VoiceDialog*> Dialogs{nullptr};  // 1-based

  Gesture* CreateGesture(Engine& e, bool isBrazo);
  // The target paths from the root (the arms and the auxiliary part are optional).
  void SetTargets(Engine& e, std::string eyes, std::string mouth, std::string rightArm = {},
                  std::string leftArm = {}, std::string aux = {});
  VoiceDialog* AddDialog(Engine& e, std::string id, std::vector<double> timePoints,
                         bool expression = true);
  VoiceDialog* FindDialog(std::string_view id) const;
  bool IsDialogDone(std::string_view id) const;
  std::optional<int> GetDialogState(std::string_view id) const;
  void SetDialogState(std::string_view id, int state);

  void Start(Engine& e);
  void Stop();
  // Plays a dialog; its end waits `endDelay` frames after the sound.
  void PlayDialog(Engine& e, std::string_view id, int endDelay);
  // Stops the dialog being played at once; the waiting task is finished.
  void CancelDialog(Engine& e);
  // Around the game's pause: the mouth and the sound stop, and go on from the kept position.
  void Pause(Engine& e);
  void Restart(Engine& e);
  // Per frame, for every voiced item of the current scene.
  void Process(Engine& e);

 private:
  void ResolveTargets(Engine& e);
  void PlayFrom(Engine& e, double startMs);
  void SoundEnded(Engine& e);
  void StopGestures();
  VoiceDialog* silent_ = nullptr;  // stands in for a dialog the voice does not have
};

}  // namespace eng
