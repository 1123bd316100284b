// The scripted player's own input: every bad line, file or shot name is a clear error
// naming the line, never undefined behaviour, a silent pass or a file outside its folder.
#include "tools/script/script_player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <tuple>

#include "engine/utils.h"
#include "tools/script/app_readers.h"

namespace rt {
namespace {
namespace fs = std::filesystem;

// A headless host whose stage holds one box at (10, 10), 20 by 20, and a fresh folder for
// files and shots.
struct Played {
  // Must come before script, which is built from a reference to it.
  HeadlessHost host;
  ScriptPlayer script{host};
  fs::path folder;

  Played() {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // The process id and test name keep parallel runs apart. Two Played objects alive at once in
    // one test would share the folder, and the second would wipe the first's files, so tests that
    // need several make them one after another.
    folder = fs::temp_directory_path() /
             ("script_player_test_" + std::to_string(::getpid()) + "_" + info->name());
    // Clears what an earlier run with the same process id may have left behind.
    fs::remove_all(folder);
    // A parameterised test's name holds a slash, which makes the path one level deeper;
    // create_directories makes the levels in between as well.
    fs::create_directories(folder / "shots");
    script.SetShotsFolder((folder / "shots").string());
    Player& p = host.GetPlayer();
    p.SetRoot(p.CreateContainer("root"));
    Node* box = p.Root()->AddChild(p.CreateContainer("box"));
    // The drawing starts at the box's own origin, so on the stage it covers 10 to 30 both ways.
    box->X = box->Y = 10;
    box->Draw().BeginFill(0x336699);
    box->Draw().DrawRect(0, 0, 20, 20);
  }
  ~Played() {
    // The overload with an error code does not throw on a file system error; an exception leaving
    // a destructor would end the test program.
    std::error_code ec;
    fs::remove_all(folder, ec);
  }
  // Returns the full path, ready for RunFile. Folders inside name must exist already, because
  // ofstream does not create them.
  std::string Write(const std::string& name, const std::string& text) {
    const fs::path path = folder / name;
    // Binary mode keeps "\r\n" and byte order marks exactly as given. The temporary stream closes
    // at the end of the statement, so the file is complete before its path is returned; an
    // existing file is replaced.
    std::ofstream(path, std::ios::binary) << text;
    return path.string();
  }
  // 0 or 1, and what the player printed.
  std::pair<int, std::string> RunFile(const std::string& path) {
    std::ostringstream errors;
    const int code = script.RunFile(path, errors);
    return {code, errors.str()};
  }
  // The text has no file of its own, so its errors begin with the name "t.play" instead of a path.
  std::pair<int, std::string> RunText(const std::string& text) {
    std::ostringstream errors;
    const int code = script.RunText(text, "t.play", errors);
    return {code, errors.str()};
  }
};

struct BadLine {
  const char* Line;
  const char* Error;  // the whole reason given
};

void PrintTo(const BadLine& c, std::ostream* os) {
  *os << c.Line;
}

class BadScriptLine : public testing::TestWithParam<BadLine> {};

// RunLine is given a lone line, so the error is the bare reason, without the file name, line
// number and echo that RunFile and RunText add.
TEST_P(BadScriptLine, FailsWithItsReason) {
  Played p;
  std::string error;
  EXPECT_FALSE(p.script.RunLine(GetParam().Line, error));
  EXPECT_EQ(error, GetParam().Error);
  // Shows that the refusal comes before any frame is played, even for a line such as "wait 3x"
  // that begins with a usable number.
  EXPECT_EQ(p.host.GetPlayer().FrameCount(), 0u) << "a bad line plays nothing";
}

// Counts must be plain whole numbers, so 2147483648, one past the largest 32-bit int, is refused,
// and so are "1e20" and "2.5". Coordinates may have a fraction or an exponent but must be finite
// and within 100000 either way. A tap with one word takes it as a node path, not as X. A command
// with the wrong number of words gets the same reason as an unknown one.
const BadLine kBadLines[] = {
    {"wait 1e20",
     "wait: the frame count must be a whole number from 0 to 2147483647, not \"1e20\""},
    {"wait 2147483648",
     "wait: the frame count must be a whole number from 0 to 2147483647, not \"2147483648\""},
    {"wait -1", "wait: the frame count must be a whole number from 0 to 2147483647, not \"-1\""},
    {"wait 2.5", "wait: the frame count must be a whole number from 0 to 2147483647, not \"2.5\""},
    {"wait nan", "wait: the frame count must be a whole number from 0 to 2147483647, not \"nan\""},
    {"wait inf", "wait: the frame count must be a whole number from 0 to 2147483647, not \"inf\""},
    {"wait 1e400",
     "wait: the frame count must be a whole number from 0 to 2147483647, not \"1e400\""},
    {"wait \"\"", "wait: the frame count must be a whole number from 0 to 2147483647, not \"\""},
    {"wait 3x", "wait: the frame count must be a whole number from 0 to 2147483647, not \"3x\""},
    {"until exists box 1e10",
     "until: the frame limit (last) must be a whole number from 0 to 2147483647, not \"1e10\""},
    {"until exists box -3",
     "until: the frame limit (last) must be a whole number from 0 to 2147483647, not \"-3\""},
    {"key 3.5", "key: back or a key code must be a whole number from 0 to 2147483647, not \"3.5\""},
    {"key 99999999999",
     "key: back or a key code must be a whole number from 0 to 2147483647, not \"99999999999\""},
    {"key Escape",
     "key: back or a key code must be a whole number from 0 to 2147483647, not \"Escape\""},
    {"tap 1e6 0", "tap: X must be a number from -100000 to 100000, not \"1e6\""},
    {"tap -100001 0", "tap: X must be a number from -100000 to 100000, not \"-100001\""},
    {"tap 0 nan", "tap: Y must be a number from -100000 to 100000, not \"nan\""},
    {"tap inf 0", "tap: X must be a number from -100000 to 100000, not \"inf\""},
    {"tap 0 1e999", "tap: Y must be a number from -100000 to 100000, not \"1e999\""},
    {"tap 5,5 0", "tap: X must be a number from -100000 to 100000, not \"5,5\""},
    {"tap nothing.here", "no node at nothing.here"},
    {"shot ../escape",
     "shot: the name \"../escape\" must be a plain file name (no \"/\", \"\\\" or \"..\")"},
    {"shot a/b", "shot: the name \"a/b\" must be a plain file name (no \"/\", \"\\\" or \"..\")"},
    {"shot /tmp/x",
     "shot: the name \"/tmp/x\" must be a plain file name (no \"/\", \"\\\" or \"..\")"},
    {"shot a\\b", "shot: the name \"a\\b\" must be a plain file name (no \"/\", \"\\\" or \"..\")"},
    {"shot ..", "shot: the name \"..\" must be a plain file name (no \"/\", \"\\\" or \"..\")"},
    {"shot \"\"", "shot: the name \"\" must be a plain file name (no \"/\", \"\\\" or \"..\")"},
    {"shot \"a\tb\"",
     "shot: the name \"a\\x09b\" must be a plain file name (no \"/\", \"\\\" or \"..\")"},
    {"wait", "unknown command or wrong number of words: \"wait\""},
    {"wait 1 2", "unknown command or wrong number of words: \"wait\""},
    {"jump 3", "unknown command or wrong number of words: \"jump\""},
};

INSTANTIATE_TEST_SUITE_P(ScriptPlayer, BadScriptLine, testing::ValuesIn(kBadLines),
                         [](const testing::TestParamInfo<BadLine>& info) {
                           std::string name;
                           // gtest allows only letters, digits and underscores here, so other
                           // characters become underscores. The cast is needed because isalnum is
                           // undefined for a negative char.
                           for (const char* c = info.param.Line; *c; ++c)
                             name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                           // The index keeps names apart when the replaced characters make two
                           // lines alike: shot .. and shot "" both turn into "shot___".
                           return name + "_" + std::to_string(info.index);
                         });

TEST(ScriptPlayer, NumbersAtTheirLimitsAreTaken) {
  Played p;
  // Both ends of a range are included. "until exists box 0" passes with no frame to spare because
  // its condition already holds, and "tap -0.5 1e2" shows the fraction and exponent that a count
  // would refuse.
  for (const char* line : {"wait 0", "wait 2", "key 2147483647", "tap 100000 -100000",
                           "tap -0.5 1e2", "until exists box 0", "expect frame box == 0"}) {
    std::string error;
    EXPECT_TRUE(p.script.RunLine(line, error)) << line << ": " << error;
  }
  int n = 0;
  std::string error;
  // The last argument replaces the default upper bound, and the label given is what the error
  // message starts with.
  EXPECT_TRUE(ReadScriptCount("1000", "--frames", n, error, 1000));
  EXPECT_EQ(n, 1000);
  EXPECT_FALSE(ReadScriptCount("1001", "--frames", n, error, 1000));
  EXPECT_EQ(error, "--frames must be a whole number from 0 to 1000, not \"1001\"");
}

TEST(ScriptPlayer, ScriptFilesThatCannotPlayFail) {
  Played p;
  // Reason is a part of the message, not the whole of it, since the path comes before it.
  struct Case {
    const char* What;
    std::string Path;
    std::string Reason;
  } cases[] = {
      {"a folder", p.folder.string(), "is a folder, not a script"},
      {"a missing file", (p.folder / "none.play").string(),
       "cannot be read: No such file or directory"},
      // Reading the process's memory at address 0 fails even for root, whom file
      // permissions do not stop.
      {"an unreadable file", "/proc/self/mem", "cannot be read: Input/output error"},
      {"an endless device", "/dev/zero", "is larger than 4194304 bytes"},
      {"an empty file", p.Write("empty.play", ""), "the script holds no command"},
      {"only comments and blanks", p.Write("blank.play", "\xEF\xBB\xBF# nothing\r\n\r\n  \n"),
       "the script holds no command"},
  };
  // An endless device has no size to ask for beforehand, so reading has to stop by itself at
  // 4194304 bytes, which is 4 MiB. The file of comments and blanks begins with a byte order mark;
  // if that were not skipped, "# nothing" would not be seen as a comment and another error would
  // come out.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    auto [code, errors] = p.RunFile(c.Path);
    EXPECT_EQ(code, 1);
    EXPECT_NE(errors.find(c.Reason), std::string::npos) << errors;
    EXPECT_TRUE(errors.starts_with(c.Path + ": ")) << errors;
  }
}

TEST(ScriptPlayer, AByteOrderMarkAndCrLfLineEndsRead) {
  Played p;
  // Left in place, the mark would become part of the first word and make "wait" unknown, and a
  // kept "\r" would spoil the last word of each line. The quotes around "one" are not part of the
  // shot's name.
  auto [code, errors] =
      p.RunFile(p.Write("crlf.play",
                        "\xEF\xBB\xBFwait 2\r\n# a comment\r\nexpect exists box\r\n"
                        "tap box\r\nshot \"one\"\r\n"));
  EXPECT_EQ(code, 0) << errors;
  EXPECT_TRUE(fs::exists(p.folder / "shots" / "one.png"));
  // The line end is not part of the last word: a failing line shows none.
  std::tie(code, errors) = p.RunText("expect exists nobox\r\n");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(errors, "t.play:1: expect exists nobox\n  exists nobox is false\n");
}

// Included lines play in place, from the including script's folder; a failing included
// line names its own file and line, then the include line; includes cannot nest forever.
TEST(ScriptPlayer, IncludedLinesPlayInPlace) {
  Played p;
  // Made first because Write does not create folders.
  fs::create_directories(p.folder / "sub");
  p.Write("sub/state.inc", "expect exists box\nwait 1\n");
  p.Write("sub/bad.inc", "wait 1\nexpect exists nobox\n");
  // Includes itself, so reading it would go on without end but for the depth limit.
  p.Write("sub/loop.inc", "include loop.inc\n");
  // state.inc exists only in sub, so this passes because the name is looked up beside ok.play and
  // not in the working folder.
  auto [code, errors] = p.RunFile(p.Write("sub/ok.play", "wait 1\ninclude state.inc\n"));
  EXPECT_EQ(code, 0) << errors;
  // Only comments and includes of comments are no command.
  p.Write("sub/blank.inc", "# nothing\n");
  std::tie(code, errors) = p.RunFile(p.Write("sub/blank.play", "include blank.inc\n"));
  EXPECT_NE(errors.find("the script holds no command"), std::string::npos) << errors;

  const std::string bad = (p.folder / "sub" / "bad.play").string();
  std::tie(code, errors) = p.RunFile(p.Write("sub/bad.play", "wait 1\ninclude bad.inc\n"));
  EXPECT_EQ(code, 1);
  const std::string inc = (p.folder / "sub" / "bad.inc").string();
  EXPECT_EQ(errors, inc + ":2: expect exists nobox\n  exists nobox is false\n" + bad +
                        ":2: include bad.inc\n  the included lines failed\n");
  struct Case {
    const char* Line;
    const char* Reason;
  } cases[] = {
      {"include", "include needs one file name"},
      {"include a b", "include needs one file name"},
      {"include none.inc", "none.inc: cannot be read"},
      {"include loop.inc", "includes nest deeper than 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Line);
    // Each round overwrites the same case.play, so the included names are looked up in sub every
    // time.
    std::tie(code, errors) = p.RunFile(p.Write("sub/case.play", std::string(c.Line) + "\n"));
    EXPECT_EQ(code, 1);
    EXPECT_NE(errors.find(c.Reason), std::string::npos) << errors;
  }
}

// A frame limit fails the wait or until that would play past it, naming the limit, and
// lets a script within it pass.
TEST(ScriptPlayer, AFrameLimitFailsTheLineThatPlaysPastIt) {
  // The limit counts frames over the whole script: 4 + 4 = 8 is just within it, 4 + 5 = 9 is past
  // it. After "wait 6" an until with 10 frames of its own meets the script's limit first, while
  // one with 3 meets its own. A limit of 0 means none, so "wait 100" passes.
  struct Case {
    const char* Script;
    int Limit;
    const char* Error;  // "" when it passes
  } cases[] = {
      {"wait 4\nwait 4\n", 8, ""},
      {"wait 4\nwait 5\n", 8,
       "t.play:2: wait 5\n  the script's frame limit of 8 frames is reached\n"},
      {"wait 6\nuntil exists nobox 10\n", 8,
       "t.play:2: until exists nobox 10\n  the script's frame limit of 8 frames is reached\n"},
      {"until exists nobox 3\n", 8, "t.play:1: until exists nobox 3\n  not within 3 frames: "},
      {"wait 100\n", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Script);
    // A new player for each case, so frames played by one do not count against the next.
    Played p;
    p.script.SetFrameLimit(c.Limit);
    auto [code, errors] = p.RunText(c.Script);
    EXPECT_EQ(code, *c.Error ? 1 : 0) << errors;
    // Only the start is compared, because the "not within" message goes on after the colon. For a
    // passing case the expected text is empty and this holds trivially; the code above decides.
    EXPECT_EQ(errors.substr(0, std::string(c.Error).size()), c.Error);
  }
}

// A bad shot name writes nothing, inside the shots folder or out of it.
TEST(ScriptPlayer, ShotsStayInTheirFolder) {
  Played p;
  for (const char* line : {"shot ../out", "shot sub/out", "shot \"/tmp/out\"", "shot ..\\out"}) {
    auto [code, errors] = p.RunText(std::string(line) + "\n");
    EXPECT_EQ(code, 1) << line;
    EXPECT_NE(errors.find("must be a plain file name"), std::string::npos) << errors;
  }
  EXPECT_TRUE(fs::is_empty(p.folder / "shots"));
  // Where "../out" would have landed, one level above the shots folder.
  EXPECT_FALSE(fs::exists(p.folder / "out.png"));
  // A single dot inside a name is allowed, and ".png" is added after it: "in.dot" is stored as
  // "in.dot.png".
  EXPECT_EQ(p.RunText("shot in.dot\n").first, 0);
  EXPECT_TRUE(fs::exists(p.folder / "shots" / "in.dot.png"));
}

// The failing line is shown once, cut to about 200 bytes, with control bytes escaped, so a
// hostile script cannot flood or forge the output.
TEST(ScriptPlayer, AFailingLineIsEchoedOnceCutAndEscaped) {
  Played p;
  // An escape byte followed by enough letters to go well past the cut: 6 + 400 = 406 bytes.
  const std::string word = "go\x1b[2J" + std::string(400, 'x');
  auto [code, errors] = p.RunText("wait 1\n" + word + "\n");
  EXPECT_EQ(code, 1);
  EXPECT_EQ(errors.find('\x1b'), std::string::npos) << "control bytes are escaped";
  // The escape byte is shown as the four visible characters \x1b, which a terminal does not act
  // on.
  EXPECT_TRUE(errors.starts_with("t.play:2: go\\x1b[2Jxxx")) << errors;
  EXPECT_NE(errors.find("x...\n  unknown command or wrong number of words: \"go\\x1b[2Jxxx"),
            std::string::npos)
      << errors;
  // The word stands in both the echo and the reason. At 406 bytes, a single uncut copy would
  // already break this bound, so both have to be cut.
  EXPECT_LT(errors.size(), 400u) << errors;
  EXPECT_EQ(errors.find(std::string(250, 'x')), std::string::npos);
}

}  // namespace
}  // namespace rt

