// A room with two dialogue builders: the second block list of a room file.
#include <gtest/gtest.h>

#include <string>

#include "rooms/loader/room_reader.h"
#include "rooms/loader/room_world.h"
#include "tests/rooms/rooms_fixture.h"

namespace rooms {
namespace {

// The second block list registers right after the first; it is read like the first.
TEST(RoomFiles, ASecondBlockListRegistersAfterTheFirst) {
  const std::string printed = test::Printed(R"({"Room": "CUARTO_X",
      "Blocks2": [{"Name": "DOS", "Speaker": "PLAYER", "Texto": "dos", "EndDialog": true}],
      "Blocks": [{"Name": "UNO", "Speaker": "PLAYER", "Texto": "uno", "EndDialog": true}]})");
  const size_t one = printed.find("Block \"UNO\"");
  const size_t two = printed.find("Block \"DOS\"");
  ASSERT_NE(one, std::string::npos) << printed;
  ASSERT_NE(two, std::string::npos) << printed;
  EXPECT_LT(one, two);

  ReadResult bad = ReadRoom(R"({"Room": "CUARTO_X", "Blocks2": {"Name": "DOS"}})", "x.json", {},
                            test::Settings());
  ASSERT_EQ(bad.Errors.size(), 1u);
  EXPECT_EQ(bad.Errors[0].Field, "Blocks2");

  // A name the two lists share is the game's one error about it.
  RoomWorld world = test::Game({{"x.json", R"({"Room": "CUARTO_X",
          "Blocks": [{"Name": "UNO", "Speaker": "PLAYER", "Texto": "a", "EndDialog": true}],
          "Blocks2": [{"Name": "UNO", "Speaker": "PLAYER", "Texto": "b", "EndDialog": true}]})"}},
                               {"CUARTO_X"});
  ASSERT_FALSE(world.Errors.empty());
  EXPECT_NE(world.Errors[0].Text("").find("UNO"), std::string::npos) << world.Errors[0].Text("");
}

}  // namespace
}  // namespace rooms
