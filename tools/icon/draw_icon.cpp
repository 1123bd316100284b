// Draws the desktop icon at build time from the game's own art: the square of the title
// page that holds the game's name over its play button, the page's other buttons left out.
//   draw_icon ART_DIR OUT.png
#include <cstdio>
#include <string>

#include "runtime/art_loader.h"
#include "runtime/node.h"
#include "runtime/player.h"
#include "runtime/sdl/canvas.h"
#include "runtime/sdl/png.h"
#include "runtime/sdl/renderer.h"
#include "runtime/sdl/ttf_font.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: draw_icon ART_DIR OUT.png\n");
    return 2;
  }
  constexpr int kSize = 256;
  // The title page's square around the name and the play button, in stage pixels.
  constexpr double kLeft = 238, kTop = 20, kSide = 320;
  rt::Player player;
  rt::ArtBundle art = rt::LoadArtFolder(argv[1]);
  rt::InstallArt(player, art);
  auto title = player.CreateClip("mcPresentation_27", "mcPresentation");
  if (!art.Errors.empty() || !title) {
    std::fprintf(stderr, "draw_icon: the title's art of %s did not load\n", argv[1]);
    return 1;
  }
  for (int k = 0; k < title->NumChildren(); ++k) {
    rt::Node* child = title->ChildAt(k);
    child->Visible = child->Name == "btnMainJugar" || child->Name == "mcTextoBotonJugar";
  }
  rt::TtfFont font(FONT_FILE);
  const double scale = kSize / kSide;
  const rt::Transform toIcon{scale, scale, -kLeft * scale, -kTop * scale};
  rt::Canvas canvas(kSize, kSize);
  rt::DrawNodeOffscreen(font, *title, toIcon, canvas);
  if (!rt::WritePng(argv[2], canvas)) {
    std::fprintf(stderr, "draw_icon: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
