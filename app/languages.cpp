/*
 * Settles which language the game plays in and shows localized clips in it. SettleLaunchLanguage
 * weighs the sources and writes the root's Language; CurrentLanguage reads it back, and
 * GotoLanguageFrame uses that name as a frame label. One table links names and codes, so a clip's
 * labels must be spelled like its names.
 */
#include "app/languages.h"

#include <array>
#include <utility>

#include "app/main_doc.h"
#include "engine/engine.h"
#include "engine/sound.h"
#include "runtime/clip.h"

namespace app {
namespace {

// Name and ISO code of the nine language records, in their order.
constexpr std::array<std::pair<std::string_view, std::string_view>, 9> kCodes = {{
    {"Spanish", "es"},
    {"English", "en"},
    {"Portugues", "pt"},
    {"Frances", "fr"},
    {"Aleman", "de"},
    {"Italiano", "it"},
    {"Ruso", "ru"},
    {"Chino", "zh"},
    {"Japones", "ja"},
}};

// Chinese and Japanese have records but no texts: a device set to them plays in English.
constexpr size_t kDeviceLanguages = 7;

}  // namespace

std::string DeviceLanguageName(std::string_view code) {
  // Only the first seven rows are searched and the match is exact: "fr" gives "Frances", while
  // "zh" or "fr-CA" falls through to English.
  for (size_t k = 0; k < kDeviceLanguages; ++k)
    if (kCodes[k].second == code) return std::string(kCodes[k].first);
  return "English";
}

std::string LanguageCode(std::string_view name) {
  for (const auto& [language, code] : kCodes)
    if (language == name) return std::string(code);
  return "en";
}

std::string CurrentLanguage(const Main& main) {
  const rt::Value language = main.RootVar("Language");
  return language.IsText() && !language.AsText().empty() ? language.AsText() : "Spanish";
}

void SettleLaunchLanguage(Main& main) {
  std::optional<std::string> requested;
  if (main.PageLanguageQuery) requested = main.PageLanguageQuery();
  if (requested && !requested->empty()) {
    main.SetRootVar("PageScriptsAvailable", true);
  } else {
    // Drops an empty answer from the page, so that it is not taken for a request when the loader
    // has no Language parameter either.
    requested.reset();
    auto parameter = main.LoaderParameters.find("Language");
    if (parameter != main.LoaderParameters.end() && !parameter->second.empty())
      requested = parameter->second;
  }
  if (requested)
    main.SetRootVar("RequestedLanguage", *requested);
  else
    main.SetRootVar("RequestedLanguage", rt::Value());
  if (main.TheEngine) eng::StopAllSounds(*main.TheEngine);
  main.SetRootVar("FromPage", true);
  const rt::Value defaultLanguage = main.RootVar("DefaultLanguage");
  // App mode comes first and ignores the request, though RequestedLanguage still records it. In
  // web-page mode FromPage stays true only when the request itself decides: "Ruso" asked for in a
  // run that is not local gives Language "Ruso".
  if (main.IsMobileApp) {
    main.SetRootVar("Language", defaultLanguage);
  } else if (main.isLocal && main.isLocal()) {
    main.SetRootVar("Language", defaultLanguage);
    main.SetRootVar("FromPage", false);
  } else if (!requested) {
    main.SetRootVar("Language", main.LanguageFromReferrer(main.OwnAddress));
    main.SetRootVar("FromPage", false);
  } else {
    main.SetRootVar("Language", *requested);
  }
}

void GotoLanguageFrame(Main& main, rt::Clip& clip, std::string_view source) {
  const std::string language = CurrentLanguage(main);
  int frame = clip.FrameOfLabel(language);
  // Frame 0 means that the label was not found. With Language "Chino" and a clip without that
  // label, the lines are logged and "English" is tried next.
  if (frame == 0) {
    main.Log("FATAL ERROR: No se pudo encontrar la etiqueta: " + language + " en el movie: " +
             clip.Name + " SOURCE: " + std::string(source) + " !!!!!!!!!!!!!!!!!!!!");
    if (const rt::Node* parent = clip.Parent()) {
      main.Log("Mov.parent.name=" + parent->Name);
      if (const rt::Node* grandparent = parent->Parent())
        main.Log("Mov.parent.parent.name=" + grandparent->Name);
    }
    frame = clip.FrameOfLabel("English");
  }
  clip.StopOn(frame == 0 ? clip.CurrentFrame() : frame);
}

}  // namespace app
