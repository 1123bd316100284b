// The scripted player's readings and choice of conversations, on the stand-in game's shelf:
// in touch mode a choice taps the row's button, a hidden row cannot be chosen, an unknown
// block cannot be read, and the trace has a line for each block, the end and the cancel.
#include "tools/script/dialogue_readers.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/baked_tables.h"
#include "runtime/headless/headless.h"
#include "tools/export/standin_game.h"
#include "tools/script/engine_readers.h"

namespace eng {
namespace {

struct Shelf {
  explicit Shelf(bool touch)
      : game(host.GetPlayer(), ART_DIR "/fixtures/rooms", ART_DIR), script(host) {
    EXPECT_TRUE(game.Ready()) << game.Error();
    app::InstallBakedTables(game.Main, game.Engine, STANDIN_TABLES_DIR);
    rt::AddEngineReaders(script, game.Engine);
    rt::TraceEngine(script, game.Engine);
    rt::AddDialogueReaders(script, game.Engine);
    rt::TraceDialogue(script, game.Engine);
    script.SetTrace(&trace);
    game.Start();
    game.Engine.TouchMode = touch;  // as the game frame sets it, before the last load stage
    for (int k = 0; k < 3000 && game.Engine.GameState != Engine::GAME_PLAYING; ++k) host.Frame();
  }
  int Run(const std::string& lines) { return script.RunText(lines, "play", errors); }

  rt::HeadlessHost host;
  tools::StandInGame game;
  rt::ScriptPlayer script;
  std::ostringstream trace, errors;
};

const char* kToTheOptions =
    "tap mcCuartoPruebaA.mcFlechaSalida\n"
    "until scene == CUARTO_PRUEBA_B 60\n"
    "until mainflow == \"\" 60\n"
    "tap mcCuartoPruebaB.mcEstanteria\n"
    "until dialog == ESTANTERIA_OPCIONES 400\n"
    "wait 1\n";

TEST(DialogueReaders, InTouchModeAChoiceTapsTheRowsButton) {
  Shelf s(true);
  ASSERT_EQ(s.Run(kToTheOptions), 0) << s.errors.str();
  rt::Node* window = s.game.Engine.DialogWindow;
  EXPECT_TRUE(window->ChildByName("mcOption3Button")->MouseEnabled);
  EXPECT_EQ(s.Run("expect options == \"1. ¿Qué libros guardas?;2. Quiero leer un libro.;3. "
                  "Adiós.\"\n"
                  "choose 3\n"
                  "expect dialog == ESTANTERIA_ADIOS\n"
                  "expect text mcPopUp.txtPopUp == \"Adiós, estantería.\"\n"
                  "until dialog == \"\" 200\n"
                  "until action HABLO_ESTANTERIA 1\n"
                  "expect action DIALOG_CANCELED == false\n"),
            0)
      << s.errors.str();
  const std::string t = s.trace.str();
  EXPECT_NE(t.find(" dialog ESTANTERIA_1\n"), std::string::npos) << t;
  EXPECT_NE(t.find(" dialog ESTANTERIA_ADIOS\n"), std::string::npos) << t;
  EXPECT_NE(t.find(" dialog-end\n"), std::string::npos) << t;
  EXPECT_EQ(t.find("dialog-cancel"), std::string::npos) << t;
}

TEST(DialogueReaders, AHiddenRowAndAnUnknownBlockFailTheirLines) {
  Shelf s(false);
  EXPECT_NE(s.Run("choose 1\n"), 0);  // no conversation yet
  EXPECT_NE(s.errors.str().find("option row 1 is hidden"), std::string::npos) << s.errors.str();
  ASSERT_EQ(s.Run(kToTheOptions), 0) << s.errors.str();
  EXPECT_NE(s.Run("blockused NINGUNO\n"), 0);
  EXPECT_NE(s.Run("choose 4\n"), 0);
  // Escape while the options show: the trace says so, and no end.
  ASSERT_EQ(s.Run("expect blockused ESTANTERIA_2\n"
                  "expect blockused ESTANTERIA_OPCIONES == false\n"
                  "key 27\n"
                  "expect options == \"\"\n"
                  "expect dialog == \"\"\n"),
            0)
      << s.errors.str();
  const std::string t = s.trace.str();
  EXPECT_NE(t.find(" dialog-cancel\n"), std::string::npos) << t;
  EXPECT_EQ(t.find("dialog-end"), std::string::npos) << t;
}

}  // namespace
}  // namespace eng
