// The art loader: malformed files are reported with file, symbol and field and never
// crash; valid files build the clips they describe; the shipped art loads cleanly.
#include "runtime/art_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

namespace rt {
namespace {

// A file that cannot be opened gives an empty string, not an error. The truncation test checks for
// that itself; in the fixture it would show up as a "not JSON" error.
std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Each error starts on a new line, so the list reads well after a gtest failure message; with no
// errors the result is empty.
std::string AllErrors(const ArtBundle& b) {
  std::string out;
  for (const ArtError& e : b.Errors) out += "\n  " + e.Text();
  return out;
}

// File, symbol and field must match exactly, while the message needs only to contain the given
// words. An empty symbol or field therefore matches just the errors that have none, but an empty
// message matches whatever the text says.
bool HasError(const ArtBundle& b, const std::string& file, const std::string& symbol,
              const std::string& field, const std::string& message) {
  for (const ArtError& e : b.Errors)
    if (e.File == file && e.Symbol == symbol && e.Field == field &&
        e.Message.find(message) != std::string::npos)
      return true;
  return false;
}

// The pointer leads into the bundle's own vector, so it holds only while that bundle lives and its
// symbols are not added to or removed. When a name occurs twice the first one is returned.
const Symbol* FindIn(const ArtBundle& b, const std::string& name) {
  for (const Symbol& s : b.Symbols)
    if (s.ClassName == name) return &s;
  return nullptr;
}

// The log sink captures this, so the object must stay where it was built; the cache test below
// hands round pointers to such players rather than copies.
struct LoggedPlayer {
  Player player;
  std::vector<std::string> log;
  LoggedPlayer() {
    player.SetLogSink([this](std::string_view m) { log.emplace_back(m); });
  }
};

// ---------------------------------------------------------------- malformed files

struct BadCase {
  const char* What;
  std::string Symbol;  // the text of one symbol, loaded beside a good one
  // Normally the class name. When the class is missing or empty there is no name to report, and
  // the loader gives the position instead, "symbols[1]".
  const char* WantSymbol;
  const char* WantField;
  const char* WantMessage;
};

TEST(ArtLoader, MalformedSymbolsAreReportedAndLeftOut) {
  const BadCase cases[] = {
      {"wrong type", R"({"class": "Bad", "frames": "ten"})", "Bad", "frames", "whole number"},
      {"fractional frames", R"({"class": "Bad", "frames": 2.5})", "Bad", "frames", "whole number"},
      {"zero frames", R"({"class": "Bad", "frames": 0})", "Bad", "frames", "from 1 to 10000"},
      {"huge frame count", R"({"class": "Bad", "frames": 1000000000000})", "Bad", "frames",
       "from 1 to 10000"},
      {"missing class", R"({"frames": 2})", "symbols[1]", "class", "missing"},
      {"empty class", R"({"class": ""})", "symbols[1]", "class", "empty"},
      {"unknown kind", R"({"class": "Bad", "kind": "sprite"})", "Bad", "kind", "\"clip\""},
      {"container with frames", R"({"class": "Bad", "kind": "container", "frames": 3})", "Bad",
       "frames", "one frame"},
      {"unknown key", R"({"class": "Bad", "frame": 3})", "Bad", "frame", "unknown key"},
      {"duplicate key", R"({"class": "Bad", "frames": 2, "frames": 3})", "Bad", "frames",
       "duplicate key"},
      {"label beyond frames", R"({"class": "Bad", "frames": 4, "labels": {"Late": 9}})", "Bad",
       "labels.Late", "from 1 to 4"},
      {"label pair malformed", R"({"class": "Bad", "labels": [["Only"]]})", "Bad", "labels[0]",
       "[\"Name\", frame]"},
      {"label twice in a scene", R"({"class": "Bad", "frames": 3, "labels": [["A", 1], ["A", 3]]})",
       "Bad", "labels[1]", "already on frame 1"},
      {"scenes out of order",
       R"({"class": "Bad", "frames": 9, "scenes": [{"name": "S2", "frame": 5}, {"name": "S3", "frame": 4}]})",
       "Bad", "scenes[1].frame", "increasing"},
      {"unknown action", R"({"class": "Bad", "frames": 2, "actions": {"2": ["stopp"]}})", "Bad",
       "actions.2[0]", "unknown action \"stopp\""},
      {"action without argument", R"({"class": "Bad", "actions": {"1": ["walk_loop_end"]}})", "Bad",
       "actions.1[0]", "needs its argument"},
      {"goto without frame", R"({"class": "Bad", "actions": {"1": [{"child_goto_stop": "mcX"}]}})",
       "Bad", "actions.1[0].frame", "missing"},
      {"two actions in one object",
       R"({"class": "Bad", "actions": {"1": [{"stop": true, "segment_end": true}]}})", "Bad",
       "actions.1[0]", "one action per object"},
      {"action frame beyond frames", R"({"class": "Bad", "frames": 2, "actions": {"5": ["stop"]}})",
       "Bad", "actions.5", "frame number from 1 to 2"},
      {"action frame not a number", R"({"class": "Bad", "actions": {"first": ["stop"]}})", "Bad",
       "actions.first", "frame number"},
      {"actions not a list", R"({"class": "Bad", "actions": {"1": "stop"}})", "Bad", "actions.1",
       "list"},
      {"unguarded not a flag",
       R"({"class": "Bad", "actions": {"1": [{"stop": true, "unguarded": "yes"}]}})", "Bad",
       "actions.1[0].unguarded", "true or false"},
      {"child without symbol or text", R"({"class": "Bad", "children": [{"name": "mcX"}]})", "Bad",
       "children[0]", "either \"symbol\" or \"text\""},
      {"child with a dotted name",
       R"({"class": "Bad", "children": [{"name": "mc.X", "symbol": "Good"}]})", "Bad",
       "children[0].name", "'.'"},
      {"child range reversed",
       R"({"class": "Bad", "frames": 9, "children": [{"symbol": "Good", "frames": [5, 2]}]})",
       "Bad", "children[0].frames[1]", "from 5 to 9"},
      {"child range beyond frames",
       R"({"class": "Bad", "frames": 4, "children": [{"symbol": "Good", "frames": [6]}]})", "Bad",
       "children[0].frames[0]", "from 1 to 4"},
      {"child alpha out of range",
       R"({"class": "Bad", "children": [{"symbol": "Good", "alpha": 2}]})", "Bad",
       "children[0].alpha", "from 0 to 1"},
      {"scale given twice",
       R"({"class": "Bad", "children": [{"symbol": "Good", "scale": 2, "scaleX": 1}]})", "Bad",
       "children[0].scale", "not both"},
      {"unknown key in a text field",
       R"({"class": "Bad", "children": [{"text": {"text": "a", "colour": "#000000"}}]})", "Bad",
       "children[0].text.colour", "unknown key"},
      {"bad autoSize",
       R"({"class": "Bad", "children": [{"text": {"text": "a", "autoSize": "center"}}]})", "Bad",
       "children[0].text.autoSize", "\"left\""},
      {"a label with a stroke",
       R"({"class": "Bad", "shapes": [{"label": "CUARTO", "stroke": "#000000"}]})", "Bad",
       "shapes[0].stroke", "unknown key"},
      {"a label that is also a text",
       R"({"class": "Bad", "shapes": [{"label": "CUARTO", "text": "Salida"}]})", "Bad", "shapes[0]",
       "one shape per object"},
      {"bad colour", R"({"class": "Bad", "shapes": [{"rect": [0, 0, 4, 4], "fill": "#12345g"}]})",
       "Bad", "shapes[0].fill", "#rrggbb"},
      {"colour as a number", R"({"class": "Bad", "shapes": [{"rect": [0, 0, 4, 4], "fill": 255}]})",
       "Bad", "shapes[0].fill", "#rrggbb"},
      {"polygon with 2 points",
       R"({"class": "Bad", "shapes": [{"polygon": [[0, 0], [5, 5]], "fill": "#000000"}]})", "Bad",
       "shapes[0].polygon", "at least 3 points"},
      {"polygon with a fractional vertex",
       R"({"class": "Bad", "shapes": [{"polygon": [[0, 0], [5.5, 5], [0, 5]], "fill": "#000000"}]})",
       "Bad", "shapes[0].polygon[1]", "whole numbers"},
      {"rect with 3 numbers",
       R"({"class": "Bad", "shapes": [{"rect": [0, 0, 4], "fill": "#000000"}]})", "Bad",
       "shapes[0].rect", "4 numbers"},
      {"negative ellipse",
       R"({"class": "Bad", "shapes": [{"ellipse": [0, 0, -4, 4], "fill": "#000000"}]})", "Bad",
       "shapes[0].ellipse", "negative"},
      {"shape that draws nothing", R"({"class": "Bad", "shapes": [{"rect": [0, 0, 4, 4]}]})", "Bad",
       "shapes[0]", "draws nothing"},
      {"two geometries",
       R"({"class": "Bad", "shapes": [{"rect": [0, 0, 4, 4], "ellipse": [0, 0, 1, 1], "fill": "#000000"}]})",
       "Bad", "shapes[0]", "one shape per object"},
      {"fill on a line",
       R"({"class": "Bad", "shapes": [{"line": [[0, 0], [4, 4]], "fill": "#000000"}]})", "Bad",
       "shapes[0].fill", "unknown key"},
      {"coordinate out of range",
       R"({"class": "Bad", "shapes": [{"rect": [1e9, 0, 4, 4], "fill": "#000000"}]})", "Bad",
       "shapes[0].rect[0]", "from -100000 to 100000"},
      {"a text aligned nowhere known",
       R"({"class": "Bad", "shapes": [{"text": "Hola", "align": "middle"}]})", "Bad",
       "shapes[0].align", "must be \"left\" or \"center\""},
      {"an alignment on a rectangle",
       R"({"class": "Bad", "shapes": [{"rect": [0, 0, 4, 4], "fill": "#000000", "align": "center"}]})",
       "Bad", "shapes[0].align", "unknown key"},
  };
  for (const BadCase& c : cases) {
    SCOPED_TRACE(c.What);
    // The good symbol stands at index 0, which puts the bad one at index 1. It also gives the
    // child cases a class "Good" to place, so that their one fault is the field under test.
    std::string text = R"({"symbols": [{"class": "Good"}, )" + c.Symbol + "]}";
    ArtBundle b = ParseArt(text, "case.json");
    // Other errors beside the wanted one would pass here: the check is that the right field is
    // named, not that it is the sole complaint.
    EXPECT_TRUE(HasError(b, "case.json", c.WantSymbol, c.WantField, c.WantMessage)) << AllErrors(b);
    // A symbol with a bad field is dropped whole, not kept with a default in its place, and its
    // neighbour in the same file is unaffected.
    ASSERT_EQ(b.Symbols.size(), 1u) << AllErrors(b);
    EXPECT_EQ(b.Symbols[0].ClassName, "Good");
  }
}

TEST(ArtLoader, ALabelIsADevelopmentTextOfItsOwnKind) {
  ArtBundle b = ParseArt(
      R"({"symbols": [{"class": "Room", "shapes": [
           {"label": "CUARTO_INICIO", "x": 10, "y": 12, "size": 14, "fill": "#202020"},
           {"text": "Salida", "x": 10, "y": 40}]}]})",
      "case.json");
  ASSERT_TRUE(b.Errors.empty()) << AllErrors(b);
  const Symbol* room = FindIn(b, "Room");
  ASSERT_NE(room, nullptr);
  ASSERT_EQ(room->Shapes.size(), 2u);
  const Shape& label = room->Shapes[0];
  // The label keeps a kind of its own although it carries text, size and fill like a text shape,
  // so later code can tell the two apart.
  EXPECT_EQ(label.Kind, ShapeKind::Label);
  EXPECT_EQ(label.Text, "CUARTO_INICIO");
  EXPECT_EQ(label.FontSize, 14);
  EXPECT_EQ(label.Fill.Rgb, 0x202020u);
  EXPECT_EQ(label.Box.X, 10);
  // The file gives a position and a font size but no width, so the loader has to work out the box
  // from the text.
  EXPECT_GT(label.Box.Width, 0);
  EXPECT_EQ(room->Shapes[1].Kind, ShapeKind::Text);
}

