// Child actions take a dotted path of instance names ("mcFigura.mcBoca"), resolved on the
// display list when the frame runs. The installer holds every path to the frame it stands
// on: the first name must be placed on that frame, a deeper one on every frame of its
// parent; a path that names no clip there is reported and its action left out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/art_loader.h"

namespace rt {
namespace {

std::string AllErrors(const ArtBundle& b) {
  std::string out;
  for (const ArtError& e : b.Errors) out += "\n  " + e.Text();
  return out;
}

// A puppet whose figure (on frames 3 to 6) holds a mouth of four frames on every frame,
// and a caption text field.
std::string Puppet(const std::string& actions) {
  return R"({"symbols": [
    {"class": "Mouth", "frames": 4},
    {"class": "Figure", "frames": 5,
     "children": [{"name": "mcBoca", "symbol": "Mouth"},
                  {"name": "mcLengua", "symbol": "Mouth", "frames": [2, 5]}]},
    {"class": "Puppet", "frames": 8, "actions": )" +
         actions + R"(,
     "children": [{"name": "mcFigura", "symbol": "Figure", "frames": [3, 6]},
                  {"name": "txtNombre", "text": {"text": "Mordag"}}]}
  ]})";
}

TEST(ArtChildPath, ADottedPathReachesTheGrandchildWhenItsFrameRuns) {
  ArtBundle b = ParseArt(Puppet(R"({"1": ["stop"],
      "4": [{"child_goto_stop": "mcFigura.mcBoca", "frame": 1, "unguarded": true}],
      "5": [{"child_stop": "mcFigura"}]})"),
                         "puppet.json");
  ASSERT_TRUE(b.Errors.empty()) << AllErrors(b);
  EXPECT_EQ(b.Symbols[2].Actions[3][0].Arg, "mcFigura.mcBoca");
  EXPECT_FALSE(b.Symbols[2].Actions[3][0].Guarded);
  Player player;
  ASSERT_EQ(InstallArt(player, b), 0) << AllErrors(b);
  player.SetRoot(player.CreateContainer("root"));
  auto puppet = player.CreateClip("Puppet", "mcPuppet");
  player.Root()->AddChild(puppet);
  puppet->GotoAndStop(3);
  Clip* mouth = puppet->FindPath("mcFigura.mcBoca")->AsClip();
  ASSERT_NE(mouth, nullptr);
  mouth->GotoAndPlay(3);
  puppet->GotoAndStop(4);
  EXPECT_EQ(mouth->CurrentFrame(), 1);
  EXPECT_FALSE(mouth->IsPlaying());
}

TEST(ArtChildPath, MalformedPathsAreRefusedByTheLoader) {
  for (const char* path : {".mcBoca", "mcFigura.", "mcFigura..mcBoca"}) {
    SCOPED_TRACE(path);
    ArtBundle b = ParseArt(Puppet(R"({"4": [{"child_stop": ")" + std::string(path) + R"("}]})"),
                           "puppet.json");
    ASSERT_EQ(b.Errors.size(), 1u) << AllErrors(b);
    EXPECT_EQ(b.Errors[0].Field, "actions.4[0].child_stop");
    EXPECT_NE(b.Errors[0].Message.find("joined by single '.'"), std::string::npos);
  }
}

struct BadPath {
  const char* What;
  const char* Actions;
  const char* Field;
  const char* Fault;
};

const BadPath kBadPaths[] = {
    {"a child not placed on the action's frame", R"({"2": [{"child_stop": "mcFigura"}]})",
     "actions.2[0].child_stop",
     "the path \"mcFigura\" names no clip on frame 2: no child \"mcFigura\" is placed on frame 2"},
    {"a grandchild's parent not placed on the action's frame",
     R"({"7": [{"child_goto_stop": "mcFigura.mcBoca", "frame": 1}]})",
     "actions.7[0].child_goto_stop", "no child \"mcFigura\" is placed on frame 7"},
    {"a grandchild placed on some frames of its parent only",
     R"({"4": [{"child_stop": "mcFigura.mcLengua"}]})", "actions.4[0].child_stop",
     "\"mcLengua\" is not placed on every frame of Figure"},
    {"a name the child lacks", R"({"4": [{"child_stop": "mcFigura.mcOjo"}]})",
     "actions.4[0].child_stop", "\"mcOjo\" is not placed on every frame of Figure"},
    {"a text field", R"({"4": [{"child_stop": "txtNombre"}]})", "actions.4[0].child_stop",
     "\"txtNombre\" is not a clip"},
};

TEST(ArtChildPath, APathThatNamesNoClipOnItsFrameIsReportedAndItsActionLeftOut) {
  for (const BadPath& c : kBadPaths) {
    SCOPED_TRACE(c.What);
    ArtBundle b = ParseArt(Puppet(c.Actions), "puppet.json");
    ASSERT_TRUE(b.Errors.empty()) << AllErrors(b);
    Player player;
    std::vector<std::string> log;
    player.SetLogSink([&log](std::string_view m) { log.emplace_back(m); });
    ASSERT_EQ(InstallArt(player, b), 1) << AllErrors(b);
    const ArtError& e = b.Errors[0];
    EXPECT_EQ(e.File, "puppet.json");
    EXPECT_EQ(e.Symbol, "Puppet");
    EXPECT_EQ(e.Field, c.Field);
    EXPECT_NE(e.Message.find(c.Fault), std::string::npos) << e.Message;
    EXPECT_NE(e.Message.find("the action is left out"), std::string::npos) << e.Message;
    // The symbol stays, without the action.
    const Symbol* s = player.FindSymbol("Puppet");
    ASSERT_NE(s, nullptr);
    for (const std::vector<FrameAction>& frame : s->Actions) EXPECT_TRUE(frame.empty());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log[0], "ERROR art: " + e.Text());
  }
}

}  // namespace
}  // namespace rt
