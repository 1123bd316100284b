// Display nodes: tree operations, geometry, hit tests, properties and event routing.
#include <gtest/gtest.h>

#include "runtime/cached_path.h"
#include "runtime/player.h"

namespace rt {
namespace {

struct Scene {
  Player player;
  std::vector<std::string> log;
  Node* root;
  Scene() {
    player.SetLogSink([this](std::string_view m) { log.emplace_back(m); });
    player.SetRoot(player.CreateContainer("root"));
    root = player.Root();
  }
  // A container with one filled rectangle, added under parent.
  Node* Box(Node* parent, std::string name, double x, double y, double w, double h) {
    auto n = player.CreateContainer(std::move(name));
    n->Draw().BeginFill(0xff0000);
    n->Draw().DrawRect(0, 0, w, h);
    n->X = x;
    n->Y = y;
    return parent->AddChild(n);
  }
  void Tap(double x, double y) {
    player.PostPointerDown(x, y);
    player.PostPointerUp(x, y);
    player.Step();
  }
};

TEST(Node, ChildListOperations) {
  Scene s;
  Node* a = s.Box(s.root, "a", 0, 0, 1, 1);
  Node* b = s.Box(s.root, "b", 0, 0, 1, 1);
  Node* c = s.Box(s.root, "c", 0, 0, 1, 1);
  auto names = [&] {
    std::string out;
    for (int i = 0; i < s.root->NumChildren(); ++i) out += s.root->ChildAt(i)->Name;
    return out;
  };
  EXPECT_EQ(names(), "abc");
  s.root->SwapChildren(a, c);
  EXPECT_EQ(names(), "cba");
  s.root->SetChildIndex(a, 1);
  EXPECT_EQ(names(), "cab");
  s.root->SwapChildrenAt(0, 2);
  EXPECT_EQ(names(), "bac");
  NodePtr keep = s.root->RemoveChild(a);
  EXPECT_EQ(names(), "bc");
  EXPECT_FALSE(a->OnStage());
  b->AddChild(keep);  // re-parenting
  EXPECT_EQ(a->Parent(), b);
  EXPECT_EQ(s.root->FindPath("b.a"), a);
  EXPECT_EQ(a->PathFromRoot(), "b.a");
  EXPECT_EQ(s.root->FindPath("b.zz"), nullptr);
  EXPECT_EQ(a->AddChild(b->Self()), nullptr);  // a node cannot hold its ancestor
  EXPECT_EQ(s.root->RemoveChildAt(9), nullptr);
  EXPECT_EQ(s.root->ChildAt(-1), nullptr);
  (void)c;
}

// A node of many children finds them by name through an index, and a path is kept from
// lookup to lookup: both give what a plain search of the children gives, the first child of
// a name among several, through every kind of change to the children in between.
TEST(Node, NameLookupsMatchAPlainSearchThroughChanges) {
  Scene s;
  Node* parent = s.Box(s.root, "parent", 0, 0, 1, 1);
  Node* leaf = s.Box(s.Box(s.root, "mid", 0, 0, 1, 1), "leaf", 0, 0, 1, 1);
  for (int k = 0; k < 40; ++k) s.Box(parent, "n" + std::to_string(k % 13), 0, 0, 1, 1);
  auto plain = [parent](const std::string& name) -> Node* {
    for (int i = 0; i < parent->NumChildren(); ++i)
      if (parent->ChildAt(i)->Name == name) return parent->ChildAt(i);
    return nullptr;
  };
  CachedPath toLeaf("mid..leaf");
  uint32_t draw = 7;
  auto next = [&draw](int below) {
    draw = draw * 1103515245u + 12345u;
    return static_cast<int>((draw >> 8) % static_cast<uint32_t>(below));
  };
  for (int step = 0; step < 400; ++step) {
    for (int k = 0; k < 6; ++k) {  // enough lookups between changes for the index to form
      const std::string name = "n" + std::to_string(next(15));
      ASSERT_EQ(parent->ChildByName(name), plain(name)) << "step " << step << " " << name;
    }
    ASSERT_EQ(toLeaf.Find(s.root), s.root->FindPath("mid..leaf")) << "step " << step;
    const int n = parent->NumChildren();
    switch (next(5)) {
      case 0:
        parent->SetChildIndex(parent->ChildAt(next(n)), next(n));
        break;
      case 1:
        parent->SwapChildrenAt(next(n), next(n));
        break;
      case 2:
        s.Box(parent, "n" + std::to_string(next(15)), 0, 0, 1, 1);
        break;
      case 3:
        if (n > 17) parent->RemoveChildAt(next(n));
        break;
      default: {  // the path's end taken away, or a clip of its name put in front
        Node* mid = s.root->ChildByName("mid");
        if (mid->NumChildren() > 1 || next(2) == 0)
          mid->RemoveChildAt(0);
        else
          mid->AddChildAt(s.player.CreateContainer("leaf"), 0);
      }
    }
  }
  (void)leaf;
}

TEST(Node, BoundsAndConversions) {
  Scene s;
  Node* outer = s.Box(s.root, "outer", 100, 50, 10, 10);
  outer->ScaleX = 2;
  outer->ScaleY = 3;
  Node* inner = s.Box(outer, "inner", 20, 0, 5, 5);
  EXPECT_EQ(inner->LocalToGlobal({1, 1}), (Point{100 + 2 * 21, 50 + 3 * 1}));
  EXPECT_EQ(inner->GlobalToLocal({142, 53}), (Point{1, 1}));
  EXPECT_EQ(outer->GetBounds(nullptr), (Rect{100, 50, 50, 30}));
  EXPECT_EQ(outer->GetBounds(outer), (Rect{0, 0, 25, 10}));
  EXPECT_EQ(inner->GetBounds(s.root), (Rect{140, 50, 10, 15}));
  EXPECT_DOUBLE_EQ(outer->Width(), 50);
  outer->SetWidth(100);
  EXPECT_DOUBLE_EQ(outer->ScaleX, 4);
  // A mirrored node keeps its mirror when resized and its bounds stay positive.
  outer->ScaleX = -1;
  EXPECT_EQ(outer->GetBounds(nullptr), (Rect{75, 50, 25, 30}));
  outer->SetWidth(50);
  EXPECT_DOUBLE_EQ(outer->ScaleX, -2);
  // A node squeezed to nothing can be widened again: its own bounds skip its transform.
  outer->ScaleX = 0;
  outer->SetWidth(50);
  EXPECT_DOUBLE_EQ(outer->ScaleX, 2);
  // Invisible children count for bounds, as they do for hit tests.
  inner->Visible = false;
  EXPECT_DOUBLE_EQ(outer->Width(), 50);
}

TEST(Node, ShapeAccurateHitTests) {
  Scene s;
  auto n = s.player.CreateContainer("tri");
  n->Draw().BeginFill(0x00ff00);
  n->Draw().DrawPolygon({{0, 0}, {100, 0}, {0, 100}});
  Node* tri = s.root->AddChild(n);
  EXPECT_TRUE(tri->HitTestPoint(10, 10));
  EXPECT_FALSE(tri->HitTestPoint(90, 90));        // inside the box, outside the shape
  EXPECT_TRUE(tri->HitTestPoint(90, 90, false));  // bounding-box test
  tri->Visible = false;
  tri->Alpha = 0;
  EXPECT_TRUE(tri->HitTestPoint(10, 10));  // code tests ignore visibility and alpha
  Node* other = s.Box(s.root, "o", 50, 50, 10, 10);
  EXPECT_TRUE(tri->HitTestObject(*other));
  other->X = 200;
  EXPECT_FALSE(tri->HitTestObject(*other));
}

TEST(Node, DevelopmentLabelsTakeNoPartInBoundsOrHits) {
  Scene s;
  Symbol sym;
  sym.ClassName = "Labelled";
  Shape body = MakeRect(0, 0, 20, 20);
  body.Fill = {true, 0x00ff00, 1};
  sym.Shapes = {body, MakeLabel("OBJETO Normal", -50, -40, 9, 120, 12)};
  s.player.AddSymbol(sym);
  auto clip = s.player.CreateClip("Labelled", "mcObjeto");
  clip->X = clip->Y = 100;
  Node* n = s.root->AddChild(clip);
  EXPECT_EQ(n->GetBounds(nullptr), (Rect{100, 100, 20, 20}));
  EXPECT_FALSE(n->HitTestPoint(60, 65));
  EXPECT_NE(s.player.PickTarget(60, 65), n);  // a tap on the label is not one on the object
  EXPECT_EQ(s.player.PickTarget(110, 110), n);
}

TEST(Node, PropertiesAndOperations) {
  Scene s;
  Node* n = s.Box(s.root, "n", 0, 0, 1, 1);
  struct Rec : Object {
    int hits = 0;
  } rec;
  EXPECT_TRUE(n->GetProp("Task").IsEmpty());
  n->SetProp("Task", Value(&rec));
  EXPECT_EQ(n->GetProp("Task").As<Rec>(), &rec);
  n->SetProp("Parent", Value::FromNode(s.root));
  EXPECT_EQ(n->GetProp("Parent").AsNode(), s.root);
  n->SetProp("IsPlaying", true);
  EXPECT_TRUE(n->GetProp("IsPlaying").AsBool());
  n->SetProp("OriginalScaleX", 0.5);
  EXPECT_DOUBLE_EQ(n->GetProp("OriginalScaleX").AsNumber(), 0.5);
  EXPECT_EQ(Value(0.25).AsText(), "0.25");
  EXPECT_EQ(Value(-3).AsText(), "-3");
  EXPECT_EQ(Value(1500).AsText(), "1500");
  EXPECT_EQ(Value(1e21).AsText(), "1e+21");

  // A node property that names a node forgets it once the node is gone.
  {
    auto tmp = s.player.CreateContainer("tmp");
    n->SetProp("Scene", Value(tmp));
    EXPECT_FALSE(n->GetProp("Scene").IsEmpty());
  }
  EXPECT_TRUE(n->GetProp("Scene").IsEmpty());

  EXPECT_FALSE(n->HasOperation("Init"));
  n->SetOperation("Init", [&](Node&, std::span<const Value> args) {
    ++rec.hits;
    return Value(args.empty() ? "" : args[0].AsText());
  });
  Value arg("Perdiste");
  EXPECT_TRUE(n->HasOperation("Init"));
  EXPECT_EQ(n->Call("Init", {&arg, 1}).AsText(), "Perdiste");
  EXPECT_TRUE(n->Call("Unknown").IsEmpty());  // logged, nothing called
  EXPECT_EQ(rec.hits, 1);
  // The names of the properties set, in name order, for a writer that must list them.
  EXPECT_EQ(n->PropNames(),
            (std::vector<std::string>{"IsPlaying", "OriginalScaleX", "Parent", "Scene", "Task"}));
}

// The save slot names every node by its instance name, so none is left nameless: an authored
// child by its placement's number in its parent symbol, the same in every run, a code-made
// node by a count that authored numbers never reach.
TEST(Node, UnnamedNodesAreNamedInstanceAndANumber) {
  auto build = [](Player& player) {
    Symbol leaf;
    leaf.ClassName = "Leaf";
    player.AddSymbol(leaf);
    Symbol room;
    room.ClassName = "Room";
    Placement named;
    named.Name = "mcMesa";
    named.Symbol = "Leaf";
    Placement unnamed;
    unnamed.Symbol = "Leaf";
    Placement text;
    text.TextField = TextFieldDef{};
    room.Children = {unnamed, named, unnamed, text};
    player.AddSymbol(room);
    return player.CreateClip("Room", "mcCuarto");
  };
  Player first, second;
  auto a = build(first);
  first.CreateContainer();  // code-made nodes between runs change nothing authored
  auto b = build(second);
  for (Clip* room : {a.get(), b.get()}) {
    ASSERT_EQ(room->NumChildren(), 4);
    EXPECT_EQ(room->ChildAt(0)->Name, "instance1");
    EXPECT_EQ(room->ChildAt(1)->Name, "mcMesa");
    EXPECT_EQ(room->ChildAt(2)->Name, "instance3");
    EXPECT_EQ(room->ChildAt(3)->Name, "instance4");
  }
  EXPECT_EQ(first.CreateContainer()->Name, "instance100001");
  EXPECT_EQ(first.CreateClip("Leaf")->Name, "instance100002");
  EXPECT_EQ(second.CreateTextField()->Name, "instance100000");
  EXPECT_EQ(second.CreateContainer("mcNamed")->Name, "mcNamed");
}

TEST(Node, ClassOperationsComeFromTheBehaviourRegistry) {
  Scene s;
  Symbol sym;
  sym.ClassName = "mcScreen_1";
  s.player.AddSymbol(sym);
  int calls = 0;
  s.player.Behaviour("mcScreen_1").Operations["Release"] = [&](Node&, std::span<const Value>) {
    ++calls;
    return Value();
  };
  auto c = s.player.CreateClip("mcScreen_1", "mcScreen");
  EXPECT_TRUE(c->HasOperation("Release"));
  c->Call("Release");
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(s.player.CreateClip("mcNothing"), nullptr);
}

TEST(Events, PointerReachesTopmostNodeAndBubbles) {
  Scene s;
  Node* under = s.Box(s.root, "under", 0, 0, 100, 100);
  Node* over = s.Box(s.root, "over", 50, 50, 100, 100);
  std::vector<std::string> got;
  for (Node* n : {s.root, under, over})
    n->AddEventListener(EventType::MouseDown,
                        [&got, n](Event& e) { got.push_back(n->Name + "<" + e.Target->Name); });
  s.Tap(60, 60);
  s.Tap(10, 10);
  s.Tap(700, 400);  // nothing there: the stage is the target
  EXPECT_EQ(got, (std::vector<std::string>{"over<over", "root<over", "under<under", "root<under"}));
}

TEST(Events, TransparentZonesHiddenNodesAndMouseFlags) {
  Scene s;
  Node* ground = s.Box(s.root, "ground", 0, 0, 800, 480);
  Node* zone = s.Box(s.root, "zone", 100, 100, 50, 50);
  zone->Alpha = 0;  // fully transparent zones still take the pointer
  Node* hidden = s.Box(s.root, "hidden", 300, 100, 50, 50);
  hidden->Visible = false;
  Node* overlay = s.Box(s.root, "overlay", 500, 100, 50, 50);
  overlay->MouseEnabled = false;
  overlay->MouseChildren = false;
  Node* button = s.Box(s.root, "button", 600, 100, 50, 50);
  button->MouseChildren = false;
  Node* label = s.Box(button, "label", 0, 0, 10, 10);
  Node* holder = s.Box(s.root, "holder", 700, 100, 50, 50);
  holder->MouseEnabled = false;  // its own art lets the pointer through; children still take it
  Node* knob = s.Box(holder, "knob", 0, 0, 10, 10);

  auto pick = [&](double x, double y) { return s.player.PickTarget(x, y)->Name; };
  EXPECT_EQ(pick(110, 110), "zone");
  EXPECT_EQ(pick(310, 110), "ground");          // hidden nodes are not picked ...
  EXPECT_TRUE(hidden->HitTestPoint(310, 110));  // ... but code can still hit-test them
  EXPECT_EQ(pick(510, 110), "ground");          // a mouse-inert overlay lets the pointer through
  EXPECT_EQ(pick(605, 105), "button");          // children of a closed button count as the button
  EXPECT_EQ(pick(705, 105), "knob");
  EXPECT_EQ(pick(740, 140), "ground");
  (void)ground, (void)label, (void)knob;
}

// The pointer shows the hand over whatever a tap on that spot would reach as a button,
// and the arrow over the rest; while an advert shows, a tap anywhere closes it.
TEST(Events, TheCursorIsTheHandOverWhatATapReachesAsAButton) {
  Scene s;
  s.Box(s.root, "ground", 0, 0, 800, 480);
  Node* button = s.Box(s.root, "button", 100, 100, 50, 50);
  button->ButtonMode = true;
  s.Box(button, "label", 0, 0, 10, 10);
  Node* quiet = s.Box(s.root, "quiet", 200, 100, 50, 50);
  quiet->ButtonMode = true;
  quiet->UseHandCursor = false;
  Node* hidden = s.Box(s.root, "hidden", 300, 100, 50, 50);
  hidden->ButtonMode = true;
  hidden->Visible = false;
  Node* covered = s.Box(s.root, "covered", 400, 100, 50, 50);
  covered->ButtonMode = true;
  s.Box(s.root, "cover", 400, 100, 50, 50);
  Node* under = s.Box(s.root, "under", 500, 100, 50, 50);
  under->ButtonMode = true;
  Node* glass = s.Box(s.root, "glass", 500, 100, 50, 50);  // over it, lets taps through
  glass->MouseEnabled = glass->MouseChildren = false;
  struct Case {
    const char* what;
    double x, y;
    Cursor cursor;
  } cases[] = {
      {"a button", 140, 140, Cursor::Hand},
      {"a child of a button", 105, 105, Cursor::Hand},
      {"the ground, which takes taps but is no button", 50, 50, Cursor::Arrow},
      {"a button without the hand cursor", 210, 110, Cursor::Arrow},
      {"a hidden button", 310, 110, Cursor::Arrow},
      {"a button under a cover", 410, 110, Cursor::Arrow},
      {"a button under an overlay that lets taps through", 510, 110, Cursor::Hand},
      {"off everything", 900, 900, Cursor::Arrow},
  };
  for (const Case& c : cases) EXPECT_EQ(s.player.CursorAt(c.x, c.y), c.cursor) << c.what;

  AdExtension& ads = s.player.Ads();
  ads.QueueOutcome({AdFill::Filled, 0, -1});
  ASSERT_TRUE(ads.Init("app"));
  ASSERT_TRUE(ads.LoadInterstitial("unit"));
  for (int k = 0; k < 3 && !ads.IsReady(); ++k) s.player.Step();
  ASSERT_TRUE(ads.Show());
  EXPECT_EQ(s.player.CursorAt(50, 50), Cursor::Hand) << "the ground under an advert";
}

TEST(Events, PropagationAndListenerChangesDuringDispatch) {
  Scene s;
  Node* item = s.Box(s.root, "item", 0, 0, 100, 100);
  std::vector<std::string> got;
  ListenerId second = 0;
  item->AddEventListener(EventType::MouseDown, [&](Event& e) {
    got.push_back("first");
    item->RemoveEventListener(second);  // removed during dispatch: skipped now
    item->AddEventListener(EventType::MouseDown, [&](Event&) { got.push_back("late"); });
    e.StopPropagation();
  });
  second = item->AddEventListener(EventType::MouseDown, [&](Event&) { got.push_back("second"); });
  s.root->AddEventListener(EventType::MouseDown, [&](Event&) { got.push_back("root"); });
  s.Tap(10, 10);
  EXPECT_EQ(got, (std::vector<std::string>{"first"}));
  got.clear();
  s.Tap(10, 10);
  EXPECT_EQ(got, (std::vector<std::string>{"first", "late"}));

  // Immediate stop also silences the node's later listeners.
  Node* other = s.Box(s.root, "other", 200, 0, 10, 10);
  got.clear();
  other->AddEventListener(EventType::MouseDown, [&](Event& e) {
    got.push_back("a");
    e.StopImmediatePropagation();
  });
  other->AddEventListener(EventType::MouseDown, [&](Event&) { got.push_back("b"); });
  s.Tap(205, 5);
  EXPECT_EQ(got, (std::vector<std::string>{"a"}));
}

TEST(Events, KeyedListenersAttachOnce) {
  Scene s;
  Node* n = s.Box(s.root, "btn", 0, 0, 10, 10);
  int calls = 0;
  int key;
  n->AddEventListener(
      EventType::MouseDown, [&](Event&) { ++calls; }, &key);
  n->AddEventListener(
      EventType::MouseDown, [&](Event&) { ++calls; }, &key);
  s.Tap(5, 5);
  EXPECT_EQ(calls, 1);
  n->RemoveEventListener(EventType::MouseDown, &key);
  s.Tap(5, 5);
  EXPECT_EQ(calls, 1);
}

TEST(Events, ClickNeedsDownAndUpOnTheSameNode) {
  Scene s;
  Node* a = s.Box(s.root, "a", 0, 0, 10, 10);
  s.Box(s.root, "b", 100, 0, 10, 10);
  std::vector<std::string> got;
  for (auto t : {EventType::MouseDown, EventType::MouseUp, EventType::Click, EventType::RollOver,
                 EventType::RollOut})
    a->AddEventListener(t, [&got, t](Event&) { got.push_back(EventTypeName(t)); });
  s.Tap(5, 5);
  s.player.PostPointerDown(5, 5);
  s.player.PostPointerUp(105, 5);
  s.player.Step();
  EXPECT_EQ(got, (std::vector<std::string>{"rollOver", "mouseDown", "mouseUp", "click", "mouseDown",
                                           "rollOut"}));
}

TEST(Events, EnterAndExitFrameBroadcastSurviveListenerChanges) {
  Scene s;
  Node* a = s.Box(s.root, "a", 0, 0, 1, 1);
  auto offStage = s.player.CreateContainer("off");
  std::vector<std::string> got;
  ListenerId bId = 0;
  a->AddEventListener(EventType::EnterFrame, [&](Event&) {
    got.push_back("a");
    offStage->RemoveEventListener(bId);
  });
  bId = offStage->AddEventListener(EventType::EnterFrame, [&](Event&) { got.push_back("b"); });
  s.player.Step();
  s.player.Step();
  EXPECT_EQ(got, (std::vector<std::string>{"a", "a"}));
}

TEST(Events, BackKeyAndLifecycleGoToTheAppObject) {
  Scene s;
  std::vector<std::string> got;
  s.player.App().AddEventListener(EventType::BackKeyDown, [&](Event& e) {
    got.push_back("back");
    e.PreventDefault();
  });
  s.player.App().AddEventListener(EventType::Deactivate,
                                  [&](Event&) { got.push_back("deactivate"); });
  s.player.Stage().AddEventListener(
      EventType::KeyDown, [&](Event& e) { got.push_back("key " + std::to_string(e.KeyCode)); });
  s.player.PostBackKey(true);
  s.player.PostKey(true, key::Escape);
  s.player.PostLifecycle(EventType::Deactivate);
  s.player.Step();
  EXPECT_EQ(got, (std::vector<std::string>{"back", "key 27", "deactivate"}));
  EXPECT_FALSE(s.player.GetSystem().ExitRequested());
  // Not swallowed, the back key closes the app as the device would.
  s.player.App().RemoveEventListener(EventType::BackKeyDown, nullptr);
  s.player.PostBackKey(true);
  s.player.Step();
  EXPECT_TRUE(s.player.GetSystem().ExitRequested());
}

TEST(Events, TimersFireInDueOrderOnTheGameThread) {
  Scene s;
  auto& clock = static_cast<ManualClock&>(s.player.GetClock());
  std::vector<int> got;
  s.player.SetTimeout(30, [&] { got.push_back(30); });
  int cancelled = s.player.SetTimeout(10, [&] { got.push_back(-1); });
  s.player.SetTimeout(20, [&] { got.push_back(20); });
  s.player.SetTimeout(20, [&] { got.push_back(21); });
  s.player.ClearTimeout(cancelled);
  clock.Advance(25);
  s.player.Step();
  EXPECT_EQ(got, (std::vector<int>{20, 21}));
  clock.Advance(25);
  s.player.Step();
  EXPECT_EQ(got, (std::vector<int>{20, 21, 30}));
}

}  // namespace
}  // namespace rt
