/*
 * Reads the shell's options out of a JSON file and turns problems with it into warning lines.
 * ReadAppConfig loads the bytes under a size limit and hands them to ParseAppConfig, which checks
 * each known key through a Reader and then looks for keys it does not know. The validators decide
 * what a value may hold, and a value that fails leaves its option unset. The options are judged
 * separately, so one bad key does not cost the others.
 */
#include "app/config.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "runtime/services.h"

namespace app {
namespace {

using Json = nlohmann::json;

// A configuration file is a few hundred bytes; anything much larger is not one.
constexpr size_t kMaxConfigBytes = 256 * 1024;

bool IsHostChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
         c == '-';
}

bool IsPathChar(char c) {
  return IsHostChar(c) || c == '/' || c == '_' || c == '~';
}

// A host name only: the code puts the scheme and the paths around it.
bool ValidHost(const std::string& s) {
  if (s.empty() || s.size() > 253 || s.front() == '.' || s.front() == '-') return false;
  for (char c : s)
    if (!IsHostChar(c)) return false;
  return true;
}

// A folder below the site's root, written "/games/".
bool ValidFolder(const std::string& s) {
  // The shortest text that passes is like "/a/": "/" is too short and "//" is a double slash. Any
  // ".." is refused, even inside a name as in "/a..b/".
  if (s.size() < 2 || s.front() != '/' || s.back() != '/' || s.find("//") != std::string::npos ||
      s.find("..") != std::string::npos)
    return false;
  for (char c : s)
    if (!IsPathChar(c)) return false;
  return true;
}

bool ValidText(const std::string& s) {
  if (s.empty() || s.size() > 200) return false;
  // Without the cast, a signed char would make the bytes of accented UTF-8 letters negative, and
  // they would be refused as control characters.
  for (char c : s)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
  return true;
}

struct Reader {
  const Json& root;
  std::string file;
  std::vector<std::string>& warnings;

  void Warn(std::string_view key, std::string_view why) {
    warnings.push_back("WARNING: " + file + ": " + std::string(key) + " " + std::string(why) +
                       "; the option is left unset");
  }

  std::optional<std::string> Text(const char* key, bool (*valid)(const std::string&),
                                  const char* what) {
    auto it = root.find(key);
    if (it == root.end()) {
      Warn(key, "is missing");
      return std::nullopt;
    }
    // The type test comes first because get<std::string>() throws on a value that is not a string.
    if (!it->is_string() || !valid(it->get<std::string>())) {
      Warn(key, std::string("must be ") + what + ", not " + rt::PrintableText(it->dump(), 80));
      return std::nullopt;
    }
    return it->get<std::string>();
  }

  std::optional<std::vector<std::string>> Texts(const char* key) {
    auto it = root.find(key);
    if (it == root.end()) {
      Warn(key, "is missing");
      return std::nullopt;
    }
    std::vector<std::string> out;
    bool ok = it->is_array();
    // The first bad item ends the loop and drops the whole list, items already copied included. An
    // empty array passes and gives a set option with no texts.
    for (size_t k = 0; ok && k < it->size(); ++k) {
      const Json& item = (*it)[k];
      ok = item.is_string() && ValidText(item.get<std::string>());
      if (ok) out.push_back(item.get<std::string>());
    }
    if (!ok) {
      Warn(key, "must be a list of texts");
      return std::nullopt;
    }
    return out;
  }
};

// Must name each key that ParseAppConfig reads; one left out would be read and still reported as
// unknown.
constexpr const char* kKeys[] = {
    "AdsLibrary",         "AdsApplicationId",   "AdsInterstitialUnitId", "MakerSite",
    "SpanishGamesFolder", "EnglishGamesFolder", "SpanishSiteFragments"};

}  // namespace

AppConfig ParseAppConfig(std::string_view text, std::string_view fileName) {
  AppConfig config;
  const std::string file(fileName);
  // The last two arguments make the parser return a discarded value on bad syntax instead of
  // throwing, and skip comments.
  Json root = Json::parse(text, nullptr, false, true);
  if (root.is_discarded() || !root.is_object()) {
    config.Warnings.push_back("WARNING: " + file +
                              " is not a configuration object; every option is left unset");
    return config;
  }
  Reader r{root, file, config.Warnings};
  config.AdsLibrary = r.Text("AdsLibrary", ValidText, "a text");
  config.AdsApplicationId = r.Text("AdsApplicationId", ValidText, "a text");
  config.AdsInterstitialUnitId = r.Text("AdsInterstitialUnitId", ValidText, "a text");
  config.MakerSite = r.Text("MakerSite", ValidHost, "a host name such as \"www.site.example\"");
  config.SpanishGamesFolder = r.Text("SpanishGamesFolder", ValidFolder, "a folder such as \"/a/\"");
  config.EnglishGamesFolder = r.Text("EnglishGamesFolder", ValidFolder, "a folder such as \"/a/\"");
  config.SpanishSiteFragments = r.Texts("SpanishSiteFragments");
  for (auto it = root.begin(); it != root.end(); ++it)
    if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) == std::end(kKeys))
      config.Warnings.push_back("WARNING: " + file + ": unknown key " +
                                rt::PrintableText(it.key(), 80) + " is ignored");
  return config;
}

AppConfig ReadAppConfig(const std::string& path) {
  const std::string name = std::filesystem::path(path).filename().string();
  std::error_code ec;
  std::ifstream in(path, std::ios::binary);
  if (!in || std::filesystem::is_directory(path, ec)) {
    AppConfig config;
    config.Warnings.push_back("WARNING: the configuration file " + rt::PrintableText(path, 200) +
                              " cannot be read; every option is left unset");
    return config;
  }
  // Asks for one byte over the limit, so a file of 262145 bytes or more is told apart from one of
  // exactly 262144 without reading the rest.
  std::string text(kMaxConfigBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<size_t>(in.gcount()));
  if (text.size() > kMaxConfigBytes) {
    AppConfig config;
    config.Warnings.push_back("WARNING: the configuration file " + rt::PrintableText(path, 200) +
                              " is larger than " + std::to_string(kMaxConfigBytes) +
                              " bytes; every option is left unset");
    return config;
  }
  return ParseAppConfig(text, name);
}

}  // namespace app
