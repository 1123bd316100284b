/*
 * Drives the loading indicator, its caption and the maker link through frame scripts. On the
 * indicator, frame 1 updates a percentage kept in the clip's properties and frame 2 checks it, so
 * the clip has to keep passing both frames until 100 is seen. Then GameLoaded is set and, if
 * WaitingForLoader is set, the root plays on from frame 2. WatchLoadingWithoutPreloader does the
 * same from the loading service alone.
 */
#include "app/launch_clips.h"

#include <cmath>
#include <memory>

#include "app/languages.h"
#include "app/main_doc.h"
#include "runtime/clip.h"
#include "runtime/player.h"
#include "runtime/text.h"

namespace app {
namespace {

// The indicator's progress, kept on the clip as the class keeps its fields.
constexpr const char* kPercent = "GameLoadedPercent";
constexpr const char* kTicks = "LoaderTicks";
constexpr const char* kListening = "CompleteListener";
// Without a reported total the percentage creeps up by one every this many first-frame
// visits, to 99 at most; only the completion report gives 100.
constexpr int kTicksPerPercent = 50;

int Percent(const rt::Node& clip) {
  return static_cast<int>(clip.GetProp(kPercent).AsNumber());
}

void ShowPercent(rt::Clip& clip, int percent) {
  rt::Node* loader = clip.ChildByName("mcLoader");
  rt::Node* field = loader ? loader->ChildByName("txtPorcentaje") : nullptr;
  if (!field) return;
  // At 100 the field is hidden and keeps its last text.
  field->Visible = percent < 100;
  if (rt::TextField* text = field->AsText(); text && percent < 100)
    text->SetText(std::to_string(percent) + " %");
}

void PreloaderProgress(Main& main, rt::Clip& clip) {
  if (main.GameLoaded) return;
  rt::LoadingInfo& info = main.Player.Loading();
  if (!clip.HasProp(kPercent)) {
    clip.SetProp(kTicks, 0);
    clip.SetProp(kPercent, 0);
  }
  // Zero stands for a total that is not known, and the division below could not give a percentage
  // from it.
  if (info.BytesTotal() == 0) {
    if (!clip.GetProp(kListening).AsBool()) {
      clip.SetProp(kListening, true);
      // The listener may outlive the clip, so it holds a weak pointer and does nothing once the
      // clip is gone.
      std::weak_ptr<rt::Node> weak = clip.weak_from_this();
      info.AddCompleteListener([&main, weak] {
        if (auto alive = weak.lock()) {
          alive->SetProp(kPercent, 100);
          main.Log("Se completó la carga del juego: 100 %");
        }
      });
    }
    int ticks = static_cast<int>(clip.GetProp(kTicks).AsNumber()) + 1;
    if (ticks >= kTicksPerPercent) {
      main.Log("Bytes cargados: " + rt::NumberToText(info.BytesLoaded()));
      // Fifty visits add one point, so reaching 99 takes 4950 visits. The test also leaves a 100
      // set by the listener untouched.
      if (Percent(clip) < 99) clip.SetProp(kPercent, Percent(clip) + 1);
      ticks = 0;
    }
    clip.SetProp(kTicks, ticks);
  } else {
    // Rounds up: 251 of 1000 bytes give 25.1 and so 26.
    clip.SetProp(kPercent, std::ceil(info.BytesLoaded() / info.BytesTotal() * 100));
  }
  ShowPercent(clip, Percent(clip));
}

void PreloaderCompletion(Main& main, rt::Clip& clip) {
  // Once GameLoaded is set, later visits to this frame must not send the root back to frame 2.
  if (main.GameLoaded || Percent(clip) != 100) return;
  main.GameLoaded = true;
  if (main.WaitingForLoader)
    if (rt::Clip* root = main.Root()) root->GotoAndPlay(2);
}

void WireMakerLink(Main& main, rt::Clip& clip) {
  rt::Node* link = clip.ChildByName("mcTolmecLink");
  if (!link) return;
  link->ButtonMode = true;
  link->UseHandCursor = true;
  link->AddEventListener(
      rt::EventType::Click, [&main](rt::Event&) { OpenMakerLink(main); }, &main);
}

}  // namespace

void InstallLaunchClips(Main& main) {
  rt::Player& player = main.Player;
  rt::ClassBehaviour& preloader = player.Behaviour(kPreloaderClass);
  preloader.FrameScripts[1] = [&main](rt::Clip& clip) { PreloaderProgress(main, clip); };
  preloader.FrameScripts[2] = [&main](rt::Clip& clip) { PreloaderCompletion(main, clip); };
  player.Behaviour(kLoaderTextClass).FrameScripts[1] = [&main](rt::Clip& clip) {
    GotoLanguageFrame(main, clip, kLoaderTextClass);
  };
  player.Behaviour(kMakerLinkClass).FrameScripts[1] = [&main](rt::Clip& clip) {
    WireMakerLink(main, clip);
  };
}

std::string MakerLinkUrl(const Main& main) {
  if (!main.Config.MakerSite) return {};
  const std::string home = "https://" + *main.Config.MakerSite + "/";
  // A root with no Language yet counts as Spanish here and gets the home page.
  return CurrentLanguage(main) == "Spanish" ? home : home + "idioma.php?lang=en";
}

void OpenMakerLink(Main& main) {
  const std::string url = MakerLinkUrl(main);
  if (url.empty()) {
    main.Log("WARNING: the maker's site is not configured; its link is refused");
    return;
  }
  if (!main.Player.GetSystem().OpenUrl(url)) main.Log("WARNING: the address was refused: " + url);
}

void WatchLoadingWithoutPreloader(Main& main) {
  rt::LoadingInfo& info = main.Player.Loading();
  if (info.Complete()) {
    main.GameLoaded = true;
    return;
  }
  // Runs when loading ends, perhaps long after this call, so the root is looked up only then and
  // main must still exist.
  info.AddCompleteListener([&main] {
    main.GameLoaded = true;
    if (main.WaitingForLoader)
      if (rt::Clip* root = main.Root()) root->GotoAndPlay(2);
  });
}

}  // namespace app
