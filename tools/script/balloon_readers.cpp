/*
 * Gives a script its view of the two balloons, the tasks and delays behind them and the two menus,
 * and lets it move the pointer or tap an item of the current room. A reading with a name it does
 * not know yields no value, while a clip that is missing or hidden mostly yields an empty string,
 * so a script can tell the two apart. Clips and engine fields are looked up anew at each call;
 * only the engine and the script player are held, by reference, so both must outlive the
 * registered functions.
 */
#include "tools/script/balloon_readers.h"

#include <cmath>
#include <string>

#include "engine/engine.h"
#include "flow/task.h"
#include "runtime/text.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"

// Reads the engine's fields directly: this library links below the game's, so it calls
// none of the game's operations.
namespace rt {
namespace {

using Reading = std::optional<std::string>;

// Tests the node's own flag and not its parents': a visible clip inside a hidden one still passes.
bool Shows(const Node* n) {
  return n && n->Visible;
}

// "main" or "free"; anything else names nothing.
std::optional<bool> FreeFlowOf(const std::string& which) {
  if (which == "main") return false;
  if (which == "free") return true;
  return std::nullopt;
}

Node* Balloon(const eng::Engine& e, bool freeFlow) {
  return e.RootChild(freeFlow ? "mcPopUp2" : "mcPopUp");
}

// Rounds to the nearest whole number, halves away from zero: 12.5 gives "13" and -12.5 gives
// "-13".
std::string Whole(double v) {
  return std::to_string(static_cast<long long>(std::lround(v)));
}

// What a tap on the item reaches: its touch area in touch mode, else its art; a character's
// own clip.
Node* TappedOn(const eng::Engine& e, const eng::SceneItem& item) {
  // `item.mc` is used unchecked from here on, so callers must first make sure that the item has a
  // clip.
  if (item.IsCharacter) return item.mc;
  Node* touch = item.mc->ChildByName("mcGraphTouch");
  if (e.TouchMode && touch) return touch;
  Node* graph = item.mc->ChildByName("mcGraph");
  return graph ? graph : item.mc;
}

// The centre of what the player sees of the item (its art), when what it is tapped on
// holds that point.
bool DrawnCentre(const eng::Engine& e, const eng::SceneItem& item, Point& out) {
  Node* graph = item.mc->ChildByName("mcGraph");
  const Rect b = (graph ? graph : item.mc)->GetBounds(nullptr);
  const Point centre{b.X + b.Width / 2, b.Y + b.Height / 2};
  // The centre can miss, for instance where the art has a gap there or the touch area lies
  // elsewhere; `out` then stays untouched and the caller looks for another point.
  if (!ShapeHolds(*TappedOn(e, item), centre)) return false;
  out = centre;
  return true;
}

std::string MenuCaptions(const Node& menu) {
  std::string captions;
  // Hidden rows are skipped without leaving a gap, so a caption's place in the result is not its
  // row number: with rows 1 and 3 shown, the result holds two captions.
  for (int k = 1; k <= 4; ++k) {
    Node* row = menu.ChildByName("mcOpcion" + std::to_string(k));
    Node* field = row ? row->ChildByName("txtOpcion") : nullptr;
    if (!Shows(row) || !field || !field->AsText()) continue;
    if (!captions.empty()) captions += ';';
    captions += field->AsText()->Text();
  }
  return captions;
}

}  // namespace

void AddBalloonReaders(ScriptPlayer& script, eng::Engine& e) {
  // A reading of one balloon, named by "main" or "free".
  auto balloon = [&e](auto read) {
    // `read` is captured by copy because the returned reader is called after this function and its
    // locals are gone.
    return [&e, read](const std::string& which) -> Reading {
      std::optional<bool> freeFlow = FreeFlowOf(which);
      // Tests whether a value is present, not the value: "main" holds false and must pass.
      if (!freeFlow) return std::nullopt;
      return read(*freeFlow);
    };
  };
  script.AddReader("balloon", balloon([&e](bool freeFlow) -> std::string {
                     Node* b = Balloon(e, freeFlow);
                     Node* field = b ? b->ChildByName("txtPopUp") : nullptr;
                     if (!Shows(b) || !field || !field->AsText()) return "";
                     return field->AsText()->Text();
                   }));
  script.AddReader("balloonsource", balloon([&e](bool freeFlow) -> std::string {
                     return freeFlow ? e.LastPopUpSourceFreeFlow : e.LastPopUpSource;
                   }));
  script.AddReader("balloonbox", balloon([&e](bool freeFlow) -> std::string {
                     Node* b = Balloon(e, freeFlow);
                     if (!b) return "";
                     // Position and size as "x,y,width,height", read even while the balloon is
                     // hidden; 10.4, 20.6, 200 and 80 give "10,21,200,80".
                     return Whole(b->X) + "," + Whole(b->Y) + "," + Whole(b->Width()) + "," +
                            Whole(b->Height());
                   }));
  script.AddReader("panel", balloon([&e](bool freeFlow) -> std::string {
                     const eng::Task* t = freeFlow ? e.PanelTaskFreeFlow : e.PanelTask;
                     return t ? t->ID.str() : "";
                   }));
  script.AddReader("paneltime", balloon([&e](bool freeFlow) -> std::string {
                     const eng::DisplayTime& time = freeFlow ? e.curDelayFreeFlow : e.curDelay;
                     int count = freeFlow ? e.curDelayTextoFreeFlow : e.curDelayTexto;
                     return std::to_string(count) + "/" + time.Text();
                   }));
  script.AddReader("menu", [&e](const std::string& which) -> Reading {
    if (which != "inv" && which != "scene") return std::nullopt;
    Node* menu = e.RootChild(which == "inv" ? "mcMenuInv" : "mcMenuScene");
    if (!Shows(menu)) return "";
    // An open inventory menu without a shown caption also reads as "", the same as a closed one.
    return which == "inv" ? MenuCaptions(*menu) : "open";
  });

  script.AddCommand("move", [&script](const std::vector<std::string>& args, std::string& error) {
    Point p;
    if (args.size() == 2) {
      char* end = nullptr;
      p.X = std::strtod(args[0].c_str(), &end);
      // The whole argument must be a number, so "12px" and an empty string are refused. This is
      // settled before the second parse overwrites `end`.
      bool ok = end != args[0].c_str() && *end == 0;
      p.Y = std::strtod(args[1].c_str(), &end);
      ok = ok && end != args[1].c_str() && *end == 0;
      if (!ok) return error = "move needs X Y or a node path", false;
    } else if (args.size() == 1) {
      Node* n = script.Resolve(args[0], error);
      if (!n) return false;
      if (!script.PointIn(*n, p)) return error = "no point of " + args[0] + " can be hit", false;
    } else {
      return error = "move needs X Y or a node path", false;
    }
    script.Host().GetPlayer().PostPointerMove(p.X, p.Y);
    // Traced before the frame runs, so this line precedes whatever the frame itself traces.
    script.Trace("move " + Value(p.X).AsText() + " " + Value(p.Y).AsText());
    script.Frame();
    return true;
  });
  script.AddCommand("tap item",
                    [&script, &e](const std::vector<std::string>& args, std::string& error) {
                      if (args.size() != 1) return error = "tap item needs an item ID", false;
                      const eng::GameScene* scene = e.curScene;
                      const eng::SceneItem* item = nullptr;
                      // Items count from 1, and a null scene ends the loop at once. The search
                      // does not stop at a match: of two items with the same ID, the later one is
                      // taken.
                      for (int k = 1; scene && k <= scene->nItems; ++k)
                        if (scene->Items[k] && scene->Items[k]->ID == args[0])
                          item = scene->Items[k];
                      if (!item || !item->mc)
                        return error = "no item " + args[0] + " with a clip in this room", false;
                      Point p;
                      if (!DrawnCentre(e, *item, p) && !script.PointIn(*TappedOn(e, *item), p))
                        return error = "no point of the item " + args[0] + " can be hit", false;
                      script.TapAt(p);
                      return true;
                    });
}

}  // namespace rt
