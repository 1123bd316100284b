#include "tools/check/art_words.h"

#include <set>

namespace check {

std::string WordInArt::Text() const {
  return File + ": " + Class + ": \"" + Words + "\": " + Problem;
}

namespace {

// The seven languages the game is played in; their names label a caption's frames.
constexpr std::string_view kPlayed[] = {"Spanish", "English",  "Portugues", "Frances",
                                        "Aleman",  "Italiano", "Ruso"};
// Every language record's name, the two without texts too: a clip may be named after any.
constexpr std::string_view kRecords[] = {"Spanish",  "English", "Portugues", "Frances", "Aleman",
                                         "Italiano", "Ruso",    "Chino",     "Japones"};

// The code point at `i`, which moves past it; a broken sequence reads as one sign.
char32_t Next(std::string_view s, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  const unsigned char b = byte(i);
  const int more = b < 0x80 ? 0 : b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (more < 0 || i + more >= s.size()) {
    ++i;
    return U'?';
  }
  char32_t c = more == 0 ? b : b & (0x3F >> more);
  for (int k = 1; k <= more; ++k) c = (c << 6) | (byte(i + k) & 0x3F);
  i += more + 1;
  return c;
}

bool IsLetter(char32_t c) {
  return (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') ||
         (c >= 0xC0 && c <= 0x24F && c != 0xD7 && c != 0xF7) ||  // Latin with accents
         (c >= 0x370 && c <= 0x3FF) ||                           // Greek
         (c >= 0x400 && c <= 0x52F) ||                           // Cyrillic
         (c >= 0x3040 && c <= 0x30FF) ||                         // kana
         (c >= 0x4E00 && c <= 0x9FFF);                           // CJK ideographs
}

// A class such as "btnQuitDialogEnglish_1421" or "mcLangTextRuso_49" holds its language's text.
bool NamedAfterALanguage(std::string_view cls) {
  for (std::string_view name : kRecords)
    for (size_t at = cls.find(name); at != std::string_view::npos; at = cls.find(name, at + 1)) {
      const size_t end = at + name.size();
      if (end == cls.size() || cls[end] == '_') return true;
    }
  return false;
}

}  // namespace

std::vector<Written> TextsOf(const rt::Symbol& s) {
  std::vector<Written> out;
  for (const rt::Shape& shape : s.Shapes)
    if (shape.Kind == rt::ShapeKind::Text && !shape.Text.empty())
      out.push_back({shape.Text, shape.Frames});
  for (const rt::Placement& p : s.Children)
    if (p.TextField && !p.TextField->Text.empty()) out.push_back({p.TextField->Text, p.Frames});
  return out;
}

bool HasLetters(std::string_view utf8) {
  for (size_t i = 0; i < utf8.size();)
    if (IsLetter(Next(utf8, i))) return true;
  return false;
}

std::vector<WordInArt> CheckArtWords(const std::vector<rt::Symbol>& symbols) {
  std::vector<WordInArt> out;
  for (const rt::Symbol& s : symbols) {
    const std::vector<Written> texts = TextsOf(s);
    if (texts.empty() || NamedAfterALanguage(s.ClassName)) continue;
    std::set<int> languageFrames;
    for (std::string_view language : kPlayed)
      if (const int frame = s.FrameOfLabel(language); frame > 0) languageFrames.insert(frame);
    for (const Written& t : texts) {
      if (!HasLetters(t.Words)) continue;
      bool name = false;
      for (std::string_view n : kNames) name = name || t.Words == n;
      if (name) continue;
      std::string problem;
      if (languageFrames.empty())
        problem = "words that stay the same in every language: the art shows what a thing is";
      else if (t.Frames.First != t.Frames.Last || !languageFrames.count(t.Frames.First))
        problem = "stands on frames other than one language's own";
      if (!problem.empty()) out.push_back({s.SourceFile, s.ClassName, t.Words, problem});
    }
  }
  return out;
}

}  // namespace check
