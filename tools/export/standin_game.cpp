#include "tools/export/standin_game.h"

#include "app/pause_panel.h"
#include "engine/loader.h"
#include "engine/pause_control.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/room_api.h"
#include "flow/task.h"
#include "runtime/art_loader.h"
#include "save/storage.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "ui/block_admin.h"

namespace tools {
namespace {

using eng::AddItem;
using eng::Engine;
using eng::SceneItem;

constexpr const char* kRootSymbol = "fxStandInRoot";
constexpr const char* kAmbient = "sndAmbientePrueba";
constexpr int kSecond = 15;  // frames of a task's end delay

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

// ---------------------------------------------------------------- the shelf's conversation
// Room A's exit arrow leads to room B, where the shelf talks: two lines, an options block of
// four options (two of them excluding each other by their conditions), an empty line that
// says the chosen option, lines that go back to the options, and a goodbye that ends it.
// The talk's next task sets "HABLO_ESTANTERIA", also after a cancel.

using Texts = std::vector<std::string>;  // Spanish, then the six translations

eng::Block* Say(Engine& e, const std::string& name, const std::string& speaker,
                const std::string& next, const Texts& texts) {
  auto* block = e.Make<eng::Block>(name, speaker, next, "B", "Normal", "Normal");
  if (!texts.empty()) block->Texto = texts[0];
  for (size_t k = 1; k < texts.size(); ++k) block->AddMessage(e, texts[k]);
  return block;
}

eng::DialogOption* Offer(Engine& e, eng::Block* options, const std::string& next,
                         const Texts& texts, const std::string& condition = {}) {
  eng::DialogOption* option = options->AddOption(e, texts[0], next);
  for (size_t k = 1; k < texts.size(); ++k) option->AddMessage(e, texts[k]);
  option->ShowCondition = condition;
  return option;
}

void ExitToRoomB(Engine& e) {
  SceneItem* arrow = eng::FindItemByMovie(*e.curScene, "mcFlechaSalida");
  eng::Friend* flow = eng::AddFriend(e, arrow, "MOUSE");
  eng::AddTask(e, flow, "IR_B", "SCENE", "CHANGE", "CUARTO_PRUEBA_B", "START");
}

void ShelfConversation(Engine& e) {
  SceneItem* shelf = eng::FindItemByMovie(*e.curScene, "mcEstanteria");
  eng::Friend* flow = eng::AddFriend(e, shelf, "MOUSE");
  eng::AddTask(e, flow, "HABLAR", "TALK", "", "ESTANTERIA_1", "START");
  eng::AddTask(e, flow, "HABLO", "ACTION", "ADD", "HABLO_ESTANTERIA", "HABLAR");

  eng::BlockAdmin& m = *e.DialogManager;
  m.AddBlock(e, Say(e, "ESTANTERIA_1", "PLAYER", "ESTANTERIA_2",
                    {"¡Una estantería que habla!", "A talking shelf!", "Uma estante que fala!",
                     "Une étagère qui parle !", "Ein sprechendes Regal!", "Uno scaffale parlante!",
                     "Говорящая полка!"}));
  m.AddBlock(e, Say(e, "ESTANTERIA_2", "ESTANTERIA", "ESTANTERIA_OPCIONES",
                    {"Hola, estudiante. ¿Qué buscas?", "Hello, student. What are you after?",
                     "Olá, estudante. O que procuras?", "Bonjour, étudiant. Que cherches-tu ?",
                     "Hallo, Student. Was suchst du?", "Ciao, studente. Cosa cerchi?",
                     "Привет, студент. Что ищешь?"}));
  eng::Block* options = e.Make<eng::Block>("ESTANTERIA_OPCIONES", "", "", "O");
  Offer(e, options, "ESTANTERIA_LIBROS",
        {"¿Qué libros guardas?", "What books do you keep?", "Que livros guardas?",
         "Quels livres gardes-tu ?", "Welche Bücher hast du?", "Che libri custodisci?",
         "Какие книги ты хранишь?"});
  Offer(e, options, "ESTANTERIA_DICHO",
        {"Quiero leer un libro.", "I want to read a book.", "Quero ler um livro.",
         "Je veux lire un livre.", "Ich will ein Buch lesen.", "Voglio leggere un libro.",
         "Я хочу почитать книгу."},
        "DONTHAVE@LEYO_LIBRO");
  Offer(e, options, "ESTANTERIA_GRACIAS",
        {"Ya leí tu libro.", "I have read your book.", "Já li o teu livro.", "J'ai lu ton livre.",
         "Ich habe dein Buch gelesen.", "Ho letto il tuo libro.", "Я прочитал твою книгу."},
        "HAVE@LEYO_LIBRO");
  Offer(e, options, "ESTANTERIA_ADIOS",
        {"Adiós.", "Goodbye.", "Adeus.", "Au revoir.", "Auf Wiedersehen.", "Arrivederci.",
         "До свидания."});
  m.AddBlock(e, options);
  m.AddBlock(
      e,
      Say(e, "ESTANTERIA_LIBROS", "ESTANTERIA", "LAST_OPTION",
          {"Libros de magia, de cocina y de mapas.", "Books of magic, cooking and maps.",
           "Livros de magia, de cozinha e de mapas.",
           "Des livres de magie, de cuisine et de cartes.", "Bücher über Magie, Kochen und Karten.",
           "Libri di magia, di cucina e di mappe.", "Книги о магии, кулинарии и картах."}));
  // Says the option that led here.
  m.AddBlock(e, Say(e, "ESTANTERIA_DICHO", "PLAYER", "ESTANTERIA_LIBRO", {}));
  eng::Block* lend = Say(e, "ESTANTERIA_LIBRO", "ESTANTERIA", "LAST_OPTION",
                         {"Toma este, pero devuélvemelo.", "Take this one, but bring it back.",
                          "Leva este, mas devolve-mo.", "Prends celui-ci, mais rends-le-moi.",
                          "Nimm dieses, aber bring es zurück.", "Prendi questo, ma riportamelo.",
                          "Возьми эту, но верни её."});
  lend->Action = "LEYO_LIBRO";
  m.AddBlock(e, lend);
  m.AddBlock(e, Say(e, "ESTANTERIA_GRACIAS", "ESTANTERIA", "LAST_OPTION",
                    {"Me alegro. Vuelve cuando quieras.", "Good. Come back any time.",
                     "Ainda bem. Volta quando quiseres.", "Tant mieux. Reviens quand tu veux.",
                     "Schön. Komm wieder, wann du willst.", "Bene. Torna quando vuoi.",
                     "Хорошо. Заходи, когда захочешь."}));
  eng::Block* bye =
      Say(e, "ESTANTERIA_ADIOS", "PLAYER", "",
          {"Adiós, estantería.", "Goodbye, shelf.", "Adeus, estante.", "Au revoir, étagère.",
           "Tschüss, Regal.", "Ciao, scaffale.", "Пока, полка."});
  bye->EndDialog = true;
  m.AddBlock(e, bye);
}

// One task of a stand-in flow, on the object named by `item`.
eng::Task* ItemTask(Engine& e, eng::Friend* flow, std::string_view id, std::string_view type,
                    std::string_view subType, const rt::Value& param, std::string_view parent,
                    std::string item) {
  eng::Task* t = eng::AddTask(e, flow, id, type, subType, param, parent);
  if (t) t->ItemName = std::move(item);
  return t;
}

// What room A holds for the inventory: the key and the coins are taken with a tap (taking
// the key brings the chest into the room); the key opens the chest and is used up there.
// Anything else dropped on the chest is answered by its "ANY" flow, which selects the
// object again and then hides the bar for a second, which lets the selection go.
void InventoryFlowsA(Engine& e, SceneItem* key, SceneItem* coins, SceneItem* chest) {
  if (!key || !coins || !chest) return;
  coins->InvMultiple = true;
  eng::Friend* take = eng::AddFriend(e, key, "MOUSE");
  ItemTask(e, take, "TOMA", "INVENTORY", "ITEM", "ADD", "START", "LLAVE");
  ItemTask(e, take, "COFRE", "ITEM", "VISIBLE", "true", "TOMA", "COFRE");
  eng::Friend* takeCoins = eng::AddFriend(e, coins, "MOUSE");
  if (eng::Task* t = ItemTask(e, takeCoins, "TOMA", "INVENTORY", "ITEM", "ADD", "START", "MONEDAS"))
    t->EditInventory().InvMultipleCount = "3";
  eng::Friend* open = eng::AddFriend(e, chest, "LLAVE");
  eng::AddTask(e, open, "ABRE", "ACTION", "ADD", "COFRE_ABIERTO", "START");
  ItemTask(e, open, "USA", "INVENTORY", "ITEM", "DROP", "ABRE", "LLAVE");
  eng::Friend* any = eng::AddFriend(e, chest, "ANY");
  eng::AddTask(e, any, "TOCA", "ACTION", "ADD", "COFRE_TOCADO", "START");
  eng::AddTask(e, any, "VUELVE", "INVENTORY", "SELECT_LAST_DRAGGED", "", "TOCA");
  if (eng::Task* wait = eng::AddTask(e, any, "ESPERA", "DUMMY", "", "", "VUELVE"))
    wait->EndDelay = kSecond;
  if (eng::Task* hide = eng::AddTask(e, any, "OCULTA", "INVENTORY", "VISIBLE", "false", "ESPERA"))
    hide->EndDelay = kSecond;
  eng::AddTask(e, any, "MUESTRA", "INVENTORY", "VISIBLE", "true", "OCULTA");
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
    crack->EditTalk().PanelShadow = true;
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

// ------------------------------------------------------------ the saved game's clock
// Leaving the window ("Dejarla" in its menu), the student turns to the clock on the wall:
// a dynamic variable and an action are set, the clock starts (a timer of 90 seconds in the
// timer panel "mcTimer", whose end only sets an action) and he muses in the free-flow
// balloon for 40 seconds: a state worth saving mid-walk.

void ClockFlows(Engine& e) {
  SceneItem* window = DeclaredItem(e, "VENTANA");
  SceneItem* student = DeclaredItem(e, "ESTUDIANTE_CUARTO_PRUEBA_A");
  SceneItem* delay = DeclaredItem(e, "DELAY_CUARTO_PRUEBA_A");
  eng::Friend* look = window && e.curScene && e.curScene->MouseItem
                          ? eng::FindFriend(*window, e.curScene->MouseItem->ID)
                          : nullptr;
  if (!look || !student || !delay) return;
  if (eng::Task* count =
          eng::AddTask(e, look, "CUENTA", "VARIABLE", "SET", "VISITAS_RELOJ", "DEJAR"))
    count->EditLogic().VarValue = "1";
  eng::AddTask(e, look, "MIRO", "ACTION", "ADD", "MIRO_RELOJ", "CUENTA");
  eng::AddTask(e, look, "ARMA", "ACTION", "ADD", "INICIA_RELOJ", "MIRO");
  eng::Task* muse = eng::AddTask(e, look, "PIENSA", "FREE_FLOW", "START", "", "ARMA");
  muse->ItemName = "ESTUDIANTE_CUARTO_PRUEBA_A";
  muse->FriendToLunch = "RELOJ_PIENSA";
  eng::Friend* musing = eng::AddFriend(e, student, "RELOJ_PIENSA");
  eng::Task* line =
      eng::AddTask(e, musing, "TIC", "PANEL", "1000", "¡Tic, tac! El reloj corre.", "START");
  eng::AddMessage(e, line, "Tick, tock! The clock is running.");
  line->ItemName = "ESTUDIANTE_CUARTO_PRUEBA_A";
  line->EditTalk().NoClickClose = true;  // the walk's tap leaves it up

  eng::Friend* clock = eng::AddFriend(e, delay, "RELOJ");
  eng::Task* timer = eng::AddTask(e, clock, "RELOJ", "CHECKTASK", "TIMER", "", "");
  timer->EnableAction = "INICIA_RELOJ";
  timer->EditEvent().TimerSeconds = 90;
  timer->EditEvent().mcTimer = e.RootChild("mcTimer");
  timer->ItemName = "DELAY_CUARTO_PRUEBA_A";
  timer->FriendToLunch = "RELOJ_FIN";
  timer->EditFlowChange().AsFreeFlow = true;
  eng::Friend* end = eng::AddFriend(e, delay, "RELOJ_FIN");
  eng::AddTask(e, end, "FIN", "ACTION", "ADD", "RELOJ_TERMINO", "START");
}

// The ground of room A: a tap walks the student there.
void GroundWalk(Engine& e) {
  if (SceneItem* ground = DeclaredItem(e, "TERRENOCUARTOPRUEBAA"))
    eng::AddTask(e, eng::AddFriend(e, ground, "MOUSE"), "CAMINAR", "WALK", "MOUSE", "", "START");
}

// ------------------------------------------------------------ the rooms

void RoomA(Engine& e) {
  RoomItems(e, "CUARTO_PRUEBA_A");
  Captions(AddItem(e, "mcAuxVentana", "VENTANA", "W", "Ventana"),
           {"Window", "Janela", "Fenêtre", "Fenster", "Finestra", "Окно"});
  SceneItem* chest = Captions(AddItem(e, "mcCofre", "COFRE", "W", "Cofre"), {"Chest"});
  Captions(AddItem(e, "mcMesa", "MESA", "W", "Mesa"),
           {"Table", "Mesa", "Table", "Tisch", "Tavolo", "Стол"});
  SceneItem* key = Captions(AddItem(e, "mcLlave", "LLAVE", "W", "Llave"),
                            {"Key", "Chave", "Clé", "Schlüssel", "Chiave", "Ключ"});
  SceneItem* coins = Captions(AddItem(e, "mcMonedas", "MONEDAS", "W", "Monedas"),
                              {"Coins", "Moedas", "Pièces", "Münzen", "Monete", "Монеты"});
  Captions(AddItem(e, "mcFlechaSalida", "FLECHA_SALIDA", "W", "Salida"), {"Exit"});
  Captions(AddItem(e, "mcEstudiante", "ESTUDIANTE_CUARTO_PRUEBA_A", "W", "Estudiante"),
           {"Student"});
  ExitToRoomB(e);
  InventoryFlowsA(e, key, coins, chest);
  BalloonFlows(e);
  ClockFlows(e);
  GroundWalk(e);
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
  ShelfConversation(e);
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

void SetStorageOptions(app::Main& main) {
  main.SetRootVar("GameFolderName", "zandro_vexa_game");
  main.SetRootVar("OtherLanguages", "Portugues;Frances;Aleman;Italiano;Ruso");
  main.SetRootVar("DefaultAmbientalSound", true);
  main.SetRootVar("DeviceLanguage", "Spanish");
  main.SetRootVar("Release", 7);
}

StandInGame::StandInGame(const std::string& artFolder, const std::string& gameArtFolder)
    : ownPlayer_(std::make_unique<rt::Player>()),
      Player(*ownPlayer_),
      Main(Player),
      Engine(Player, Main) {
  Load(artFolder, gameArtFolder);
}

StandInGame::StandInGame(rt::Player& player, const std::string& artFolder,
                         const std::string& gameArtFolder)
    : Player(player), Main(Player), Engine(Player, Main) {
  Load(artFolder, gameArtFolder);
}

void StandInGame::Load(const std::string& artFolder, const std::string& gameArtFolder) {
  Engine.TheLogger.Sink = [this](std::string_view m) { log_.emplace_back(m); };
  // The game's own art first (the stage clips of the interface that the stand-in stage
  // places), then the stand-in rooms.
  rt::ArtBundle art = rt::LoadArtFolder(gameArtFolder);
  rt::ArtBundle rooms = rt::LoadArtFolder(artFolder);
  art.Symbols.insert(art.Symbols.end(), rooms.Symbols.begin(), rooms.Symbols.end());
  art.Sounds.insert(art.Sounds.end(), rooms.Sounds.begin(), rooms.Sounds.end());
  art.Errors.insert(art.Errors.end(), rooms.Errors.begin(), rooms.Errors.end());
  rt::InstallArt(Player, art);
  if (!art.Errors.empty()) {
    error_ = "the art of " + artFolder + " has errors: " + art.Errors.front().Text();
    return;
  }
  Player.Sound().Register(art.Sounds);
  app::InstallPausePanel(Main, Engine);
  auto root = Player.CreateClip(kRootSymbol, "root");
  if (!root) {
    error_ = "the art of " + artFolder + " has no main timeline " + kRootSymbol;
    return;
  }
  Player.SetRoot(root);
  Main.SetRootVar("Language", "Spanish");
  SetStorageOptions(Main);
  // The game plays by touch; the app shell's frame 2 will set this for the real game.
  Engine.TouchMode = true;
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

void StandInGame::Boot() {
  eng::InitStorage(Engine);
  eng::SetupNativeApplication(Engine);
  // The stand-in stage makes the panel before the settings are read: it takes them now.
  if (rt::Node* panel = eng::PausePanel(Engine)) panel->Call("Init");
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
