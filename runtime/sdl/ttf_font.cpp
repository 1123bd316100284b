/*
 * Measures lines of text and turns them into coverage bitmaps through SDL_ttf, with a soft glow on
 * request. Sizes are rounded to whole pixels, and a face is opened when its size and weight are
 * first asked for, then kept until the font is destroyed. Finished lines and glows share one
 * cache. When no face can be had, widths and line heights come from fixed metrics and rendering
 * gives an empty bitmap, so callers need no separate failure path.
 */
#include "runtime/sdl/ttf_font.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <unordered_map>

namespace rt {
namespace {

// Rendered lines are kept until the cache grows past this; then it starts afresh.
constexpr size_t kMaxCacheBytes = 8u << 20;
constexpr size_t kMaxCacheEntries = 4096;
constexpr int kMaxPixelSize = 400;
constexpr const char* kBoldFile = "DejaVuSans-Bold.ttf";

// A font file, most of a megabyte, mapped rather than read: only the parts that the faces
// open and the glyphs drawn take memory. Read whole where it cannot be mapped.
class FontFile {
 public:
  FontFile() = default;
  FontFile(const FontFile&) = delete;
  FontFile& operator=(const FontFile&) = delete;
  // Swapping leaves the old mapping with the source, whose destructor unmaps it, so a mapping has
  // one owner throughout.
  FontFile& operator=(FontFile&& o) noexcept {
    std::swap(map_, o.map_);
    std::swap(size_, o.size_);
    std::swap(copy_, o.copy_);
    return *this;
  }
  ~FontFile() {
    if (map_) munmap(map_, size_);
  }
  // False when the file cannot be read or is empty.
  bool Open(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) == 0 && st.st_size > 0) {
      void* m = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (m != MAP_FAILED) {
        map_ = m;
        size_ = static_cast<size_t>(st.st_size);
      }
    }
    ::close(fd);
    if (map_) return true;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size <= 0 || !in.seekg(0)) return false;
    copy_.assign(static_cast<size_t>(size), '\0');
    in.read(copy_.data(), size);
    if (in.gcount() != size) copy_.clear();
    return !copy_.empty();
  }
  const void* Data() const { return map_ ? map_ : copy_.data(); }
  size_t Size() const { return map_ ? size_ : copy_.size(); }

 private:
  void* map_ = nullptr;
  size_t size_ = 0;
  std::string copy_;
};

// A bare "a.ttf" gives ".", and "fonts/a.ttf" gives "fonts". For "/a.ttf" the result is empty, and
// the slash the caller adds brings back the root.
std::string Folder(const std::string& path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// A soft outline: full strength within a pixel and a half of a glyph pixel, half
// strength at two.
std::shared_ptr<GlyphBitmap> MakeGlow(const GlyphBitmap& line) {
  const int r = TtfFont::kGlowRadius;
  auto g = std::make_shared<GlyphBitmap>();
  if (line.Width == 0 || line.Height == 0) return g;
  g->Width = line.Width + 2 * r;
  g->Height = line.Height + 2 * r;
  g->OffsetX = line.OffsetX - r;
  g->OffsetY = line.OffsetY - r;
  g->Coverage.assign(static_cast<size_t>(g->Width) * g->Height, 0);
  for (int y = 0; y < line.Height; ++y) {
    for (int x = 0; x < line.Width; ++x) {
      unsigned c = line.Coverage[static_cast<size_t>(y) * line.Width + x];
      if (c == 0) continue;
      for (int dy = -r; dy <= r; ++dy) {
        for (int dx = -r; dx <= r; ++dx) {
          int d2 = dx * dx + dy * dy;
          if (d2 > 5) continue;
          // Offset (1,1) gives 2 and keeps the full value; (2,0) and (2,1) give 4 and 5 and take
          // half rounded up, so 255 becomes 128. (2,2) gives 8 and is skipped, which rounds the
          // corners.
          unsigned v = d2 <= 2 ? c : (c + 1) / 2;
          uint8_t& out = g->Coverage[static_cast<size_t>(y + r + dy) * g->Width + (x + r + dx)];
          // Taking the larger value, not the sum, keeps overlapping spreads within a byte and
          // makes the result independent of pixel order.
          out = static_cast<uint8_t>(std::max<unsigned>(out, v));
        }
      }
    }
  }
  return g;
}

}  // namespace

