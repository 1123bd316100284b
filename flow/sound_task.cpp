#include "flow/sound_task.h"

#include <string>

#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/sound.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/task.h"
#include "flow/task_handlers.h"
#include "flow/task_tools.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"

namespace eng {
namespace {

// Checks of a channel whose position did not move before the sound counts as cut off.
constexpr int kMaxStalledChecks = 50;

bool HasReference(std::string_view name) {
  return name.find('<') != std::string_view::npos || name.starts_with('*') ||
         name.starts_with("Main.Root.");
}

std::string SoundNameOf(Engine& e, Task& t) {
  return taskutil::Expand(e, t.Sound().SoundName, t);
}

// The end of this channel's sound reaches the task only while the task still plays it: a
// task performed again has a new channel.
void Listen(Engine& e, Task& t) {
  rt::SoundSystem::ChannelId channel = *t.Sound().SoundChannel;
  e.Player.Sound().SetOnComplete(channel, [&e, &t, channel] {
    if (t.Sound().SoundChannel == channel) OnSoundComplete(e, t);
  });
}

void StopChannel(Engine& e, Task& t) {
  if (!t.Sound().SoundChannel) return;
  e.Player.Sound().Stop(*t.Sound().SoundChannel);
  t.EditSound().SoundChannel.reset();
}

// Plays the task's sound as an effect: silent, but running its length, while the player
// has effects off. False when the sound got no channel.
bool StartSound(Engine& e, Task& t, const std::string& name) {
  e.SoundTask = &t;
  TaskSound& sound = t.EditSound();
  sound.SoundChannel = PlaySound(e, name, sound.Loops, false, 0, true);
  t.PlayingSoundID = name;
  t.PlayingSound = sound.SoundChannel.has_value();
  if (sound.SoundChannel) {
    Listen(e, t);
    return true;
  }
  // An authoring or device fault of one sound: the flow goes on without it.
  Log(e, "CRITICAL ERROR: No se pudo lanzar el sonido: " + name);
  return false;
}

void StopByName(Engine& e, const std::string& name) {
  bool matched = false;
  for (int k = 1; k <= e.nSoundTasks; ++k) {
    Task* other = At(e.SoundTasks, k);
    if (!other || !other->PlayingSound || !other->Sound().SoundChannel ||
        other->PlayingSoundID != name)
      continue;
    StopChannel(e, *other);
    other->PlayingSound = false;
    other->Finish(e);
    matched = true;
  }
  GameScene* scene = e.curScene;
  if (!matched && e.PlayingSceneMusic && scene && scene->AmbientalSound == name)
    StopAmbientalSound(e, *scene);
}

}  // namespace

void PerformSound(Engine& e, Task& t) {
  // Frames that stood in for the sound while no sound could play are not the task's own.
  t.WaitFramesAtEnd = t.EndDelay;
  if (t.Sound().StopAllSounds.value_or(false)) StopAllSounds(e);
  std::string name = SoundNameOf(e, t);
  const std::string& sub = t.SubType;
  if (sub == kw::ASYNC) {
    StartSound(e, t, name);
    t.Finish(e);
  } else if (sub == kw::STOP) {
    StopByName(e, name);
    t.Finish(e);
  } else if (sub == kw::SYNC) {
    TaskSound& sound = t.EditSound();
    sound.StalledFrames = 0;
    sound.LastSoundPosition = -1;
    if (!StartSound(e, t, name)) t.Finish(e);
  } else {
    Log(e, "WARNING: the sound task " + t.ID + " has the unknown subtype " + sub +
               "; it ends at once");
    t.Finish(e);
  }
}

void OnSoundComplete(Engine& e, Task& t) {
  t.PlayingSound = false;
  if (t.Sound().SoundChannel) t.EditSound().SoundChannel.reset();
  if (t.SubType == kw::SYNC && t.State != 3) t.Finish(e);
}

void CheckSoundStalled(Engine& e, Task& t) {
  if (t.State != 1) return;
  bool stalled = !t.Sound().SoundChannel;
  if (!stalled) {
    TaskSound& sound = t.EditSound();
    double position = e.Player.Sound().Position(*sound.SoundChannel);
    if (sound.LastSoundPosition != -1) {
      if (position != sound.LastSoundPosition) {
        sound.StalledFrames = 0;
      } else if (++sound.StalledFrames > kMaxStalledChecks) {
        StopChannel(e, t);
        stalled = true;
      }
    }
    if (sound.SoundChannel) sound.LastSoundPosition = position;
  }
  if (!stalled) return;
  Log(e, "Terminamos sonido asincrono: " + t.ID + "  a la fuerza");
  t.PlayingSound = false;
  t.Finish(e);
}

void PauseSound(Engine& e, Task& t) {
  if (!t.Sound().SoundChannel) return;
  TaskSound& sound = t.EditSound();
  t.PlayingSoundPosition = e.Player.Sound().Position(*sound.SoundChannel);
  e.Player.Sound().Stop(*sound.SoundChannel);
  sound.SoundChannel.reset();
}

void ResumeSound(Engine& e, Task& t) {
  // A sound played once goes on where it stood; a loop starts its plays again.
  TaskSound& sound = t.EditSound();
  if (sound.Loops == 1)
    sound.SoundChannel = PlaySound(e, t.PlayingSoundID, 1, false, t.PlayingSoundPosition, true);
  else
    sound.SoundChannel = PlaySound(e, t.PlayingSoundID, sound.Loops, false, 0, true);
  if (sound.SoundChannel) Listen(e, t);
}

void CheckSoundNames(Engine& e, const GameScene& scene) {
  for (int k = 1; k <= scene.nItems; ++k) {
    const SceneItem* item = At(scene.Items, k);
    if (!item) continue;
    for (const Friend* flow : item->Friends)
      for (const Task* t : flow->Tasks) {
        const std::string& name = t->Sound().SoundName;
        if (t->Type != kw::SOUND || name.empty() || HasReference(name) ||
            e.Player.Sound().Exists(name))
          continue;
        Log(e, "FATAL ERROR: the sound " + name + " of the task " + t->ID + " of the flow " +
                   flow->Name + " of " + item->ID + " in the scene " + scene.Name +
                   " is not in the sound library");
        e.FatalBuildError = true;
      }
  }
}

}  // namespace eng
