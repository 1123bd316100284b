// Screenshots: the PNG encoder and its atomic file write.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "runtime/sdl/canvas.h"
#include "runtime/sdl/png.h"

namespace rt {
namespace {

// Reads four bytes as a big-endian number: 00 00 00 0D gives 13. The uint8_t casts stop bytes from
// 0x80 up being sign-extended. The caller must make sure that at + 4 is within the string.
uint32_t U32(const std::string& s, size_t at) {
  return (uint32_t(uint8_t(s[at])) << 24) | (uint32_t(uint8_t(s[at + 1])) << 16) |
         (uint32_t(uint8_t(s[at + 2])) << 8) | uint32_t(uint8_t(s[at + 3]));
}

struct Chunk {
  std::string Type, Data;
  bool CrcOk = false;
};

std::vector<Chunk> Chunks(const std::string& png) {
  std::vector<Chunk> out;
  // Skips the 8-byte PNG signature. Each chunk then has 12 bytes around its data: length, type and
  // CRC, 4 each.
  size_t at = 8;
  while (at + 12 <= png.size()) {
    uint32_t len = U32(png, at);
    // A chunk cut short ends the walk and is left out, so the caller sees it as a wrong chunk
    // count.
    if (at + 12 + len > png.size()) break;
    Chunk c{png.substr(at + 4, 4), png.substr(at + 8, len)};
    // The CRC covers the type and the data but not the length field, hence the start at + 4 and
    // the size len + 4.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + at + 4), len + 4);
    c.CrcOk = crc == U32(png, at + 8 + len);
    out.push_back(c);
    at += 12 + len;
  }
  return out;
}

Canvas Sample() {
  Canvas c(5, 3);
  // Red follows x and green follows y, so swapped axes or channels show up: pixel (3, 1) is
  // 0xFF966407.
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      c.SetPixel(x, y, 0xFF000000u | uint32_t(x * 50) << 16 | uint32_t(y * 100) << 8 | 7);
  c.SetPixel(4, 2, 0x80123456u);  // alpha is kept too
  return c;
}

TEST(SdlPng, RoundTripsPixels) {
  Canvas c = Sample();
  std::optional<std::string> png = EncodePng(c);
  ASSERT_TRUE(png);
  ASSERT_EQ(png->substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  std::vector<Chunk> chunks = Chunks(*png);
  // Exactly three chunks means a single IDAT, so chunks[1] holds the whole compressed stream.
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(chunks[0].Type, "IHDR");
  EXPECT_EQ(chunks[1].Type, "IDAT");
  EXPECT_EQ(chunks[2].Type, "IEND");
  for (const Chunk& ch : chunks) EXPECT_TRUE(ch.CrcOk) << ch.Type;
  const std::string& ihdr = chunks[0].Data;
  ASSERT_EQ(ihdr.size(), 13u);
  EXPECT_EQ(U32(ihdr, 0), 5u);
  EXPECT_EQ(U32(ihdr, 4), 3u);
  EXPECT_EQ(ihdr[8], 8);  // bits per channel
  EXPECT_EQ(ihdr[9], 6);  // RGBA

  // Each of the 3 rows is one filter byte plus 5 pixels of 4 bytes, 21 bytes in all, 63 for the
  // image.
  std::string raw(3 * (1 + 5 * 4), '\0');
  uLongf rawLen = raw.size();
  ASSERT_EQ(
      uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawLen,
                 reinterpret_cast<const Bytef*>(chunks[1].Data.data()), chunks[1].Data.size()),
      Z_OK);
  ASSERT_EQ(rawLen, raw.size());
  for (int y = 0; y < 3; ++y) {
    const char* row = raw.data() + y * 21;
    ASSERT_EQ(row[0], 0) << "rows are stored unfiltered";
    for (int x = 0; x < 5; ++x) {
      // The canvas packs alpha in the top byte while PNG stores R, G, B, A: 0x80123456 becomes 12
      // 34 56 80.
      uint32_t p = c.Pixel(x, y);
      const auto* px = reinterpret_cast<const uint8_t*>(row + 1 + 4 * x);
      EXPECT_EQ(px[0], (p >> 16) & 255);
      EXPECT_EQ(px[1], (p >> 8) & 255);
      EXPECT_EQ(px[2], p & 255);
      EXPECT_EQ(px[3], p >> 24);
    }
  }
}

TEST(SdlPng, WritesAtomicallyAndReportsFailure) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("sdl_png_test_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::string path = (dir / "shot.png").string();
  {
    // The write must replace an existing file. The inner scope closes this stream, so "old" is on
    // disk before WritePng runs.
    std::ofstream old(path, std::ios::binary);
    old << "old";
  }
  ASSERT_TRUE(WritePng(path, Sample()));
  std::ifstream in(path, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, *EncodePng(Sample()));
  // No temporary file may stay beside the finished one.
  for (const auto& e : fs::directory_iterator(dir)) EXPECT_EQ(e.path().filename(), "shot.png");

  EXPECT_FALSE(WritePng((dir / "missing" / "shot.png").string(), Sample()));
  EXPECT_FALSE(WritePng((dir / "empty.png").string(), Canvas()));
  EXPECT_FALSE(fs::exists(dir / "empty.png"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace rt
