// A tiny game for the inventory's tests: the engine fixture's stage with 26 real boxes (a
// shown part, a drag part with its border, a hit area, a selection border and a counter)
// in two rows along the bottom, the bar's background and the touch probe, and one room of
// objects that can be taken (each with a graph of two labels and a drop area over it, and
// captioned "Texto " + its ID), declared by the test and loaded by the real loader, played
// frame by frame with taps.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/loader.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/room_api.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "runtime/text.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "tests/flow/flow_fixture.h"
#include "tests/scene/scene_fixture.h"
#include "ui/inventario.h"

namespace eng::test {

inline constexpr const char* kInvRoom = "CUARTO_INVENTARIO";
inline constexpr const char* kInvMouse = "MOUSECUARTOINVENTARIO";
inline constexpr const char* kInvItem = "INVENTORYCUARTOINVENTARIO";
inline constexpr double kBoxW = 40, kBoxH = 30;

// A room object: its ID, clip name and place; its graph and drop area are the box
// (-10, -20, 20, 20) around it unless `drop` says otherwise (x, y, w, h from its origin).
struct Obj {
  std::string ID;
  double X = 0, Y = 0;
  rt::Rect Drop = {-10, -20, 20, 20};
  std::string Clip() const { return "mc" + ToCamelCase(ID); }
};

// The box clip, the bar's background, the probe and one object symbol per drop area.
inline void InventorySymbols(rt::Player& p) {
  Shaped(p, "InvShow", {Box(0, 0, kBoxW, kBoxH, 0)});
  Shaped(p, "InvBorder", {Box(0, 0, kBoxW, kBoxH, 0)});
  Shaped(p, "InvDragBox", {}, {Kid("mcBorder", "InvBorder")});
  Shaped(p, "InvFondo", {Box(0, 0, kBoxW, kBoxH, 0)});
  Shaped(p, "InvBorde", {Box(-1, -1, kBoxW + 2, kBoxH + 2)});
  Shaped(p, "InvBox", {},
         {Kid("mcShowBox", "InvShow"), Kid("mcDragBox", "InvDragBox"), Kid("mcFondo", "InvFondo"),
          Kid("mcBorde", "InvBorde"), TextKid("txtCounter", 20)});
  Shaped(p, "InvBar", {Box(0, 0, 800, 80, 0)});
  Shaped(p, "InvProbe", {Box(-4, -4, 8, 8, 0)});
  Shaped(p, "ObjGraph", {Box(-10, -20, 20, 20)}, {}, 2, {{"Normal", 1}, {"Brillo", 2}});
}

inline std::string ObjSymbol(rt::Player& p, const rt::Rect& drop) {
  const std::string name = "Obj_" + std::to_string(static_cast<int>(drop.X)) + "_" +
                           std::to_string(static_cast<int>(drop.Y)) + "_" +
                           std::to_string(static_cast<int>(drop.Width)) + "_" +
                           std::to_string(static_cast<int>(drop.Height));
  if (p.FindSymbol(name)) return name;
  Shaped(p, name + "Drag", {Box(drop.X, drop.Y, drop.Width, drop.Height, 0)});
  Shaped(p, name, {}, {Kid("mcGraph", "ObjGraph"), Kid("mcDrag", name + "Drag")}, 2,
         {{"Escenary", 1}, {"Inventory", 2}});
  return name;
}

// The point of box k (1-based): its row and column.
inline rt::Point BoxOrigin(int k) {
  const int col = (k - 1) % 13, row = (k - 1) / 13;
  return {10.0 + 50 * col, 400.0 + 40 * row};
}

class InvGame {
 public:
  using Declare = std::function<void(Engine&, GameScene&)>;

  explicit InvGame(std::vector<Obj> objects, Declare declare = {}, bool touch = true)
      : objects_(std::move(objects)), declare_(std::move(declare)) {
    InventorySymbols(player);
    rt::Node* root = w.root;
    for (int k = 1; k <= 26; ++k) {
      const std::string name = "mcBox" + std::to_string(k);
      if (rt::Node* old = root->ChildByName(name)) root->RemoveChild(old);
      auto box = player.CreateClip("InvBox", name);
      box->X = BoxOrigin(k).X;
      box->Y = BoxOrigin(k).Y;
      root->AddChild(box);
    }
    if (rt::Node* old = root->ChildByName("mcGlobalDrag")) root->RemoveChild(old);
    root->AddChild(player.CreateClip("InvProbe", "mcGlobalDrag"));
    auto bar = player.CreateClip("InvBar", "mcFondoInventario");
    bar->Y = 390;
    root->AddChildAt(bar, root->ChildIndex(root->ChildByName("mcBox1")));

    std::vector<rt::Placement> kids;
    for (const Obj& o : objects_)
      kids.push_back(At(Kid(o.Clip(), ObjSymbol(player, o.Drop)), o.X, o.Y));
    room = w.AddRoom(kInvRoom, 0, std::move(kids));
    // The ground: the whole room above the bar.
    rt::Node* ground = room->ChildByName("mcWalkRange");
    ground->SetWidth(800);
    ground->SetHeight(380);
    player.RegisterScriptClass(RoomScriptClassName(kInvRoom), [this] {
      e.curScene = FindScene(e, kInvRoom);
      AddItem(e, nullptr, "SCENE_START", "S");
      AddItem(e, nullptr, "DELAY_" + std::string(kInvRoom), "D");
      AddItem(e, nullptr, "InventoryCuartoInventario", "I");
      AddItem(e, nullptr, "MouseCuartoInventario", "M");
      AddItem(e, "mcWalkRange", "TerrenoCuartoInventario", "T");
      for (const Obj& o : objects_) AddItem(e, o.Clip(), o.ID, "W", "Texto " + o.ID);
      if (declare_) declare_(e, *e.curScene);
    });
    w.main.RegisterScenes = [this] {
      AddScene(e, kInvRoom, w.root->ChildByName("mc" + ToCamelCase(kInvRoom)), "");
    };
    e.StartSceneName = kInvRoom;
    e.TouchMode = touch;
    e.OnTraceEvent = [this](std::string_view kind, std::string_view text) {
      trace.push_back(std::string(kind) + " " + std::string(text));
    };
  }