namespace rt {
namespace {

// Set-up lines run before the game starts, which happens just before the first other line;
// a set-up-only line after that is refused, one allowed in both may come later.
TEST(ScriptPlayer, SetUpLinesComeBeforeTheStart) {
  Played p;
  // The commands and the start hook append here by reference, so the order in which they really
  // ran can be compared.
  std::vector<std::string> order;
  p.script.AddCommand(
      "device lang",
      [&order](const std::vector<std::string>& args, std::string&) {
        // The command is registered under two words, and args holds what follows them, so "device
        // lang de" gives "de" as the first argument.
        order.push_back("lang " + args.at(0));
        return true;
      },
      ScriptPlayer::When::SetUp);
  p.script.AddCommand(
      "advert fill",
      [&order](const std::vector<std::string>&, std::string&) {
        order.push_back("advert");
        return true;
      },
      ScriptPlayer::When::Both);
  p.script.SetStart([&order](std::string&) {
    order.push_back("start");
    return true;
  });
  // The first two lines run as set-up. "wait 1" is the first other line, so the start comes just
  // before it, and the second advert line is then taken as a later one.
  auto [ok, errors] =
      p.RunText("advert fill\ndevice lang de\nwait 1\nadvert fill\nexpect exists .\n");
  EXPECT_EQ(ok, 0) << errors;
  EXPECT_EQ(order, (std::vector<std::string>{"advert", "lang de", "start", "advert"}));
  // The same player goes on from the run above: having started once, it refuses a set-up line even
  // as the first line of a new text.
  auto [late, why] = p.RunText("device lang es\n");
  EXPECT_EQ(late, 1);
  EXPECT_NE(why.find("\"device\" is a set-up line: it must come before the first other line"),
            std::string::npos)
      << why;
}

// An advert outcome given as a set-up line holds for every advert of the run, a relaunch
// included; given later it is the next advert's only.
TEST(ScriptPlayer, AnAdvertOutcomeOfTheSetUpHoldsForEveryAdvertAndOutlivesARelaunch) {
  Played p;
  AddAppSetupCommands(p.script, p.host);
  p.script.SetStart([](std::string&) { return true; });
  // The first advert line sets the default; "wait 1" then starts the game, so the second applies
  // to one advert and must leave the default as it was.
  auto [ok, errors] = p.RunText("advert nofill\nwait 1\nadvert fill\n");
  EXPECT_EQ(ok, 0) << errors;
  EXPECT_EQ(p.host.GetPlayer().Ads().DefaultOutcome().Fill, AdFill::NoFill);
  p.host.Relaunch();
  // The player is fetched from the host again after the relaunch, not kept from before it.
  EXPECT_EQ(p.host.GetPlayer().Ads().DefaultOutcome().Fill, AdFill::NoFill);
}

TEST(ScriptPlayer, AGameThatCannotStartFailsTheFirstLineAfterTheSetUp) {
  Played p;
  // "wait 1" is a valid line, so the failure can come only from this hook, whose error text must
  // reach the output.
  p.script.SetStart([](std::string& error) {
    error = "no main timeline";
    return false;
  });
  auto [code, errors] = p.RunText("wait 1\n");
  EXPECT_EQ(code, 1);
  EXPECT_NE(errors.find("no main timeline"), std::string::npos) << errors;
}

// "." is the main timeline itself.
TEST(ScriptPlayer, TheDotIsTheMainTimeline) {
  Played p;
  std::string error;
  EXPECT_EQ(p.script.Resolve(".", error), p.host.GetPlayer().Root());
  EXPECT_EQ(p.RunText("expect exists .\nexpect x . == 0\n").first, 0);
}

}  // namespace
}  // namespace rt

