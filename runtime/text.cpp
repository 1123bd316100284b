/*
 * Measures text and breaks it into the lines a text field shows. Setters store a value and call
 * Invalidate, which marks the layout stale and raises the revision; the lines and text width are
 * rebuilt by Relayout when next asked for. Relayout hands WrapText a width function bound to the
 * owner's font, so the wrapping itself knows nothing of fonts or fields. Auto-sized fields are
 * laid out at once instead, because layout also sets their width and height.
 */
#include "runtime/text.h"

#include <algorithm>
#include <cstring>

#include "runtime/player.h"

namespace rt {

// Counts the bytes that do not continue a UTF-8 sequence (continuation bytes look like 10xxxxxx),
// so a two-byte "é" counts once.
size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

double FixedFont::TextWidth(std::string_view utf8, double size, bool bold) {
  return static_cast<double>(Utf8Length(utf8)) * size * (bold ? 0.65 : 0.6);
}

double FixedFont::LineHeight(double size, bool) {
  return size * 1.17;
}

double MemoFont::TextWidth(std::string_view utf8, double size, bool bold) {
  // The size's bytes, the weight, then the text: a key made without formatting a number.
  std::string key(sizeof size + 1 + utf8.size(), '\0');
  // Size and weight fill a fixed number of bytes, so where the text begins is never ambiguous and
  // two different requests cannot share a key.
  std::memcpy(key.data(), &size, sizeof size);
  key[sizeof size] = bold ? 'b' : 'r';
  std::memcpy(key.data() + sizeof size + 1, utf8.data(), utf8.size());
  if (auto it = widths_.find(key); it != widths_.end()) return it->second;
  // Emptied before the insert, so the map never holds more than kMaxEntries widths.
  if (widths_.size() >= kMaxEntries) widths_.clear();
  double w = font_.TextWidth(utf8, size, bold);
  widths_.emplace(std::move(key), w);
  return w;
}

TextField::TextField(Player& player) : Node(player, NodeKind::Text) {}

void TextField::SetText(std::string text) {
  // Setting the same text again leaves the revision and the layout as they are.
  if (text == text_) return;
  text_ = std::move(text);
  Invalidate();
}

void TextField::SetFieldWidth(double w) {
  width_ = std::max(0.0, w);
  Invalidate();
}

void TextField::SetFieldHeight(double h) {
  height_ = std::max(0.0, h);
  Invalidate();
}

void TextField::SetFontSize(double s) {
  fontSize_ = std::max(1.0, s);
  Invalidate();
}

void TextField::SetBold(bool b) {
  bold_ = b;
  Invalidate();
}

void TextField::SetWordWrap(bool w) {
  wordWrap_ = w;
  Invalidate();
}

void TextField::SetMultiline(bool m) {
  multiline_ = m;
  Invalidate();
}

void TextField::SetAutoSizeLeft(bool a) {
  autoSize_ = a;
  Invalidate();
}

void TextField::SetCentred(bool c) {
  centred_ = c;
  Invalidate();
}

// Writes the members directly, so the layout is invalidated once, after all the settings are in
// place.
void TextField::Apply(const TextFieldDef& d) {
  text_ = d.Text;
  width_ = d.Width;
  height_ = d.Height;
  fontSize_ = d.FontSize;
  Color = d.Color;
  Glow = d.Glow;
  bold_ = d.Bold;
  wordWrap_ = d.WordWrap;
  multiline_ = d.Multiline;
  autoSize_ = d.AutoSizeLeft;
  centred_ = d.Centred;
  Selectable = d.Selectable;
  Invalidate();
}

void TextField::Invalidate() {
  dirty_ = true;
  ++revision_;
  // FieldWidth and FieldHeight return the stored values without checking dirty_, so an auto-sized
  // field must be measured here.
  if (autoSize_) Relayout();
}

const std::vector<std::string>& TextField::Lines() const {
  if (dirty_) Relayout();
  return lines_;
}

double TextField::TextWidth() const {
  if (dirty_) Relayout();
  return textWidth_;
}

double TextField::LineHeight() const {
  return Owner().GetFont().LineHeight(fontSize_, bold_);
}

double TextField::TextHeight() const {
  // Empty text still lays out as one empty line, hence the separate test for a height of 0.
  return text_.empty() ? 0 : static_cast<double>(Lines().size()) * LineHeight();
}

namespace {

// Byte length of the UTF-8 sequence starting at s[i].
size_t CharLen(std::string_view s, size_t i) {
  size_t j = i + 1;
  while (j < s.size() && (static_cast<unsigned char>(s[j]) & 0xC0) == 0x80) ++j;
  return j - i;
}

}  // namespace

std::vector<std::string> WrapText(std::string_view text, double limit, bool wordWrap,
                                  bool multiline,
                                  const std::function<double(std::string_view)>& width) {
  std::vector<std::string> lines;
  std::vector<std::string> paragraphs;
  std::string cur;
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '\r' || ch == '\n') {
      // A "\r\n" pair is one break: "a\r\nb" gives two paragraphs, or "a b" in a single-line
      // field.
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      if (multiline) {
        paragraphs.push_back(std::move(cur));
        cur.clear();
      } else {
        cur += ' ';
      }
    } else {
      cur += ch;
    }
  }
  // Pushed even when empty, so the result has at least one line and a trailing break adds an empty
  // one.
  paragraphs.push_back(std::move(cur));

  for (const std::string& para : paragraphs) {
    if (!wordWrap || limit <= 0 || width(para) <= limit) {
      lines.push_back(para);
      continue;
    }
    std::string line;
    size_t i = 0;
    while (i < para.size()) {
      size_t end = para.find(' ', i);
      if (end == std::string::npos) end = para.size();
      std::string word = para.substr(i, end - i);
      std::string tryLine = line.empty() ? word : line + " " + word;
      if (width(tryLine) <= limit) {
        line = std::move(tryLine);
      } else {
        if (!line.empty()) lines.push_back(std::move(line));
        line.clear();
        // A word wider than the field is broken between characters.
        while (width(word) > limit && Utf8Length(word) > 1) {
          size_t cut = 0;
          while (cut < word.size()) {
            size_t next = cut + CharLen(word, cut);
            // The first character is taken whatever its width, so each pass shortens the word.
            // With 6 per character and a limit of 20, "abcdef" gives "abc" (18, a fourth would
            // make 24) and leaves "def".
            if (cut > 0 && width(std::string_view(word).substr(0, next)) > limit) break;
            cut = next;
          }
          lines.push_back(word.substr(0, cut));
          word = word.substr(cut);
        }
        // What is left of the word opens the next line, where following words may still join it.
        line = std::move(word);
      }
      i = end + 1;
    }
    lines.push_back(std::move(line));
  }
  return lines;
}

void TextField::Relayout() const {
  dirty_ = false;
  Font& font = Owner().GetFont();
  auto width = [&](std::string_view t) { return font.TextWidth(t, fontSize_, bold_); };
  lines_ = WrapText(text_, width_ - 2 * kGutter, wordWrap_, multiline_, width);

  textWidth_ = 0;
  for (const std::string& l : lines_) textWidth_ = std::max(textWidth_, width(l));
  if (autoSize_) {
    double textHeight = text_.empty() ? 0 : lines_.size() * font.LineHeight(fontSize_, bold_);
    // Without word wrap the limit was ignored, so the width can follow the text; with it, the
    // width stays and only the height adapts.
    if (!wordWrap_) width_ = textWidth_ + 2 * kGutter;
    height_ = textHeight + 2 * kGutter;
  }
}

}  // namespace rt
