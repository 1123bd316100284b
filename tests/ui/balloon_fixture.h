// A tiny room for the balloon and menu tests: the flow fixture's room on a backdrop that
// covers the stage, with the game's own balloon and menu clips (art/) in place of the
// stand-ins, a speaker "SPEAKER" whose clip has
// a graph and a panel marker, a plain prop "PLAIN" with a graph only, and helpers that make
// anchors and read a balloon back.
#pragma once

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/main_doc.h"
#include "engine/engine.h"
#include "runtime/art_loader.h"
#include "runtime/text.h"
#include "tests/flow/flow_fixture.h"
#include "ui/balloon_clip.h"
#include "ui/balloons.h"
#include "ui/block_admin.h"

namespace eng::test {

// A symbol of one filled rectangle (in its own coordinates) and some children.
inline void RectSymbol(rt::Player& player, std::string cls, rt::Rect r,
                       std::vector<rt::Placement> kids = {}) {
  rt::Symbol s;
  s.ClassName = std::move(cls);
  s.Actions.resize(1);
  s.Children = std::move(kids);
  if (r.Width > 0 || r.Height > 0) {
    rt::Shape box = rt::MakeRect(r.X, r.Y, r.Width, r.Height);
    box.Fill = {true, 0x808080, 1};
    s.Shapes.push_back(box);
  }
  player.AddSymbol(std::move(s));
}

// The speaker stands at (400, 300): its graph covers x 380 .. 420, y 240 .. 300 and its panel
// marker x 340 .. 540, y 120 .. 200. The plain prop's graph covers x 180 .. 220, y 260 .. 300.
constexpr rt::Rect kSpeakerGraph{380, 240, 40, 60};
constexpr rt::Rect kSpeakerPanel{340, 120, 200, 80};
constexpr rt::Rect kPlainGraph{180, 260, 40, 40};

// The game's own balloon and menu clips (art/) in place of the stage's stand-ins.
inline void UseGameBalloons(rt::Player& player, rt::Node& root) {
  rt::ArtBundle art = rt::LoadArtFolder(ART_DIR);
  rt::InstallArt(player, art);
  for (auto [name, symbol] :
       {std::pair{"mcPopUp", kBalloonClass}, std::pair{"mcPopUp2", kBalloonClass},
        std::pair{"mcMenuInv", "mcMenuInv_1418"}, std::pair{"mcMenuScene", "mcMenuScene_1423"}}) {
    rt::Node* old = root.ChildByName(name);
    int at = root.ChildIndex(old);
    if (old) root.RemoveChild(old);
    auto clip = player.CreateClip(symbol, name);
    clip->Visible = false;
    root.AddChildAt(clip, at);
  }
}

class BalloonGame {
 public:
  explicit BalloonGame(FlowGame::Declare declare = {})
      : g([declare](Engine& e, GameScene& scene) {
          AddItem(e, "mcSpeaker", "SPEAKER", "W");
          AddItem(e, "mcPlain", "PLAIN", "W");
          if (declare) declare(e, scene);
        }) {
    UseGameBalloons(g.player, *g.w.root);
    RectSymbol(g.player, "UiGraph", {-20, -60, 40, 60});
    RectSymbol(g.player, "UiPanel", {-60, -180, 200, 80});
    RectSymbol(g.player, "UiPlainGraph", {-20, -40, 40, 40});
    RectSymbol(g.player, "UiSpeaker", {},
               {Kid("mcGraph", "UiGraph"), Kid("mcPanel", "UiPanel"), Kid("mcBase", "Blank")});
    RectSymbol(g.player, "UiPlain", {}, {Kid("mcGraph", "UiPlainGraph")});
    // The room's backdrop under everything, so that a press anywhere reaches the root.
    auto backdrop = g.player.CreateContainer("mcFondoCuarto");
    backdrop->Draw().BeginFill(0xE0D0B0);
    backdrop->Draw().DrawRect(0, 0, g.player.StageWidth(), g.player.StageHeight());
    backdrop->Draw().EndFill();
    g.w.root->AddChildAt(backdrop, 0);
    rt::Node* room = g.w.root->ChildByName("mcCuartoPrueba");
    for (auto [name, symbol, x] :
         {std::tuple{"mcSpeaker", "UiSpeaker", 400.0}, std::tuple{"mcPlain", "UiPlain", 200.0}}) {
      auto clip = g.player.CreateClip(symbol, name);
      clip->X = x;
      clip->Y = 300;
      room->AddChild(clip);
    }
  }

  bool Load() { return g.Load(); }

  rt::Node* Balloon(bool freeFlow = false) const {
    return g.e.RootChild(freeFlow ? "mcPopUp2" : "mcPopUp");
  }
  rt::TextField* Field(bool freeFlow = false) const {
    return Balloon(freeFlow)->ChildByName("txtPopUp")->AsText();
  }
  // The balloon's place and size as the placement rules measure them.
  rt::Rect Box(bool freeFlow = false) const {
    rt::Node* b = Balloon(freeFlow);
    return {b->X, b->Y, b->Width(), b->Height()};
  }
  // How far the balloon's origin (its text field's corner) lies inside what it draws: the
  // clamp keeps the drawn rectangle 10 px in, so an origin at an edge stands this much farther.
  rt::Point Inset(bool freeFlow = false) const {
    rt::Node* b = Balloon(freeFlow);
    const rt::Rect drawn = b->GetBounds(b->Parent());
    return {b->X - drawn.X, b->Y - drawn.Y};
  }
  SceneItem* Item(std::string_view id) { return g.Item(id); }
  rt::Node* Graph(std::string_view id) { return Item(id)->mc->ChildByName("mcGraph"); }
  rt::Node* Panel(std::string_view id) { return Item(id)->mc->ChildByName("mcPanel"); }

  // A filled rectangle clip on the root (or under `parent`), standing at (x, y).
  rt::Node* Rect(const std::string& name, rt::Rect r, rt::Node* parent = nullptr) {
    auto n = g.player.CreateContainer(name);
    n->X = r.X;
    n->Y = r.Y;
    n->Draw().BeginFill(0x808080);
    n->Draw().DrawRect(0, 0, r.Width, r.Height);
    n->Draw().EndFill();
    rt::Node* raw = n.get();
    (parent ? parent : g.w.root)->AddChild(n);
    return raw;
  }

  // A panel task of the prop's flow, for its settings.
  Task* PanelTask(bool freeFlow = false) {
    if (!task_) {
      Friend* flow = test::DeclareFlow(g.e, Item("PROP1"), "AJUSTES", {});
      task_ = AddTask(g.e, flow, "P", "PANEL", "0", "", "");
    }
    task_->Flow->FreeFlow = freeFlow;
    return task_;
  }

  // A dialogue under way with a current line block.
  Block* Dialogue() {
    if (!g.e.DialogTask) g.e.DialogTask = g.e.Make<Task>("T", "TALK", "", rt::Value(), nullptr);
    Block* block = g.e.Make<Block>();
    block->BlockType = "B";
    g.e.DialogManager->curBlock = block;
    return block;
  }

  void SetLayout(const rt::Value& v) { g.w.main.SetRootVar("PopUpLayout", v); }

 public:
  FlowGame g;

 private:
  Task* task_ = nullptr;
};

}  // namespace eng::test
