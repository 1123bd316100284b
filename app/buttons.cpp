#include "app/buttons.h"

#include <functional>
#include <span>
#include <string>

#include "app/languages.h"
#include "app/main_doc.h"
#include "app/screen_parts.h"
#include "engine/engine.h"
#include "engine/sound.h"
#include "engine/utils.h"
#include "runtime/clip.h"
#include "runtime/events.h"

namespace app {
namespace {

void CallRoot(Main& main, const char* op) {
  rt::Clip* root = main.Root();
  if (root && root->HasOperation(op)) root->Call(op);
}

// A link button: its face "mcMovie" lights up under the pointer; a tap does `tap`.
void LinkButton(rt::Clip& b, std::function<void()> tap) {
  b.Stop();
  rt::Node* face = b.ChildByName("mcMovie");
  Deafen(face);
  GotoFrame(face, 1);
  b.AddEventListener(
      rt::EventType::RollOver,
      [&b, face](rt::Event&) {
        b.ButtonMode = b.UseHandCursor = true;
        GotoFrame(face, 2);
      },
      &b);
  b.AddEventListener(
      rt::EventType::RollOut,
      [&b, face](rt::Event&) {
        b.UseHandCursor = false;
        GotoFrame(face, 1);
      },
      &b);
  OnTap(&b, std::move(tap), &b);
  b.ButtonMode = b.UseHandCursor = false;  // until the pointer is over it
}

// The button's own callback `OnRelease`, which nothing in the game supplies: unset, a tap
// does nothing.
void OwnRelease(rt::Clip& b) {
  if (b.HasOperation("OnRelease")) b.Call("OnRelease");
}

void HandOnHitArea(rt::Clip& b) {
  b.Stop();
  b.ButtonMode = b.UseHandCursor = true;
  if (rt::Node* hit = b.ChildByName("mcFondo")) hit->ButtonMode = hit->UseHandCursor = true;
}

void AudioButton(eng::Engine& e, rt::Clip& b) {
  b.StopOn(e.Player.Sound().MasterVolume() == 1 ? 1 : 2);
  OnTap(
      &b,
      [&e, &b] {
        const bool on = e.Player.Sound().MasterVolume() == 1;
        eng::SetVolume(e, on ? 0 : 1);
        b.GotoAndStop(on ? 2 : 1);
      },
      &b);
}

// Spanish and English options fit the first frame; the other languages take the second.
void OptionRow(Main& main, rt::Clip& row) {
  const std::string language = CurrentLanguage(main);
  row.StopOn(language == "Spanish" || language == "English" ? 1 : 2);
}

// Touch areas never show; with touch mode they still take the taps, transparent.
void TouchArea(eng::Engine& e, rt::Clip& area) {
  area.Stop();
  if (e.TouchMode)
    area.Alpha = 0;
  else
    area.Visible = false;
}

}  // namespace

void InstallButtons(Main& main, eng::Engine& e) {
  rt::Player& p = main.Player;
  p.Behaviour("mcBotonMoreGames2_1452").FrameScripts[1] = [&main](rt::Clip& b) {
    LinkButton(b, [&main] { CallRoot(main, "OpenStoreAndExit"); });
  };
  for (const char* cls : {"mcBotonMoreGames_1480", "mcBotonRanking_1448"})
    p.Behaviour(cls).FrameScripts[1] = [](rt::Clip& b) { LinkButton(b, [&b] { OwnRelease(b); }); };
  p.Behaviour("mcGooglePlayButton_1477").FrameScripts[1] = [&main](rt::Clip& b) {
    HandOnHitArea(b);
    OnTap(
        &b, [&main] { CallRoot(main, "OpenStoreAndExit"); }, &b);
  };
  p.Behaviour("mcSuscribeVarnelButton_36").FrameScripts[1] = [&main, &e](rt::Clip& b) {
    HandOnHitArea(b);
    OnTap(
        &b, [&main, &e] { eng::getURL(e, main.Config.VideoChannel.value_or(""), "_blank"); }, &b);
  };
  p.Behaviour("movBotonAudio_1483").FrameScripts[1] = [&e](rt::Clip& b) { AudioButton(e, b); };
  // Whoever shows the start caption handles taps on it as a whole.
  p.Behaviour("mcKanolets_ComenzarOrvina_1427").FrameScripts[1] = [&main](rt::Clip& c) {
    GotoLanguageFrame(main, c, "mcKanolets_ComenzarOrvina_1427");
  };
  for (const char* cls : {"mcMenuItem_1402", "mcKanolets_symbOption_1396"})
    p.Behaviour(cls).FrameScripts[1] = [&main](rt::Clip& row) { OptionRow(main, row); };
  for (const char* cls : {"mcGraphTouch_263", "mcGraphTouchRectangle_256"})
    p.Behaviour(cls).FrameScripts[1] = [&e](rt::Clip& area) { TouchArea(e, area); };
  // A restored game's display state decides whether a guide shows.
  p.Behaviour("mcGuia_203").FrameScripts[1] = [&e](rt::Clip& guide) {
    guide.Stop();
    if (!e.LoadingGame) guide.Visible = false;
  };
  p.Behaviour("mcTarget_606").FrameScripts[1] = [](rt::Clip& target) {
    target.Stop();
    target.Visible = false;
  };
}

}  // namespace app
