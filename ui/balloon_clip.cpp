/*
 * Styles a balloon's text and draws the body behind it. Control runs down a chain: SetPopUpStyle
 * sets the text's colour and glow, then either clears both surfaces or goes on to DrawBalloon,
 * which picks the surface and fill; DrawBalloonShape takes size and place from the reference, and
 * DrawRoundRect traces the path. InstallBalloonClass exposes the same four steps as clip
 * operations, so a call can enter the chain at any of them.
 */
#include "ui/balloon_clip.h"

#include <cmath>
#include <span>
#include <string>

#include "engine/engine.h"
#include "engine/logger.h"
#include "runtime/text.h"

namespace eng {
namespace {

constexpr uint32_t kBlack = 0x000000;
constexpr uint32_t kWhite = 0xFFFFFF;
constexpr uint32_t kOwnFill = 0xFFFFCC;  // the current character's own words
constexpr double kRadius = 20;
constexpr double kLine = 2;

const char* const kSurfaces[] = {"mc_globe_mcx", "mc_globe_mcx2"};

// A part of the balloon, or null after one warning naming the clip and the part.
rt::Node* Part(Engine& e, const rt::Node& balloon, const char* name) {
  rt::Node* part = balloon.ChildByName(name);
  if (!part)
    Log(e, "WARNING: the balloon " + balloon.Name + " has no " + name + "; it is not drawn");
  return part;
}

// A missing or empty argument reads as empty text; as a kind that is not "A", so the body is
// white.
std::string TextArg(std::span<const rt::Value> args, size_t i) {
  return i < args.size() && !args[i].IsEmpty() ? args[i].AsText() : std::string();
}
bool BoolArg(std::span<const rt::Value> args, size_t i) {
  return i < args.size() && args[i].AsBool();
}
double NumberArg(std::span<const rt::Value> args, size_t i) {
  return i < args.size() ? args[i].AsNumber() : 0;
}
uint32_t ColourArg(std::span<const rt::Value> args, size_t i) {
  double v = NumberArg(args, i);
  // NaN, infinity and negatives give black, since converting them to unsigned is undefined. The
  // mask keeps the low 24 bits: 0xFF336699 becomes 0x336699.
  return std::isfinite(v) && v >= 0 ? static_cast<uint32_t>(v) & 0xFFFFFF : 0;
}
rt::Node* NodeArg(std::span<const rt::Value> args, size_t i) {
  return i < args.size() ? args[i].AsNode() : nullptr;
}

}  // namespace

void SetPopUpStyle(Engine& e, rt::Node& balloon, std::string_view kind, bool rounded, bool shadow) {
  rt::Node* field = Part(e, balloon, "txtPopUp");
  rt::TextField* text = field ? field->AsText() : nullptr;
  if (shadow) {
    // The outline is the text's black glow: white letters readable over any room.
    if (text) {
      // A glow already set keeps its own colour.
      if (!text->Glow) text->Glow = kBlack;
      text->Color = kWhite;
    }
    for (const char* name : kSurfaces)
      if (rt::Node* surface = balloon.ChildByName(name)) surface->Draw().Clear();
    return;
  }
  if (text) {
    // The same clip may have been in outline style before, so its glow has to go.
    text->Glow.reset();
    text->Color = kBlack;
  }
  DrawBalloon(e, balloon, kind, rounded);
}

void DrawBalloon(Engine& e, rt::Node& balloon, std::string_view kind, bool rounded) {
  // Both parts are looked up before either is tested, so each missing one gets its warning.
  rt::Node* target = Part(e, balloon, rounded ? kSurfaces[0] : kSurfaces[1]);
  rt::Node* reference = Part(e, balloon, "mcBarFondo2");
  if (!target || !reference) return;
  DrawBalloonShape(e, *target, *reference, rounded, kBlack, kind == "A" ? kOwnFill : kWhite);
}

void DrawBalloonShape(Engine& e, rt::Node& target, const rt::Node& reference, bool rounded,
                      uint32_t lineColour, uint32_t fill) {
  double w = reference.Width(), h = reference.Height();
  if (rounded) {
    const double margin = std::round(kRadius * 0.1);
    // A 100 by 40 reference gives margin 2 and a body 104 by 41.8, placed 2 left of and 2.4 above
    // it.
    DrawRoundRect(e, target, w + 2 * margin, (h + 2 * margin) * 0.95, kRadius, kLine, lineColour, 1,
                  fill, 1);
    // The place is copied from the reference's own coordinates, so target and reference must share
    // a parent.
    target.X = reference.X - margin;
    target.Y = reference.Y - 1.2 * margin;
  } else {
    DrawRoundRect(e, target, w, h, 0, kLine, lineColour, 1, fill, 1);
    target.X = reference.X - 3;
    target.Y = reference.Y - 5;
  }
}

void DrawRoundRect(Engine&, rt::Node& target, double width, double height, double radius,
                   double thickness, uint32_t lineColour, double lineAlpha, uint32_t fill,
                   double fillAlpha) {
  // Both surfaces are cleared, so a change between rounded and square leaves no old body behind.
  if (rt::Node* balloon = target.Parent())
    for (const char* name : kSurfaces)
      if (rt::Node* surface = balloon->ChildByName(name)) surface->Draw().Clear();
  // The target need not be one of the two surfaces, or have a parent.
  target.Draw().Clear();
  rt::Graphics& g = target.Draw();
  const double w = width, h = height, r = radius;
  g.LineStyle(thickness, lineColour, lineAlpha);
  g.BeginFill(fill, fillAlpha);
  // Clockwise from the top edge's left end, with each corner as its curve's control point. Radius
  // 0 collapses the curves into plain corners. The sides should be at least twice the radius: at
  // width 104 and radius 20 the top edge runs from 20 to 84.
  g.MoveTo(r, 0);
  g.LineTo(w - r, 0);
  g.CurveTo(w, 0, w, r);
  g.LineTo(w, h - r);
  g.CurveTo(w, h, w - r, h);
  g.LineTo(r, h);
  g.CurveTo(0, h, 0, h - r);
  g.LineTo(0, r);
  g.CurveTo(0, 0, r, 0);
  g.EndFill();
}

void InstallBalloonClass(Engine& e) {
  auto& ops = e.Player.Behaviour(kBalloonClass).Operations;
  // The handlers hold the engine by reference, so it must outlive them.
  ops["SetPopUpStyle"] = [&e](rt::Node& self, std::span<const rt::Value> a) {
    SetPopUpStyle(e, self, TextArg(a, 0), BoolArg(a, 1), BoolArg(a, 2));
    return rt::Value();
  };
  ops["DrawBalloon"] = [&e](rt::Node& self, std::span<const rt::Value> a) {
    DrawBalloon(e, self, TextArg(a, 0), BoolArg(a, 1));
    return rt::Value();
  };
  ops["DrawBalloonShape"] = [&e](rt::Node& self, std::span<const rt::Value> a) {
    rt::Node* target = NodeArg(a, 0);
    rt::Node* reference = NodeArg(a, 1);
    if (!target || !reference) {
      Log(e, "WARNING: DrawBalloonShape of " + self.Name + " needs a target and a reference");
      return rt::Value();
    }
    DrawBalloonShape(e, *target, *reference, BoolArg(a, 2), ColourArg(a, 3), ColourArg(a, 4));
    return rt::Value();
  };
  ops["DrawRoundRect"] = [&e](rt::Node& self, std::span<const rt::Value> a) {
    rt::Node* target = NodeArg(a, 0);
    if (!target) {
      Log(e, "WARNING: DrawRoundRect of " + self.Name + " needs a target");
      return rt::Value();
    }
    // Omitted numbers arrive as 0, alphas included, so a caller wanting an opaque body must pass
    // 1.
    DrawRoundRect(e, *target, NumberArg(a, 1), NumberArg(a, 2), NumberArg(a, 3), NumberArg(a, 4),
                  ColourArg(a, 5), NumberArg(a, 6), ColourArg(a, 7), NumberArg(a, 8));
    return rt::Value();
  };
}

}  // namespace eng
