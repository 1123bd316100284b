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
  return taskutil::Expand(e, t.SoundName, t);
}

// The end of this channel's sound reaches the task only while the task still plays it: a
// task performed again has a new channel.
void Listen(Engine& e, Task& t) {
  rt::SoundSystem::ChannelId channel = *t.SoundChannel;
  e.Player.Sound().SetOnComplete(channel, [&e, &t, channel] {
    if (t.SoundChannel == channel) OnSoundComplete(e, t);
  });
}

void StopChannel(Engine& e, Task& t) {
  if (t.SoundChannel) e.Player.Sound().Stop(*t.SoundChannel);
  t.SoundChannel.reset();
}

// Plays the task's sound as an effect: silent, but running its length, while the player
// has effects off. False when the sound got no channel.
bool StartSound(Engine& e, Task& t, const std::string& name) {
  e.SoundTask = &t;
  t.SoundChannel = PlaySound(e, name, t.Loops, false, 0, true);
  t.PlayingSoundID = name;
  t.PlayingSound = t.SoundChannel.has_value();
  if (t.SoundChannel) {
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
    if (!other || !other->PlayingSound || !other->SoundChannel || other->PlayingSoundID != name)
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
  if (t.StopAllSounds.value_or(false)) StopAllSounds(e);
  std::string name = SoundNameOf(e, t);
  const std::string& sub = t.SubType;
  if (sub == kw::ASYNC) {
    StartSound(e, t, name);
    t.Finish(e);
  } else if (sub == kw::STOP) {
    StopByName(e, name);
    t.Finish(e);
  } else if (sub == kw::SYNC) {
    t.StalledFrames = 0;
    t.LastSoundPosition = -1;
    if (!StartSound(e, t, name)) t.Finish(e);
  } else {
    Log(e, "WARNING: the sound task " + t.ID + " has the unknown subtype " + sub +
               "; it ends at once");
    t.Finish(e);
  }
}

void OnSoundComplete(Engine& e, Task& t) {
  t.PlayingSound = false;
  t.SoundChannel.reset();
  if (t.SubType == kw::SYNC && t.State != 3) t.Finish(e);
}

void CheckSoundStalled(Engine& e, Task& t) {
  if (t.State != 1) return;
  bool stalled = !t.SoundChannel;
  if (t.SoundChannel) {
    double position = e.Player.Sound().Position(*t.SoundChannel);
    if (t.LastSoundPosition != -1) {
      if (position != t.LastSoundPosition) {
        t.StalledFrames = 0;
      } else if (++t.StalledFrames > kMaxStalledChecks) {
        StopChannel(e, t);
        stalled = true;
      }
    }
    if (t.SoundChannel) t.LastSoundPosition = position;
  }
  if (!stalled) return;
  Log(e, "Terminamos sonido asincrono: " + t.ID + "  a la fuerza");
  t.PlayingSound = false;
  t.Finish(e);
}

void PauseSound(Engine& e, Task& t) {
  if (t.SoundChannel) {
    t.PlayingSoundPosition = e.Player.Sound().Position(*t.SoundChannel);
    e.Player.Sound().Stop(*t.SoundChannel);
  }
  t.SoundChannel.reset();
}

void ResumeSound(Engine& e, Task& t) {
  // A sound played once goes on where it stood; a loop starts its plays again.
  if (t.Loops == 1)
    t.SoundChannel = PlaySound(e, t.PlayingSoundID, 1, false, t.PlayingSoundPosition, true);
  else
    t.SoundChannel = PlaySound(e, t.PlayingSoundID, t.Loops, false, 0, true);
  if (t.SoundChannel) Listen(e, t);
}

void CheckSoundNames(Engine& e, const GameScene& scene) {
  for (int k = 1; k <= scene.nItems; ++k) {
    const SceneItem* item = At(scene.Items, k);
    if (!item) continue;
    for (const Friend* flow : item->Friends)
      for (const Task* t : flow->Tasks) {
        const std::string& name = t->SoundName;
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
