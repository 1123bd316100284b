// A tiny room for conversations: the hero (the current character, with stand poses, a head
// of three looks and a panel marker), a statue that talks (frames "Quieta", "Habla" and
// "Calla", a graph and a panel marker), a dialogue window with every part the manager
// uses, and on "PROP1" a flow whose task "T" talks (after a first task, so that it starts
// inside a frame) and whose next task "A" adds the action "HABLO"; its tasks "INICIO" and
// "FIN", started only by name, add "EMPEZO" and "TERMINO". Blocks are built by the
// test while the room loads; a recorder writes down, frame by frame, what the player sees.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/actions.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "runtime/text.h"
#include "scene/movie_character.h"
#include "tests/flow/flow_fixture.h"
#include "tests/scene/walk_fixture.h"
#include "ui/block_admin.h"

namespace eng::test {

inline constexpr const char* kHeroID = "HERO";
inline constexpr const char* kStatueID = "ESTATUA";
inline constexpr const char* kFlowAction = "HABLO";

// The art of the room and of the dialogue window, and the clips placed before loading.
inline void DialogueArt(rt::Player& player, rt::Node& root) {
  WalkerSymbol(player, Art::Single);
  std::vector<rt::Label> looks = {{"Normal", 1}, {"Triste", 2}, {"Alegre", 3}};
  rt::Symbol head;
  head.ClassName = "DialogHead";
  head.TotalFrames = 3;
  head.Actions.assign(3, {rt::FrameAction(rt::ActionKind::Stop)});
  head.Labels = looks;
  head.Shapes.push_back(Box(-2, -2, 4, 4));
  player.AddSymbol(head);
  rt::Symbol hero = *player.FindSymbol("Walker");
  hero.ClassName = "DialogHero";
  for (rt::Placement& kid : hero.Children)
    if (kid.Name == "mcCabeza") kid.Symbol = "DialogHead";
  Shaped(player, "PanelMarker", {Box(-5, -40, 10, 10, 0)});
  hero.Children.push_back(Kid("mcPanel", "PanelMarker"));
  player.AddSymbol(hero);

  rt::Symbol statue;
  statue.ClassName = "DialogStatue";
  statue.TotalFrames = 3;
  statue.Actions.assign(3, {rt::FrameAction(rt::ActionKind::Stop)});
  statue.Labels = {{"Quieta", 1}, {"Habla", 2}, {"Calla", 3}};
  Shaped(player, "StatueGraph", {Box(-6, -30, 12, 30)});
  // The face of a voice: a mouth that talks while it loops, and gestures that run once
  // from frame 1 round to frame 1 again.
  Shaped(player, "Mouth", {Box(-2, -1, 4, 2)}, {}, 4);
  Shaped(player, "GestureClip", {Box(-1, -1, 2, 2)}, {}, 5);
  statue.Children = {Kid("mcGraph", "StatueGraph"), Kid("mcPanel", "PanelMarker"),
                     Kid("mcOjos", "GestureClip"),  Kid("mcBoca", "Mouth"),
                     Kid("mcBDer", "GestureClip"),  Kid("mcBIzq", "GestureClip"),
                     Kid("mcAux", "GestureClip")};
  player.AddSymbol(statue);
  Shaped(player, "Backdrop", {Box(0, 0, 800, 480)});

  rt::Symbol row;
  row.ClassName = "OptionRow";
  row.TotalFrames = 5;
  row.Actions.assign(5, {rt::FrameAction(rt::ActionKind::Stop)});
  row.Shapes.push_back(Box(0, 0, 500, 30));
  row.Children = {TextKid("txtOpcion", 480), Kid("mcCheck", "Blank")};
  player.AddSymbol(row);
  Shaped(player, "OptionButton", {Box(0, 0, 500, 30, 0)});
  rt::Symbol help;
  help.ClassName = "DialogHelp";
  help.TotalFrames = 7;
  help.Actions.assign(7, {rt::FrameAction(rt::ActionKind::Stop)});
  help.Labels = {{"Spanish", 1}, {"English", 2},  {"Portugues", 3}, {"Frances", 4},
                 {"Aleman", 5},  {"Italiano", 6}, {"Ruso", 7}};
  player.AddSymbol(help);
  std::vector<rt::Placement> parts;
  for (int k = 1; k <= 3; ++k) {
    const std::string n = std::to_string(k);
    parts.push_back(At(Kid("mcOption" + n, "OptionRow"), 10, 40.0 * k));
    parts.push_back(At(Kid("mcOption" + n + "Button", "OptionButton"), 10, 40.0 * k));
    parts.push_back(TextKid("txtCharacter" + n, 100));
  }
  for (const char* name :
       {"btnQuitDialogSpanish", "btnQuitDialogEnglish", "mcArrowUp", "mcArrowDown"})
    parts.push_back(Kid(name, "Blank"));
  parts.push_back(Kid("mcDialogHelp", "DialogHelp"));
  Shaped(player, "FullDialogWindow", {Box(0, 0, 520, 170)}, std::move(parts));

  root.RemoveChild(root.ChildByName("mcDialogWindow"));
  auto window = player.CreateClip("FullDialogWindow", "mcDialogWindow");
  window->X = 100;
  window->Y = 300;
  window->Visible = false;
  root.AddChild(window);
  // Under everything: a press on it reaches the root's press handler.
  root.AddChildAt(player.CreateClip("Backdrop", "mcFondoCuarto"), 0);
  rt::Node* room = root.ChildByName("mc" + ToCamelCase(kRoom));
  auto heroClip = player.CreateClip("DialogHero", "mcHero");
  heroClip->X = 200;
  heroClip->Y = 400;
  room->AddChild(heroClip);
  auto statueClip = player.CreateClip("DialogStatue", "mcEstatua");
  statueClip->X = 500;
  statueClip->Y = 400;
  for (const char* part : {"mcOjos", "mcBoca", "mcBDer", "mcBIzq", "mcAux"})
    statueClip->ChildByName(part)->AsClip()->GotoAndStop(1);  // at rest
  room->AddChild(statueClip);
}

// One thing the player saw change, in the frame (counted from the mark) it changed.
struct Seen {
  int Frame;
  std::string What;
  bool operator==(const Seen&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Seen& s) {
  return os << "{" << s.Frame << ", \"" << s.What << "\"}";
}

class Conversation {
 public:
  using Blocks = std::function<void(Engine&, BlockAdmin&)>;