// A centred text's x is its middle: its bounds lie half on each side, and the drawing
// measures each line there; a centred field keeps its box and centres its lines in it.
TEST(ArtLoader, ACentredTextStandsOnItsMiddle) {
  ArtBundle b = ParseArt(
      R"({"symbols": [{"class": "Caption", "shapes": [
           {"text": "Jugar", "x": 100, "y": 4, "size": 20, "align": "center"},
           {"text": "Jugar", "x": 100, "y": 4, "size": 20, "align": "left"}],
         "children": [{"name": "txtOk", "text": {"text": "OK", "width": 40, "align": "center"}}]}]})",
      "case.json");
  ASSERT_TRUE(b.Errors.empty()) << AllErrors(b);
  const Symbol* caption = FindIn(b, "Caption");
  ASSERT_NE(caption, nullptr);
  ASSERT_EQ(caption->Shapes.size(), 2u);
  const Shape& centred = caption->Shapes[0];
  EXPECT_TRUE(centred.Centred);
  // The width depends on how the text is measured, so the test checks the middle instead of a
  // fixed left edge. A width of 50, for example, would put Box.X at 75. The left-aligned twin
  // below starts at 100 itself.
  EXPECT_DOUBLE_EQ(centred.Box.X + centred.Box.Width / 2, 100);
  EXPECT_FALSE(caption->Shapes[1].Centred);
  EXPECT_DOUBLE_EQ(caption->Shapes[1].Box.X, 100);
  ASSERT_EQ(caption->Children.size(), 1u);
  // A placement holds either a symbol or a text field, so the field has to be known to exist
  // before it is read.
  ASSERT_TRUE(caption->Children[0].TextField);
  EXPECT_TRUE(caption->Children[0].TextField->Centred);
  // Centring moves the lines inside the field; the 40 given in the file must come through
  // unchanged.
  EXPECT_DOUBLE_EQ(caption->Children[0].TextField->Width, 40);
}

