// The byte form of stored files: scrambler, unit-wise UTF-8 and the zlib stream, against
// golden files written by hand and stored once by an independent writer.
#include "save/stored_text.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/save/golden.h"

namespace eng {
namespace {

using test::kGolden;
using test::ReadBytes;

std::string Inflated(const std::string& stored) {
  std::string out(1 << 20, '\0');
  uLongf size = out.size();
  if (uncompress(reinterpret_cast<Bytef*>(out.data()), &size,
                 reinterpret_cast<const Bytef*>(stored.data()), stored.size()) != Z_OK)
    return "(not inflated)";
  out.resize(size);
  return out;
}

// Another zlib writer: the one-shot compressor at a level of its own.
std::string CompressedAt(const std::string& bytes, int level) {
  std::string out(compressBound(bytes.size()), '\0');
  uLongf size = out.size();
  compress2(reinterpret_cast<Bytef*>(out.data()), &size,
            reinterpret_cast<const Bytef*>(bytes.data()), bytes.size(), level);
  out.resize(size);
  return out;
}

// Each unit as its own UTF-8 sequence, one unit at a time.
std::string UnitWise(std::u16string_view units) {
  std::string out;
  for (const char16_t u : units) {
    if (u < 0x80) {
      out += static_cast<char>(u);
    } else if (u < 0x800) {
      out += static_cast<char>(0xC0 | (u >> 6));
      out += static_cast<char>(0x80 | (u & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | (u >> 12));
      out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (u & 0x3F));
    }
  }
  return out;
}

std::string Hex(std::u16string_view units) {
  std::string out;
  char buf[8];
  for (char16_t u : units) {
    std::snprintf(buf, sizeof buf, "%04X ", static_cast<unsigned>(u));
    out += buf;
  }
  return out;
}

class Golden : public ::testing::TestWithParam<const char*> {};

TEST_P(Golden, TheStoredFormDecodesToTheTextAndOurWriterDeflatesTheSameBytes) {
  const std::string text = ReadBytes(kGolden / (std::string(GetParam()) + ".txt"));
  const std::string stored = ReadBytes(kGolden / (std::string(GetParam()) + ".stored"));
  ASSERT_FALSE(stored.empty());
  StoredText decoded = DecodeStoredText(stored);
  EXPECT_EQ(decoded.Damage, "");
  EXPECT_EQ(decoded.Text, text);
  // The key and the UTF-8 form, whatever zlib build compressed them.
  EXPECT_EQ(ScrambledBytes(text), Inflated(stored));
  for (int level : {1, 9}) {
    decoded = DecodeStoredText(CompressedAt(ScrambledBytes(text), level));
    EXPECT_EQ(decoded.Text, text) << "level " << level;
    EXPECT_EQ(decoded.Damage, "") << "level " << level;
  }
  EXPECT_EQ(DecodeStoredText(EncodeStoredText(text)).Text, text);
}

INSTANTIATE_TEST_SUITE_P(Files, Golden,
                         ::testing::Values("settings", "slot_two_entries", "cyrillic_degree",
                                           "high_units", "empty"),
                         [](const auto& info) { return std::string(info.param); });

TEST(Scrambler, TheFirstUnitTakesTheFifthKeyCharacterAndTheSecondTheFirst) {
  const std::u16string zeros(7, u'\0');
  EXPECT_EQ(ScrambleText(zeros),
            (std::u16string{kScramblerKey[4], kScramblerKey[0], kScramblerKey[1], kScramblerKey[2],
                            kScramblerKey[3], kScramblerKey[4], kScramblerKey[0]}));
  EXPECT_EQ(ScrambleText(u""), u"");
}

TEST(Scrambler, RoundTripsEveryUnit) {
  struct Case {
    const char* what;
    std::u16string units;
  } cases[] = {
      {"ascii", u"Spanish;1;true"},
      {"wraps past 0xFFFF", {0xFFFF, 0xFFFE, 0xFFFD, 0xFFFC, 0xFFFB, 0xFFFF}},
      {"below the key codes", {0x0000, 0x0001, 0x0000, 0x0002, 0x0001, 0x0000}},
      {"lone surrogates", {0xD800, 0xDC00, 0xDBFF, 0xDFFF, 0xDC00, 0xD800, 0xD7FF}},
      {"cyrillic and degree", u"Ключ°"},
  };
  for (const Case& c : cases) {
    const std::u16string scrambled = ScrambleText(c.units);
    EXPECT_EQ(scrambled.size(), c.units.size()) << c.what;
    EXPECT_EQ(Hex(UnscrambleText(scrambled)), Hex(c.units)) << c.what;
  }
}

TEST(StoredText, PositionsCountUnitsNotBytes) {
  // "Ж" is one unit of two bytes: "a" after it takes the second key character.
  const std::string bytes = ScrambledBytes("Жa");
  ASSERT_EQ(bytes.size(), 3u);
  EXPECT_EQ(static_cast<unsigned char>(bytes[2]), 'a' + kScramblerKey[0]);
}

TEST(StoredText, ASurrogateUnitTakesThreeBytesAndAFourByteSequenceReadsAsAPair) {
  // A character past U+FFFF is a pair; scrambled, each unit is encoded on its own.
  const std::string text = "\xF0\x9F\x98\x80";  // U+1F600
  const std::u16string units = ScrambleText(ToUnits(text));
  ASSERT_EQ(units.size(), 2u);
  EXPECT_EQ(ScrambledBytes(text).size(), 6u);
  // A reader that meets the pair as one four-byte sequence takes it as the two units.
  std::string pairBytes;
  std::string utf8;
  ASSERT_TRUE(FromUnits(units, utf8));  // the scrambled pair is still a pair
  pairBytes = utf8;
  StoredText decoded = DecodeStoredText(CompressedAt(pairBytes, 6));
  EXPECT_EQ(decoded.Damage, "");
  EXPECT_EQ(decoded.Text, text);
}

// U+FFFF and its neighbours scramble into one-byte codes and come back as three bytes each:
// the read grows its text as it goes, to well over twice the bytes it inflated.
TEST(StoredText, ATextThatGrowsThreefoldOnReadingComesBackWhole) {
  std::string text;
  for (int k = 0; k < 40000; ++k) text += k % 2 ? "\xEF\xBF\xBF" : "\xEF\xBF\xBE";
  text += "fin";
  const std::string stored = EncodeStoredText(text);
  ASSERT_FALSE(stored.empty());
  EXPECT_LT(ScrambledBytes(text).size() * 2, text.size());
  const StoredText decoded = DecodeStoredText(stored);
  EXPECT_EQ(decoded.Damage, "");
  EXPECT_TRUE(decoded.Text == text);
}

TEST(StoredText, DamagedFilesReadAsEmptyWithTheReason) {
  const std::string good = EncodeStoredText("Spanish;1;true;true;true;1");
  std::string badAdler = good;
  badAdler.back() ^= 0x01;
  std::string badData = good;
  badData[2] = static_cast<char>(0xFF);  // a reserved block type
  const std::string overlong = "\xC0\xAF";
  struct Case {
    const char* what;
    std::string stored;
    const char* damage;  // the reason's start
  } cases[] = {
      {"no bytes", "", "bad zlib header"},
      {"not zlib", "Spanish;1;true;true;true;1", "bad zlib header"},
      {"cut short", good.substr(0, good.size() - 5), "no stream end"},
      {"Adler-32 off", badAdler, "Adler-32 mismatch"},
      {"deflate data off", badData, "bad deflate data"},
      {"bytes after the end", good + "x", "bytes after the stream end"},
      {"overlong UTF-8", CompressedAt(overlong, 6), "not unit-wise UTF-8"},
      {"a cut sequence", CompressedAt("\xE4\xB8", 6), "not unit-wise UTF-8"},
      // U+D802 and U+DC02 unscramble at unit 0 to lone surrogates.
      {"a lone high surrogate", CompressedAt("\xED\xA0\x82", 6), "broken UTF-16"},
      {"a lone low surrogate",
       CompressedAt("\xED\xB0\x82"
                    "a",
                    6),
       "broken UTF-16"},
      {"past the stored cap", std::string(kMaxStoredBytes + 1, 'x'), "over 8519680 bytes stored"},
  };
  for (const Case& c : cases) {
    StoredText decoded = DecodeStoredText(c.stored);
    EXPECT_EQ(decoded.Text, "") << c.what;
    EXPECT_TRUE(decoded.Damage.starts_with(c.damage)) << c.what << ": " << decoded.Damage;
  }
}

// A small file that inflates far past anything a save reaches is refused at the cap, having
// held little more than the cap in memory.
TEST(StoredText, AStreamPastTheInflatedCapIsDamaged) {
  EXPECT_EQ(kMaxInflatedBytes, size_t{8} << 20);
  const std::string huge(kMaxInflatedBytes + 1, 'a');
  EXPECT_EQ(DecodeStoredText(CompressedAt(huge, 1)).Damage, "inflates past 8 MiB");
  const std::string atTheCap(kMaxInflatedBytes, 'a');
  EXPECT_EQ(DecodeStoredText(CompressedAt(atTheCap, 9)).Damage, "");
}

// Our writer grows its buffers as the text needs, scrambling in steps and deflating into
// room it extends: the stored bytes must still be those of one zlib call over the whole
// scrambled text, byte for byte, or every save would change. The texts pass the first guess
// of each buffer: text that scrambles into two and three bytes a byte, steps that end inside
// a sequence, and bytes that barely compress.
TEST(StoredText, OurWriterStoresTheBytesOfOneShotCompression) {
  std::string mixed;
  for (int k = 0; mixed.size() < 300000; ++k) {
    mixed += "N%" + std::to_string(k * 7919 % 100003) + "\r\nS%Ключ ";
    mixed += k % 3 ? "\xEF\xBF\xBF" : "\xF0\x9F\x99\x82";  // U+FFFF, then a pair
    mixed += "}~\x7F\xFF";  // ASCII shifted past 0x7F, and a byte that is not UTF-8
  }
  std::string noisy;
  for (uint32_t x = 1; noisy.size() < 200000;) {
    x = x * 1103515245u + 12345u;
    noisy += static_cast<char>(0x20 + (x >> 16) % 0x5F);
  }
  std::string degrees;
  while (degrees.size() < 100000) degrees += "\xC2\xB0";
  const struct {
    const char* what;
    std::string text;
  } cases[] = {{"empty", ""}, {"mixed", mixed}, {"noisy", noisy}, {"two-byte units", degrees}};
  for (const auto& c : cases) {
    EXPECT_TRUE(EncodeStoredText(c.text) == CompressedAt(ScrambledBytes(c.text), kStoredLevel))
        << c.what;
    // The scrambler shifts runs of ASCII at once: unit by unit, they come out the same.
    const std::u16string units = ToUnits(c.text);
    EXPECT_TRUE(ScrambledBytes(c.text) == UnitWise(ScrambleText(units))) << c.what;
    std::string read;
    ASSERT_TRUE(FromUnits(units, read)) << c.what;
    EXPECT_TRUE(DecodeStoredText(EncodeStoredText(c.text)).Text == read) << c.what;
  }
  for (const char* name : {"settings", "slot_two_entries", "cyrillic_degree", "high_units"}) {
    const std::string text = ReadBytes(kGolden / (std::string(name) + ".txt"));
    EXPECT_TRUE(EncodeStoredText(text) == CompressedAt(ScrambledBytes(text), kStoredLevel)) << name;
  }
}

TEST(StoredText, AnyLevelReadsBackAlike) {
  const std::string text = "Engine.txt_$|#_N%5\r\nS%Ключ\r\nB%t\r\n";
  for (int level = 0; level <= 9; ++level)
    EXPECT_EQ(DecodeStoredText(EncodeStoredText(text, level)).Text, text) << level;
}

}  // namespace
}  // namespace eng
