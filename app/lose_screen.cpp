/*
 * Shows the picture for a death, plays one sound with it and closes again on a tap. Init picks the
 * picture and starts the sound, keeping its channel in a property of the screen; Close uses that
 * property to stop it. The return button finds its screen through its parents at the moment of the
 * tap and calls Close by name.
 */
#include "app/lose_screen.h"

#include <span>
#include <string>

#include "app/main_doc.h"
#include "app/screen_clips.h"
#include "app/screen_parts.h"
#include "engine/engine.h"
#include "engine/sound.h"
#include "runtime/clip.h"
#include "runtime/events.h"

namespace app {
namespace {

constexpr const char* kLoseSound = "Pierde";
constexpr const char* kLoseChannel = "LoseSoundChannel";

void StopLoseSound(eng::Engine& e, rt::Node& screen) {
  rt::Value channel = screen.GetProp(kLoseChannel);
  if (channel.IsNumber())
    e.Player.Sound().Stop(static_cast<rt::SoundSystem::ChannelId>(channel.AsNumber()));
  // Removed after use, so that a second stop does not act on an old channel.
  screen.RemoveProp(kLoseChannel);
}

rt::Value Init(eng::Engine& e, rt::Node& screen, std::span<const rt::Value> args) {
  std::string label = args.empty() ? std::string() : args[0].AsText();
  rt::Clip* clip = screen.AsClip();
  // Checked before anything changes: an unknown label leaves the picture and the sounds as they
  // are, and the reason is returned as text.
  if (!clip || !clip->HasLabel(label)) return "the lose screen has no picture labelled " + label;
  clip->GotoAndStop(label);
  // Paused, or shown again by a restored game: no sound.
  if (e.GameState != eng::Engine::GAME_PLAYING) return {};
  eng::StopAllSounds(e);
  StopLoseSound(e, screen);
  if (auto channel = eng::PlaySound(e, kLoseSound, {}, false, 0, true))
    screen.SetProp(kLoseChannel, static_cast<double>(*channel));
  return {};
}

rt::Value Close(eng::Engine& e, rt::Node& screen) {
  // The sound is stopped only when FinishScreenTask returns true.
  if (FinishScreenTask(e, screen)) StopLoseSound(e, screen);
  return {};
}

// The button sits on every picture's frames and keeps one handler whichever frame shows it.
void ReturnButtonFirstFrame(rt::Clip& holder) {
  rt::Node* button = holder.ChildByName("btnCerrarSpanish");
  // The script can meet the same button again; without this test each run would add a handler, and
  // one tap would call Close several times.
  if (!button || button->HasEventListener(rt::EventType::Click)) return;
  OnTap(
      button,
      [button] {
        rt::Node* holderNode = button->Parent();
        rt::Node* screen = holderNode ? holderNode->Parent() : nullptr;
        if (screen && screen->HasOperation("Close")) screen->Call("Close");
      },
      &holder);
}

}  // namespace

void InstallLoseScreen(Main& main, eng::Engine& e) {
  rt::ClassBehaviour& b = main.Player.Behaviour(kLoseScreenClass);
  b.FrameScripts[1] = [](rt::Clip& screen) { screen.Stop(); };
  b.Operations["Init"] = [&e](rt::Node& self, std::span<const rt::Value> args) {
    return Init(e, self, args);
  };
  b.Operations["Close"] = [&e](rt::Node& self, std::span<const rt::Value>) {
    return Close(e, self);
  };
  main.Player.Behaviour(kLoseReturnClass).FrameScripts[1] = ReturnButtonFirstFrame;
}

}  // namespace app