TEST(ArtLoader, MalformedFilesAreReportedWholesale) {
  struct FileCase {
    const char* What;
    std::string Text;
    const char* WantField;
    const char* WantMessage;
  };
  // These faults spoil the file as a whole, so the errors name no symbol, and a field only where a
  // top-level key is at fault. The number 1e400 is beyond a double, so the parser rejects the text
  // itself, unlike 1e9 above, which parses and is then refused as one coordinate.
  const FileCase cases[] = {
      {"not JSON", R"({"symbols": [{"class": "A"})", "", "not JSON"},
      {"empty", "", "", "not JSON"},
      {"number overflow", R"({"symbols": [{"class": "A", "frames": 1e400}]})", "", "not JSON"},
      {"trailing garbage", R"({"symbols": []} x)", "", "not JSON"},
      {"not an object", "[1, 2]", "", "must be an object"},
      {"symbols not a list", R"({"symbols": {"class": "A"}})", "symbols", "must be a list"},
      {"unknown top-level key", R"({"symbol": []})", "symbol", "unknown key"},
      {"nested too deep", std::string(200, '[') + std::string(200, ']'), "", "nested deeper"},
      // The parser quotes what it last read; bytes that are not UTF-8 come out escaped.
      {"not UTF-8", "{\"symbols\": \xff\xfe}", "", "\\xff'"},
      {"a cut UTF-8 sequence", "{\"symbols\": [\xc3]}", "", "[\\xc3'"},
  };
  for (const FileCase& c : cases) {
    SCOPED_TRACE(c.What);
    ArtBundle b = ParseArt(c.Text, "case.json");
    EXPECT_TRUE(HasError(b, "case.json", "", c.WantField, c.WantMessage)) << AllErrors(b);
    // Nothing is salvaged: after a fault at this level both lists stay empty, even when the text
    // before the fault held a complete symbol.
    EXPECT_TRUE(b.Symbols.empty());
    EXPECT_TRUE(b.Sounds.empty());
  }
}

TEST(ArtLoader, DuplicateClassInOneFileKeepsTheFirst) {
  ArtBundle b = ParseArt(
      R"({"symbols": [{"class": "A", "frames": 2}, {"class": "A", "frames": 3}]})", "dup.json");
  // The error stands under the repeated class and points back at the index of the definition that
  // was kept.
  EXPECT_TRUE(HasError(b, "dup.json", "A", "class", "already defined by symbols[0]"))
      << AllErrors(b);
  ASSERT_EQ(b.Symbols.size(), 1u);
  EXPECT_EQ(b.Symbols[0].TotalFrames, 2);
}

TEST(ArtLoader, ErrorTextNamesFileSymbolAndField) {
  // The parts are joined by ": ", and an empty symbol or field is left out together with its
  // separator, as the second case shows.
  EXPECT_EQ((ArtError{"a.json", "mcX", "labels.Walk", "out of range"}).Text(),
            "a.json: mcX: labels.Walk: out of range");
  EXPECT_EQ((ArtError{"a.json", "", "", "not JSON"}).Text(), "a.json: not JSON");
}

// A hostile file must not make the loader build more than the limits allow.
TEST(ArtLoader, SizesAreBounded) {
  std::string points;
  // The loop runs to the limit inclusive and so makes one vertex too many. The coordinates repeat
  // from 0 to 99, which keeps them in range and leaves the count as the only fault.
  for (size_t i = 0; i <= kArtMaxVerticesPerFile; ++i)
    points += (i ? ",[" : "[") + std::to_string(i % 100) + ",0]";
  ArtBundle b = ParseArt(R"({"symbols": [{"class": "Big", "shapes": [{"polygon": [)" + points +
                             R"(], "fill": "#000000"}]}]})",
                         "big.json");
  EXPECT_TRUE(HasError(b, "big.json", "Big", "shapes[0].polygon", "vertices in all"))
      << AllErrors(b);
  EXPECT_TRUE(b.Symbols.empty());

  // Each symbol alone is fine; together they would hold too many action slots.
  std::string symbols;
  // One action on frame 10000 is enough to make the symbol count in full, because the limit goes
  // by frames, not by actions written. S0 to S19 come to 20 * 10000 = 200,000 and fit; S20 is the
  // first refused, and so 20 symbols remain.
  for (int i = 0; i < 30; ++i)
    symbols += (i ? "," : "") + std::string(R"({"class": "S)") + std::to_string(i) +
               R"(", "frames": 10000, "actions": {"10000": ["stop"]}})";
  b = ParseArt(R"({"symbols": [)" + symbols + "]}", "slots.json");
  EXPECT_TRUE(HasError(b, "slots.json", "S20", "actions", "frames in all")) << AllErrors(b);
  EXPECT_EQ(b.Symbols.size(), 20u);

  // The file is one byte over the limit and holds nothing but spaces. Getting the size error, not
  // "not JSON", shows that the length is judged before the text is parsed.
  ArtBundle big = ParseArt(std::string(kArtMaxFileBytes + 1, ' '), "huge.json");
  EXPECT_TRUE(HasError(big, "huge.json", "", "", "larger than")) << AllErrors(big);
}

