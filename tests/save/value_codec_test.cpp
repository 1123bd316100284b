// The typed-value codec: the letters, the verdicts, lists, references and clip paths, and
// the conversions from and to property values and typed record fields.
#include "save/value_codec.h"

#include <gtest/gtest.h>

#include <cmath>

#include "flow/task.h"
#include "runtime/clip.h"
#include "save/clip_paths.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "tests/engine/engine_fixture.h"
#include "ui/block_admin.h"
#include "ui/voices.h"

namespace eng::test {
namespace {

// Test world with known registry sizes: twelve items and five characters, so "I%13" and "O%6" are
// the first positions past the end. On the root stand "mcA", holding the clip "mcB" and the text
// field "txtC", and the button "btnGo", which gives the codec a node of several kinds to write.
// Changing the counts or names here changes the texts the tests below expect.
struct Codec {
  Codec() : w(player), e(w.engine) {
    for (int k = 1; k <= 12; ++k) Register(e.Items, e.nItems, e.Make<SceneItem>());
    for (int k = 1; k <= 5; ++k)
      Register(e.MovieCharacters, e.nMovieCharacters,
               e.Make<MovieCharacter>("mc" + std::to_string(k), nullptr));
    AddSymbol(player, "Pair", 1, {Kid("mcB", "Blank"), TextKid("txtC", 20)});
    rt::Symbol button;
    button.ClassName = "Btn";
    button.Kind = rt::NodeKind::Button;
    player.AddSymbol(button);
    room = w.root->AddChild(player.CreateClip("Pair", "mcA"));
    w.root->AddChild(player.CreateClip("Btn", "btnGo"));
  }
  // The property name matters only for clips and log lines: a clip stored under its own name is
  // written "DESIGN", and a list that fails names the property in the log.
  std::string Write(const SavedValue& v, std::optional<std::string_view> property = {}) {
    return ValueToString(e, v, property);
  }
  SavedValue Read(std::string_view text) { return StringToValue(e, text); }
  // The value read back, written again: a compact way to compare what was read.
  std::string RoundTrip(std::string_view text) { return Write(Read(text)); }

