// Fuzz target of the art loader: any bytes are parsed, what loads is installed into a
// fresh player, and every installed symbol is built and its timeline walked. Besides
// crashes, it stops on loaded data that breaks the loader's own promises.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "runtime/art_loader.h"

namespace {

void Require(bool ok) {
  if (!ok) __builtin_trap();
}

void CheckSymbol(const rt::Symbol& s) {
  Require(!s.ClassName.empty());
  Require(s.TotalFrames >= 1 && s.TotalFrames <= rt::kArtMaxFrames);
  Require(s.Actions.size() <= static_cast<size_t>(s.TotalFrames));
  for (const rt::Label& l : s.Labels)
    Require(!l.Name.empty() && l.Frame >= 1 && l.Frame <= s.TotalFrames);
  for (const rt::Placement& p : s.Children) {
    Require(p.Symbol.empty() != !p.TextField);
    Require(p.Frames.First >= 1 && p.Frames.First <= p.Frames.Last);
  }
  for (const rt::Shape& sh : s.Shapes) {
    if (sh.Kind == rt::ShapeKind::Polygon) Require(sh.Points.size() >= 3);
    if (sh.Kind == rt::ShapeKind::Line) Require(sh.Points.size() >= 2);
    Require(sh.Frames.First >= 1 && sh.Frames.First <= sh.Frames.Last);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  rt::ArtBundle art = rt::ParseArt(text, "fuzz.json");
  for (const rt::ArtError& e : art.Errors) Require(e.File == "fuzz.json" && !e.Message.empty());
  for (const rt::Symbol& s : art.Symbols) CheckSymbol(s);

  rt::Player player;
  player.SetLogSink([](std::string_view) {});
  rt::InstallArt(player, art);
  player.SetRoot(player.CreateContainer("root"));
  for (const rt::Symbol& s : art.Symbols) {
    if (!player.FindSymbol(s.ClassName)) continue;
    auto clip = player.CreateClip(s.ClassName, "mc");
    if (!clip) continue;
    player.Root()->AddChild(clip);  // runs frame 1's actions
    for (const rt::Label& l : s.Labels) clip->GotoAndPlay(l.Name);
    clip->GotoAndStop(clip->TotalFrames());
    clip->GotoAndPlay(1);
    player.Step();
    player.Step();
    (void)clip->GetBounds(nullptr);
    player.Root()->RemoveChild(clip.get());
  }
  return 0;
}
