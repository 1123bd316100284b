// The shipped character and prop clips against the clip table, row by row: the frame-1
// form, the walk-loop ends and the segment ends exactly (no extra ones), the actions that
// act while a saved game is restored, the labels the rooms and the engine play, placed by
// the rules, the children and body parts, the heads, and the object clips that hold the
// prop graphs. Over the whole art folder: no loader error, named child clips beginning with
// "mc", and the common six children in every character class.
#include "tests/clips/fixture/clip_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <ostream>
#include <set>
#include <string>

#include "runtime/art_loader.h"
#include "tools/check/clip_rules.h"

namespace clips {
namespace {

using rt::ActionKind;
using rt::Symbol;

const ClipTable& Table() {
  static const ClipTable kTable = LoadClipTable();
  return kTable;
}

// The shipped art, loaded and installed once for the whole file.
struct ShippedArt {
  rt::Player Player;
  rt::ArtBundle Bundle = rt::LoadArtFolder(ART_DIR);
  int InstallErrors = rt::InstallArt(Player, Bundle);
};
const ShippedArt& Art() {
  static const ShippedArt kArt;
  return kArt;
}

std::string AllErrors(const rt::ArtBundle& b) {
  std::string out;
  for (const rt::ArtError& e : b.Errors) out += "\n  " + e.Text();
  return out;
}

const rt::Placement* PlacementOf(const Symbol& s, const std::string& name) {
  for (const rt::Placement& p : s.Children)
    if (p.Name == name) return &p;
  return nullptr;
}

bool OnEveryFrame(const rt::Placement& p, const Symbol& parent) {
  return p.Frames.First <= 1 && p.Frames.Last >= parent.TotalFrames;
}

// The symbol at a dotted path below `s`, and its parent's symbol.
const Symbol* Below(const Symbol& s, const std::string& path, const Symbol** parent = nullptr,
                    const rt::Placement** placement = nullptr) {
  const Symbol* at = &s;
  size_t start = 0;
  while (at) {
    const size_t dot = path.find('.', start);
    const rt::Placement* p =
        PlacementOf(*at, path.substr(start, dot == std::string::npos ? dot : dot - start));
    if (!p) return nullptr;
    if (parent) *parent = at;
    if (placement) *placement = p;
    at = Art().Player.FindSymbol(p->Symbol);
    if (dot == std::string::npos) return at;
    start = dot + 1;
  }
  return nullptr;
}

// The shapes a frame shows, by their index, and whether a development label names the label.
std::vector<size_t> ShapesOn(const Symbol& s, int frame) {
  std::vector<size_t> on;
  for (size_t k = 0; k < s.Shapes.size(); ++k)
    if (s.Shapes[k].Frames.Contains(frame)) on.push_back(k);
  return on;
}

bool Captioned(const Symbol& s, int frame, const std::string& label) {
  for (size_t k : ShapesOn(s, frame))
    if (s.Shapes[k].Kind == rt::ShapeKind::Label &&
        s.Shapes[k].Text.find(label) != std::string::npos)
      return true;
  return false;
}

std::string Base(const std::string& direction) {
  return direction.substr(0, direction.find('@'));
}

// ---------------------------------------------------------------- the whole art folder

TEST(ClipTable, TheTableHasItsRowsOfEachKind) {
  ASSERT_TRUE(Table().Error.empty()) << Table().Error;
  EXPECT_EQ(Table().OfKind("character").size(), 19u);
  EXPECT_EQ(Table().OfKind("graph").size(), 63u);
  EXPECT_EQ(Table().OfKind("room").size(), 4u);
  EXPECT_EQ(Table().OfKind("figure").size(), 1u);
  EXPECT_EQ(Table().Rows.size(), 87u) << "a row of an unknown kind";
  std::set<std::string> classes;
  for (const ClipRow& r : Table().Rows) EXPECT_TRUE(classes.insert(r.Class).second) << r.Class;
}

TEST(ClipTable, TheArtFolderLoadsWithoutAnyError) {
  EXPECT_TRUE(Art().Bundle.Errors.empty()) << AllErrors(Art().Bundle);
  EXPECT_EQ(Art().InstallErrors, 0);
}

TEST(ClipTable, EveryNamedChildClipOfTheArtBeginsWithMc) {
  std::map<std::string, rt::NodeKind> kinds;
  for (const Symbol& s : Art().Bundle.Symbols) kinds[s.ClassName] = s.Kind;
  for (const Symbol& s : Art().Bundle.Symbols)
    for (const rt::Placement& p : s.Children) {
      if (p.Name.empty() || p.TextField || kinds[p.Symbol] == rt::NodeKind::Button) continue;
      // The stage instances are no room's art, and the game frame's audio button clip is
      // named "btnAudio2".
      if (s.ClassName == "Main" && p.Name == "btnAudio2") continue;
      EXPECT_TRUE(p.Name.starts_with("mc"))
          << s.SourceFile << ": " << s.ClassName << ": " << p.Name;
    }
}

TEST(ClipTable, EveryCharacterClassOfTheArtHasTheCommonSix) {
  int characters = 0;
  for (const Symbol& s : Art().Bundle.Symbols) {
    if (!PlacementOf(s, "mcBlock")) continue;
    ++characters;
    for (const std::string& child : Table().CommonChildren)
      EXPECT_NE(PlacementOf(s, child), nullptr) << s.ClassName << " lacks " << child;
  }
  EXPECT_GE(characters, 19);
}

TEST(ClipTable, EachCharacterHasAFileOfItsOwn) {
  std::map<std::string, std::string> fileOf;
  for (const ClipRow* row : Table().OfKind("character")) {
    const ClipRow& r = *row;
    const Symbol* s = Art().Player.FindSymbol(r.Class);
    ASSERT_NE(s, nullptr) << r.Class;
    EXPECT_TRUE(fileOf.emplace(s->SourceFile, r.Class).second)
        << r.Class << " shares " << s->SourceFile << " with " << fileOf[s->SourceFile];
  }
}

// The rooms show the count 0 before "Vacio": every bar draws the empty bar for it.
TEST(ClipTable, EveryLifeBarDrawsTheEmptyBarForACountOfZero) {
  int bars = 0;
  for (const ClipRow* row : Table().OfKind("graph")) {
    if (!row->Class.starts_with("mcLifeBar")) continue;
    ++bars;
    const Symbol* s = Art().Player.FindSymbol(row->Class);
    ASSERT_NE(s, nullptr) << row->Class;
    EXPECT_GT(s->FrameOfLabel("Vacio"), 0) << row->Class;
    EXPECT_EQ(s->FrameOfLabel("C0"), s->FrameOfLabel("Vacio")) << row->Class;
  }
  EXPECT_EQ(bars, 3);
}

// ---------------------------------------------------------------- row by row

class ClipRowTest : public testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    row_ = Table().Find(GetParam());
    ASSERT_NE(row_, nullptr);
    s_ = Art().Player.FindSymbol(GetParam());
    ASSERT_NE(s_, nullptr) << "the shipped art has no class " << GetParam();
  }
  const ClipRow* row_ = nullptr;
  const Symbol* s_ = nullptr;
};

