#include "tools/script/screen_readers.h"

#include "engine/engine.h"
#include "engine/game_control.h"

namespace rt {

void AddScreenReaders(ScriptPlayer& script, eng::Engine& e) {
  using Reading = std::optional<std::string>;
  script.AddReader(
      "score", [&e](const std::string&) -> Reading { return NumberToText(e.Puntaje); }, false);
  script.AddReader(
      "pais", [&e](const std::string&) -> Reading { return NumberToText(e.pais); }, false);
  // The F of the score: after the finish, the frames it scored by.
  script.AddReader(
      "scoreframes",
      [&e](const std::string&) -> Reading {
        return NumberToText(eng::ScoreFrames(e.NewVersion2, e.NewVersion));
      },
      false);
}

}  // namespace rt