struct TtfFont::Impl {
  std::string path;
  LogFn log;
  bool ttfStarted = false, ok = false, boldFace = false, logged = false;
  FontFile regular, bold;  // SDL_ttf reads from them while a face is open
  std::map<std::pair<int, bool>, TTF_Font*> faces;
  FixedFont fallback;
  std::unordered_map<std::string, std::shared_ptr<const GlyphBitmap>> cache;
  size_t cacheBytes = 0;
  // Stands for text that could not be rendered; RenderLine compares against this very pointer to
  // keep such results out of the cache.
  std::shared_ptr<const GlyphBitmap> empty = std::make_shared<GlyphBitmap>();

  void Fail(const std::string& what) {
    if (logged) return;
    logged = true;
    std::string msg = "CRITICAL ERROR font " + what + ": " + path + "; using fixed metrics";
    if (log)
      log(msg);
    else
      std::fprintf(stderr, "%s\n", msg.c_str());
  }

  TTF_Font* Open(const FontFile& file, int px) {
    // SDL reads this memory in place without copying it. The 1 below hands the stream to SDL_ttf,
    // which closes it with the face or when opening fails.
    SDL_RWops* rw = SDL_RWFromConstMem(file.Data(), static_cast<int>(file.Size()));
    return rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
  }

  TTF_Font* Face(int px, bool wantBold) {
    if (!ok) return nullptr;
    auto key = std::make_pair(px, wantBold);
    auto it = faces.find(key);
    if (it != faces.end()) return it->second;
    TTF_Font* f = Open(wantBold && boldFace ? bold : regular, px);
    if (!f) {
      Fail("size " + std::to_string(px) + " not opened (" + TTF_GetError() + ")");
    } else if (wantBold && !boldFace) {
      TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    }
    faces[key] = f;  // a failed size stays null, so it is not retried every call
    return f;
  }

  // Bold glow of "Hi" at 20 pixels gives "BG20:Hi". The colon ends the number, so text that starts
  // with digits cannot be mistaken for part of the size.
  std::string Key(std::string_view text, int px, bool b, bool glow) const {
    std::string k;
    k.reserve(text.size() + 8);
    k += b ? 'B' : 'R';
    k += glow ? 'G' : 'L';
    k += std::to_string(px);
    k += ':';
    k += text;
    return k;
  }

  void Remember(const std::string& key, std::shared_ptr<const GlyphBitmap> bmp) {
    size_t bytes = bmp->Coverage.size() + key.size() + 64;
    // Clearing drops the cache's own references; bitmaps that callers still hold live on through
    // their shared pointers.
    if (cache.size() >= kMaxCacheEntries || cacheBytes + bytes > kMaxCacheBytes) {
      cache.clear();
      cacheBytes = 0;
    }
    cacheBytes += bytes;
    cache.emplace(key, std::move(bmp));
  }

  std::shared_ptr<const GlyphBitmap> Render(std::string_view text, int px, bool b) {
    TTF_Font* f = Face(px, b);
    // SDL_ttf takes a C string, so text ends at its first zero byte; TextWidth cuts it the same
    // way, keeping measured and drawn text alike.
    std::string s(text.substr(0, text.find('\0')));
    if (!f || s.empty()) return empty;
    SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surf) return empty;
    auto bmp = std::make_shared<GlyphBitmap>();
    // The text is drawn white, so its alpha alone tells the coverage. In ARGB8888 alpha is the top
    // byte of the 32-bit pixel, which the loop shifts down.
    SDL_Surface* argb = surf->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surf
                            : SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb) {
      bmp->Width = argb->w;
      bmp->Height = argb->h;
      bmp->Coverage.resize(static_cast<size_t>(argb->w) * argb->h);
      SDL_LockSurface(argb);
      for (int y = 0; y < argb->h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(
            static_cast<const uint8_t*>(argb->pixels) + static_cast<size_t>(y) * argb->pitch);
        for (int x = 0; x < argb->w; ++x)
          bmp->Coverage[static_cast<size_t>(y) * argb->w + x] = static_cast<uint8_t>(row[x] >> 24);
      }
      SDL_UnlockSurface(argb);
      if (argb != surf) SDL_FreeSurface(argb);
    }
    SDL_FreeSurface(surf);
    return bmp;
  }
};

