// The words rule of the art check: test and design-time tooling, not part of the game. Art
// carries no words that stay the same whatever language the player reads: a picture tells
// what a thing is, and a text with letters is language-bound, that is
//   - it stands in a caption, a clip with a frame labelled with each language's name, on
//     exactly one frame that bears such a label;
//   - or its clip is named after its language (a language's own name on the language page,
//     the dialogue window's quit button of each language);
//   - or it is one of kNames.
// Digits and signs ("0 %", "♪", "?") may stand anywhere; development labels are never drawn
// and are no texts.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "runtime/symbol.h"

namespace check {

// Names that read the same in every language: the game's and the maker's.
inline constexpr std::string_view kNames[] = {"ZANDRO VEXA", "Tolmec Games"};

struct WordInArt {
  std::string File;     // the art file the symbol comes from
  std::string Class;    // the symbol's class
  std::string Words;    // the text as written
  std::string Problem;  // why it may not stand there
  // "FILE: CLASS: "WORDS": PROBLEM".
  std::string Text() const;
};

// A text the symbol writes (a text shape or a text field with words), on its frames.
struct Written {
  std::string Words;
  rt::FrameRange Frames;
};

// Every text the symbol writes, its shapes' first, then its text fields'.
std::vector<Written> TextsOf(const rt::Symbol& s);

// Whether the UTF-8 text holds a letter of any script (digits, signs and spaces do not count).
bool HasLetters(std::string_view utf8);

// Every text of the symbols that breaks the rule, in the symbols' order.
std::vector<WordInArt> CheckArtWords(const std::vector<rt::Symbol>& symbols);

}  // namespace check
