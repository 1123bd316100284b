// The game played headless by the scripted player, so that cases read and tap as the
// play-throughs do, with the engine at hand for the state a case sets.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "engine/engine.h"
#include "runtime/headless/headless.h"
#include "tools/script/app_readers.h"
#include "tools/script/script_player.h"

namespace rooms::test {

struct KorvoGame {
  rt::HeadlessHost host;
  rt::ScriptPlayer script{host};
  rt::HeadlessGame game{host, script};

  bool Play(const std::string& lines) {
    std::stringstream errors;
    const bool ok = script.RunText(lines, "korvo_rooms_test", errors) == 0;
    if (!ok) ADD_FAILURE() << errors.str();
    return ok;
  }
  bool Begin(const std::string& key) {
    return Play("advert nofill\nseed 7\nstart " + key + "\nuntil gamestate == 101 400\n");
  }
  eng::Engine& Engine() { return game.Game()->Engine; }
};

}  // namespace rooms::test
