#include "tools/export/standin_game.h"

#include "engine/loader.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/room_api.h"
#include "flow/task.h"
#include "runtime/art_loader.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"

namespace tools {
namespace {

using eng::AddItem;
using eng::Engine;
using eng::SceneItem;

constexpr const char* kRootSymbol = "fxStandInRoot";
constexpr const char* kAmbient = "sndAmbientePrueba";

// Captions after the Spanish one, in the order of the language numbers.
SceneItem* Captions(SceneItem* item, std::vector<std::string> translations) {
  if (!item) return nullptr;
  for (std::string& t : translations) item->AddMessage(std::move(t));
  return item;
}

// The five bookkeeping items every room declares before its objects.
void RoomItems(Engine& e, const std::string& key) {
  const std::string camel = eng::ToCamelCase(key);
  e.curScene = eng::FindScene(e, key);
  AddItem(e, nullptr, "SCENE_START", "S");
  AddItem(e, nullptr, "DELAY_" + key, "D");
  AddItem(e, nullptr, "Inventory" + camel, "I");
  AddItem(e, nullptr, "Mouse" + camel, "M");
  AddItem(e, "mcWalkRange", "Terreno" + camel, "T");
}

// ------------------------------------------------------------ the balloons' flows

SceneItem* DeclaredItem(Engine& e, std::string_view id) {
  eng::GameScene* scene = e.curScene;
  for (int k = 1; scene && k <= scene->nItems; ++k)
    if (scene->Items[k] && scene->Items[k]->ID == id) return scene->Items[k];
  return nullptr;
}

eng::Task* Line(Engine& e, eng::Friend* flow, std::string_view id, std::string_view text,
                std::string_view parent, std::string english) {
  eng::Task* line = eng::AddTask(e, flow, id, "PANEL", "0", std::string(text), parent);
  eng::AddMessage(e, line, std::move(english));
  return line;
}

// A tap on the table makes the student say two lines over his panel marker (the first
// ends by its reading time, the second by a tap) while the table creaks in a free flow's
// outlined caption; a tap on the window opens the inventory option menu where it was made.
void BalloonFlows(Engine& e) {
  if (SceneItem* table = DeclaredItem(e, "MESA")) {
    eng::Friend* talk = eng::AddFriend(e, table, "MOUSE");
    eng::AddTask(e, talk, "MIRA", "DUMMY", "", "", "START");
    Line(e, talk, "LINEA_1", "Una mesa de roble, y bien firme.", "MIRA",
         "An oak table, and a sturdy one.");
    eng::Task* creak = eng::AddTask(e, talk, "CRUJIDO", "FREE_FLOW", "START", "", "MIRA");
    creak->ItemName = "MESA";
    creak->FriendToLunch = "MESA_CRUJE";
    Line(e, talk, "LINEA_2", "Aunque cruje un poco.", "LINEA_1", "Though it creaks a little.");
    eng::Friend* creaking = eng::AddFriend(e, table, "MESA_CRUJE");
    eng::Task* crack = Line(e, creaking, "CRAC", "¡Crac!", "START", "Crack!");
    crack->ItemName = "MESA";
    crack->PanelShadow = true;
  }
  if (SceneItem* window = DeclaredItem(e, "VENTANA")) {
    eng::Friend* look = eng::AddFriend(e, window, "MOUSE");
    eng::Task* menu = eng::AddTask(e, look, "MENU", "MENUINV", "", "", "START");
    eng::AddMessage(e, eng::AddMenuOption(e, menu, "Mirar por la ventana", "MIRAR"),
                    "Look out of the window");
    eng::AddMessage(e, eng::AddMenuOption(e, menu, "Dejarla", "DEJAR"), "Leave it");
    Line(e, look, "MIRAR", "Llueve.", "", "It is raining.");
    eng::AddTask(e, look, "DEJAR", "DUMMY", "", "", "");
  }
}

// ------------------------------------------------------------ the rooms

void RoomA(Engine& e) {
  RoomItems(e, "CUARTO_PRUEBA_A");
  Captions(AddItem(e, "mcAuxVentana", "VENTANA", "W", "Ventana"),
           {"Window", "Janela", "Fenêtre", "Fenster", "Finestra", "Окно"});
  Captions(AddItem(e, "mcCofre", "COFRE", "W", "Cofre"), {"Chest"});
  Captions(AddItem(e, "mcMesa", "MESA", "W", "Mesa"),
           {"Table", "Mesa", "Table", "Tisch", "Tavolo", "Стол"});
  Captions(AddItem(e, "mcLlave", "LLAVE", "W", "Llave"),
           {"Key", "Chave", "Clé", "Schlüssel", "Chiave", "Ключ"});
  Captions(AddItem(e, "mcFlechaSalida", "FLECHA_SALIDA", "W", "Salida"), {"Exit"});
  Captions(AddItem(e, "mcEstudiante", "ESTUDIANTE_CUARTO_PRUEBA_A", "W", "Estudiante"),
           {"Student"});
  BalloonFlows(e);
}

void RoomB(Engine& e) {
  RoomItems(e, "CUARTO_PRUEBA_B");
  Captions(AddItem(e, "mcEstanteria", "ESTANTERIA", "W", "Estantería"), {"Shelf"});
  if (SceneItem* rug = Captions(AddItem(e, "mcAlfombra", "ALFOMBRA", "W", "Alfombra"), {"Rug"}))
    rug->BlockWalkOnBase = false;
  Captions(AddItem(e, "mcCaja", "CAJA", "W", "Caja"), {"Box"});
  Captions(AddItem(e, "mcPuerta", "PUERTA_B", "W", "Puerta"), {"Door"});
  if (SceneItem* barrel = Captions(AddItem(e, "mcBarril", "BARRIL", "W", "Barril"), {"Barrel"}))
    barrel->PerformBaseCache = false;
  Captions(AddItem(e, "mcFlechaCofre", "FLECHA_COFRE", "W", "Flecha"), {"Arrow"});
  Captions(AddItem(e, "mcFlechaVolver", "FLECHA_VOLVER", "W", "Volver"), {"Back"});
  AddItem(e, "mcEstudiante", "ESTUDIANTE_CUARTO_PRUEBA_B", "W", "Estudiante");
}

void RoomC(Engine& e) {
  RoomItems(e, "CUARTO_PRUEBA_C");
  Captions(AddItem(e, "mcCartel", "CARTEL", "W", "Leyenda"), {"Legend"});
  Captions(AddItem(e, "mcFlechaMapa", "FLECHA_MAPA", "W", "Mapa"), {"Map"});
}

}  // namespace

std::vector<std::string> StandInSceneKeys() {
  return {"CUARTO_PRUEBA_A", "CUARTO_PRUEBA_B", "CUARTO_PRUEBA_C"};
}

StandInGame::StandInGame(const std::string& artFolder)
    : ownPlayer_(std::make_unique<rt::Player>()),
      Player(*ownPlayer_),
      Main(Player),
      Engine(Player, Main) {
  Load(artFolder);
}

StandInGame::StandInGame(rt::Player& player, const std::string& artFolder)
    : Player(player), Main(Player), Engine(Player, Main) {
  Load(artFolder);
}

void StandInGame::Load(const std::string& artFolder) {
  Engine.TheLogger.Sink = [this](std::string_view m) { log_.emplace_back(m); };
  // The game's own art first (the stage clips of the interface that the stand-in stage
  // places), then the stand-in rooms.
  rt::ArtBundle art = rt::LoadArtFolder(ART_DIR);
  rt::ArtBundle rooms = rt::LoadArtFolder(artFolder);
  art.Symbols.insert(art.Symbols.end(), rooms.Symbols.begin(), rooms.Symbols.end());
  art.Sounds.insert(art.Sounds.end(), rooms.Sounds.begin(), rooms.Sounds.end());
  art.Errors.insert(art.Errors.end(), rooms.Errors.begin(), rooms.Errors.end());
  rt::InstallArt(Player, art);
  if (!art.Errors.empty()) {
    error_ = "the art of " + artFolder + " has errors: " + art.Errors.front().Text();
    return;
  }
  for (const rt::SoundDef& s : art.Sounds)
    Player.Sound().Register(rt::MakeTone(s.ClassName, s.LengthMs, s.Frequency));
  auto root = Player.CreateClip(kRootSymbol, "root");
  if (!root) {
    error_ = "the art of " + artFolder + " has no main timeline " + kRootSymbol;
    return;
  }
  Player.SetRoot(root);
  Main.SetRootVar("Language", "Spanish");
  // The game's frame 1 places balloons by their alignment; the app shell writes it later.
  Main.SetRootVar("PopUpLayout", true);
  InstallRooms();
  ready_ = true;
}

void StandInGame::InstallRooms() {
  const std::vector<std::string> keys = StandInSceneKeys();
  const std::vector<void (*)(eng::Engine&)> scripts = {RoomA, RoomB, RoomC};
  for (size_t k = 0; k < keys.size(); ++k)
    Player.RegisterScriptClass(eng::RoomScriptClassName(keys[k]),
                               [this, script = scripts[k]] { script(Engine); });
  Main.RegisterScenes = [this, keys] {
    rt::Node* root = Player.Root();
    for (const std::string& key : keys)
      eng::AddScene(Engine, key, root->ChildByName("mc" + eng::ToCamelCase(key)),
                    key == "CUARTO_PRUEBA_C" ? "" : kAmbient);
  };
  Main.InitCharacters = [this] {
    if (eng::MovieCharacter* student = eng::FindMovieCharacter(Engine, "mcEstudiante")) {
      student->StartScene = "CUARTO_PRUEBA_A";
      student->StartCharacter = true;
    }
  };
  Engine.StartSceneName = keys.front();
}

void StandInGame::Start() {
  Main.EnterStage();
  rt::Node* root = Player.Root();
  eng::SetLoaderBar(Engine, root ? root->ChildByName("mcStageLoader") : nullptr);
  eng::StartEngine(Engine);
}

bool StandInGame::RunUntil(const std::function<bool()>& done, int maxFrames) {
  for (int k = 0; k < maxFrames; ++k) {
    if (done()) return true;
    if (Engine.GameOver) return false;
    Player.Step();
  }
  return done();
}

bool StandInGame::Logged(std::string_view line) const {
  for (const std::string& l : log_)
    if (l == line) return true;
  return false;
}

}  // namespace tools