  // `talk` sets the talk task's fields while the room is built; `freeFlow` starts the flow
  // beside the main flow.
  explicit Conversation(Blocks blocks, std::function<void(Task&)> talk = {})
      : g([this, blocks, talk](Engine& e, GameScene& scene) {
          hero = AddItem(e, "mcHero", kHeroID, "W");
          statue = AddItem(e, "mcEstatua", kStatueID, "W");
          flow = DeclareFlow(e, Declared(scene, "PROP1"), "MOUSE",
                             {{"W", "DUMMY", "", "START"},
                              {"T", "TALK", "", "W", {}, {}, 0, "B1"},
                              {"A", "ACTION", "ADD", "T", {}, {}, 0, kFlowAction},
                              {"INICIO", "ACTION", "ADD", "", {}, {}, 0, "EMPEZO"},
                              {"FIN", "ACTION", "ADD", "", {}, {}, 0, "TERMINO"}});
          if (talk) talk(*flow->FindTask("T"));
          if (blocks) blocks(e, *e.DialogManager);
        }) {
    DialogueArt(g.player, *g.w.root);
    g.w.main.InitCharacters = [this] {
      if (MovieCharacter* mc = FindMovieCharacter(g.e, "mcHero")) {
        mc->StartScene = kRoom;
        mc->StartCharacter = true;
      }
    };
  }

  bool Load() {
    bool ok = g.Load();
    e.OnTraceEvent = [this](std::string_view kind, std::string_view text) {
      // The balloons are watched on their clips (the "show" and "hide" notes); the talk's
      // own steps, not the flows around it, are what these timelines follow.
      if (kind == "popup" || kind == "popup-" || kind == "flow+" || kind == "flow-") return;
      Note(std::string(kind) + (text.empty() ? "" : " " + std::string(text)));
    };
    return ok;
  }

