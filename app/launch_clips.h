// The three clips of the launch frame, as the class behaviour of their symbols: the loading
// indicator `mcPreloader_1`, which counts the loading up to 100 % and then lets the main
// timeline go on; its localized caption `mcLoaderTextOrvina_3`; and the maker link
// `mcTolmecGamesLink_5`.
#pragma once

#include <string>

namespace app {

struct Main;

inline constexpr const char* kPreloaderClass = "mcPreloader_1";
inline constexpr const char* kLoaderTextClass = "mcLoaderTextOrvina_3";
inline constexpr const char* kMakerLinkClass = "mcTolmecGamesLink_5";

// Gives the three symbols their frame scripts on the document's player.
void InstallLaunchClips(Main& main);

// The maker's page for the current language: the home page in Spanish, the language page
// "idioma.php?lang=en" otherwise; "" when the site is not configured.
std::string MakerLinkUrl(const Main& main);
// Opens it in the browser; a missing site or a refused address is logged.
void OpenMakerLink(Main& main);

// Without a loading indicator nothing would ever set `GameLoaded`: the shell sets it
// itself once the content has arrived, and then moves a waiting timeline on.
void WatchLoadingWithoutPreloader(Main& main);

}  // namespace app