TEST(ArtLoader, ManyErrorsAreCapped) {
  std::string symbols;
  // Each symbol has one unknown key, so 500 errors arise in all.
  for (int i = 0; i < 500; ++i)
    symbols +=
        (i ? "," : "") + std::string(R"({"class": "S)") + std::to_string(i) + R"(", "x": 1})";
  ArtBundle b = ParseArt(R"({"symbols": [)" + symbols + "]}", "many.json");
  ASSERT_FALSE(b.Errors.empty());
  EXPECT_LT(b.Errors.size(), 200u);
  // The last entry is a summary and not an error of its own: it stands for 400 of the 500, which
  // leaves 100 written out before it.
  EXPECT_EQ(b.Errors.back().Message, "400 more errors");
}

// Every cut of a valid file is reported as an error: nothing half-read loads silently.
TEST(ArtLoader, EveryTruncationOfAValidFileIsAnError) {
  std::string text = ReadText(ART_DIR "/fixtures/fixture_basic.json");
  ASSERT_FALSE(text.empty());
  // The cuts end before the last closing brace. A cut after it would lose at most trailing white
  // space and still be a valid file.
  size_t end = text.find_last_of('}');
  for (size_t n = 0; n < end; ++n) {
    // The cut at 0 is the empty file; the others end inside keys, numbers, strings or between
    // symbols, and the assertion stops at the first length that loads without complaint.
    ArtBundle b = ParseArt(std::string_view(text).substr(0, n), "cut.json");
    ASSERT_FALSE(b.Errors.empty()) << "cut at " << n;
  }
}

// ---------------------------------------------------------------- cross references

TEST(ArtLoader, InstallReportsMissingSymbolsAndBreaksCycles) {
  struct InstallCase {
    const char* What;
    const char* Text;
    const char* WantSymbol;
    const char* WantField;
    const char* WantMessage;
  };
  // A cycle is reported on the symbol whose child closes it, not on the one where the walk began.
  // Going A > B > A, the fault lies with B, and it is B's child that is dropped; A keeps its own.
  const InstallCase cases[] = {
      {"cycle between two symbols",
       R"({"symbols": [{"class": "A", "children": [{"name": "mcB", "symbol": "B"}]},
                       {"class": "B", "children": [{"name": "mcA", "symbol": "A"}]}]})",
       "B", "children[0].symbol", "symbol cycle A > B > A; the child \"mcA\" is left out"},
      {"symbol containing itself",
       R"({"symbols": [{"class": "A", "children": [{"symbol": "C"}, {"name": "mcSelf", "symbol": "A"}]},
                       {"class": "C"}]})",
       "A", "children[1].symbol", "symbol cycle A > A"},
      {"cycle of three",
       R"({"symbols": [{"class": "A", "children": [{"symbol": "B"}]},
                       {"class": "B", "children": [{"symbol": "C"}]},
                       {"class": "C", "children": [{"name": "mcBack", "symbol": "A"}]}]})",
       "C", "children[0].symbol", "A > B > C > A"},
      {"missing child symbol",
       R"({"symbols": [{"class": "A", "children": [{"name": "mcGhost", "symbol": "Ghost"}]}]})",
       "A", "children[0].symbol", "no symbol \"Ghost\" for the child \"mcGhost\""},
  };
  for (const InstallCase& c : cases) {
    SCOPED_TRACE(c.What);
    ArtBundle b = ParseArt(c.Text, "x.json");
    // Parsing looks at one file at a time and cannot know which symbols exist elsewhere, so these
    // texts are clean until InstallArt follows the references.
    ASSERT_TRUE(b.Errors.empty()) << AllErrors(b);
    LoggedPlayer lp;
    // InstallArt returns the number of errors it found and adds them to the bundle, beside those
    // from parsing; here the bundle had none, so Errors[0] below is its first.
    EXPECT_EQ(InstallArt(lp.player, b), 1) << AllErrors(b);
    EXPECT_TRUE(HasError(b, "x.json", c.WantSymbol, c.WantField, c.WantMessage)) << AllErrors(b);
    ASSERT_FALSE(lp.log.empty());
    EXPECT_EQ(lp.log[0], "ERROR art: " + b.Errors[0].Text());
    // Every symbol is installed and builds without running into the depth guard.
    for (const Symbol& s : b.Symbols) {
      ASSERT_NE(lp.player.FindSymbol(s.ClassName), nullptr);
      // Building is the real proof that the cycle was cut: a link left in place would make
      // CreateClip nest until the runtime stopped it.
      EXPECT_NE(lp.player.CreateClip(s.ClassName), nullptr);
    }
    // The runtime would cut an endless nesting by itself and still return a clip, so a clip that
    // is not null is not enough; the log must be free of its warning too.
    for (const std::string& line : lp.log)
      EXPECT_EQ(line.find("too deep"), std::string::npos) << line;
  }
}

TEST(ArtLoader, InstallRefusesInstancesTooLargeToBuild) {
  // Big holds 300 Mids of 300 Leaves each: about 90,000 nodes per instance.
  std::string mids, leaves;
  for (int i = 0; i < 300; ++i) {
    mids += std::string(i ? "," : "") + R"({"symbol": "Mid"})";
    leaves += std::string(i ? "," : "") + R"({"symbol": "Leaf"})";
  }
  // The text lists just 600 placements, but they multiply: one Big, 300 Mids and 300 * 300 Leaves
  // make 90,301 nodes. The loader therefore has to count what an instance would build, not what
  // the file contains.
  ArtBundle b =
      ParseArt(R"({"symbols": [{"class": "Big", "children": [)" + mids +
                   R"(]}, {"class": "Mid", "children": [)" + leaves + R"(]}, {"class": "Leaf"}]})",
               "big.json");
  ASSERT_TRUE(b.Errors.empty()) << AllErrors(b);
  LoggedPlayer lp;
  EXPECT_EQ(InstallArt(lp.player, b), 1) << AllErrors(b);
  EXPECT_TRUE(HasError(b, "big.json", "Big", "children", "more than 50000 nodes")) << AllErrors(b);
  // Only the symbol over the limit is refused. Mid, with 301 nodes, stays usable although it was
  // written to be a part of Big.
  EXPECT_EQ(lp.player.FindSymbol("Big"), nullptr);
  EXPECT_NE(lp.player.FindSymbol("Mid"), nullptr);
}

// A chain of symbols deeper than the runtime instantiates is refused at load, where the
// file can be named, rather than cut with a CRITICAL line when it is first built. The
// symbols of the chain that can be built stay.
TEST(ArtLoader, InstallRefusesAChainNestedDeeperThanTheRuntimeBuilds) {
  // The limit is 64, so the chain has 67 symbols, S0 to S66. A chain that starts at S2 is 67 - 2 =
  // 65 deep and one too many; from S3 it is 64 and just fits.
  const int depth = Player::kMaxInstanceDepth + 3;  // S0 > S1 > ... > S66
  std::string symbols;
  for (int i = 0; i < depth; ++i) {
    symbols += std::string(i ? "," : "") + R"({"class": "S)" + std::to_string(i) + "\"";
    // The last symbol gets no child; a reference to S67 would add a missing-symbol error to the
    // count.
    if (i + 1 < depth)
      symbols += R"(, "children": [{"name": "mc", "symbol": "S)" + std::to_string(i + 1) + "\"}]";
    symbols += "}";
  }
  ArtBundle b = ParseArt(R"({"symbols": [)" + symbols + "]}", "deep.json");
  ASSERT_TRUE(b.Errors.empty()) << AllErrors(b);
  LoggedPlayer lp;
  // One error for each refused head, S0, S1 and S2. The symbols below them are not blamed for what
  // stands above.
  EXPECT_EQ(InstallArt(lp.player, b), 3) << AllErrors(b);
  for (const char* refused : {"S0", "S1", "S2"}) {
    EXPECT_TRUE(HasError(b, "deep.json", refused, "children", "nest more than 64 deep"))
        << AllErrors(b);
    EXPECT_EQ(lp.player.FindSymbol(refused), nullptr) << refused;
  }
  // S3 heads a chain of exactly 64: it builds whole, without the runtime's guard.
  ASSERT_NE(lp.player.FindSymbol("S3"), nullptr);
  std::shared_ptr<Clip> top = lp.player.CreateClip("S3");
  ASSERT_NE(top, nullptr);
  // The count starts at 1 for the top clip itself, then follows the single child of each level, so
  // a whole chain from S3 gives 64.
  int levels = 1;
  for (Node* n = top.get(); n->NumChildren() > 0; n = n->ChildAt(0)) ++levels;
  EXPECT_EQ(levels, Player::kMaxInstanceDepth);
  for (const std::string& line : lp.log)
    EXPECT_EQ(line.find("CRITICAL"), std::string::npos) << line;
}

