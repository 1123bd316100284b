// Text fields and the font metrics they are laid out with.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/node.h"

namespace rt {

// Metrics of the bundled font. The backends install one that reads the real font, so
// layout is the same with and without a window.
class Font {
 public:
  virtual ~Font() = default;
  virtual double TextWidth(std::string_view utf8, double size, bool bold) = 0;
  virtual double LineHeight(double size, bool bold) = 0;
};

// Fallback metrics when no font file could be opened: every character is 0.6 em wide.
class FixedFont : public Font {
 public:
  double TextWidth(std::string_view utf8, double size, bool bold) override;
  double LineHeight(double size, bool bold) override;
};

// Remembers the widths a font gave, so that laying the same text out again (at another
// width, or once more) measures nothing twice. The widths are the wrapped font's.
class MemoFont : public Font {
 public:
  explicit MemoFont(Font& font) : font_(font) {}
  double TextWidth(std::string_view utf8, double size, bool bold) override;
  double LineHeight(double size, bool bold) override { return font_.LineHeight(size, bold); }

 private:
  static constexpr size_t kMaxEntries = 16384;  // then it starts afresh
  Font& font_;
  std::unordered_map<std::string, double> widths_;
};

size_t Utf8Length(std::string_view s);

// The lines a text field lays a text out in: paragraphs at line breaks (spaces in a
// single-line field), then, with word wrap and a positive limit, each paragraph broken
// greedily at spaces, a word wider than the limit between its characters, so that no line
// is wider than `limit` by `width`.
std::vector<std::string> WrapText(std::string_view text, double limit, bool wordWrap,
                                  bool multiline,
                                  const std::function<double(std::string_view)>& width);

class TextField : public Node {
 public:
  static constexpr double kGutter = 2;  // padding on each side of the text block

  explicit TextField(Player& player);

  const std::string& Text() const { return text_; }
  void SetText(std::string text);
  double FieldWidth() const { return width_; }
  double FieldHeight() const { return height_; }
  void SetFieldWidth(double w);
  void SetFieldHeight(double h);

  double FontSize() const { return fontSize_; }
  void SetFontSize(double s);
  uint32_t Color = 0;
  std::optional<uint32_t> Glow;
  bool Selectable = false;
  bool Bold() const { return bold_; }
  void SetBold(bool b);
  bool WordWrap() const { return wordWrap_; }
  void SetWordWrap(bool w);
  bool Multiline() const { return multiline_; }
  void SetMultiline(bool m);
  bool AutoSizeLeft() const { return autoSize_; }
  void SetAutoSizeLeft(bool a);
  // Each line drawn in the middle of the field's width rather than at its left.
  bool Centred() const { return centred_; }
  void SetCentred(bool c);

  // Laid-out lines and the size of the text block without the gutter.
  const std::vector<std::string>& Lines() const;
  double TextWidth() const;
  double TextHeight() const;
  int NumLines() const { return static_cast<int>(Lines().size()); }
  double LineHeight() const;

  void Apply(const TextFieldDef& def);

  // Changes whenever the text or its layout settings do (Color and Glow are read directly).
  uint64_t Revision() const { return revision_; }

 private:
  void Relayout() const;
  void Invalidate();

  std::string text_;
  mutable double width_ = 100, height_ = 20;  // auto-size follows the layout
  double fontSize_ = 12;
  bool bold_ = false, wordWrap_ = false, multiline_ = false, autoSize_ = false, centred_ = false;
  mutable bool dirty_ = true;
  uint64_t revision_ = 0;
  mutable std::vector<std::string> lines_;
  mutable double textWidth_ = 0;
};

}  // namespace rt
