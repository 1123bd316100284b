/*
 * Shows scripts what the inventory holds and displays, and plays taps on its boxes and on room
 * objects. What counts as held is decided in one place, which the list, the stack count and the
 * choice of target in `use` share. A tap goes from a box number or object ID to the box, then to a
 * node, then to a point that the player finds on it. If a step fails, the command reports an error
 * and that tap is not made.
 */
#include "tools/script/inventory_readers.h"

#include <string>

#include "engine/engine.h"
#include "runtime/clip.h"
#include "scene/scene_item.h"
#include "ui/inventario.h"

// Reads the inventory's fields directly: this library links below the game's, so it calls
// none of the game's operations.
namespace rt {
namespace {

using Reading = std::optional<std::string>;

std::string IdOf(const eng::SceneItem* item) {
  return item ? item->ID : std::string();
}

// Both flags matter: an object still marked InInventory but already Used is not held. It drops out
// of `inventory`, counts 0, and as a target of `use` is looked for in the room.
bool Held(const eng::SceneItem& item) {
  return item.InInventory && !item.Used;
}

eng::SceneItem* ItemNamed(const eng::Engine& e, const std::string& id) {
  for (int k = 1; k <= e.nItems && k < static_cast<int>(e.Items.size()); ++k)
    if (e.Items[k] && e.Items[k]->ID == id) return e.Items[k];
  return nullptr;
}

// Box N (1-based), or the box that shows the object of that ID; null when none.
const eng::Inventario::Box* FindBox(const eng::Engine& e, const std::string& which) {
  const eng::Inventario& inv = *e.Inventory;
  // Digits alone are read as a box number, so an object whose ID is all digits cannot be found by
  // that ID.
  if (!which.empty() && which.find_first_not_of("0123456789") == std::string::npos) {
    const int n = std::stoi(which);
    // Box 1 is Boxes[0]; 0 and numbers above nBoxes give null.
    return n >= 1 && n <= inv.nBoxes ? &inv.Boxes[static_cast<size_t>(n - 1)] : nullptr;
  }
  // Only displayed objects are found: one that is held but in no box gives null.
  for (const eng::Inventario::Box& box : inv.Boxes)
    if (box.Item && box.Item->ID == which) return &box;
  return nullptr;
}

// `what` serves the error text only. A missing node and one without a point to hit fail alike.
bool TapNode(ScriptPlayer& script, Node* node, const std::string& what, std::string& error) {
  Point p;
  if (!node || !script.PointIn(*node, p)) {
    error = "no point of " + what + " can be hit";
    return false;
  }
  script.TapAt(p);
  return true;
}

bool TapBox(ScriptPlayer& script, const eng::Engine& e, const std::string& which,
            std::string& error) {
  const eng::Inventario::Box* box = FindBox(e, which);
  if (!box) {
    error = "no inventory box " + which;
    return false;
  }
  // The box's Fondo takes the tap where there is one, otherwise its whole clip.
  return TapNode(script, box->Fondo ? box->Fondo : box->Clip, "the box " + which, error);
}

}  // namespace

void AddInventoryReaders(ScriptPlayer& script, eng::Engine& e) {
  script.AddReader(
      "inventory",
      [&e](const std::string&) -> Reading {
        std::string ids;
        for (const eng::SceneItem* item : e.Inventory->Items) {
          if (!item || !Held(*item)) continue;
          if (!ids.empty()) ids += ';';
          ids += item->ID;
        }
        return ids;
      },
      false);
  script.AddReader("box", [&e](const std::string& n) -> Reading {
    // FindBox would accept an object ID too; this test keeps the reading to numbers. A number
    // without a box fails, while an empty box reads "".
    if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const eng::Inventario::Box* box = FindBox(e, n);
    if (!box) return std::nullopt;
    return IdOf(box->Item);
  });
  script.AddReader("count", [&e](const std::string& id) -> Reading {
    const eng::SceneItem* item = ItemNamed(e, id);
    // An ID that names no object also counts 0 and does not fail the expression.
    if (!item || !Held(*item)) return "0";
    return std::to_string(item->InvMultiple ? item->InvMultipleCount : 1);
  });
  // The label the graph of box N's shown copy stands at: how the box draws its object.
  script.AddReader("boxlabel", [&e](const std::string& n) -> Reading {
    if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const eng::Inventario::Box* box = FindBox(e, n);
    // Unlike `box`, a number without a box reads "" here, just as an empty box does.
    if (!box || !box->Item) return "";
    // The shown copy is found by the box's own BoxIndex, not by the number asked for.
    const Node* copy = e.Inventory->ShowItemMovies[static_cast<size_t>(box->BoxIndex)];
    const Node* graph = copy ? copy->ChildByName("mcGraph") : nullptr;
    const Clip* clip = graph ? graph->AsClip() : nullptr;
    return clip ? clip->CurrentLabel() : "";
  });
  // The three input blocks, walking, the room's menus and the inventory, as "0" or "1" each.
  script.AddReader(
      "blocked",
      [&e](const std::string&) -> Reading {
        auto bit = [](bool b) { return b ? "1" : "0"; };
        // The first piece is made a std::string so that + joins text; the bits are plain character
        // pointers. With walking and the inventory blocked the result is "1,0,1".
        return std::string(bit(e.WalkBlocked)) + "," + bit(e.MenuSceneBlocked) + "," +
               bit(e.InventoryBlocked);
      },
      false);
  script.AddReader(
      "selected", [&e](const std::string&) -> Reading { return IdOf(e.Inventory->ItemDragged); },
      false);
  script.AddReader(
      "bar",
      [&e](const std::string&) -> Reading { return e.Inventory->Visible ? "true" : "false"; },
      false);
  script.AddReader(
      "caption", [&e](const std::string&) -> Reading { return IdOf(e.Inventory->ItemRolled); },
      false);
  script.AddReader(
      "targeted",
      [&e](const std::string&) -> Reading { return IdOf(e.Inventory->LastItemTargeted); }, false);

  script.AddCommand("tap box",
                    [&script, &e](const std::vector<std::string>& args, std::string& error) {
                      if (args.size() != 1)
                        return error = "tap box needs a box number or an object ID", false;
                      return TapBox(script, e, args[0], error);
                    });
  script.AddCommand("use", [&script, &e](const std::vector<std::string>& args, std::string& error) {
    if (args.size() != 2) return error = "use needs an object ID and a target ID", false;
    // The source is tapped before the target is looked up, so a wrong target ID fails with the
    // first tap already made.
    if (!TapBox(script, e, args[0], error)) return false;
    const eng::SceneItem* target = ItemNamed(e, args[1]);
    if (!target) return error = "no object " + args[1], false;
    // A held target is tapped at its box, not at its clip in the room.
    if (Held(*target)) return TapBox(script, e, args[1], error);
    Node* clip = target->mc;
    // The tap goes to the object's "mcDrag" child, or to the whole clip if it has none. An object
    // without a clip passes null on, which TapNode reports as an error.
    Node* area = clip ? clip->ChildByName("mcDrag") : nullptr;
    return TapNode(script, area ? area : clip, args[1], error);
  });
}

}  // namespace rt
