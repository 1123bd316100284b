#include "app/screen_clips.h"

#include <span>
#include <string>

#include "engine/engine.h"
#include "engine/sound.h"
#include "flow/task.h"
#include "flow/text_tasks.h"
#include "runtime/events.h"

namespace app {
namespace {

constexpr const char* kLoseSound = "Pierde";
constexpr const char* kLoseChannel = "LoseSoundChannel";

void StopLoseSound(eng::Engine& e, rt::Node& screen) {
  rt::Value channel = screen.GetProp(kLoseChannel);
  if (channel.IsNumber())
    e.Player.Sound().Stop(static_cast<rt::SoundSystem::ChannelId>(channel.AsNumber()));
  screen.RemoveProp(kLoseChannel);
}

rt::Value Init(eng::Engine& e, rt::Node& screen, std::span<const rt::Value> args) {
  std::string label = args.empty() ? std::string() : args[0].AsText();
  rt::Clip* clip = screen.AsClip();
  if (!clip || !clip->HasLabel(label)) return "the lose screen has no picture labelled " + label;
  clip->GotoAndStop(label);
  // A restored game shows the screen again without its sound.
  if (e.GameState != eng::Engine::GAME_PLAYING) return {};
  eng::StopAllSounds(e);
  StopLoseSound(e, screen);
  if (auto channel = eng::PlaySound(e, kLoseSound, {}, false, 0, true))
    screen.SetProp(kLoseChannel, static_cast<double>(*channel));
  return {};
}

rt::Value Close(eng::Engine& e, rt::Node& screen) {
  if (auto* task = screen.GetProp("Task").As<eng::Task>()) task->Finish(e);
  StopLoseSound(e, screen);
  return {};
}

bool FromReturnButton(const rt::Event& ev) {
  for (const rt::Node* n = ev.Target; n; n = n->Parent())
    if (n->Name == "btnCerrarSpanish") return true;
  return false;
}

}  // namespace

void InstallLoseScreen(eng::Engine& e, rt::Node* screen) {
  if (!screen) return;
  screen->SetOperation("Init", [&e](rt::Node& self, std::span<const rt::Value> args) {
    return Init(e, self, args);
  });
  screen->SetOperation("Close",
                       [&e](rt::Node& self, std::span<const rt::Value>) { return Close(e, self); });
  // The button sits on every picture's frames; its taps reach the screen wherever it is.
  screen->AddEventListener(
      rt::EventType::Click,
      [&e, screen](rt::Event& ev) {
        if (FromReturnButton(ev)) Close(e, *screen);
      },
      screen);
}

void SetUpSkipIntroButton(eng::Engine& e, rt::Node* button) {
  if (!button) return;
  button->ButtonMode = true;
  button->Visible = false;
  button->AddEventListener(
      rt::EventType::Click, [&e](rt::Event&) { eng::OnSkipIntroClick(e); }, button);
}

}  // namespace app
