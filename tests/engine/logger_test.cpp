// The logger: the release switch and the test sink, stamps, buffers and the log field.
#include "engine/logger.h"

#include <gtest/gtest.h>

#include "flow/friend.h"
#include "tests/engine/engine_fixture.h"

namespace eng {
namespace {

using test::World;

// The order of the members matters. Services() runs while the player is being constructed and
// hands out the clock's address, so the clock comes first; the world needs the player, and the two
// references need the world. Destruction in reverse order keeps the clock alive as long as the
// player.
struct Logging {
  rt::ManualClock clock;
  rt::Player player{Services()};
  World w{player};
  Engine& e = w.engine;
  Logger& logger = w.engine.TheLogger;

  // With both switches on, lines reach the buffers; a test turns one off to see its effect.
  Logging() {
    w.main.LogEnabled = true;
    w.main.TestVersion = true;
  }
  rt::PlayerServices Services() {
    rt::PlayerServices s;
    s.TheClock = &clock;
    return s;
  }
  rt::TextField& Field() { return *w.root->ChildByName("txtLog")->AsText(); }
};

// With the log off, the world's sink still gets each line, while the trace event fires just for
// the fatal and critical ones. Neither the buffer nor the last message changes.
TEST(Logger, OffInTheReleaseButTheSinkSeesEveryLine) {
  Logging l;
  l.w.main.LogEnabled = false;
  std::vector<std::string> traced;
  l.e.OnTraceEvent = [&](std::string_view kind, std::string_view text) {
    traced.push_back(std::string(kind) + ":" + std::string(text));
  };
  Log(l.e, "uno");
  Log(l.e, "FATAL ERROR: algo");
  Log(l.e, "CRITICAL ERROR!!!!! ESCENA: X");
  EXPECT_EQ(l.w.log, (std::vector<std::string>{"uno", "FATAL ERROR: algo",
                                               "CRITICAL ERROR!!!!! ESCENA: X"}));
  EXPECT_EQ(traced, (std::vector<std::string>{"log:FATAL ERROR: algo",
                                              "log:CRITICAL ERROR!!!!! ESCENA: X"}));
  EXPECT_EQ(l.logger.GameLog, "");
  EXPECT_EQ(l.logger.LastLogMessage, "");
}

TEST(Logger, KeptOnlyInTheTestBuildOrWhileSavingLogs) {
  Logging l;
  l.w.main.TestVersion = false;
  Log(l.e, "perdido");
  EXPECT_EQ(l.logger.GameLog, "");
  // The last message is remembered even when the line itself is not kept.
  EXPECT_EQ(l.logger.LastLogMessage, "perdido");
  l.w.main.SaveLog = true;
  Log(l.e, "guardado");
  // The blank after the bracket is where the elapsed time goes while time monitoring is on.
  EXPECT_EQ(l.logger.GameLog, "guardado( ENTERFRAME=0)\r\n");
}

TEST(Logger, GameFrameMessagesAreStampedLoadingOnesAreNot) {
  Logging l;
  l.w.root->GotoAndStop(1);  // before the game frame
  Log(l.e, "arranque");
  l.w.root->GotoAndStop(7);
  l.e.NewVersion = 42;
  Log(l.e, "juego");
  // With LogFrame off the stamp prefers the main flow's passed frames, PF, and falls back to the
  // frame counter when there is no current flow.
  l.logger.LogFrame = false;
  Log(l.e, "sin flujo");  // no main flow: the frame counter all the same
  Friend* flow = l.e.Make<Friend>("MAIN");
  flow->PassedFrames = 7;
  l.e.curFlowFriend = flow;
  Log(l.e, "con flujo");
  l.logger.LogFrame = true;
  Log(l.e, "con flujo y frame");
  EXPECT_EQ(l.logger.LoadingLog, "arranque\r\n");
  EXPECT_EQ(l.logger.GameLog,
            "juego( ENTERFRAME=42)\r\nsin flujo( ENTERFRAME=42)\r\ncon flujo( PF=7)\r\n"
            "con flujo y frame( ENTERFRAME=42)\r\n");
}

TEST(Logger, SkipIfRepeatedComparesTheMessageBeforeStamping) {
  Logging l;
  Log(l.e, "igual");
  l.e.NewVersion = 1;  // a different stamp does not make it a different message
  // The last argument asks for the skip, and the one before it for the date. Three calls leave two
  // lines, because the third repeats the message without asking for the skip.
  Log(l.e, "igual", false, true);
  Log(l.e, "igual");
  EXPECT_EQ(l.logger.GameLog, "igual( ENTERFRAME=0)\r\nigual( ENTERFRAME=1)\r\n");
}

TEST(Logger, TimeDateAndCallerStamps) {
  Logging l;
  // A start value other than zero shows that the stamp is time since monitoring began: 1500 after
  // the advance, not 2500.
  l.clock.Set(1000);
  SetTimeMonitoring(l.e, true);
  EXPECT_TRUE(TimeMonitoring(l.e));
  l.clock.Advance(1500);
  Log(l.e, "medido");
  l.clock.SetDate("2026-05-04 03:02:01");
  Log(l.e, "fechado", true);
  // Monitoring is switched off before the last line, whose stamp therefore has no time, and
  // LogStack then adds the place of the call.
  SetTimeMonitoring(l.e, false);
  l.logger.LogStack = true;
  Log(l.e, "donde");
  std::string log = l.logger.GameLog;
  EXPECT_NE(log.find("Se inicio el monitoreo de tiempo(0 ENTERFRAME=0)\r\n"), std::string::npos);
  EXPECT_NE(log.find("medido(1500 ENTERFRAME=0)\r\n"), std::string::npos);
  EXPECT_NE(log.find("fechado(1500 ENTERFRAME=0)2026-05-04 03:02:01\r\n"), std::string::npos);
  EXPECT_NE(log.find("donde( ENTERFRAME=0) ....["), std::string::npos);
  EXPECT_NE(log.find("logger_test.cpp:"), std::string::npos);
}

TEST(Logger, GameLogKeepsTheNewest30000Characters) {
  Logging l;
  std::string body(90, 'x');
  // The counter starts at 1000 to keep four digits, so each line has 90 + 4 + 15 for the stamp + 2
  // for the line end = 111 characters. The 400 lines make 44400, of which the oldest 14400 must
  // go, even if that cuts a line in two.
  for (int k = 0; k < 400; ++k) Log(l.e, body + std::to_string(1000 + k));
  const std::string& log = l.logger.GameLog;
  EXPECT_EQ(log.size(), 30000u);
  std::string newest = body + "1399( ENTERFRAME=0)\r\n";
  EXPECT_EQ(log.substr(log.size() - newest.size()), newest);
  // The loading log has no limit.
  l.w.root->GotoAndStop(1);
  for (int k = 0; k < 400; ++k) Log(l.e, body);
  // A loading line carries no stamp and takes 90 + 2 characters; the total of 36800 is above the
  // game log's limit.
  EXPECT_EQ(l.logger.LoadingLog.size(), 400u * 92);
}

TEST(Logger, ToggleLogShowsTheGameLogAndEmptiesOnHiding) {
  Logging l;
  l.w.root->GotoAndStop(1);
  Log(l.e, "antes");
  l.w.root->GotoAndStop(7);
  Log(l.e, "durante");
  rt::TextField& field = l.Field();
  EXPECT_EQ(field.Text(), "");  // a hidden field is not refreshed
  ToggleLog(l.e);
  EXPECT_TRUE(field.Visible);
  EXPECT_EQ(field.X, 10);
  EXPECT_EQ(field.Y, 30);
  EXPECT_EQ(field.Text(), "durante( ENTERFRAME=0)\r\n");
  Log(l.e, "despues");
  // A refresh caused by a new line puts the loading log and an empty line in front of the game
  // log, whereas opening the field showed the game log alone.
  EXPECT_EQ(field.Text(), "antes\r\n\r\ndurante( ENTERFRAME=0)\r\ndespues( ENTERFRAME=0)\r\n");
  ToggleLog(l.e);
  EXPECT_FALSE(field.Visible);
  EXPECT_EQ(field.Text(), "");
}

}  // namespace
}  // namespace eng