// Symbols made in code before the art arrives cannot be changed; a cycle through them is
// broken in the new symbol, or reported when it lies wholly among the old ones.
TEST(ArtLoader, InstallBreaksCyclesThroughSymbolsThePlayerHad) {
  // Makes a symbol with one child placed by class name. The instance name is put together before
  // child is moved into the placement, as the string may be empty afterwards.
  auto symbol = [](std::string name, std::string child) {
    Symbol s;
    s.ClassName = std::move(name);
    Placement p;
    p.Name = "mc" + child;
    p.Symbol = std::move(child);
    s.Children.push_back(p);
    return s;
  };
  {
    LoggedPlayer lp;
    lp.player.AddSymbol(symbol("Old", "New"));  // waits for a class the art brings
    ArtBundle b =
        ParseArt(R"({"symbols": [{"class": "New", "children": [{"symbol": "Old"}]}]})", "x.json");
    // The cycle has one link in the old symbol and one in the new. The old one cannot be touched,
    // so New loses its child, and the path in the message starts at New, where the cut is made.
    EXPECT_EQ(InstallArt(lp.player, b), 1);
    EXPECT_TRUE(HasError(b, "x.json", "New", "children[0].symbol", "New > Old > New"))
        << AllErrors(b);
    // New itself stays installed, merely without the child that closed the cycle.
    EXPECT_TRUE(lp.player.FindSymbol("New")->Children.empty());
  }
  {
    LoggedPlayer lp;
    // Both links of this cycle belong to symbols the player already holds, so there is nothing in
    // the art that could be cut to break it.
    lp.player.AddSymbol(symbol("P1", "P2"));
    lp.player.AddSymbol(symbol("P2", "P1"));
    ArtBundle b =
        ParseArt(R"({"symbols": [{"class": "W", "children": [{"symbol": "P1"}]}]})", "x.json");
    EXPECT_EQ(InstallArt(lp.player, b), 1);
    // The field is "children" with no index: W is reported for what it reaches, not for a link of
    // the cycle.
    EXPECT_TRUE(HasError(b, "x.json", "W", "children", "reaches the symbol cycle P1 > P2 > P1"))
        << AllErrors(b);
  }
}

TEST(ArtLoader, InstallKeepsAClassThePlayerAlreadyHas) {
  LoggedPlayer lp;
  Symbol first;
  first.ClassName = "A";
  first.TotalFrames = 2;
  lp.player.AddSymbol(first);
  ArtBundle b = ParseArt(R"({"symbols": [{"class": "A", "frames": 5}, {"class": "B"}]})", "x.json");
  // A clash costs the newcomer alone. The player's A keeps its 2 frames against the file's 5, and
  // B, from the same bundle, is installed as usual.
  EXPECT_EQ(InstallArt(lp.player, b), 1);
  EXPECT_TRUE(HasError(b, "x.json", "A", "class", "already has")) << AllErrors(b);
  EXPECT_EQ(lp.player.FindSymbol("A")->TotalFrames, 2);
  EXPECT_NE(lp.player.FindSymbol("B"), nullptr);
}

// ---------------------------------------------------------------- a valid fixture

class RecordingContract : public ClipContract {
 public:
  // Calls are noted in the order they arrive and with the instance name, so a test can check which
  // clip made them, not just which class.
  std::vector<std::string> Calls;
  // Read afresh at each question, so a test can change it after the fixture is built and before it
  // shows a clip.
  std::string Lang = "Spanish";
  void SegmentEnd(Clip& clip) override { Calls.push_back("segment_end " + clip.Name); }
  void WalkLoopEnd(Clip& clip, std::string_view direction) override {
    Calls.push_back("walk_loop_end " + clip.Name + " " + std::string(direction));
  }
  std::string Language() const override { return Lang; }
};

struct BasicFixture : LoggedPlayer {
  ArtBundle Art;
  RecordingContract Contract;
  // The order counts: the art must be installed before a clip of it can be made, and the contract
  // set before that clip runs actions that report to it or ask for the language. The install
  // result is not checked here; FixtureLoadsWithoutErrors looks at the errors and the log.
  BasicFixture() {
    Art = ParseArt(ReadText(ART_DIR "/fixtures/fixture_basic.json"), "fixture_basic.json");
    player.SetContract(&Contract);
    InstallArt(player, Art);
    player.SetRoot(player.CreateContainer("root"));
  }
  // The local shared pointer ends with the function. The root keeps the clip alive from then on,
  // so the raw pointer is good only while the clip stays on the display list.
  Clip* Show(const std::string& cls, const std::string& name) {
    auto c = player.CreateClip(cls, name);
    Clip* raw = c.get();
    player.Root()->AddChild(c);
    return raw;
  }
};

TEST(ArtLoader, FixtureLoadsWithoutErrors) {
  BasicFixture f;
  EXPECT_TRUE(f.Art.Errors.empty()) << AllErrors(f.Art);
  // Installing writes its errors to the log as well, so an empty log shows that the references
  // between the symbols held.
  EXPECT_TRUE(f.log.empty());
  ASSERT_EQ(f.Art.Sounds.size(), 1u);
  EXPECT_EQ(f.Art.Sounds[0].ClassName, "sndFixtureClick");
  EXPECT_EQ(f.Art.Sounds[0].Sheet.LengthMs(), 120);
  ASSERT_EQ(f.Art.Sounds[0].Sheet.Notes.size(), 1u);
  EXPECT_EQ(f.Art.Sounds[0].Sheet.Notes[0].Hz, 880);
  for (const char* name : {"fxClip", "fxChild", "fxButton", "fxLanguage", "fxMain", "fxGroup"}) {
    const Symbol* s = f.player.FindSymbol(name);
    ASSERT_NE(s, nullptr) << name;
    // The source is the name that was handed to ParseArt, not the path the text was read from.
    EXPECT_EQ(s->SourceFile, "fixture_basic.json");
  }
}