namespace rt {
namespace {

// The seed line gives the engine's generator its start, so two runs draw alike; it takes
// one whole number.
TEST(ScriptPlayer, TheSeedLineRepeatsTheDraws) {
  // Each call builds its own player and generator, so equal results can come only from the seed.
  // Returns the exit code with the numbers drawn.
  auto draws = [](const std::string& text) {
    Played p;
    std::optional<uint64_t> seed;
    AddSeedCommand(p.script, seed);
    std::vector<double> out;
    // The hook runs after the set-up lines, so the seed line has already filled seed when the
    // generator is made. It writes to out by reference, before the lambda returns its copy.
    p.script.SetStart([&](std::string&) {
      eng::RandomSource random;
      if (seed) random.Seed(*seed);
      for (int k = 0; k < 3; ++k) out.push_back(random.NextUnit());
      return true;
    });
    const int code = p.RunText(text).first;
    return std::make_pair(code, out);
  };
  EXPECT_EQ(draws("seed 42\nwait 1\n"), draws("seed 42\nwait 1\n"));
  // Compares the draws alone, since both runs end with the same code.
  EXPECT_NE(draws("seed 42\nwait 1\n").second, draws("seed 43\nwait 1\n").second);
  // A refused seed fails the script: the number may not be negative and may not be left out.
  EXPECT_EQ(draws("seed -1\nwait 1\n").first, 1);
  EXPECT_EQ(draws("seed\nwait 1\n").first, 1);
}

}  // namespace
}  // namespace rt
