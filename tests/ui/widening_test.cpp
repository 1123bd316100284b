// A balloon's text is widened to the end width of the one-pixel loop, found with a few
// layouts: the same width as the loop on the bundled font, over texts and font sizes.
#include <gtest/gtest.h>

#include <string>

#include "flow/room_api.h"
#include "flow/task.h"
#include "runtime/headless/headless.h"
#include "scene/scene_item.h"
#include "tests/engine/engine_fixture.h"
#include "tests/ui/balloon_fixture.h"

namespace eng {
namespace {

// The widening as the loop states it: one pixel at a time until the ratio is reached or the
// field keeps its width.
double WidenedByPixels(rt::Player& player, const std::string& text, double size, double width,
                       double ratio) {
  auto field = player.CreateTextField();
  field->SetAutoSizeLeft(true);
  field->SetWordWrap(true);
  field->SetMultiline(true);
  field->SetFieldWidth(width);
  field->SetFontSize(size);
  field->SetText(text);
  while (field->FieldHeight() > 0 && field->FieldWidth() / field->FieldHeight() < ratio) {
    const double before = field->FieldWidth();
    field->SetFieldWidth(before + 1);
    if (field->FieldWidth() == before) break;
  }
  return field->FieldWidth();
}

std::string Letters(unsigned seed, size_t length) {
  std::string text;
  unsigned x = seed * 2654435761u + 7u;
  auto next = [&x] { return x = x * 1103515245u + 12345u, (x >> 16) & 0x7FFF; };
  while (text.size() < length) {
    int letters = 1 + static_cast<int>(next() % 9);
    for (int k = 0; k < letters; ++k) text += static_cast<char>('a' + next() % 26);
    text += next() % 11 == 0 ? ", " : " ";
  }
  return text.substr(0, length);
}

TEST(BalloonWidening, TheEndWidthIsTheOnePixelLoopsOnTheBundledFont) {
  rt::HeadlessHost host;
  test::World w(host.GetPlayer());
  test::UseGameBalloons(host.GetPlayer(), *w.root);
  w.StubGame(1, 1);
  w.Start();
  ASSERT_LT(w.RunUntilPlaying(), 500);
  Engine& e = w.engine;
  SceneItem* prop = FindItem(e, "CUARTO_DORMITORIO_PROP1");
  Task* task = AddTask(e, AddFriend(e, prop, "ANCHO"), "P", "PANEL", "0", "", "");
  task->EditTalk().UsePanelMovie = false;

  const std::vector<std::string> texts = {
      Letters(1, 200),
      Letters(2, 200),
      Letters(3, 120),
      Letters(4, 60),
      "Hola",
      "¿Dónde dejé la llave del cofre? Стол, ключ и окно: todo está aquí, ¡qué lío!",
      "Una línea.\nOtra línea bastante más larga que la primera.\nY la última.",
      "Supercalifragilisticoespialidosoextraordinariamentelarguisima palabra entera",
      "dos  espacios   y   mas    espacios entre     las palabras de esta frase",
  };
  for (double size : {10.0, 15.0, 22.0})
    for (bool layout : {true, false})
      for (size_t k = 0; k < texts.size(); ++k) {
        SCOPED_TRACE("text " + std::to_string(k) + " at " + std::to_string(size) + " px, ratio " +
                     (layout ? "2.5" : "2"));
        w.main.SetRootVar("PopUpLayout", layout);
        task->EditTalk().FontSize = size;
        ShowPopUp(e, texts[k], prop->mc->ChildByName("mcGraph"), "PANEL", "A", task);
        rt::TextField* field = e.RootChild("mcPopUp")->ChildByName("txtPopUp")->AsText();
        EXPECT_EQ(field->FieldWidth(),
                  WidenedByPixels(host.GetPlayer(), texts[k], size, 220, layout ? 2.5 : 2));
        HidePopUp(e, "PANEL");
      }
}

}  // namespace
}  // namespace eng
