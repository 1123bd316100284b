// The scripted player's inventory readings and commands on the stand-in game, with the
// answers they give to what names nothing.
#include "tools/script/inventory_readers.h"

#include <gtest/gtest.h>

#include <sstream>

#include "app/baked_tables.h"
#include "runtime/headless/headless.h"
#include "tools/export/standin_game.h"
#include "tools/script/engine_readers.h"

namespace eng {
namespace {

// The script lines form one run in which each expectation rests on what the taps before it left:
// the coins end up in box 1, a tap on that box by item name selects them, and a second tap by box
// number clears the selection.
TEST(InventoryReaders, ReadTheBarAndTapItsBoxes) {
  rt::HeadlessHost host;
  tools::StandInGame game(host.GetPlayer(), ART_DIR "/fixtures/rooms", ART_DIR);
  ASSERT_TRUE(game.Ready()) << game.Error();
  app::InstallBakedTables(game.Main, game.Engine, STANDIN_TABLES_DIR);
  rt::ScriptPlayer script(host);
  rt::AddEngineReaders(script, game.Engine);
  rt::AddInventoryReaders(script, game.Engine);
  std::ostringstream trace;
  script.SetTrace(&trace);
  rt::TraceEngine(script, game.Engine);
  game.Start();
  ASSERT_TRUE(game.RunUntil([&] { return game.Engine.GameState == Engine::GAME_PLAYING; }, 3000));

  std::ostringstream errors;
  // A name the game does not know counts as 0, just like a known item that is not held, so `count`
  // cannot tell the two apart.
  const std::string lines =
      "expect inventory == \"\"\n"
      "expect count LLAVE == 0\n"
      "expect count NO_EXISTE == 0\n"
      "expect caption == \"\"\n"
      "expect selected == \"\"\n"
      "tap mcCuartoPruebaA.mcMonedas\n"
      "until mainflow == \"\" 60\n"
      "expect box 1 == MONEDAS\n"
      "expect box 26 == \"\"\n"
      "tap box MONEDAS\n"
      "expect selected == MONEDAS\n"
      "tap box 1\n"
      "expect selected == \"\"\n";
  ASSERT_EQ(script.RunText(lines, "play", errors), 0) << errors.str();
  EXPECT_NE(trace.str().find(" inv+ MONEDAS\n"), std::string::npos) << trace.str();
  EXPECT_NE(trace.str().find(" release MOUSECUARTOPRUEBAA MONEDAS MOUSECUARTOPRUEBAA\n"),
            std::string::npos);

  // Each line runs by itself, so one failing line cannot hide another. Box numbers go from 1 to
  // 26: box 26 reads as empty above, while 0 and 27 are errors.
  for (const char* bad :
       {"expect box 0 == \"\"\n", "expect box 27 == \"\"\n", "expect box MONEDAS == \"\"\n",
        "tap box 30\n", "tap box LLAVE\n", "use MONEDAS NO_EXISTE\n", "use MONEDAS\n"}) {
    std::ostringstream err;
    EXPECT_NE(script.RunText(bad, "bad", err), 0) << bad;
  }
}

}  // namespace
}  // namespace eng
