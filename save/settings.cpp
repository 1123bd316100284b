/*
 * Turns the player's settings into one line of text with semicolons between the values, and back.
 * On load, either the stored line or the first-run defaults leave a wanted language in the root
 * variable `DefaultLanguage`; `LoadSettings` then checks it against the offered ones and publishes
 * the result. The game's version number is kept in a file of its own, read at the start of the
 * load.
 */
#include "save/settings.h"

#include <cmath>
#include <vector>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/utils.h"
#include "save/storage.h"

namespace eng {
namespace {

const char* BoolText(bool b) {
  return b ? "true" : "false";
}

// An empty piece is kept, so a field's place never shifts: "a;;b" gives "a", "" and "b", and an
// empty text gives one empty piece. The pieces are views into `text`, which must outlive them.
std::vector<std::string_view> SplitAt(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  for (size_t start = 0;;) {
    size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool SameName(std::string_view a, std::string_view b, bool exactCase) {
  return exactCase ? a == b : ToUpper(a) == ToUpper(b);
}

// A stored volume outside 0 to 1, or no number at all, gives full volume.
double VolumeFrom(std::string_view field) {
  if (field.find_first_not_of(" \t\r\n") == std::string_view::npos) return 1;
  const double v = rt::TextToNumber(field);
  // NaN fails both comparisons and so ends as 1 too.
  return v >= 0 && v <= 1 ? v : 1;
}

// Reading times know three factors: 0, 1 and 2; anything else is the normal one.
int TextTimeFrom(std::string_view field) {
  if (field.find_first_not_of(" \t\r\n") == std::string_view::npos) return 1;
  // The fraction is cut before the range is checked: 2.9 counts as 2, while 3 falls back to 1.
  const double v = std::trunc(rt::TextToNumber(field));
  return v >= 0 && v <= 2 ? static_cast<int>(v) : 1;
}

void ReadStoredSettings(Engine& e, std::string_view text) {
  Document& main = e.TheMain;
  const std::vector<std::string_view> f = SplitAt(text, ';');
  // A line with fewer fields reads the absent ones as empty, which gives full volume, both sounds
  // on and the normal reading time.
  const auto field = [&f](size_t k) -> std::string_view { return k < f.size() ? f[k] : ""; };
  main.SetRootVar("DefaultLanguage", std::string(field(0)));
  e.SavedVolume = VolumeFrom(field(1));
  // Applied on the mixer itself: through the volume setting it would rewrite the file.
  e.Player.Sound().SetMasterVolume(e.SavedVolume);
  e.AmbientalSoundEnabled = field(2) != "false";
  e.SoundEffectsEnabled = field(3) != "false";
  // `AutoSaveAvailable` must be set before the settings are loaded, as it overrules the stored
  // choice.
  e.AutoSave = field(4) != "false" && e.AutoSaveAvailable;
  Log(e, std::string("AutoSave=") + BoolText(e.AutoSave));
  e.TextTime = TextTimeFrom(field(5));
}

// Leaves the volume alone: the mixer and `SavedVolume` keep what they had.
void FirstRunSettings(Engine& e) {
  Document& main = e.TheMain;
  const rt::Value ambient = main.RootVar("DefaultAmbientalSound");
  Log(e, "Main.Root.DefaultAmbientalSound=" +
             (ambient.IsEmpty() ? std::string("undefined") : ambient.AsText()));
  e.AmbientalSoundEnabled = !ambient.IsEmpty() && ambient.AsBool();
  const std::string device = main.RootVar("DeviceLanguage").AsText();
  if (OfferedLanguage(device, main.RootVar("OtherLanguages").AsText(), true).empty()) {
    Log(e, "El idioma del dispositivo no es soportado por el juego ... se elegirá Inglés");
    main.SetRootVar("DeviceLanguage", "English");
  }
  // Copied only after the check above, so an unsupported device language arrives here as English.
  main.SetRootVar("DefaultLanguage", main.RootVar("DeviceLanguage"));
  e.SoundEffectsEnabled = true;
  e.AutoSave = e.AutoSaveAvailable;
  e.TextTime = 1;
}

}  // namespace

// The order of the fields is the one `ReadStoredSettings` reads by position, for example
// "Spanish;0.5;true;false;true;1"; change both together. `Language` is written first and comes
// back as `DefaultLanguage`.
std::string SettingsText(const Engine& e) {
  const rt::SoundSystem& sound = e.Player.Sound();
  double volume = sound.MasterVolume();
  // A pause mutes the mixer; the setting is the volume from before it.
  if (e.GameState == Engine::GAME_PAUSED && e.PrevVolume) volume = *e.PrevVolume;
  return e.TheMain.RootVar("Language").AsText() + ";" + rt::NumberToText(volume) + ";" +
         BoolText(e.AmbientalSoundEnabled) + ";" + BoolText(e.SoundEffectsEnabled) + ";" +
         BoolText(e.AutoSave) + ";" + std::to_string(e.TextTime);
}

bool SaveSettings(Engine& e) {
  return WriteFile(e, e.GameFolder, kSettingsFile, SettingsText(e));
}

void LoadSettings(Engine& e) {
  ReadGameVersion(e);
  const std::string text = ReadFile(e, e.GameFolder, kSettingsFile);
  if (!text.empty())
    ReadStoredSettings(e, text);
  else
    FirstRunSettings(e);
  Document& main = e.TheMain;
  const std::string language = main.RootVar("DefaultLanguage").AsText();
  // Case is ignored here, and the offered spelling replaces the stored one: "spanish" becomes
  // "Spanish".
  std::string offered = OfferedLanguage(language, main.RootVar("OtherLanguages").AsText(), false);
  if (offered.empty()) {
    Log(e, "Lenguaje : " + language + " no está soportado en el juego ... se eligirá English");
    offered = "English";
  }
  main.SetRootVar("DefaultLanguage", offered);
  main.SetRootVar("RequestedLanguage", offered);
  main.SetRootVar("Language", offered);
  main.SetRootVar("FromPage", false);
}

bool WriteGameVersion(Engine& e) {
  return WriteFile(e, e.GameFolder, kVersionFile,
                   rt::NumberToText(e.TheMain.RootVar("Release").AsNumber()));
}

void ReadGameVersion(Engine& e) {
  const std::string text = ReadFile(e, e.GameFolder, kVersionFile);
  // -1 stands for no stored version, when the file's text comes back empty.
  e.SavedGameVersion = text.empty() ? -1 : rt::TextToNumber(text);
}

// Gives the name as the game spells it, or an empty string when it is not offered. Spanish and
// English are accepted even when `offered` does not list them.
std::string OfferedLanguage(std::string_view name, std::string_view offered, bool exactCase) {
  for (std::string_view always : {"Spanish", "English"})
    if (SameName(name, always, exactCase)) return std::string(always);
  if (offered.empty()) return {};
  for (std::string_view other : SplitAt(offered, ';'))
    if (!other.empty() && SameName(name, other, exactCase)) return std::string(other);
  return {};
}

void ShowSetupButton(Engine& e) {
  SetVisible(e.RootChild("mcFacebookShare"), false);
  SetVisible(e.RootChild("mcSetupGame"), true);
}

}  // namespace eng
