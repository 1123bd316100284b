#include "save/stored_text.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>

namespace eng {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsHigh(uint32_t u) {
  return u >= 0xD800 && u <= 0xDBFF;
}
bool IsLow(uint32_t u) {
  return u >= 0xDC00 && u <= 0xDFFF;
}
bool IsContinuation(unsigned char b) {
  return (b & 0xC0) == 0x80;
}

// The key character of each unit in turn: the fifth for unit 0, then the first, ...
class KeyCycle {
 public:
  char16_t Next() {
    const char16_t k = kScramblerKey[at_];
    at_ = at_ == 4 ? 0 : at_ + 1;
    return k;
  }

  // A run of `kRun` ASCII units, most of any stored text, shifted at once: each byte below
  // `kRunLimit` stays one byte when the key is added, and each from 3 to 0x7F when it is
  // taken away. Adding shifts each unit up by its key, subtracting down. Whether the run was
  // plain enough; when not, nothing is written and the key stays where it was.
  static constexpr size_t kRun = 16;
  static constexpr unsigned char kRunLimit = 0x80 - 3;  // the key's largest character is 3
  bool ShiftRun(const char* from, char* to, bool add) {
    unsigned char in[kRun];
    std::memcpy(in, from, kRun);
    unsigned char any = 0;
    for (size_t k = 0; k < kRun; ++k) any |= add ? in[k] >= kRunLimit : in[k] >= 0x80 || in[k] < 3;
    if (any) return false;
    const unsigned char* keys = kRunKeys.data() + at_;
    for (size_t k = 0; k < kRun; ++k)
      in[k] = static_cast<unsigned char>(add ? in[k] + keys[k] : in[k] - keys[k]);
    std::memcpy(to, in, kRun);
    at_ = (at_ + kRun) % 5;
    return true;
  }

 private:
  // The key's characters from each place in the cycle on, for a whole run.
  static constexpr auto kRunKeys = [] {
    std::array<unsigned char, 5 + kRun> keys{};
    for (size_t k = 0; k < keys.size(); ++k)
      keys[k] = static_cast<unsigned char>(kScramblerKey[k % 5]);
    return keys;
  }();
  int at_ = 4;
};

// Bytes written through a plain pointer: no zero fill, growth only between steps. The
// passes below run over every byte of a save.
class RawBytes {
 public:
  explicit RawBytes(size_t capacity)
      : data_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity) {}
  char* Data() const { return data_.get(); }
  size_t Capacity() const { return capacity_; }
  void Grow(size_t used, size_t capacity) {
    auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
    std::memcpy(bigger.get(), data_.get(), used);
    data_ = std::move(bigger);
    capacity_ = capacity;
  }

 private:
  std::unique_ptr<char[]> data_;
  size_t capacity_;
};

// Writes one code point as UTF-8 at `p`; the position after it.
inline char* PutUtf8(char* p, uint32_t c) {
  if (c < 0x80) {
    *p++ = static_cast<char>(c);
  } else if (c < 0x800) {
    *p++ = static_cast<char>(0xC0 | (c >> 6));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    *p++ = static_cast<char>(0xE0 | (c >> 12));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  } else {
    *p++ = static_cast<char>(0xF0 | (c >> 18));
    *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    *p++ = static_cast<char>(0x80 | (c & 0x3F));
  }
  return p;
}

// Joins 16-bit units into UTF-8 at `p`: a high surrogate with the low one after it is one
// code point (`high` holds a high one until its partner comes); false for a surrogate
// without its partner.
inline bool JoinUnit(uint32_t u, uint32_t& high, char*& p) {
  if (high) {
    if (!IsLow(u)) return false;
    p = PutUtf8(p, 0x10000 + ((high - 0xD800) << 10) + (u - 0xDC00));
    high = 0;
  } else if (IsHigh(u)) {
    high = u;
  } else if (IsLow(u)) {
    return false;
  } else {
    p = PutUtf8(p, u);
  }
  return true;
}

// One UTF-8 sequence at `s[i]`: its code point and length, or length 0 when it is not a
// well-formed sequence. With `surrogates`, a three-byte surrogate unit is accepted (the
// unit-wise form); standard UTF-8 refuses it.
struct Sequence {
  uint32_t Code = 0;
  size_t Length = 0;
};
Sequence NextSequence(std::string_view s, size_t i, bool surrogates) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char b0 = byte(0);
  if (b0 < 0x80) return {b0, 1};
  size_t length;
  uint32_t code, min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2, code = b0 & 0x1F, min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3, code = b0 & 0x0F, min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4, code = b0 & 0x07, min = 0x10000;
  } else {
    return {};
  }
  if (s.size() - i < length) return {};
  for (size_t k = 1; k < length; ++k) {
    if (!IsContinuation(byte(k))) return {};
    code = (code << 6) | (byte(k) & 0x3F);
  }
  if (code < min || code > 0x10FFFF) return {};
  if (!surrogates && (IsHigh(code) || IsLow(code))) return {};
  return {code, length};
}

