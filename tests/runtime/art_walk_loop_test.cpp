// The art installer reports a walk-loop end whose "Walk_" + direction label its symbol
// lacks: each replay would be a logged no-op and the walker would run on into the frames
// after its loop.
#include <gtest/gtest.h>

#include "runtime/art_loader.h"

namespace rt {
namespace {

TEST(ArtInstall, AWalkLoopEndWithoutItsWalkLabelIsReportedWithFileSymbolAndFrame) {
  ArtBundle b = ParseArt(R"({"symbols": [
    {"class": "mcPerro", "frames": 8,
     "labels": {"Walk_Front": 2, "Walk_Front@Korvo": 5},
     "actions": {"4": [{"walk_loop_end": "Front"}], "6": ["segment_end", {"walk_loop_end": "Back"}],
                 "8": [{"walk_loop_end": "Front@Korvo"}]}},
    {"class": "mcGato", "frames": 4, "actions": {"4": [{"walk_loop_end": "Lateral@Cerebro"}]}}
  ]})",
                         "perro.json");
  ASSERT_TRUE(b.Errors.empty());
  Player player;
  std::vector<std::string> log;
  player.SetLogSink([&log](std::string_view m) { log.emplace_back(m); });
  EXPECT_EQ(InstallArt(player, b), 2);
  ASSERT_EQ(b.Errors.size(), 2u);
  EXPECT_EQ(b.Errors[0].Text(),
            "perro.json: mcPerro: actions.6[1].walk_loop_end: frame 6 replays the walk label "
            "\"Walk_Back\", which the symbol lacks");
  EXPECT_EQ(b.Errors[1].Text(),
            "perro.json: mcGato: actions.4[0].walk_loop_end: frame 4 replays the walk label "
            "\"Walk_Lateral@Cerebro\", which the symbol lacks");
  // The classes are kept: the rest of their timeline plays.
  EXPECT_NE(player.FindSymbol("mcPerro"), nullptr);
  EXPECT_NE(player.FindSymbol("mcGato"), nullptr);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], "ERROR art: " + b.Errors[0].Text());
}

}  // namespace
}  // namespace rt