TEST(ArtLoader, FixtureActionsOfEveryKind) {
  BasicFixture f;
  const Symbol* s = f.player.FindSymbol("fxClip");
  ASSERT_NE(s, nullptr);
  struct Want {
    int Frame;
    std::vector<FrameAction> Actions;
  };
  // Members left out take the defaults of FrameAction. The last action writes out its Guarded
  // value because it is the one that differs from the default.
  const Want wants[] = {
      {1, {{ActionKind::StopUnlinked}}},
      {2, {{ActionKind::ChildStop, "mcChild"}}},
      {3, {{ActionKind::ChildGotoStop, "mcChild", 2}}},
      {4, {{ActionKind::SegmentEnd}}},
      {5, {{ActionKind::WalkLoopEnd, "Front@Korvo"}}},
      {6, {{ActionKind::StopSegmentEnd}}},
      {7, {{ActionKind::LanguageByFrame}}},
      {8, {{ActionKind::LanguageByLabel}}},
      {9, {}},
      {10, {{ActionKind::Stop}, {ActionKind::StopUnlinked, "", 0, false}}},
  };
  for (const Want& w : wants) {
    SCOPED_TRACE(w.Frame);
    // A frame without actions may give a null pointer or an empty list; both count as none here,
    // as for frame 9.
    const std::vector<FrameAction>* got = s->ActionsAt(w.Frame);
    size_t n = got ? got->size() : 0;
    ASSERT_EQ(n, w.Actions.size());
    for (size_t i = 0; i < n; ++i) {
      EXPECT_EQ((*got)[i].Kind, w.Actions[i].Kind);
      EXPECT_EQ((*got)[i].Arg, w.Actions[i].Arg);
      EXPECT_EQ((*got)[i].Frame, w.Actions[i].Frame);
      EXPECT_EQ((*got)[i].Guarded, w.Actions[i].Guarded);
    }
  }

  // The loaded actions drive the clip and the contract.
  Clip* c = f.Show("fxClip", "mcClip");
  EXPECT_FALSE(c->IsPlaying());  // stop_unlinked with no task
  // The child is not touched by the test: entering frame 3 runs its child action, which sends
  // mcChild to frame 2 and stops it there.
  c->GotoAndPlay(3);
  Clip* child = c->TimelineChild("mcChild")->AsClip();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->CurrentFrame(), 2);
  EXPECT_FALSE(child->IsPlaying());
  c->GotoAndStop(4);
  c->GotoAndStop(5);
  // Frame 6 is entered playing on purpose. The clip can then be at rest only because the frame's
  // action stopped it, and that same action also reports the segment's end.
  c->GotoAndPlay(6);
  EXPECT_FALSE(c->IsPlaying());
  // Three calls for the visits to frames 4, 5 and 6. The child action of frame 3 works on the
  // display list and leaves no trace in the contract.
  EXPECT_EQ(f.Contract.Calls,
            (std::vector<std::string>{"segment_end mcClip", "walk_loop_end mcClip Front@Korvo",
                                      "segment_end mcClip"}));
}

TEST(ArtLoader, FixtureLabelsAndScenes) {
  BasicFixture f;
  Clip* c = f.Show("fxClip", "mcClip");
  EXPECT_EQ(c->FrameOfLabel("Middle"), 5);
  // Two labels may share a frame; both lead to it, while the frame itself answers with one name.
  EXPECT_EQ(c->FrameOfLabel("Shared"), 5);
  EXPECT_EQ(c->FrameOfLabel("End"), 10);
  c->GotoAndStop(5);
  EXPECT_EQ(c->CurrentFrameLabel(), "Middle");  // the first written of the frame's labels

  Clip* main = f.Show("fxMain", "main");
  EXPECT_EQ(main->FrameOfLabel("Intro"), 1);
  // The same label may stand in two scenes: asked for without a scene it gives frame 1 here, with
  // Scene2 named it gives 12. Frame numbers count over the whole timeline, not from the start of
  // the scene.
  EXPECT_EQ(main->FrameOfLabel("Intro", "Scene2"), 12);
  // Frames start at 1, so 0 is free to mean that the scene has no such label.
  EXPECT_EQ(main->FrameOfLabel("Menu", "Scene1"), 0);
  main->GotoAndStop("Play");
  EXPECT_EQ(main->CurrentSceneName(), "Scene2");

  // The language is changed before the clip is made, because the frame is checked straight after
  // Show, with no step of the player between.
  f.Contract.Lang = "Portugues";
  EXPECT_EQ(f.Show("fxLanguage", "lang")->CurrentFrame(), 3);
}

TEST(ArtLoader, FixtureChildrenFollowTheirFrameRanges) {
  BasicFixture f;
  Clip* c = f.Show("fxClip", "mcClip");
  struct Want {
    int Frame;
    bool Back, Child, Text;
  };
  // The frames lie on the edges of the ranges, which include both ends: mcBack is gone from frame
  // 3, mcChild comes on 2 and is still there on 9 but not on 10, and the text starts on 3.
  for (const Want& w :
       {Want{1, true, false, false}, Want{2, true, true, false}, Want{3, false, true, true},
        Want{9, false, true, true}, Want{10, false, false, true}}) {
    SCOPED_TRACE(w.Frame);
    c->GotoAndStop(w.Frame);
    EXPECT_EQ(c->ChildByName("mcBack") != nullptr, w.Back);
    EXPECT_EQ(c->ChildByName("mcChild") != nullptr, w.Child);
    EXPECT_EQ(c->ChildByName("txtName") != nullptr, w.Text);
  }
  // The clip now stands on frame 10, where ChildByName no longer finds mcBack. TimelineChild still
  // gives the instance, so its placement values can be read off its frame.
  Node* back = c->TimelineChild("mcBack");
  EXPECT_EQ(back->ScaleX, -1);
  EXPECT_EQ(back->ScaleY, 1);
  EXPECT_EQ(back->Alpha, 0.5);
  EXPECT_FALSE(back->Visible);
  Node* child = c->TimelineChild("mcChild");
  EXPECT_EQ(child->ClassName(), "fxChild");
  EXPECT_EQ(child->X, 10);
  EXPECT_EQ(child->Y, 20);
  EXPECT_EQ(child->ScaleX, 2);
  EXPECT_EQ(child->ScaleY, 2);

  TextField* t = c->TimelineChild("txtName")->AsText();
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Text(), "Name");
  EXPECT_EQ(t->FontSize(), 16);
  EXPECT_EQ(t->Color, 0x102030u);
  // Glow is optional, so a white glow is a value that was set and differs from no glow at all.
  EXPECT_EQ(t->Glow, std::optional<uint32_t>(0xffffff));
  EXPECT_TRUE(t->WordWrap());
  EXPECT_TRUE(t->Multiline());
  EXPECT_TRUE(t->AutoSizeLeft());
  EXPECT_TRUE(t->Bold());
  EXPECT_TRUE(t->Selectable);

  Node* group = f.Show("fxGroup", "group");
  EXPECT_EQ(group->Kind(), NodeKind::Container);
  // The group is no clip but a plain container, and its child is reached by name in the same way;
  // the button's kind comes from its symbol, not from the placement.
  Node* button = group->ChildByName("btnGo");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->Kind(), NodeKind::Button);
  EXPECT_TRUE(button->ButtonMode);
}