TEST_P(ClipRowTest, FrameActionsAreExactlyTheRows) {
  EXPECT_EQ(check::FrameOneForm(*s_), row_->Frame1);
  EXPECT_GE(s_->TotalFrames, row_->LastListedFrame());
  if (row_->Frames) {
    EXPECT_EQ(s_->TotalFrames, row_->Frames);
  }
  std::map<int, std::string> stops, loops, children;
  std::map<int, int> ends;
  std::set<int> stopEnds, unguarded;
  for (int f = 1; f <= s_->TotalFrames; ++f) {
    if (f > 1 && check::HasAction(*s_, f, ActionKind::Stop)) stops[f] = "always";
    if (f > 1 && check::HasAction(*s_, f, ActionKind::StopUnlinked)) stops[f] = "unlinked";
    const int n = check::CountActions(*s_, f, ActionKind::SegmentEnd) +
                  check::CountActions(*s_, f, ActionKind::StopSegmentEnd);
    if (n) ends[f] = n;
    if (check::HasAction(*s_, f, ActionKind::StopSegmentEnd)) stopEnds.insert(f);
    const std::vector<rt::FrameAction>* actions = s_->ActionsAt(f);
    for (const rt::FrameAction& a : actions ? *actions : std::vector<rt::FrameAction>{}) {
      if (!a.Guarded) unguarded.insert(f);
      if (a.Kind == ActionKind::ChildStop) children[f] = a.Arg;
      if (a.Kind == ActionKind::ChildGotoStop) children[f] = a.Arg + " " + std::to_string(a.Frame);
    }
    // A frame acts while a saved game is restored as a whole, or not at all.
    if (unguarded.count(f) && actions) {
      for (const rt::FrameAction& a : *actions) EXPECT_FALSE(a.Guarded) << "frame " << f;
    }
  }
  for (const check::LoopEnd& l : check::LoopEnds(*s_)) loops[l.Frame] = l.Direction;
  EXPECT_EQ(stops, row_->Stops);
  EXPECT_EQ(loops, row_->WalkLoopEnds);
  EXPECT_EQ(ends, row_->SegmentEnds);
  EXPECT_EQ(stopEnds, row_->StopEnds);
  EXPECT_EQ(unguarded, row_->Unguarded);
  EXPECT_EQ(children, row_->ChildActions);
}