// The 16-bit units of a code point: one, or a surrogate pair past U+FFFF; their count.
inline int SplitUnits(uint32_t code, uint32_t (&units)[2]) {
  if (code < 0x10000) {
    units[0] = code;
    return 1;
  }
  code -= 0x10000;
  units[0] = 0xD800 | (code >> 10);
  units[1] = 0xDC00 | (code & 0x3FF);
  return 2;
}

// The stream of the bytes in one pass. A save deflates to about a fifth of its bytes, so the
// output starts at a quarter of them and grows when it must, rather than at the worst-case
// bound; the room handed to deflate changes when it returns, never the stream it writes.
std::string Deflate(std::string_view bytes, int level) {
  z_stream z{};
  if (deflateInit(&z, level) != Z_OK) return {};
  std::string out(bytes.size() / 4 + 64, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  int result = Z_OK;
  while (result == Z_OK) {
    if (z.total_out == out.size()) out.resize(out.size() * 2);
    z.next_out = reinterpret_cast<Bytef*>(out.data() + z.total_out);
    z.avail_out = static_cast<uInt>(out.size() - z.total_out);
    result = deflate(&z, Z_FINISH);
  }
  out.resize(result == Z_STREAM_END ? z.total_out : 0);
  deflateEnd(&z);
  return out;
}

// Inflates one whole stream, in a loop to its end, under the cap; the inflated size.
bool Inflate(std::string_view stored, RawBytes& out, size_t& size, std::string& damage) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return damage = "the inflater could not start", false;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(stored.data()));
  z.avail_in = static_cast<uInt>(stored.size());
  int result = Z_OK;
  while (result == Z_OK) {
    if (z.total_out == out.Capacity()) {
      if (out.Capacity() == kMaxInflatedBytes) {
        // Full at the cap: only a stream that ends here fits.
        unsigned char probe;
        z.next_out = &probe;
        z.avail_out = 1;
        result = inflate(&z, Z_FINISH);
        if (result == Z_STREAM_END && z.avail_out == 1) break;
        inflateEnd(&z);
        return damage = "inflates past " + std::to_string(kMaxInflatedBytes >> 20) + " MiB", false;
      }
      out.Grow(z.total_out, std::min(kMaxInflatedBytes, out.Capacity() * 2));
    }
    z.next_out = reinterpret_cast<Bytef*>(out.Data() + z.total_out);
    z.avail_out = static_cast<uInt>(out.Capacity() - z.total_out);
    result = inflate(&z, Z_NO_FLUSH);
    if (result == Z_BUF_ERROR && z.avail_out > 0) break;  // input used up before the end
  }
  size = z.total_out;
  const size_t used = stored.size() - z.avail_in;
  const char* msg = z.msg ? z.msg : "";
  const bool headerRead = z.total_in >= 2;
  inflateEnd(&z);
  if (result == Z_STREAM_END) {
    if (used != stored.size()) return damage = "bytes after the stream end", false;
    return true;
  }
  if (result == Z_NEED_DICT) return damage = "bad zlib header (a preset dictionary)", false;
  if (result == Z_DATA_ERROR) {
    if (std::strcmp(msg, "incorrect data check") == 0) return damage = "Adler-32 mismatch", false;
    if (!headerRead || std::strstr(msg, "header") || std::strstr(msg, "compression method") ||
        std::strstr(msg, "window size"))
      return damage = "bad zlib header", false;
    return damage = std::string("bad deflate data: ") + msg, false;
  }
  if (result == Z_BUF_ERROR || result == Z_OK)
    return damage = stored.size() < 2 ? "bad zlib header" : "no stream end", false;
  return damage = std::string("the inflater failed: ") + msg, false;
}

}  // namespace

std::u16string ScrambleText(std::u16string_view units) {
  std::u16string out(units);
  KeyCycle key;
  for (char16_t& u : out) u = static_cast<char16_t>(u + key.Next());
  return out;
}

std::u16string UnscrambleText(std::u16string_view units) {
  std::u16string out(units);
  KeyCycle key;
  for (char16_t& u : out) u = static_cast<char16_t>(u - key.Next());
  return out;
}

std::u16string ToUnits(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    Sequence seq = NextSequence(utf8, i, false);
    if (seq.Length == 0) seq = {kReplacement, 1};
    i += seq.Length;
    uint32_t units[2];
    for (int k = 0, n = SplitUnits(seq.Code, units); k < n; ++k)
      out += static_cast<char16_t>(units[k]);
  }
  return out;
}

bool FromUnits(std::u16string_view units, std::string& utf8) {
  RawBytes out(units.size() * 3 + 8);
  char* p = out.Data();
  uint32_t high = 0;
  for (char16_t u : units)
    if (!JoinUnit(u, high, p)) return false;
  if (high) return false;
  utf8.assign(out.Data(), p);
  return true;
}

