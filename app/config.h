// The app shell's configuration file: the settings that the game leaves to whoever ships
// it (the advertising extension's selector word and identifiers, the maker's site and its
// two games folders, and the host fragments by which the web-page mode tells a Spanish
// portal). Frame 1 puts them on the root beside the options the game fixes in code.
//
// The file is the art's JSON dialect (comments allowed): one object of text keys and the
// one list of texts. A missing or malformed file or key is a WARNING naming it, and leaves
// the option unset: without the advert settings there are no adverts, without the site
// every link to it is refused. Start-up goes on either way.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace app {

struct AppConfig {
  std::optional<std::string> AdsLibrary;
  std::optional<std::string> AdsApplicationId;
  std::optional<std::string> AdsInterstitialUnitId;
  std::optional<std::string> MakerSite;           // a host name, without a scheme
  std::optional<std::string> SpanishGamesFolder;  // a path from the site's root, "/.../"
  std::optional<std::string> EnglishGamesFolder;
  std::optional<std::vector<std::string>> SpanishSiteFragments;
  // What was wrong with the file, one WARNING line each, for the log.
  std::vector<std::string> Warnings;
};

// The configuration in the text; `fileName` names the file in the warnings.
AppConfig ParseAppConfig(std::string_view text, std::string_view fileName);
// The configuration file, or an empty configuration with its warning when it cannot be
// read.
AppConfig ReadAppConfig(const std::string& path);

}  // namespace app