TEST_P(ClipRowTest, EveryPlayedLabelReachesASegmentEndAfterIt) {
  std::set<int> reached;
  for (const std::string& label : row_->PlayedLabels()) {
    SCOPED_TRACE(label);
    const int frame = s_->FrameOfLabel(label);
    ASSERT_GT(frame, 0) << "no label";
    if (row_->Frame1 == "always") {
      EXPECT_NE(frame, 1) << "the stop of frame 1 would hold the play there";
    }
    const check::Segment seg = check::SegmentFrom(*s_, frame);
    EXPECT_EQ(seg.Fault, "");
    EXPECT_GT(seg.End, frame);
    reached.insert(seg.End);
    if (row_->EndDelays.count(label)) {
      EXPECT_EQ(seg.EndCalls, 1) << "a delayed end on a double end";
    }
    // The stand-in shows the label's name over its segment, and something moves across it.
    EXPECT_TRUE(Captioned(*s_, frame, label) && Captioned(*s_, seg.End, label));
    EXPECT_NE(ShapesOn(*s_, frame), ShapesOn(*s_, seg.End));
  }
  // The segment ends of a prop that no label reaches are those the row names: no task
  // plays them. (A character's ends serve also the plays that its rooms start otherwise.)
  if (row_->IsCharacter()) return;
  std::set<int> unplayed;
  for (const auto& [end, calls] : row_->SegmentEnds)
    if (!reached.count(end)) unplayed.insert(end);
  EXPECT_EQ(unplayed, row_->UnplayedEnds);
}

TEST_P(ClipRowTest, StillsAndStandsRestOnFramesWithoutEnds) {
  std::vector<std::string> rests = row_->StillLabels();
  for (const std::string& l : row_->GraphLabels()) rests.push_back(l);
  for (const std::string& l : row_->Stands) rests.push_back(l);
  std::vector<std::string> aliases{""};
  aliases.insert(aliases.end(), row_->Aliases.begin(), row_->Aliases.end());
  if (row_->IsCharacter())
    for (const std::string& alias : aliases)
      for (const std::string& l : check::PoseLabels(*s_, "Stand", alias)) rests.push_back(l);
  for (const std::string& label : rests) {
    SCOPED_TRACE(label);
    const int frame = s_->FrameOfLabel(label);
    ASSERT_GT(frame, 0) << "no label";
    EXPECT_EQ(check::StillFault(*s_, frame), "");
    // A frame that several stand labels share is captioned "Stand".
    const std::string caption = label.starts_with("Stand_") ? "Stand" : label;
    EXPECT_TRUE(Captioned(*s_, frame, caption)) << "the still does not show its name";
  }
}

// The rows of the characters.
class CharacterRowTest : public ClipRowTest {};