TEST(ArtLoader, FixtureShapesArePresentPerFrame) {
  BasicFixture f;
  Clip* c = f.Show("fxClip", "mcClip");
  // Moves the clip and then collects the kinds of the shapes present on that frame, in the order
  // they are visited; each call leaves the clip on the frame it asked for.
  auto kinds = [&](int frame) {
    c->GotoAndStop(frame);
    std::vector<ShapeKind> out;
    c->ForEachAuthoredShape([&](const Shape& s) { out.push_back(s.Kind); });
    return out;
  };
  using K = ShapeKind;
  // The symbol has six shapes and a frame shows some of them. The order stays that of the file:
  // the polygon takes the ellipse's place from frame 5, and the line comes in before the text on
  // frame 10.
  EXPECT_EQ(kinds(1), (std::vector<K>{K::Rect, K::Ellipse, K::RoundRect, K::Text}));
  EXPECT_EQ(kinds(5), (std::vector<K>{K::Rect, K::Polygon, K::RoundRect, K::Text}));
  EXPECT_EQ(kinds(9), (std::vector<K>{K::Rect, K::Polygon, K::RoundRect, K::Text}));
  EXPECT_EQ(kinds(10), (std::vector<K>{K::Rect, K::Polygon, K::RoundRect, K::Line, K::Text}));

  // The symbol's list holds the shapes of the whole timeline at once: rectangle, ellipse, polygon,
  // rounded rectangle, line and text, at indexes 0 to 5.
  const std::vector<Shape>& s = f.player.FindSymbol("fxClip")->Shapes;
  ASSERT_EQ(s.size(), 6u);
  EXPECT_TRUE(s[0].Fill.On);
  EXPECT_EQ(s[0].Fill.Rgb, 0x336699u);
  EXPECT_TRUE(s[0].Stroke.On);
  EXPECT_EQ(s[0].StrokeWidth, 2);
  EXPECT_EQ(s[1].Fill.Alpha, 0.5);
  EXPECT_EQ(s[2].Points, (std::vector<Point>{{0, 0}, {10, 0}, {10, 10}, {0, 10}}));
  EXPECT_FALSE(s[3].Fill.On);  // stroke only
  EXPECT_EQ(s[3].Stroke.Rgb, 0xff0000u);
  // A line is an open outline; if it were closed, its end would be joined back to its start.
  EXPECT_FALSE(s[4].Closed);
  EXPECT_EQ(s[4].StrokeWidth, 3);
  EXPECT_EQ(s[4].Stroke.Rgb, 0x0000ffu);
  EXPECT_EQ(s[5].Text, "Hello");
  EXPECT_EQ(s[5].FontSize, 14);
  EXPECT_EQ(s[5].Fill.Rgb, 0xffffffu);
  EXPECT_GT(s[5].Box.Width, 0);
  // A button takes the pointer on its drawn shape.
  auto button = f.player.CreateClip("fxButton", "btn");
  // The button was neither added to the root nor stepped: the test needs its shape alone. The
  // second point differs in x only and lies beyond the drawn area.
  EXPECT_TRUE(button->HitTestPoint(60, 20));
  EXPECT_FALSE(button->HitTestPoint(200, 20));
}

// ---------------------------------------------------------------- folders

TEST(ArtLoader, FolderReportsBadFilesAndKeepsGoodSymbols) {
  // The folder holds a good and a broken file side by side; one bad symbol must cost neither its
  // neighbours nor the other file.
  ArtBundle b = LoadArtFolder(ART_DIR "/fixtures");
  EXPECT_NE(FindIn(b, "brGood"), nullptr);
  EXPECT_NE(FindIn(b, "brAlsoGood"), nullptr);
  ASSERT_NE(FindIn(b, "fxChild"), nullptr);
  EXPECT_EQ(FindIn(b, "fxChild")->SourceFile, "fixture_basic.json");  // the first file wins
  const struct {
    const char* Symbol;
    const char* Field;
    const char* Message;
  } wants[] = {
      {"brLabel", "labels.Late", "from 1 to 4"},
      {"brColour", "shapes[0].fill", "#rrggbb"},
      {"brTypo", "frame", "unknown key"},
      {"brAction", "actions.2[0]", "unknown action"},
      {"fxChild", "class", "already defined in fixture_basic.json"},
      {"sndBroken", "ms", "from 1 to"},
  };
  for (const auto& w : wants) {
    SCOPED_TRACE(w.Symbol);
    EXPECT_TRUE(HasError(b, "fixture_broken.json", w.Symbol, w.Field, w.Message)) << AllErrors(b);
    // fxChild is left out of this check because its name is still defined, by the file that came
    // first; the error concerns just the second definition.
    if (*w.Symbol && std::string(w.Symbol) != "fxChild") {
      EXPECT_EQ(FindIn(b, w.Symbol), nullptr);
    }
  }
  // With the count equal to the table's size, an error that is not listed fails the test as well.
  EXPECT_EQ(b.Errors.size(), std::size(wants)) << AllErrors(b);
}

// The art repeats its outlines (an ellipse is 48 points): over the whole shipped art, shapes
// of the same outline hold its points once, and each keeps the outline its file gives.
TEST(ArtLoader, FolderHoldsEachOutlineOnce) {
  // The map below keeps pointers into this bundle, so it is const and outlives them.
  const ArtBundle art = LoadArtFolder(ART_DIR);
  // Keyed by the coordinates themselves, so two outlines meet here when their points are equal,
  // whether or not they share storage; the value is the first outline seen with those points.
  std::map<std::vector<std::pair<double, double>>, const Outline*> firsts;
  size_t ellipses = 0, sharing = 0;
  for (const Symbol& s : art.Symbols)
    for (const Shape& shape : s.Shapes) {
      if (shape.Points.empty()) continue;
      ellipses += shape.Kind == ShapeKind::Ellipse;
      std::vector<std::pair<double, double>> key;
      for (const Point& p : shape.Points) key.emplace_back(p.X, p.Y);
      // When the key is already there emplace changes nothing and gives the earlier entry, with
      // fresh false. That is the case of interest: a repeat, to be compared with the first.
      auto [first, fresh] = firsts.emplace(std::move(key), &shape.Points);
      if (fresh) continue;
      // The points are known to be equal from the key. What is left to show is that both shapes
      // refer to one stored copy and not to two equal ones.
      EXPECT_TRUE(first->second->Shares(shape.Points)) << s.ClassName;
      ++sharing;
    }
  // Both lower bounds keep the test from passing on nothing: without them an empty folder, or art
  // with no repeats, would satisfy the loop.
  EXPECT_GT(ellipses, 1000u);
  EXPECT_GT(sharing, ellipses / 2);
}

