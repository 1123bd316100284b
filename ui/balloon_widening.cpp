#include "ui/balloon_widening.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

#include "runtime/text.h"

namespace eng {
namespace {

// Where the one-pixel widening of a word-wrapped field that sizes itself ends, found with a
// few layouts instead of one per pixel. A wider field never takes more lines, so its ratio only
// grows with its width: the end is the first whole pixel past the start at which the ratio
// is reached, and can be searched for. A model that lays the words out by their own widths
// finds it nearly; layouts by the font itself then settle it, which the model only guides.
class Widening {
 public:
  Widening(rt::Font& font, std::string_view text, double size, bool bold, bool multiline,
           double ratio)
      : font_(font),
        text_(text),
        size_(size),
        bold_(bold),
        multiline_(multiline),
        ratio_(ratio),
        lineHeight_(font.LineHeight(size, bold)) {
    const double space = font.TextWidth(" ", size, bold);
    double area = 0;
    paragraphs_.emplace_back();
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
      const bool end = i == text.size();
      const char c = end ? ' ' : text[i];
      const bool breaks = multiline && (c == '\n' || c == '\r');
      if (!end && c != ' ' && c != '\n' && c != '\r') continue;
      if (i > start) {
        const double w = font.TextWidth(text.substr(start, i - start), size, bold);
        paragraphs_.back().push_back(w);
        area += w + space;
      }
      if (breaks) paragraphs_.emplace_back();
      if (breaks && c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      start = i + 1;
    }
    space_ = space;
    // At the end the width is the ratio times the height: w x w = ratio x area x line.
    estimate_ = std::sqrt(std::max(0.0, ratio_ * area * lineHeight_));
  }

  double EndFrom(double start) {
    auto model = [this](double w) { return HeightOf(ModelLines(w)); };
    auto exact = [this](double w) { return HeightOf(Lines(w)); };
    auto done = [&](long k) { return Done(start + k, exact(start + k)); };
    long end = FirstDone(start, Steps(estimate_ - start), model);
    if (done(end) && (end == 0 || !done(end - 1))) return start + end;
    end = FirstDone(start, end, exact);
    // Settled only if the pixel before it goes on; else the search below it is plain.
    if (end > 0 && done(end - 1)) {
      long lo = 0, hi = end - 1;
      while (lo < hi) {
        long mid = lo + (hi - lo) / 2;
        if (done(mid))
          hi = mid;
        else
          lo = mid + 1;
      }
      end = hi;
    }
    return start + end;
  }

 private:
  static constexpr long kMaxSteps = 1L << 20;

  // Whole pixels from the start up to a width, rounded up.
  static long Steps(double pixels) {
    if (!(pixels > 0)) return 0;
    return pixels >= kMaxSteps ? kMaxSteps : static_cast<long>(std::ceil(pixels));
  }
  double HeightOf(size_t lines) const {
    return (text_.empty() ? 0 : static_cast<double>(lines) * lineHeight_) +
           2 * rt::TextField::kGutter;
  }
  // The lines the field lays the text out in at that width.
  size_t Lines(double width) {
    auto measure = [this](std::string_view s) { return font_.TextWidth(s, size_, bold_); };
    return rt::WrapText(text_, width - 2 * rt::TextField::kGutter, true, multiline_, measure)
        .size();
  }
  // The lines the words take by their own widths and the spaces between them; a word
  // wider than the line takes as many lines as it is wide.
  size_t ModelLines(double width) const {
    const double limit = width - 2 * rt::TextField::kGutter;
    size_t lines = 0;
    for (const std::vector<double>& words : paragraphs_) {
      double line = -1;  // none begun
      for (double w : words) {
        if (line >= 0 && line + space_ + w <= limit) {
          line += space_ + w;
          continue;
        }
        if (line >= 0) ++lines;
        if (limit > 0 && w > limit) lines += static_cast<size_t>(std::ceil(w / limit)) - 1;
        line = limit > 0 && w > limit ? std::fmod(w, limit) : w;
      }
      ++lines;
    }
    return lines;
  }
  // Whether the widening stops at this width (its condition to go on fails).
  bool Done(double width, double height) const { return !(height > 0 && width / height < ratio_); }
  // The first step at which the widening stops. Each layout bounds it: one that goes on
  // says the field is done by the width its height asks for; one that stops says no
  // narrower field of its height or more is. Where the bounds say nothing new, halving.
  template <class H>
  long FirstDone(double start, long guess, H height) {
    long lo = 0, hi = kMaxSteps;
    long k = std::clamp(guess, lo, hi);
    for (int probes = 0; lo < hi && probes < 64; ++probes) {
      const double h = height(start + k);
      const long asked = Steps(ratio_ * h - start);
      if (Done(start + k, h)) {
        hi = k;
        const long raised = std::clamp(asked, lo, hi);
        k = raised > lo ? raised : lo + (hi - lo) / 2;
        lo = raised;
      } else {
        lo = k + 1;
        k = asked < hi && asked >= lo ? asked : lo + (hi - lo) / 2;
      }
    }
    return hi;
  }

  rt::Font& font_;
  std::string_view text_;
  double size_;
  bool bold_, multiline_;
  double ratio_;
  double lineHeight_;
  double space_ = 0;
  double estimate_ = 0;
  std::vector<std::vector<double>> paragraphs_;  // the words' widths
};

}  // namespace

void WidenByPixels(rt::TextField& field, double ratio) {
  while (field.FieldHeight() > 0 && field.FieldWidth() / field.FieldHeight() < ratio) {
    const double before = field.FieldWidth();
    field.SetFieldWidth(before + 1);
    if (field.FieldWidth() == before) break;
  }
}

double WidenedWidth(rt::Font& font, std::string_view text, double size, bool bold, bool multiline,
                    double start, double ratio) {
  return Widening(font, text, size, bold, multiline, ratio).EndFrom(start);
}

}  // namespace eng