TEST_P(CharacterRowTest, WalkLabelsLoopInTheirOwnLoops) {
  std::vector<std::string> aliases{""};
  aliases.insert(aliases.end(), row_->Aliases.begin(), row_->Aliases.end());
  const bool oneLoop = row_->WalkLoopEnds.size() == aliases.size();
  for (const std::string& alias : aliases) {
    SCOPED_TRACE("alias \"" + alias + "\"");
    std::set<int> walkFrames, standFrames;
    for (const std::string& label : check::PoseLabels(*s_, "Walk", alias)) {
      SCOPED_TRACE(label);
      const int frame = s_->FrameOfLabel(label);
      ASSERT_GT(frame, 0) << "no label";
      if (row_->Frame1 == "always") {
        EXPECT_NE(frame, 1) << "each replay would stop on frame 1";
      }
      const check::WalkLoop loop = check::WalkLoopFrom(*s_, frame);
      EXPECT_EQ(loop.Fault, "");
      const std::string at = alias.empty() ? "" : "@" + alias;
      EXPECT_EQ(loop.End.Direction, (oneLoop ? "Front" : Base(label.substr(5))) + at);
      walkFrames.insert(frame);
    }
    for (const std::string& label : check::PoseLabels(*s_, "Stand", alias))
      standFrames.insert(s_->FrameOfLabel(label));
    // One loop serves every direction from its first frame, and the shared frame keeps the
    // side mirror on vertical steps; the stands share one frame.
    if (oneLoop) {
      EXPECT_EQ(walkFrames.size(), 1u);
      EXPECT_EQ(standFrames.size(), 1u);
    }
  }
}

TEST_P(CharacterRowTest, ChildrenAreThereOnTheirFrames) {
  std::vector<std::string> children = Table().CommonChildren;
  children.insert(children.end(), row_->Children.begin(), row_->Children.end());
  for (const std::string& name : children) {
    SCOPED_TRACE(name);
    const rt::Placement* p = PlacementOf(*s_, name);
    ASSERT_NE(p, nullptr) << "missing";
    const Symbol* child = Art().Player.FindSymbol(p->Symbol);
    ASSERT_NE(child, nullptr);
    bool pose = false;
    for (const auto& [label, shown] : row_->PoseChildren)
      if (shown == name) {
        pose = true;
        EXPECT_TRUE(p->Frames.Contains(s_->FrameOfLabel(label))) << "not shown in " << label;
      }
    if (!pose) {
      EXPECT_TRUE(OnEveryFrame(*p, *s_)) << "not on every frame";
    }
    const auto& one = Table().OneFrameChildren;
    if (std::find(one.begin(), one.end(), name) != one.end()) {
      EXPECT_EQ(child->TotalFrames, 1) << "the engine would move it with the poses";
    }
  }
}

// Each path names a child placed on every frame of its parent.
void ExpectOnEveryFrameOfTheirParents(const Symbol& s, const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    const Symbol* parent = nullptr;
    const rt::Placement* p = nullptr;
    ASSERT_NE(Below(s, path, &parent, &p), nullptr) << "missing";
    EXPECT_TRUE(OnEveryFrame(*p, *parent));
  }
}

TEST_P(CharacterRowTest, BodyPartsAreOnEveryFrameOfTheirParent) {
  std::vector<std::string> paths;
  for (const auto& [path, condition] : row_->Costume) paths.push_back(path);
  ExpectOnEveryFrameOfTheirParents(*s_, paths);
}

TEST_P(CharacterRowTest, TheHeadCarriesItsExpressions) {
  const bool hasHead =
      std::find(row_->Children.begin(), row_->Children.end(), "mcCabeza") != row_->Children.end();
  const Symbol* head = Below(*s_, "mcCabeza");
  EXPECT_EQ(head != nullptr, hasHead);
  if (!head) return;
  std::vector<std::string> expressions{"Normal"};
  expressions.insert(expressions.end(), row_->Expressions.begin(), row_->Expressions.end());
  for (const std::string& x : expressions) {
    const int frame = head->FrameOfLabel(x);
    EXPECT_GT(frame, 0) << x;
    EXPECT_TRUE(frame == 0 || check::HasAction(*head, frame, ActionKind::Stop)) << x;
  }
}

// ---------------------------------------------------------------- props

// The rows of the prop graphs, the room clips and the figure.
class PropRowTest : public ClipRowTest {};

TEST_P(PropRowTest, NamedChildrenAreOnEveryFrameOfTheirParents) {
  ExpectOnEveryFrameOfTheirParents(*s_, row_->Children);
}

