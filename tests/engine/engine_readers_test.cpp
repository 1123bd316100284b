// The scripted player reads the engine's state and traces what the engine does.
#include "tools/script/engine_readers.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/actions.h"
#include "engine/dynamic_vars.h"
#include "flow/friend.h"
#include "runtime/headless/headless.h"
#include "tests/engine/engine_fixture.h"

namespace eng {
namespace {

// A script can only step and read the game, so the test alternates: one script brings the game
// into play, the test then changes engine state directly, a second script reads it back, and at
// the end the collected trace is searched for the same events.
TEST(EngineReaders, ExpressionsReadTheEngineAndTheTraceRecordsIt) {
  rt::HeadlessHost host;
  // The world uses the host's own player, so the frames the script steps are the game's frames.
  test::World w(host.GetPlayer());
  rt::ScriptPlayer script(host);
  rt::AddEngineReaders(script, w.engine);
  std::ostringstream trace;
  // The trace is connected before the game starts, so that it also holds the entry into the first
  // scene, which happens while the first script runs.
  script.SetTrace(&trace);
  rt::TraceEngine(script, w.engine);
  w.StubGame(0, 3);
  w.Start();

  std::ostringstream errors;
  std::string lines =
      "expect scene == \"\"\n"
      "expect gamestate == 100\n"
      "until loadstage == 14 40\n"
      "until gamestate == 101 40\n"
      "expect scene == CUARTO_DORMITORIO\n"
      "expect action PUERTA_ABIERTA == false\n"
      "expect mainflow == \"\"\n"
      "expect freeflows == \"\"\n";
  ASSERT_EQ(script.RunText(lines, "play", errors), 0) << errors.str();

  // Trace lines begin with the frame number. It is read here, before the next script waits a
  // frame, because the added action is expected under the frame in which it was added.
  std::string added = std::to_string(host.GetPlayer().FrameCount());
  AddAction(w.engine, "PUERTA_ABIERTA");
  SetDynamicVar(w.engine, "CLAVE_INGRESADA", 1234);
  w.engine.curFlowFriend = w.engine.Make<Friend>("MOUSECUARTODORMITORIO");
  // Two free flows show the format of the reader: the names in order of registration, with a
  // semicolon between them.
  Register(w.engine.FreeFlows, w.engine.nFreeFlows, w.engine.Make<Friend>("DELAY_A"));
  Register(w.engine.FreeFlows, w.engine.nFreeFlows, w.engine.Make<Friend>("DELAY_B"));
  lines =
      "expect action PUERTA_ABIERTA\n"
      "expect dynvar CLAVE_INGRESADA == 1234\n"
      "expect mainflow == MOUSECUARTODORMITORIO\n"
      "expect freeflows == DELAY_A;DELAY_B\n"
      "wait 1\n";
  ASSERT_EQ(script.RunText(lines, "play", errors), 0) << errors.str();
  // A variable that was never set makes the expectation fail, which shows as a nonzero result.
  EXPECT_NE(script.RunText("expect dynvar NO_EXISTE == 1\n", "play", errors), 0);
  RemoveAction(w.engine, "PUERTA_ABIERTA");
  AddScene(w.engine, "CUARTO_DORMITORIO", nullptr, "");  // a refused registration: not fatal
  Log(w.engine, "FATAL ERROR: algo falla");

  // No frame has been stepped since the removal and the log call, so both are expected under this
  // number.
  std::string frame = std::to_string(host.GetPlayer().FrameCount());
  std::string t = trace.str();
  EXPECT_NE(t.find(" scene CUARTO_DORMITORIO\n"), std::string::npos) << t;
  EXPECT_NE(t.find(added + " action+ PUERTA_ABIERTA\n"), std::string::npos) << t;
  EXPECT_NE(t.find(frame + " action- PUERTA_ABIERTA\n"), std::string::npos) << t;
  EXPECT_NE(t.find(frame + " log FATAL ERROR: algo falla\n"), std::string::npos) << t;
  // The message of the refused registration must not show up in the trace, although the FATAL
  // ERROR line above does: the trace does not copy the whole log.
  EXPECT_EQ(t.find("ya existe"), std::string::npos) << t;
}

}  // namespace
}  // namespace eng