namespace {

// Bytes of the text scrambled between two checks of the room left in the buffer.
constexpr size_t kScrambleStep = 4096;

// A buffer for the scrambled bytes of a text. Mostly they are ASCII and come out one byte
// each, so it starts a little longer than the text and grows only for a text of unusual
// units, instead of being made three times the text's size for the worst case.
RawBytes ScrambleBuffer(std::string_view text) {
  return RawBytes(text.size() + text.size() / 8 + 3 * kScrambleStep + 16);
}

// One pass: the text's units, shifted by the key, each written as its own UTF-8 sequence
// (at most three bytes for each byte of the text), into `out`, grown as it fills; the
// count of bytes. ASCII, most of any save, goes first.
size_t Scramble(std::string_view text, RawBytes& out) {
  char* p = out.Data();
  KeyCycle key;
  for (size_t i = 0; i < text.size();) {
    // Room for a step: three bytes for each byte, and the sequence that crosses its end.
    const size_t used = static_cast<size_t>(p - out.Data());
    if (out.Capacity() - used < 3 * kScrambleStep + 16) {
      out.Grow(used, std::max(out.Capacity() * 2, used + 3 * kScrambleStep + 16));
      p = out.Data() + used;
    }
    const size_t stop = std::min(text.size(), i + kScrambleStep);
    while (i < stop) {
      if (stop - i >= KeyCycle::kRun && key.ShiftRun(text.data() + i, p, true)) {
        i += KeyCycle::kRun;
        p += KeyCycle::kRun;
        continue;
      }
      const unsigned char b = static_cast<unsigned char>(text[i]);
      if (b < 0x80) {
        p = PutUtf8(p, b + key.Next());
        ++i;
        continue;
      }
      Sequence seq = NextSequence(text, i, false);
      if (seq.Length == 0) seq = {kReplacement, 1};
      i += seq.Length;
      uint32_t units[2];
      for (int k = 0, n = SplitUnits(seq.Code, units); k < n; ++k)
        p = PutUtf8(p, static_cast<char16_t>(units[k] + key.Next()));
    }
  }
  return static_cast<size_t>(p - out.Data());
}

}  // namespace

std::string ScrambledBytes(std::string_view text) {
  RawBytes out = ScrambleBuffer(text);
  const size_t size = Scramble(text, out);
  return std::string(out.Data(), size);
}

std::string EncodeStoredText(std::string_view text, int level) {
  // Deflated straight from the scrambled buffer, not from a copy of it.
  RawBytes scrambled = ScrambleBuffer(text);
  const size_t size = Scramble(text, scrambled);
  if (size > kMaxInflatedBytes) return {};
  std::string stored = Deflate(std::string_view(scrambled.Data(), size), level);
  if (stored.size() > kMaxStoredBytes) return {};
  return stored;
}

StoredText DecodeStoredText(std::string_view stored) {
  StoredText result;
  if (stored.size() > kMaxStoredBytes) {
    result.Damage = "over " + std::to_string(kMaxStoredBytes) + " bytes stored";
    return result;
  }
  RawBytes inflated(std::min(kMaxInflatedBytes, std::max<size_t>(4096, stored.size() * 4)));
  size_t size = 0;
  if (!Inflate(stored, inflated, size, result.Damage)) return result;
  // One pass: each sequence's units, unshifted by the key, joined back into UTF-8. A save
  // comes out about as long as it went in; only a text of unusual units grows, up to three
  // bytes for each byte read, so the buffer grows as it fills rather than being made three
  // times the size at once.
  const std::string_view bytes(inflated.Data(), size);
  RawBytes out(size + size / 8 + 16);
  char* p = out.Data();
  KeyCycle key;
  uint32_t high = 0;
  for (size_t i = 0; i < bytes.size();) {
    // Room for the longest step: two units of three bytes each.
    if (static_cast<size_t>(out.Data() + out.Capacity() - p) < 8) {
      const size_t used = static_cast<size_t>(p - out.Data());
      out.Grow(used, out.Capacity() * 2);
      p = out.Data() + used;
    }
    if (!high && bytes.size() - i >= KeyCycle::kRun &&
        static_cast<size_t>(out.Data() + out.Capacity() - p) >= KeyCycle::kRun &&
        key.ShiftRun(bytes.data() + i, p, false)) {
      i += KeyCycle::kRun;
      p += KeyCycle::kRun;
      continue;
    }
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80 && !high) {
      const char16_t u = static_cast<char16_t>(b - key.Next());
      if (u < 0x80) {
        *p++ = static_cast<char>(u);
      } else if (!JoinUnit(u, high, p)) {
        result.Damage = "broken UTF-16 after unscrambling";
        return result;
      }
      ++i;
      continue;
    }
    const Sequence seq = NextSequence(bytes, i, true);
    if (seq.Length == 0) {
      result.Damage = "not unit-wise UTF-8 at byte " + std::to_string(i);
      return result;
    }
    i += seq.Length;
    uint32_t units[2];
    for (int k = 0, n = SplitUnits(seq.Code, units); k < n; ++k) {
      if (!JoinUnit(static_cast<char16_t>(units[k] - key.Next()), high, p)) {
        result.Damage = "broken UTF-16 after unscrambling";
        return result;
      }
    }
  }
  if (high) {
    result.Damage = "broken UTF-16 after unscrambling";
    return result;
  }
  result.Text.assign(out.Data(), p);
  return result;
}

}  // namespace eng
