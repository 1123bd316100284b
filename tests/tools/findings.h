// The art and room checks' findings written one a line, for a test's failure message.
#pragma once

#include <string>
#include <vector>

#include "tools/check/room_check.h"

namespace check::test {

inline std::string Listed(const std::vector<RoomFinding>& findings) {
  std::string out;
  for (const RoomFinding& f : findings) out += "\n  " + f.Text();
  return out;
}

}  // namespace check::test