TEST(ArtLoader, FolderReadsOnlyItsOwnJsonFilesInNameOrder) {
  namespace fs = std::filesystem;
  // The process id keeps test runs at the same time out of each other's folder; the removal below
  // clears what an earlier run with the same id may have left.
  fs::path dir = fs::temp_directory_path() / ("art_folder_test_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "sub");
  // The stream is a temporary, closed at the end of the statement, so the text is in the file
  // before the loader reads it.
  auto write = [&](const fs::path& p, const std::string& text) { std::ofstream(p) << text; };
  // Written in reverse, so that only sorting puts a.json first.
  write(dir / "b.json", R"({"symbols": [{"class": "Same", "frames": 2}, {"class": "OnlyB"}]})");
  write(dir / "a.json", R"({"symbols": [{"class": "Same", "frames": 1}]})");
  write(dir / "notes.txt", "not art");
  write(dir / "sub" / "c.json", R"({"symbols": [{"class": "Nested"}]})");
  ArtBundle b = LoadArtFolder(dir.string());
  EXPECT_TRUE(HasError(b, "b.json", "Same", "class", "already defined in a.json")) << AllErrors(b);
  // One error in all: the text file is passed over in silence, not reported as bad JSON, and the
  // subfolder is not entered.
  EXPECT_EQ(b.Errors.size(), 1u) << AllErrors(b);
  ASSERT_NE(FindIn(b, "Same"), nullptr);
  EXPECT_EQ(FindIn(b, "Same")->TotalFrames, 1);
  EXPECT_NE(FindIn(b, "OnlyB"), nullptr);
  EXPECT_EQ(FindIn(b, "Nested"), nullptr);

  // A folder that is not there gives a bundle with one error, not an exception, so the caller
  // handles it like other faulty art.
  ArtBundle missing = LoadArtFolder((dir / "absent").string());
  ASSERT_EQ(missing.Errors.size(), 1u);
  EXPECT_NE(missing.Errors[0].Message.find("cannot read the art folder"), std::string::npos);
  fs::remove_all(dir);
}

// A relaunch's art is the art a fresh read and install give: the kept symbols, errors and
// log lines while the files are as they were, a fresh read once one changes, is added or
// goes, and each later player holds the same symbols as a player installed afresh.
TEST(ArtLoader, KeptArtIsWhatAFreshReadGives) {
  namespace fs = std::filesystem;
  fs::path dir = fs::temp_directory_path() / ("art_cache_test_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir);
  auto write = [&](const fs::path& p, const std::string& text) { std::ofstream(p) << text; };
  // One cache serves the whole test, so each round meets what the round before left in it.
  ArtCache cache;
  // The same art as a fresh read: the symbols each player finds, the errors, the log.
  auto sameAsFresh = [&](const std::vector<std::string>& classes) {
    // Both players are new in each round; one gets its art through the cache and the other from
    // disk, and whatever differs between them is the cache's doing.
    LoggedPlayer kept, fresh;
    ArtBundle keptArt;
    cache.Install(kept.player, dir.string(), keptArt);
    ArtBundle freshArt = LoadArtFolder(dir.string());
    InstallArt(fresh.player, freshArt);
    for (const std::string& c : classes) {
      const Symbol* a = kept.player.FindSymbol(c);
      const Symbol* b = fresh.player.FindSymbol(c);
      // Being absent must agree too. A failed ASSERT leaves just this lambda, so the next change
      // is still tried.
      ASSERT_EQ(a == nullptr, b == nullptr) << c;
      if (a) {
        EXPECT_EQ(a->TotalFrames, b->TotalFrames) << c;
      }
    }
    // The sizes must agree first, as the loop indexes both lists by the length of one.
    ASSERT_EQ(keptArt.Errors.size(), freshArt.Errors.size());
    for (size_t k = 0; k < keptArt.Errors.size(); ++k)
      EXPECT_EQ(keptArt.Errors[k].Text(), freshArt.Errors[k].Text());
    EXPECT_EQ(kept.log, fresh.log);
  };
  write(dir / "a.json",
        R"({"symbols": [{"class": "A", "frames": 2, "children": [{"symbol": "B"}]}]})");
  // "first" and "again" write nothing, so the second round meets unchanged files. In both, A
  // places a B that no file defines, which gives the rounds an error and a log line to compare;
  // "changed" drops that child, "added" brings B in a second file, and "removed" leaves B alone.
  for (const std::string_view change : {"first", "again", "changed", "added", "removed"}) {
    SCOPED_TRACE(change);
    if (change == "changed")
      write(dir / "a.json", R"({"symbols": [{"class": "A", "frames": 30}]})");
    else if (change == "added")
      write(dir / "b.json", R"({"symbols": [{"class": "B"}]})");
    else if (change == "removed")
      fs::remove(dir / "a.json");
    sameAsFresh({"A", "B"});
  }
  // A player that has a class of the folder's already refuses it, as a fresh install does.
  LoggedPlayer holding, fresh;
  // Both players get a B of their own before the art arrives. The symbol is made anew in each
  // turn, since it is moved into the player.
  for (LoggedPlayer* p : {&holding, &fresh}) {
    Symbol own;
    own.ClassName = "B";
    p->player.AddSymbol(std::move(own));
  }
  ArtBundle heldArt;
  // The cache still holds this folder from the last round, when B was installed without a clash.
  // The clash depends on the player, so it has to be found again for this one.
  cache.Install(holding.player, dir.string(), heldArt);
  ArtBundle freshArt = LoadArtFolder(dir.string());
  InstallArt(fresh.player, freshArt);
  EXPECT_EQ(holding.log, fresh.log);
  // One line only: a.json is gone by now, so B is the sole class in the folder.
  ASSERT_EQ(holding.log.size(), 1u);
  EXPECT_NE(holding.log[0].find("already has this class"), std::string::npos) << holding.log[0];
  fs::remove_all(dir);
}

TEST(ArtLoader, ShippedArtLoadsCleanly) {
  ArtBundle b = LoadArtFolder(ART_DIR);
  EXPECT_TRUE(b.Errors.empty()) << AllErrors(b);
  // The fixtures lie in a subfolder, which the loader does not enter.
  EXPECT_EQ(FindIn(b, "fxClip"), nullptr);  // fixtures are not game art
  LoggedPlayer lp;
  EXPECT_EQ(InstallArt(lp.player, b), 0) << AllErrors(b);
  // The main timeline builds, and every one of its frames can be entered, without a word
  // from the runtime.
  auto root = lp.player.CreateClip("Main", "root");
  ASSERT_NE(root, nullptr);
  lp.player.SetRoot(root);
  EXPECT_EQ(root->TotalFrames(), 12);
  // Frames are numbered from 1, so the last one is included. Entering a frame builds what stands
  // on it, and the step lets the player run it before the next jump.
  for (int frame = 1; frame <= root->TotalFrames(); ++frame) {
    root->GotoAndStop(frame);
    lp.player.Step();
  }
  EXPECT_EQ(root->FrameOfLabel("Ganaste", "Scene2"), 12);
  // The streamed log line is read only when the check fails, and the log then has at least one
  // entry.
  EXPECT_TRUE(lp.log.empty()) << lp.log[0];
}

}  // namespace
}  // namespace rt