TtfFont::TtfFont(std::string path, LogFn log) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.path = std::move(path);
  m.log = std::move(log);
  if (TTF_Init() != 0) {
    m.Fail(std::string("engine did not start (") + TTF_GetError() + ")");
    return;
  }
  m.ttfStarted = true;
  if (!m.regular.Open(m.path)) {
    m.Fail("file not read");
    return;
  }
  // Opened directly, as Face refuses until ok is set. It proves that the file opens as a font and
  // is kept as the regular 12-pixel face.
  TTF_Font* probe = m.Open(m.regular, 12);
  if (!probe) {
    m.Fail(std::string("not opened (") + TTF_GetError() + ")");
    return;
  }
  m.ok = true;
  m.faces[{12, false}] = probe;
  if (FontFile b; b.Open(Folder(m.path) + "/" + kBoldFile)) {
    if (TTF_Font* bf = m.Open(b, 12)) {
      // The trial face is closed before its file moves into the member, so no open face refers to
      // b. A missing or unusable bold file is not logged: Face then thickens the regular one.
      TTF_CloseFont(bf);
      m.bold = std::move(b);
      m.boldFace = true;
    }
  }
}

// Faces go first: closing them needs SDL_ttf still running and the font bytes still in place, and
// those bytes go later with impl_. TTF_Quit runs only to match a successful TTF_Init.
TtfFont::~TtfFont() {
  for (auto& [key, f] : impl_->faces)
    if (f) TTF_CloseFont(f);
  impl_->faces.clear();
  if (impl_->ttfStarted) TTF_Quit();
}

bool TtfFont::Ok() const {
  return impl_->ok;
}
bool TtfFont::HasBoldFace() const {
  return impl_->boldFace;
}
const std::string& TtfFont::Path() const {
  return impl_->path;
}

int TtfFont::PixelSize(double size) {
  if (!std::isfinite(size)) return 12;
  // The inner clamp keeps huge values within what lround can return; the outer one gives 1 for 0.3
  // and 400 for 1000.
  return static_cast<int>(
      std::clamp<long>(std::lround(std::clamp(size, -1e6, 1e6)), 1, kMaxPixelSize));
}

double TtfFont::TextWidth(std::string_view utf8, double size, bool bold) {
  TTF_Font* f = impl_->Face(PixelSize(size), bold);
  if (!f) return impl_->fallback.TextWidth(utf8, size, bold);
  std::string s(utf8.substr(0, utf8.find('\0')));
  if (s.empty()) return 0;
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return impl_->fallback.TextWidth(utf8, size, bold);
  return w;
}

double TtfFont::LineHeight(double size, bool bold) {
  TTF_Font* f = impl_->Face(PixelSize(size), bold);
  if (!f) return impl_->fallback.LineHeight(size, bold);
  return std::max(1, TTF_FontLineSkip(f));
}

std::shared_ptr<const GlyphBitmap> TtfFont::RenderLine(std::string_view utf8, double size,
                                                       bool bold) {
  Impl& m = *impl_;
  int px = PixelSize(size);
  std::string key = m.Key(utf8, px, bold, false);
  if (auto it = m.cache.find(key); it != m.cache.end()) return it->second;
  auto bmp = m.Render(utf8, px, bold);
  if (bmp != m.empty) m.Remember(key, bmp);
  return bmp;
}

std::shared_ptr<const GlyphBitmap> TtfFont::RenderGlow(std::string_view utf8, double size,
                                                       bool bold) {
  Impl& m = *impl_;
  int px = PixelSize(size);
  std::string key = m.Key(utf8, px, bold, true);
  if (auto it = m.cache.find(key); it != m.cache.end()) return it->second;
  // Storing this line may clear the cache, but the pointer held here keeps its bitmap alive while
  // the glow is made.
  std::shared_ptr<const GlyphBitmap> line = RenderLine(utf8, size, bold);
  if (line->Width == 0) return m.empty;
  std::shared_ptr<const GlyphBitmap> glow = MakeGlow(*line);
  m.Remember(key, glow);
  return glow;
}

}  // namespace rt
