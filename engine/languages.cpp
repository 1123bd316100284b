/*
 * Language records go into a table on the engine, and the root's `Language` name is resolved
 * against it to a number and a letter. That number then selects caption texts, so the table must
 * be filled before the language is set, and the language set before captions are read.
 */
#include "engine/languages.h"

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/logger.h"

namespace eng {

LanguageInfo* AddLanguage(Engine& e, std::string name, std::string letter, int number,
                          std::string code) {
  auto* rec = e.Make<LanguageInfo>(std::move(name), std::move(letter), number, std::move(code));
  return Register(e.Languages, e.nLanguages, rec);
}

void InitLanguages(Engine& e) {
  AddLanguage(e, "Spanish", "S", 1, "es");
  AddLanguage(e, "English", "E", 2, "en");
  AddLanguage(e, "Portugues", "P", 3, "pt");
  AddLanguage(e, "Frances", "F", 4, "fr");
  AddLanguage(e, "Aleman", "A", 5, "de");
  AddLanguage(e, "Italiano", "I", 6, "it");
  AddLanguage(e, "Ruso", "R", 7, "ru");
  AddLanguage(e, "Chino", "C", 8, "zh");
  AddLanguage(e, "Japones", "J", 9, "ja");
}

LanguageInfo* FindLanguage(const Engine& e, std::string_view name) {
  // Slots count from 1; the match is exact, including case.
  for (int k = 1; k <= e.nLanguages; ++k)
    if (e.Languages[k]->Name == name) return e.Languages[k];
  return nullptr;
}

void SetCurrentLanguage(Engine& e) {
  rt::Value root = e.TheMain.RootVar("Language");
  std::string name = root.IsText() ? root.AsText() : std::string();
  LanguageInfo* rec = FindLanguage(e, name);
  if (!rec) {
    rec = FindLanguage(e, "English");
    Log(e, "WARNING: the language \"" + name + "\" is not known; English is used");
  }
  // Reached when English is missing too, as with an empty table; the current index and letter keep
  // their values.
  if (!rec) {
    Log(e, "WARNING: no language is registered; captions show their Spanish text");
    return;
  }
  e.CurLanguageIndex = rec->Number;
  e.CurLanguageLetter = rec->Letter;
}

std::string_view PickText(const Engine& e, const std::vector<std::string>& texts, int count) {
  int i = e.CurLanguageIndex;
  // With `count` 2 and three slots, language 2 gets `texts[2]`, while language 4 falls back to
  // `texts[1]`.
  if (i >= 1 && count >= i && i < static_cast<int>(texts.size())) return texts[i];
  return texts.size() > 1 ? std::string_view(texts[1]) : std::string_view();
}

void OfferTranslation(const Engine& e, std::string& shown, int position, std::string text) {
  // The choice is final here: a later language change does not restore a dropped translation.
  if (position == e.CurLanguageIndex) shown = std::move(text);
}

}  // namespace eng
