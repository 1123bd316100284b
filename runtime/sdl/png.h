// Screenshots: a canvas as an 8-bit RGBA PNG, encoded here with zlib.
#pragma once

#include <optional>
#include <string>

#include "runtime/sdl/canvas.h"

namespace rt {

// The file's bytes; nullopt for an empty canvas or when compression fails.
std::optional<std::string> EncodePng(const Canvas& canvas);

// Writes to a temporary file beside path and renames it over path, so a failed write
// leaves any old file whole. Returns false on any failure (nothing is left behind).
bool WritePng(const std::string& path, const Canvas& canvas);

}  // namespace rt
