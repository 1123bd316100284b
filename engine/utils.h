// Small utilities of the engine: text helpers shared by every subsystem, the map-view
// switch of the walk-grid overlay and the link opener.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace rt {
class Node;
}

namespace eng {

struct Engine;

// Shows or hides a clip that may be missing from the art.
void SetVisible(rt::Node* n, bool visible);

// "CUARTO_MAPA" -> "CuartoMapa": each "_"-separated piece capitalised, pieces joined.
std::string ToCamelCase(std::string_view text);
// True when one of the ";"-separated pieces of the list equals the value exactly.
bool IsInList(std::string_view list, std::string_view value);
// ASCII upper case: IDs and keys are written in plain letters.
std::string ToUpper(std::string_view text);

// The engine's one source of chance (a small xorshift generator held in the engine's state,
// so a test can seed it and replay the same draws).
struct RandomSource {
  uint64_t State = 0x9E3779B97F4A7C15ull;
  // Any seed works; 0 is mapped to a fixed non-zero state.
  void Seed(uint64_t seed);
  // A value in [0, 1).
  double NextUnit();
};

// The debug map view: while on, the walk grid is drawn over the scene and the items'
// auxiliary clips stay visible.
struct MapView {
  bool On = false;                // read and set through `MapViewOn`, `SetMapViewOn`
  bool ShowMapAtFlowEnd = false;  // draw the overlay at the end of every main flow instead
};
bool MapViewOn(const Engine& e);
void SetMapViewOn(Engine& e, bool on);

// Opens a link in the browser; anything but an http or https link is refused by the
// platform's opener, and any error is ignored.
void getURL(Engine& e, std::string_view url, std::string_view window = {});

}  // namespace eng