// Each object clip holds the graph on every frame, has "Escenary" (and "Inventory" for an
// object that is carried), and at most two frames, so that `ITEM` tasks act on the graph; on
// the floor it has a one-frame base and a shadow of its own, which a graph with its own
// shadow hides while a task plays or shows it. An arrow's clip has one frame, so its base
// never blocks.
TEST_P(PropRowTest, TheObjectClipsHoldTheGraph) {
  for (const PropObject& o : row_->Objects) {
    SCOPED_TRACE(o.Id);
    const Symbol* clip = Art().Player.FindSymbol(o.Class);
    ASSERT_NE(clip, nullptr) << "no object clip " << o.Class;
    EXPECT_TRUE(o.Class.starts_with(o.Instance + "_")) << "named after its instance";
    EXPECT_EQ(clip->TotalFrames, o.Carried || !o.Labels.empty() ? 2 : 1);
    EXPECT_EQ(clip->FrameOfLabel("Escenary"), 1);
    EXPECT_EQ(clip->FrameOfLabel("Inventory"), o.Carried ? 2 : 0);
    for (const auto& [label, frame] : o.Labels)
      EXPECT_EQ(clip->FrameOfLabel(label), frame) << label;
    const rt::Placement* graph = PlacementOf(*clip, "mcGraph");
    ASSERT_NE(graph, nullptr);
    EXPECT_EQ(graph->Symbol, row_->Class);
    EXPECT_TRUE(OnEveryFrame(*graph, *clip));
    std::vector<std::string> oneFrame = o.Children;
    if (o.Floor) oneFrame.insert(oneFrame.end(), {"mcBase", "mcSombra"});
    for (const std::string& name : oneFrame) {
      SCOPED_TRACE(name);
      const rt::Placement* p = PlacementOf(*clip, name);
      ASSERT_NE(p, nullptr) << "missing";
      const Symbol* child = Art().Player.FindSymbol(p->Symbol);
      ASSERT_NE(child, nullptr);
      EXPECT_EQ(child->TotalFrames, 1) << "the engine would move it with the graph's poses";
      EXPECT_TRUE(p->Frames.Contains(1));
    }
    if (PlacementOf(*s_, "mcSombra")) {
      EXPECT_NE(PlacementOf(*clip, "mcSombra"), nullptr) << "no shadow of its own to hide";
    }
    if (o.Instance.starts_with("mcFlecha")) {
      EXPECT_EQ(clip->TotalFrames, 1);
    }
    for (const auto& [path, condition] : row_->Disguises) {
      EXPECT_NE(Below(*clip, path), nullptr) << path;
    }
  }
}

TEST_P(PropRowTest, ObjectAndFigureLabelsAreWhereTheRoomsFindThem) {
  for (const std::string& label : row_->ObjectStill) {
    ASSERT_FALSE(row_->Objects.empty());
    const Symbol* clip = Art().Player.FindSymbol(row_->Objects.front().Class);
    ASSERT_NE(clip, nullptr);
    EXPECT_GT(clip->FrameOfLabel(label), 0) << label;
  }
  if (!row_->Parent.empty()) {
    const Symbol* parent = Art().Player.FindSymbol(row_->Parent);
    ASSERT_NE(parent, nullptr);
    const rt::Placement* p = PlacementOf(*parent, row_->Instance);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Symbol, row_->Class);
    EXPECT_TRUE(OnEveryFrame(*p, *parent));
  }
}

std::vector<std::string> Classes(std::initializer_list<std::string_view> kinds) {
  std::vector<std::string> out;
  for (const ClipRow& r : Table().Rows)
    if (std::find(kinds.begin(), kinds.end(), r.Kind) != kinds.end()) out.push_back(r.Class);
  return out;
}

std::string CaseName(const testing::TestParamInfo<std::string>& info) {
  return info.param;
}

INSTANTIATE_TEST_SUITE_P(Clips, ClipRowTest,
                         testing::ValuesIn(Classes({"character", "graph", "room", "figure"})),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Characters, CharacterRowTest, testing::ValuesIn(Classes({"character"})),
                         CaseName);
INSTANTIATE_TEST_SUITE_P(Props, PropRowTest,
                         testing::ValuesIn(Classes({"graph", "room", "figure"})), CaseName);

}  // namespace
}  // namespace clips
