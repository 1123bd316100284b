// The app shell's language operations: the device's language code mapped to a language
// name, a name's ISO code, the language step of frame 1 (app mode and the web-page mode
// an app never enters), and the language frame of a localized clip.
#pragma once

#include <string>
#include <string_view>

namespace rt {
class Clip;
}

namespace app {

struct Main;

// "es" "Spanish", "en" "English", "pt" "Portugues", "de" "Aleman", "fr" "Frances",
// "it" "Italiano", "ru" "Ruso"; any other code (zh and ja too) "English".
std::string DeviceLanguageName(std::string_view code);
// The ISO code of a language name; "en" for a name outside the nine.
std::string LanguageCode(std::string_view name);
// The root's `Language`; a root that has none yet reads as "Spanish", as the clips do.
std::string CurrentLanguage(const Main& main);

// Frame 1's language step: the page's answer, else the loader's "Language" parameter,
// becomes `RequestedLanguage`; every sound stops; in app mode `Language` :=
// `DefaultLanguage`, in web-page mode the local run, the referrer or the request decide.
void SettleLaunchLanguage(Main& main);

// Sends a localized clip to the frame labelled with the current language and stops it
// there. Without that label it logs the missing label with the clip, its parent and its
// grandparent (each only when there is one) and shows the "English" frame instead; a clip
// without that either stays where it stands.
void GotoLanguageFrame(Main& main, rt::Clip& clip, std::string_view source = {});

}  // namespace app
