/*
 * Turns a canvas into PNG bytes in memory and, on request, puts them on disk. EncodePng streams
 * the rows through zlib into one string, then has PutChunk frame the header, that data and an
 * empty end chunk. WritePng encodes before it opens anything, so an empty canvas creates no file.
 */
#include "runtime/sdl/png.h"

#include <zlib.h>

#include <cstdio>

namespace rt {
namespace {

void PutU32(std::string& out, uint32_t v) {
  out += static_cast<char>(v >> 24);
  out += static_cast<char>(v >> 16);
  out += static_cast<char>(v >> 8);
  out += static_cast<char>(v);
}

void PutChunk(std::string& out, const char type[4], const std::string& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  // Taken after the length is written, because the checksum covers the type and data only.
  size_t start = out.size();
  out.append(type, 4);
  out += data;
  uLong crc = crc32(0L, Z_NULL, 0);
  crc = crc32(crc, reinterpret_cast<const Bytef*>(out.data() + start),
              static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<uint32_t>(crc));
}

}  // namespace

std::optional<std::string> EncodePng(const Canvas& canvas) {
  if (canvas.Empty()) return std::nullopt;
  const int w = canvas.Width(), h = canvas.Height();
  // Each scanline, filter type 0 (none) and then RGBA bytes, deflated as it is made: no
  // copy of the whole picture is held beside the canvas.
  z_stream z{};
  if (deflateInit(&z, 6) != Z_OK) return std::nullopt;
  std::string packed;
  std::string line(1 + 4 * static_cast<size_t>(w), '\0');
  char chunk[16384];
  bool ok = true;
  // Runs h + 1 times: the pass at y == h feeds no input and only finishes the stream.
  for (int y = 0; y <= h && ok; ++y) {
    const bool last = y == h;
    if (!last) {
      const uint32_t* row = canvas.Row(y);
      for (int x = 0; x < w; ++x) {
        const uint32_t p = row[x];
        // Byte 0 of the line stays 0 as the filter type, so pixel 2 starts at byte 9.
        char* at = line.data() + 1 + 4 * static_cast<size_t>(x);
        at[0] = static_cast<char>(p >> 16);
        at[1] = static_cast<char>(p >> 8);
        at[2] = static_cast<char>(p);
        at[3] = static_cast<char>(p >> 24);
      }
    }
    z.next_in = reinterpret_cast<Bytef*>(line.data());
    z.avail_in = last ? 0 : static_cast<uInt>(line.size());
    int result;
    // A full chunk may mean more output is waiting, so deflate is called again; the last pass goes
    // on until Z_STREAM_END.
    do {
      z.next_out = reinterpret_cast<Bytef*>(chunk);
      z.avail_out = sizeof chunk;
      result = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      // Z_BUF_ERROR is no failure here: it comes when the previous call filled the chunk exactly
      // and nothing was left.
      if (result == Z_STREAM_ERROR) ok = false;
      packed.append(chunk, sizeof chunk - z.avail_out);
    } while (ok && (z.avail_out == 0 || (last && result != Z_STREAM_END)));
  }
  deflateEnd(&z);
  if (!ok) return std::nullopt;

  std::string out("\x89PNG\r\n\x1a\n", 8);
  std::string ihdr;
  PutU32(ihdr, static_cast<uint32_t>(w));
  PutU32(ihdr, static_cast<uint32_t>(h));
  ihdr += '\x08';  // bit depth
  ihdr += '\x06';  // colour type: RGBA
  ihdr += '\0';    // compression
  ihdr += '\0';    // filter method
  ihdr += '\0';    // no interlace
  PutChunk(out, "IHDR", ihdr);
  PutChunk(out, "IDAT", packed);
  PutChunk(out, "IEND", {});
  return out;
}

bool WritePng(const std::string& path, const Canvas& canvas) {
  std::optional<std::string> bytes = EncodePng(canvas);
  if (!bytes || path.empty()) return false;
  std::string tmp = path + ".tmp";
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(bytes->data(), 1, bytes->size(), f) == bytes->size();
  // The calls stand left of && so that they run even after a failed write, and the file is closed
  // before it is renamed or removed.
  ok = std::fflush(f) == 0 && ok;
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) std::remove(tmp.c_str());
  return ok;
}

}  // namespace rt
