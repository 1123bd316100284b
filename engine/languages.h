// Languages: the table of language records and the current language number that picks
// the translation of every caption.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/value.h"

namespace eng {

struct Engine;

struct LanguageInfo : rt::Object {
  LanguageInfo(std::string name, std::string letter, int number, std::string code)
      : Name(std::move(name)), Letter(std::move(letter)), Number(number), Code(std::move(code)) {}
  std::string Name;    // as the root's `Language` holds it
  std::string Letter;  // short form
  int Number = 0;      // position of the language's text in every caption, 1 .. 9
  std::string Code;    // ISO 639-1
};

LanguageInfo* AddLanguage(Engine& e, std::string name, std::string letter, int number,
                          std::string code);
// Registers the nine records, Spanish first.
void InitLanguages(Engine& e);
LanguageInfo* FindLanguage(const Engine& e, std::string_view name);
// The current language from the root's `Language`; a name that is not registered falls
// back to English.
void SetCurrentLanguage(Engine& e);

// The text of a record that keeps every text (1-based by language number, `count` of them):
// the current language's, or the Spanish one when it has no translation.
std::string_view PickText(const Engine& e, const std::vector<std::string>& texts, int count);
// For a record that keeps one shown text: a translation at `position` replaces the shown
// text only when it is the current language's.
void OfferTranslation(const Engine& e, std::string& shown, int position, std::string text);

}  // namespace eng
