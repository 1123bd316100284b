// The byte form of a stored file: the engine's text as 16-bit units, shifted by the
// scrambler's key, each unit UTF-8 encoded on its own, the bytes in one zlib (RFC 1950)
// stream. Reading undoes the steps in reverse and refuses anything that is not exactly
// that form, so a damaged file is told apart from a stored text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace eng {

// The scrambler's key. Part of the file format: every stored file of every build was
// shifted by it, so it never changes. Its low code points keep scrambled ASCII one byte
// wide (and so the files small and quick to compress); the scrambler only keeps the
// files from being read at a glance and protects nothing.
inline constexpr char16_t kScramblerKey[5] = {0x0002, 0x0003, 0x0001, 0x0003, 0x0002};
// The compression level of our writer; any level reads back alike.
inline constexpr int kStoredLevel = 1;
// Past these sizes a file is taken for damaged, and no text that big is written. The
// whole game's largest save inflates to a small part of the cap, so a file that inflates
// past it is damage, found before it costs much memory; deflate never grows a text by more
// than a few bytes in a thousand, so a stored file past the second cap cannot fit the
// first.
inline constexpr size_t kMaxInflatedBytes = size_t{8} << 20;
inline constexpr size_t kMaxStoredBytes = kMaxInflatedBytes + (kMaxInflatedBytes >> 6);

// Unit i is shifted by key character (i + 4) mod 5: unit 0 by the fifth, unit 1 by the
// first. Both wrap modulo 2^16.
std::u16string ScrambleText(std::u16string_view units);
std::u16string UnscrambleText(std::u16string_view units);

// The engine's UTF-8 text as 16-bit units (a byte that is not UTF-8 becomes U+FFFD), and
// back; nothing when the units hold a surrogate that is not part of a pair.
std::u16string ToUnits(std::string_view utf8);
bool FromUnits(std::u16string_view units, std::string& utf8);

// What our writer hands to deflate: the scrambled units, each UTF-8 encoded on its own
// (a surrogate unit takes three bytes).
std::string ScrambledBytes(std::string_view text);

// The stored form of a text at the given level; empty when the text is too big to be
// read back (over either cap).
std::string EncodeStoredText(std::string_view text, int level = kStoredLevel);

struct StoredText {
  std::string Text;
  std::string Damage;  // why the bytes are not a stored text; empty when they are
};
// Reads a stored file's bytes back to its text.
StoredText DecodeStoredText(std::string_view stored);

}  // namespace eng