  // The tap on PROP1; the talk task starts in the next frame (frame 1).
  void Start(bool freeFlow = false) {
    g.Mark();
    frame_ = 0;
    g.Tap(flow, freeFlow);
    Snapshot();
  }

  // One display frame, with what changed in it written down.
  void Pass() {
    ++frame_;
    g.Pass();
    Snapshot();
  }
  void Passes(int n) {
    for (int k = 0; k < n; ++k) Pass();
  }
  // Display frames since the tap (the engine's own count moves later within a frame).
  int Now() const { return frame_; }

  // A press anywhere on the room, delivered at the start of the next frame.
  void Press() {
    g.player.PostPointerDown(50, 50);
    g.player.PostPointerUp(50, 50);
  }
  void Escape() { g.player.PostKey(true, 27); }
  void EscapeUp() { g.player.PostKey(false, 27); }
  // A click on the dialogue window's row (mouse mode: the row takes it).
  void Choose(int row) {
    rt::Event click;
    click.Type = rt::EventType::Click;
    rt::Node* shown = Row(row);
    click.Target = shown;
    shown->DispatchEvent(click);
  }

  rt::Node* Window() { return e.DialogWindow; }
  rt::Node* Row(int k) { return Window()->ChildByName("mcOption" + std::to_string(k)); }
  std::string RowText(int k) { return Row(k)->ChildByName("txtOpcion")->AsText()->Text(); }
  Block* FindBlock(const std::string& name) {
    return At(e.DialogManager->Blocks, e.DialogManager->FindBlockIndex(name));
  }
  Task* Talk() { return flow->FindTask("T"); }
  int Head(SceneItem* item) { return item->mc->ChildByName("mcCabeza")->AsClip()->CurrentFrame(); }

  // Everything written down since the start, and the part of it that names `prefix`.
  const std::vector<Seen>& Log() const { return seen_; }
  std::vector<Seen> Only(std::string_view prefix) const {
    std::vector<Seen> out;
    for (const Seen& s : seen_)
      if (s.What.starts_with(prefix)) out.push_back(s);
    return out;
  }

  FlowGame g;
  Engine& e = g.e;
  Friend* flow = nullptr;
  SceneItem* hero = nullptr;
  SceneItem* statue = nullptr;

 private:
  struct Balloon {
    bool Shown = false;
    std::string Text;
  };
  void Note(std::string what) { seen_.push_back({Now(), std::move(what)}); }
  void Look(const char* name, Balloon& last) {
    rt::Node* balloon = e.RootChild(name);
    Balloon now;
    now.Shown = balloon && balloon->Visible;
    if (now.Shown) now.Text = balloon->ChildByName("txtPopUp")->AsText()->Text();
    if (now.Shown && (!last.Shown || now.Text != last.Text))
      Note(std::string("show ") + name + " " + now.Text);
    else if (!now.Shown && last.Shown)
      Note(std::string("hide ") + name);
    last = now;
  }
  void Snapshot() {
    Look("mcPopUp", main_);
    Look("mcPopUp2", free_);
    const bool window = Window() && Window()->Visible;
    if (window != window_) Note(window ? "window shown" : "window hidden");
    window_ = window;
    const bool finished = Talk() && Talk()->State == 3;
    if (finished && !finished_) Note("talk finished");
    finished_ = finished;
  }

  std::vector<Seen> seen_;
  int frame_ = 0;
  Balloon main_, free_;
  bool window_ = false, finished_ = false;
};

// A line block of the builders' shape: its Spanish text and, when given, its English one.
inline Block* Line(Engine& e, BlockAdmin& m, const std::string& name, const std::string& speaker,
                   const std::string& next, const std::string& text,
                   const std::string& english = {}) {
  Block* b = e.Make<Block>(name, speaker, next, "B", "Normal", "Normal");
  b->Texto = text;
  if (!english.empty()) b->AddMessage(e, english);
  m.AddBlock(e, b);
  return b;
}

}  // namespace eng::test
