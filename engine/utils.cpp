/*
 * Holds the engine's random source, its text helpers, the map-view switch and the link opener. The
 * text helpers work on single bytes and return new strings, leaving their input as it was.
 */
#include "engine/utils.h"

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "engine/engine.h"
#include "runtime/node.h"

namespace eng {

void RandomSource::Seed(uint64_t seed) {
  // A xorshift state of 0 would stay 0 for ever, so that seed is replaced.
  State = seed != 0 ? seed : 0x9E3779B97F4A7C15ull;
}

double RandomSource::NextUnit() {
  State ^= State << 13;
  State ^= State >> 7;
  State ^= State << 17;
  // A double holds 53 significant bits, so the largest result is 1 - 2^-53 and 1 itself is never
  // reached.
  return static_cast<double>(State >> 11) * 0x1.0p-53;  // the top 53 bits
}

void SetVisible(rt::Node* n, bool visible) {
  if (n) n->Visible = visible;
}

std::string ToCamelCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool first = true;
  for (char c : text) {
    if (c == '_') {
      first = true;
      continue;
    }
    // The cast matters: `toupper` and `tolower` are undefined for negative `char` values.
    auto u = static_cast<unsigned char>(c);
    out += static_cast<char>(first ? std::toupper(u) : std::tolower(u));
    first = false;
  }
  return out;
}

bool IsInList(std::string_view list, std::string_view value) {
  size_t start = 0;
  while (true) {
    size_t end = list.find(';', start);
    // Whole pieces are compared: "A;BC" contains "BC" but not "B". An empty list counts as one
    // empty piece and so matches an empty value.
    if (list.substr(start, end == std::string_view::npos ? end : end - start) == value) return true;
    if (end == std::string_view::npos) return false;
    start = end + 1;
  }
}

std::string ToUpper(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

bool MapViewOn(const Engine& e) {
  return e.TheMapView.On;
}

void SetMapViewOn(Engine& e, bool on) {
  e.TheMapView.On = on;
  // The overlay is drawn over the room, so the curtains in front of it go while it shows.
  for (const char* name : {"mcFondoNegro", "mcCortina"})
    if (rt::Node* n = e.RootChild(name)) n->Visible = !on;
}

void getURL(Engine& e, std::string_view url, std::string_view window) {
  (void)window;  // the platform opens every link in the browser
  e.Player.GetSystem().OpenUrl(url);
}

}  // namespace eng
