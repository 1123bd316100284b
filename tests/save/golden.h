// The golden files of the save tests (tests/save/golden, see its README), read as bytes.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace eng::test {

inline const std::filesystem::path kGolden =
    std::filesystem::path(__FILE__).parent_path() / "golden";

inline std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace eng::test
