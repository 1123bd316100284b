/*
 * Holds the fixed data of the scenes and the walking characters and copies it into the engine.
 * `RegisterScenes` pairs scene rows with the room clips under the root. `InitCharacters` later
 * fills the character records that exist by then, so it has to run after whatever creates those
 * records. Both tables are built on first use and stay constant afterwards.
 */
#include "app/scene_tables.h"

#include "engine/engine.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "scene/disguises.h"
#include "scene/movie_character.h"

namespace app {
namespace {

// `Path` is a dotted path of clip names, such as mcCabeza inside the character and mcGorra inside
// that. It goes to `AddDisfraz` together with the condition, unchanged.
struct BodyPart {
  const char* Path;
  const char* Condition;
};

// The head: masks, the two hair styles, glasses and cap.
const std::vector<BodyPart> kHeadSet = {
    {"mcCabeza.mcMascara", "PUSO_MASCARA"},
    {"mcCabeza.mcPita", "PUSO_MASCARA"},
    {"mcCabeza.mcPeloNormal", "DONTHAVE@SIN_PELO;DONTHAVE@PELO_TRINCHE"},
    {"mcCabeza.mcPeloTrinche", "DONTHAVE@SIN_PELO;HAVE@PELO_TRINCHE"},
    {"mcCabeza.mcLentes", "HAVE@PUSO_LENTES"},
    {"mcCabeza.mcGorra", "HAVE@PUSO_GORRA"},
};

// Works on a copy, so the shared head set keeps its six parts. For mcKorvo the result is those six
// followed by mcPlaca, seven in all.
std::vector<BodyPart> HeadSetThen(std::vector<BodyPart> more) {
  std::vector<BodyPart> parts = kHeadSet;
  parts.insert(parts.end(), more.begin(), more.end());
  return parts;
}

// The barber's chair: the plank, then the head set without the second mask.
std::vector<BodyPart> ChairSet() {
  std::vector<BodyPart> parts = {{"mcMadera", "PUSO_MADERA_BARBERO"}};
  // The path is wrapped in a `string_view` so that the text is compared; a plain `==` on two
  // `const char*` would compare addresses. The chair ends up with six parts: the plank and five
  // from the head set.
  for (const BodyPart& p : kHeadSet)
    if (std::string_view(p.Path) != "mcCabeza.mcPita") parts.push_back(p);
  return parts;
}

// `Clip` and `StartScene` are set in every row. A null in one of the three pointers after them
// leaves that field of the record as it was.
struct CharacterRow {
  const char* Clip;
  const char* StartScene;
  const char* LateralSide;  // nullptr: the default
  const char* Position;
  const char* StartMarker;
  std::vector<BodyPart> Parts;
  // True for mcEstudiante alone; a new row that omits it gets false.
  bool StartCharacter = false;
};

// The parts of a row are handed over in the order written here, so the order within a list is also
// the order of the `AddDisfraz` calls.
const std::vector<CharacterRow>& CharacterTable() {
  static const std::vector<CharacterRow> rows = {
      {"mcKorvo", "CUARTO_GANADORA", "RIGHT", nullptr, nullptr,
       HeadSetThen({{"mcPlaca", "HAVE@PUSO_PLACA"}})},
      {"mcEstudiante", "CUARTO_DORMITORIO", nullptr, nullptr, nullptr, {}, true},
      {"mcMinotauro", "CUARTO_MINOTAURO", nullptr, "RIGHT", nullptr, {}},
      {"mcGangster", "CUARTO_GANGSTER", nullptr, "Poste", "mcGuiaGangsterInicio", {}},
      {"mcSkin", "CUARTO_PATO", "RIGHT", nullptr, nullptr, {}},
      {"mcChancho", "CUARTO_ARANA", nullptr, nullptr, nullptr, {}},
      {"mcArana", "CUARTO_ARANA", "RIGHT", "LEFT", nullptr, {}},
      {"mcSkarvol",
       "CUARTO_SKARVOL",
       nullptr,
       nullptr,
       "mcGuiaInicioSkarvol",
       {{"mcCabeza.mcMedallon", "MEDALLON_SKARVOL"}}},
      {"mcDragon", "CUARTO_DRAGON", nullptr, nullptr, nullptr, {}},
      {"mcQuorrix", "CUARTO_DRAGON", nullptr, nullptr, nullptr, {}},
      {"mcBarbero", "CUARTO_BARBERO", nullptr, nullptr, nullptr, {}},
      {"mcSillaBarbero", "CUARTO_BARBERO", nullptr, nullptr, nullptr, ChairSet()},
      {"mcRaton", "CUARTO_BARBERO", nullptr, nullptr, nullptr, {}},
      {"mcTroll", "CUARTO_TROLL", nullptr, nullptr, nullptr, {}},
      {"mcDorrin", "CUARTO_DORRIN", nullptr, nullptr, nullptr, {}},
      {"mcPayaso", "CUARTO_PAYASO", nullptr, nullptr, nullptr, {}},
      {"mcPonyFinal", "CUARTO_PAYASO", nullptr, nullptr, nullptr, {}},
      {"mcKorvoPimsel", "CUARTO_KORVO", "RIGHT", nullptr, nullptr, kHeadSet},
      {"mcEnemigoKorvo", "CUARTO_KORVO", nullptr, nullptr, nullptr, {}},
  };
  return rows;
}

}  // namespace

// A row inserted or removed in the middle shifts the registry number of the scenes after it, so
// new scenes belong at the end unless nothing depends on those numbers.
const std::vector<SceneRow>& SceneTable() {
  static const std::vector<SceneRow> rows = {
      {"CUARTO_DORMITORIO", "fondo_celda"},
      {"CUARTO_LEYENDA", ""},
      {"CUARTO_MAPA", ""},
      {"CUARTO_INICIO", "fondo_celda"},
      {"CUARTO_GUSANO", "fondo_celda"},
      {"CUARTO_GANADORA", "fondo_celda"},
      {"CUARTO_BARBERO", "fondo_celda"},
      {"CUARTO_DORRIN", "fondo_celda"},
      {"CUARTO_PREVIO_PAYASO", "fondo_celda"},
      {"CUARTO_PAYASO", "fondo_celda"},
      {"CUARTO_PREVIO_TROLL", "fondo_celda"},
      {"CUARTO_TROLL", "fondo_celda"},
      {"CUARTO_POSTERIOR_TROLL", "fondo_celda"},
      {"CUARTO_BASTEL", "fondo_celda"},
      {"CUARTO_PREVIO_TANQUE", "fondo_celda"},
      {"CUARTO_TANQUE", "fondo_celda"},
      {"CUARTO_ESPALDA_TANQUE", "fondo_celda"},
      {"CUARTO_CABALLO", "fondo_celda"},
      {"CUARTO_PREVIO_KORVO", "fondo_celda"},
      {"CUARTO_KORVO", "fondo_celda"},
      {"CUARTO_NEGOCIOS", "fondo_celda"},
      {"CUARTO_MINOTAURO", "fondo_celda"},
      {"CUARTO_PREVIO_MINOTAURO", "fondo_celda"},
      {"CUARTO_ZOO", "fondo_celda"},
      {"CUARTO_GANGSTER", "fondo_celda"},
      {"CUARTO_CRAFTING", "fondo_celda"},
      {"CUARTO_ARANA", "fondo_celda"},
      {"CUARTO_PATO", "fondo_celda"},
      {"CUARTO_MINA", "fondo_celda"},
      {"CUARTO_SKARVOL", "fondo_celda"},
      {"CUARTO_PREVIO_DRAGON", "fondo_celda"},
      {"CUARTO_DRAGON", "fondo_celda"},
      {"CUARTO_MANUAL", "fondo_celda"},
  };
  return rows;
}

std::string RoomClipName(const std::string& key) {
  return "mc" + eng::ToCamelCase(key);
}

void RegisterScenes(eng::Engine& e) {
  rt::Node* root = e.Player.Root();
  for (const SceneRow& row : SceneTable()) {
    const std::string key = row.Key;
    // A scene is added even when the root or its room clip is missing, with a null clip. Skipping
    // it would put the later scenes out of step with their row numbers.
    eng::AddScene(e, key, root ? root->ChildByName(RoomClipName(key)) : nullptr, row.Ambient);
  }
}

void InitCharacters(eng::Engine& e) {
  for (const CharacterRow& row : CharacterTable()) {
    eng::MovieCharacter* character = eng::FindMovieCharacter(e, row.Clip);
    if (!character) continue;
    for (const BodyPart& part : row.Parts)
      eng::AddDisfraz(e, *character, part.Path, part.Condition);
    character->StartScene = row.StartScene;
    // Assigned without a test, unlike the fields below, so a row without the flag also clears a
    // value set earlier.
    character->StartCharacter = row.StartCharacter;
    // mcArana, for example, gets the side "RIGHT" and the position "LEFT" and keeps its marker
    // name, while mcSkarvol gets just the marker "mcGuiaInicioSkarvol".
    if (row.LateralSide) character->LateralSide = row.LateralSide;
    if (row.Position) character->Position = row.Position;
    if (row.StartMarker) character->StartPositionMovieName = row.StartMarker;
  }
}

}  // namespace app