  // Declaration order is construction order: the world is built from the player and the engine
  // reference is bound to the world's engine, so these three must stay in this sequence.
  rt::Player player;
  World w;
  Engine& e;
  rt::Node* room = nullptr;
};

// The list is handed over as a shared pointer, which lets a test check that a read refilled the
// very same list instead of making another.
std::shared_ptr<SavedList> ListOf(std::vector<SavedValue> items) {
  return std::make_shared<SavedList>(std::move(items));
}

TEST(ValueCodec, ScalarsAndUnset) {
  Codec c;
  EXPECT_EQ(c.Write(SavedValue::Bool(true)), "B%t");
  EXPECT_EQ(c.Write(SavedValue::Bool(false)), "B%f");
  EXPECT_EQ(c.Write(SavedValue{}), "U%");
  // Only the first "%" parts the letter from the value, so later ones belong to the text and need
  // no escaping.
  EXPECT_EQ(c.Write(SavedValue::Text("a%b")), "S%a%b");
  EXPECT_EQ(c.Write(SavedValue::Number(5)), "N%5");
  EXPECT_EQ(c.Write(SavedValue::Text("x"), std::nullopt), "S%x");
  // The last argument replaces "%" as the separator; list items are written with "&" this way.
  EXPECT_EQ(ValueToString(c.e, SavedValue::Number(0.25), std::nullopt, "&"), "N&0.25");

  // Reading is lenient: for a boolean, an empty or odd value counts as true and "f" gives false,
  // while an empty number is 0. An unknown letter, a two-letter prefix, a missing letter and the
  // bare words DESIGN, FUNCTION and ERROR all come back as unset, so those words do not survive a
  // round trip.
  struct Case {
    const char* text;
    const char* readsAs;  // the value read, written again
  } cases[] = {
      {"B%t", "B%t"},   {"B%", "B%t"},      {"B%x", "B%t"},   {"B%f", "B%f"},     {"U%", "U%"},
      {"U%junk", "U%"}, {"S%a%b", "S%a%b"}, {"S%", "S%"},     {"N%", "N%0"},      {"N%x", "N%NaN"},
      {"Q%1", "U%"},    {"", "U%"},         {"DESIGN", "U%"}, {"FUNCTION", "U%"}, {"ERROR", "U%"},
      {"%5", "U%"},     {"NN%5", "U%"},
  };
  for (const Case& k : cases) EXPECT_EQ(c.RoundTrip(k.text), k.readsAs) << '"' << k.text << '"';
}

TEST(ValueCodec, NumberTextBothWays) {
  Codec c;
  // Surrounding blanks are dropped and empty text is 0, but hexadecimal and "inf" are not numbers,
  // though "Infinity" is. In writing, 1e6 stays in plain digits while 1e21 and 1e-7 take an
  // exponent.
  struct Case {
    const char* text;
    double n;  // NaN where the text is no number
    const char* writtenAs;
  } cases[] = {
      {"1e+21", 1e21, "1e+21"},
      {"1e-7", 1e-7, "1e-7"},
      {"1000000", 1e6, "1000000"},
      {"-3", -3, "-3"},
      {"0.25", 0.25, "0.25"},
      {"", 0, "0"},
      {" 5 ", 5, "5"},
      {"x", NAN, "NaN"},
      {"inf", NAN, "NaN"},
      {"0x10", NAN, "NaN"},
      {"Infinity", INFINITY, "Infinity"},
  };
  for (const Case& k : cases) {
    const SavedValue v = c.Read(std::string("N%") + k.text);
    const double* n = v.Get<double>();
    ASSERT_NE(n, nullptr) << k.text;
    // NaN compares unequal to itself, so these cases need their own check.
    if (std::isnan(k.n)) {
      EXPECT_TRUE(std::isnan(*n)) << k.text;
    } else {
      EXPECT_EQ(*n, k.n) << k.text;
    }
    EXPECT_EQ(c.Write(v), std::string("N%") + k.writtenAs) << k.text;
  }
}

TEST(ValueCodec, ListsItemByItemRefillingTheGivenList) {
  Codec c;
  EXPECT_EQ(c.Write(SavedValue::List(
                ListOf({SavedValue::Number(1), SavedValue::Text("a"), SavedValue::Bool(true)}))),
            "A%N&1#S&a#B&t");
  EXPECT_EQ(c.Write(SavedValue::List(ListOf({}))), "A%");
  // An unset item still takes its place as "U&", so the items after it keep their positions: here
  // the characters 3 and 5 stay second and third.
  EXPECT_EQ(c.Write(SavedValue::List(
                ListOf({SavedValue{}, SavedValue::Ref('O', 3), SavedValue::Ref('O', 5)}))),
            "A%U&#O&3#O&5");
  EXPECT_EQ(c.RoundTrip("A%N&1#S&a#B&t"), "A%N&1#S&a#B&t");
  EXPECT_EQ(c.RoundTrip("A%U&#O&3#O&5"), "A%U&#O&3#O&5");

  // A list passed in is refilled in place, so whoever else holds the pointer sees the new
  // contents. The comparisons below are of pointers, not of items: the 9 goes when "A%" is read,
  // then the same list receives two items.
  auto held = ListOf({SavedValue::Number(9)});
  SavedValue read = StringToValue(c.e, "A%", "%", held);
  EXPECT_EQ(*read.Get<std::shared_ptr<SavedList>>(), held);  // the same list, emptied
  EXPECT_TRUE(held->empty());
  read = StringToValue(c.e, "A%N&1#N&2", "%", held);
  EXPECT_EQ(*read.Get<std::shared_ptr<SavedList>>(), held);
  EXPECT_EQ(held->size(), 2u);
}

TEST(ValueCodec, AListHoldingAValueOfNoKindIsAnErrorAndAFunctionItemIsKept) {
  Codec c;
  // One item of no kind spoils the whole list: the result is a bare "ERROR", without the number
  // that came before it.
  EXPECT_EQ(
      c.Write(SavedValue::List(ListOf({SavedValue::Number(1), {SavedValue::Unknown{}}})), "Paths"),
      "ERROR");
  EXPECT_TRUE(c.w.Logged("No se pudo conseguir el elemento del arreglo:Paths"));
  EXPECT_EQ(c.Write({SavedValue::Function{}}), "FUNCTION");
  EXPECT_EQ(c.Write({SavedValue::Unknown{}}), "ERROR");
  EXPECT_EQ(c.Write(SavedValue::List(ListOf({SavedValue::Number(1), {SavedValue::Function{}}}))),
            "A%N&1#FUNCTION");
  // The function item has no value to read, so it returns as unset. The list keeps its length of
  // two, but the second writing differs from the first.
  EXPECT_EQ(c.RoundTrip("A%N&1#FUNCTION"), "A%N&1#U&");
}

TEST(ValueCodec, RecordsByTheirRegistryPosition) {
  Codec c;
  // Positions count from 1, so the twelfth registered item is at index 12.
  SceneItem* item = c.e.Items[12];
  EXPECT_EQ(c.Write(FromRtValue(c.e, rt::Value(item))), "I%12");
  EXPECT_EQ(c.Write(FromRtValue(c.e, rt::Value(c.e.MovieCharacters[3]))), "O%3");
  EXPECT_EQ(ToRtValue(c.e, c.Read("I%12")).As<SceneItem>(), item);
  EXPECT_EQ(ToRtValue(c.e, c.Read("I% 12 ")).As<SceneItem>(), item);
  // Position 0 or an empty one means no record and reads as unset, unlike a negative or too large
  // one, which is a bad reference.
  EXPECT_EQ(c.RoundTrip("I%0"), "U%");
  EXPECT_EQ(c.RoundTrip("I%"), "U%");
  // An object of no registered kind.
  EXPECT_EQ(c.Write(FromRtValue(c.e, rt::Value(c.e.Make<rt::Object>()))), "ERROR");
}

TEST(ValueCodec, VoiceLinesGesturesAndDialogueBlocksByTheirIndex) {
  Codec c;
  VoiceDialog* line = Register(c.e.Dialogs, c.e.nDialogs,
                               c.e.Make<VoiceDialog>("HOLA", std::vector<double>{0, 500}));
  Gesture* gesture = Register(c.e.Gestures, c.e.nGestures, c.e.Make<Gesture>(nullptr));
  BlockAdmin manager(c.e, nullptr);
  c.e.DialogManager = &manager;
  // A block's index comes from the order of the AddBlock calls, not from a registry: added second,
  // this test's DESPEDIDA is "K%2", and with two blocks "K%3" is a bad reference.
  Block* first = c.e.Make<Block>("SALUDO", "PLAYER", "", "B");
  Block* second = c.e.Make<Block>("DESPEDIDA", "PLAYER", "", "B");
  manager.AddBlock(c.e, first);
  manager.AddBlock(c.e, second);
  EXPECT_EQ(c.Write(FromRtValue(c.e, rt::Value(line))), "D%1");
  EXPECT_EQ(c.Write(FromRtValue(c.e, rt::Value(gesture))), "G%1");
  EXPECT_EQ(c.Write(FromRtValue(c.e, rt::Value(second))), "K%2");
  EXPECT_EQ(ToRtValue(c.e, c.Read("D%1")).As<VoiceDialog>(), line);
  EXPECT_EQ(ToRtValue(c.e, c.Read("G%1")).As<Gesture>(), gesture);
  EXPECT_EQ(ToRtValue(c.e, c.Read("K%2")).As<Block>(), second);
  EXPECT_TRUE(c.Read("K%3").IsBadRef());
  // The manager is a local declared after the codec, so it is destroyed first; clearing the
  // pointer keeps the engine from holding a dead address while it is torn down.
  c.e.DialogManager = nullptr;
}

TEST(ValueCodec, ABadReferenceIsToldApartFromUnset) {
  Codec c;
  // Covers positions that are negative, fractional, not numeric or one past the end, kinds with
  // nothing registered, a path where "D" expects a position, and a path that breaks before its
  // last name.
  for (const char* text : {"I%-1", "I%1.5", "I%x", "I%13", "O%6", "T%1", "E%1", "F%1", "V%1", "L%1",
                           "D%1", "G%1", "Z%1", "K%1", "D%mcA.txtC", "M%mcNope.mcB"}) {
    SavedValue v = c.Read(text);
    EXPECT_TRUE(v.IsBadRef()) << text;
    Task* field = nullptr;
    // A bad reference must make the field read fail. Unset, by contrast, is a valid value, as the
    // typed fields further down show.
    EXPECT_FALSE(ReadField(c.e, v, field)) << text;
  }
  EXPECT_TRUE(c.Read("M%mcA.mcNope").IsUnset());  // only the last name names nothing
}

TEST(ValueCodec, ClipsByTheirDotPath) {
  Codec c;
  rt::Node* clip = c.room->ChildByName("mcB");
  EXPECT_EQ(DotPathOf(clip, c.w.root), "mcA.mcB");
  EXPECT_EQ(c.Write(SavedValue::Clip(clip)), "M%mcA.mcB");
  // "DESIGN" stands for a clip held in a property of its own name; under any other name, as in the
  // next check, the full path is written.
  EXPECT_EQ(c.Write(SavedValue::Clip(clip), "mcB"), "DESIGN");
  EXPECT_EQ(c.Write(SavedValue::Clip(clip), "Other"), "M%mcA.mcB");
  EXPECT_EQ(*c.Read("M%mcA.mcB").Get<rt::Node*>(), clip);
  // Text fields share "D" with voice lines and buttons share "B" with booleans, so the letter
  // alone does not tell what was written.
  EXPECT_EQ(c.Write(SavedValue::Clip(c.room->ChildByName("txtC"))), "D%mcA.txtC");
  EXPECT_EQ(c.Write(SavedValue::Clip(c.w.root->ChildByName("btnGo"))), "B%btnGo");
  EXPECT_EQ(c.Write(SavedValue::Clip(c.w.root->ChildByName("btnGo")), "btnGo"), "DESIGN");
  rt::NodePtr container = c.player.CreateContainer("mcBox");
  c.room->AddChild(container);
  // Our one-frame containers stand where the art would have plain clips: front blocks, zones.
  EXPECT_EQ(c.Write(SavedValue::Clip(container.get())), "M%mcA.mcBox");
  EXPECT_EQ(*c.Read("M%mcA.mcBox").Get<rt::Node*>(), container.get());
  // Off the display tree, and the root itself, a clip is not below the root.
  rt::NodePtr taken = c.room->RemoveChild(clip);
  // The removed clip is still held by the pointer returned above, so it can be examined here.
  // Having no path below the root, it is written as unset rather than as an error.
  EXPECT_EQ(DotPathOf(clip, c.w.root), "U");
  EXPECT_EQ(c.Write(SavedValue::Clip(clip)), "U%");
  EXPECT_EQ(DotPathOf(c.w.root, c.w.root), "U");
  EXPECT_EQ(ResolveDotPath(c.w.root, "mcA").Found, c.room);
}

TEST(ValueCodec, PropertyValuesBothWays) {
  Codec c;
  EXPECT_TRUE(FromRtValue(c.e, rt::Value()).IsUnset());
  EXPECT_EQ(c.Write(FromRtValue(c.e, rt::Value("hola"))), "S%hola");
  EXPECT_EQ(c.Write(FromRtValue(c.e, rt::Value(2.5))), "N%2.5");
  EXPECT_EQ(c.Write(FromRtValue(c.e, rt::Value(false))), "B%f");
  EXPECT_EQ(c.Write(FromRtValue(c.e, rt::Value::FromNode(c.room))), "M%mcA");
  EXPECT_EQ(ToRtValue(c.e, c.Read("M%mcA")).AsNode(), c.room);
  EXPECT_EQ(ToRtValue(c.e, c.Read("S%hola")).AsText(), "hola");
  // A property value has no list form, so a list converts to an empty value.
  EXPECT_TRUE(ToRtValue(c.e, c.Read("A%N&1")).IsEmpty());
}

// A record's shared texts travel exactly as the standard texts they stand for: the same
// value text both ways, an optional one kept apart as unset, "" and a text, and a text given
// to several fields still one value per field once one of them is read back.
TEST(ValueCodec, SharedTextsAsTheTextsTheyStandFor) {
  Codec c;
  const std::optional<std::string> cases[] = {std::nullopt, "", "NORMAL", "a%b c"};
  for (const std::optional<std::string>& value : cases) {
    rt::OptionalText optional;
    optional = value;
    EXPECT_EQ(c.Write(FieldValue(c.e, optional)), c.Write(FieldValue(c.e, value)));
    // The field starts as "x", so a read that reported success without storing anything would be
    // caught.
    rt::OptionalText read(std::string_view("x"));
    ASSERT_TRUE(ReadField(c.e, c.Read(c.Write(FieldValue(c.e, value))), read));
    EXPECT_EQ(static_cast<std::optional<std::string>>(read), value);

    // The plain shared text has no unset state, so the missing case is tested as "".
    const std::string plain = value.value_or("");
    rt::SharedText shared(plain);
    EXPECT_EQ(c.Write(FieldValue(c.e, shared)), c.Write(FieldValue(c.e, plain)));
    rt::SharedText back(std::string_view("x"));
    ASSERT_TRUE(ReadField(c.e, c.Read(c.Write(FieldValue(c.e, plain))), back));
    EXPECT_EQ(back, plain);
  }
  // Three fields are filled from one fixed text. Reading "MANUAL" into the second must leave the
  // first and third at "NORMAL", and unsetting the third must not touch the others.
  const rt::SharedText::Fixed normal("NORMAL");
  rt::SharedText first = normal, second = first;
  rt::OptionalText third;
  third = second;
  ASSERT_TRUE(ReadField(c.e, c.Read("S%MANUAL"), second));
  EXPECT_EQ(first, "NORMAL");
  EXPECT_EQ(second, "MANUAL");
  EXPECT_EQ(third, "NORMAL");
  ASSERT_TRUE(ReadField(c.e, c.Read("U%"), third));
  EXPECT_FALSE(third.has_value());
  EXPECT_FALSE(ReadField(c.e, c.Read("N%1"), first));  // a number is not a text
  EXPECT_EQ(first, "NORMAL");
}

TEST(ValueCodec, TypedRecordFields) {
  Codec c;
  // The null pointer is written as "U&" and read back as null, which keeps the characters at their
  // places in the list.
  std::vector<MovieCharacter*> walking = {nullptr, c.e.MovieCharacters[3], c.e.MovieCharacters[5]};
  EXPECT_EQ(c.Write(FieldValue(c.e, walking)), "A%U&#O&3#O&5");
  // Starts with a different character to show that reading replaces the old contents instead of
  // adding to them.
  std::vector<MovieCharacter*> readBack = {c.e.MovieCharacters[1]};
  ASSERT_TRUE(ReadField(c.e, c.Read("A%U&#O&3#O&5"), readBack));
  EXPECT_EQ(readBack, walking);

  std::optional<double> unset;
  EXPECT_EQ(c.Write(FieldValue(c.e, unset)), "U%");
  ASSERT_TRUE(ReadField(c.e, c.Read("N%0.5"), unset));
  EXPECT_EQ(unset, 0.5);
  ASSERT_TRUE(ReadField(c.e, c.Read("U%"), unset));
  EXPECT_FALSE(unset.has_value());

  // A refused read leaves the field as it was: after both failures below, the count is still 4.
  int frames = 4;
  EXPECT_EQ(c.Write(FieldValue(c.e, frames)), "N%4");
  EXPECT_FALSE(ReadField(c.e, c.Read("N%x"), frames));  // no integer is NaN
  EXPECT_FALSE(ReadField(c.e, c.Read("S%7"), frames));  // a text is not a number
  EXPECT_EQ(frames, 4);
  std::string text;
  ASSERT_TRUE(ReadField(c.e, c.Read("S%a%b"), text));
  EXPECT_EQ(text, "a%b");
  bool flag = false;
  EXPECT_EQ(c.Write(FieldValue(c.e, std::vector<bool>{true, false})), "A%B&t#B&f");
  ASSERT_TRUE(ReadField(c.e, c.Read("B%"), flag));
  EXPECT_TRUE(flag);

  SceneItem* item = nullptr;
  EXPECT_EQ(c.Write(FieldValue(c.e, item)), "U%");
  item = c.e.Items[7];
  EXPECT_EQ(c.Write(FieldValue(c.e, item)), "I%7");
  SceneItem* readItem = nullptr;
  ASSERT_TRUE(ReadField(c.e, c.Read("I%7"), readItem));
  EXPECT_EQ(readItem, item);
  // The reference itself is good, since character 1 exists; it is refused because the field holds
  // another type.
  EXPECT_FALSE(ReadField(c.e, c.Read("O%1"), readItem));  // a character is not an item
  rt::Clip* clip = nullptr;
  ASSERT_TRUE(ReadField(c.e, c.Read("M%mcA"), clip));
  EXPECT_EQ(clip, c.room);
  EXPECT_EQ(c.Write(FieldValue(c.e, clip)), "M%mcA");
}

}  // namespace
}  // namespace eng::test
