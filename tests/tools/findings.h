// The art and room checks' findings written one a line, for a test's failure message.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/check/room_check.h"

namespace check::test {

inline std::string Listed(const std::vector<RoomFinding>& findings) {
  std::string out;
  for (const RoomFinding& f : findings) out += "\n  " + f.Text();
  return out;
}

// The findings on `label` whose problem reads `problem` somewhere.
inline std::vector<RoomFinding> About(const std::vector<RoomFinding>& findings,
                                      std::string_view label, std::string_view problem) {
  std::vector<RoomFinding> out;
  for (const RoomFinding& f : findings)
    if (f.Label == label && f.Problem.find(problem) != std::string::npos) out.push_back(f);
  return out;
}

}  // namespace check::test