  bool Load() {
    w.Start();
    w.RunUntilPlaying();
    return e.GameState == Engine::GAME_PLAYING && !e.GameOver;
  }

  void Frame() { player.Step(); }
  void Frames(int n) {
    for (int k = 0; k < n; ++k) Frame();
  }
  // A tap (press and release) at a stage point, then one frame.
  void TapAt(rt::Point p) {
    player.PostPointerDown(p.X, p.Y);
    player.PostPointerUp(p.X, p.Y);
    Frame();
  }
  void Press(rt::Point p) {
    player.PostPointerDown(p.X, p.Y);
    Frame();
  }
  void Lift(rt::Point p) {
    player.PostPointerUp(p.X, p.Y);
    Frame();
  }
  void MoveTo(rt::Point p) {
    player.PostPointerMove(p.X, p.Y);
    Frame();
  }
  rt::Point BoxPoint(int k) const {
    return {BoxOrigin(k).X + kBoxW / 2, BoxOrigin(k).Y + kBoxH / 2};
  }
  // The middle of a room object's graph.
  rt::Point ObjPoint(const std::string& id) {
    SceneItem* item = Item(id);
    rt::Rect r = item->mc->ChildByName("mcGraph")->GetBounds(nullptr);
    return {r.X + r.Width / 2, r.Y + r.Height / 2};
  }
  void TapBox(int k) { TapAt(BoxPoint(k)); }
  void TapObj(const std::string& id) { TapAt(ObjPoint(id)); }
  // Takes objects in, the last given ends first.
  void Take(std::initializer_list<const char*> ids) {
    for (const char* id : ids) Inv().AddItem(e, *Item(id));
  }
  // Runs frames until no main flow runs (at most `max`).
  void Settle(int max = 30) {
    for (int k = 0; k < max && e.curFlowFriend; ++k) Frame();
  }

  Inventario& Inv() { return *e.Inventory; }
  SceneItem* Item(std::string_view id) { return FindItem(e, id); }
  Friend* Flow(std::string_view owner, std::string_view name) {
    SceneItem* item = Item(owner);
    return item ? FindFriend(*item, name) : nullptr;
  }
  // The IDs shown in the filled boxes, in box order, joined by ";".
  std::string Shown() {
    std::string ids;
    for (const Inventario::Box& b : Inv().Boxes) {
      if (!b.Item) continue;
      if (!ids.empty()) ids += ';';
      ids += b.Item->ID;
    }
    return ids;
  }
  // The main balloon's text while it shows, else "".
  std::string Balloon() {
    rt::Node* b = w.root->ChildByName("mcPopUp");
    if (!b || !b->Visible) return "";
    rt::Node* t = b->ChildByName("txtPopUp");
    return t && t->AsText() ? t->AsText()->Text() : "";
  }
  rt::Node* BoxPart(int k, const char* part) {
    return w.root->ChildByName("mcBox" + std::to_string(k))->ChildByName(part);
  }
  // The hand-overs that started a flow: "SOURCE TARGET FLOW", in order.
  std::vector<std::string> Releases() const {
    std::vector<std::string> out;
    for (const std::string& t : trace)
      if (t.starts_with("release ")) out.push_back(t.substr(8));
    return out;
  }
  std::string LastRelease() const {
    std::vector<std::string> r = Releases();
    return r.empty() ? "" : r.back();
  }
  bool Logged(std::string_view line) const { return w.Logged(line); }
  bool LoggedStart(std::string_view prefix) const { return w.LoggedStart(prefix); }

  rt::Player player;
  World w{player};
  Engine& e = w.engine;
  rt::Clip* room = nullptr;
  std::vector<std::string> trace;  // the engine's trace events, "KIND TEXT"

 private:
  std::vector<Obj> objects_;
  Declare declare_;
};

}  // namespace eng::test
