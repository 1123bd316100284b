#include "tools/script/screen_readers.h"

#include "engine/engine.h"

namespace rt {

void AddScreenReaders(ScriptPlayer& script, eng::Engine& e) {
  using Reading = std::optional<std::string>;
  script.AddReader(
      "score", [&e](const std::string&) -> Reading { return NumberToText(e.Puntaje); }, false);
  script.AddReader(
      "pais", [&e](const std::string&) -> Reading { return NumberToText(e.pais); }, false);
}

}  // namespace rt
