// The two-room game of the saved-game tests (art/fixtures/save over the game's interface art
// and the stand-in props): the save room "CUARTO_GUARDADO" with a table that talks, a lamp,
// a window, the student and a clock on the wall, and the neighbour room "CUARTO_VECINO" with
// a box and a door. Played on a player of its own over the storage of the test's choosing,
// so that a second game over the same storage continues what the first one saved.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/main_doc.h"
#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/languages.h"
#include "engine/loader.h"
#include "engine/registry.h"
#include "flow/friend.h"
#include "flow/room_api.h"
#include "flow/task.h"
#include "runtime/art_loader.h"
#include "runtime/player.h"
#include "runtime/sound.h"
#include "save/load_game.h"
#include "save/save_game.h"
#include "save/storage.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"
#include "tools/export/standin_game.h"

namespace eng::test {

inline constexpr const char* kSaveRoom = "CUARTO_GUARDADO";
inline constexpr const char* kNeighbourRoom = "CUARTO_VECINO";
inline constexpr const char* kStoredSlot = "zandro_vexa_game/Player1/slot1.txt";

class SaveRoomGame {
 public:
  // The game's art with the stand-in props and the two rooms.
  static rt::ArtBundle LoadArt() {
    rt::ArtBundle art = rt::LoadArtFolder(ART_DIR);
    for (const char* folder : {ART_DIR "/fixtures/rooms", ART_DIR "/fixtures/save"}) {
      rt::ArtBundle more = rt::LoadArtFolder(folder);
      art.Symbols.insert(art.Symbols.end(), more.Symbols.begin(), more.Symbols.end());
      art.Errors.insert(art.Errors.end(), more.Errors.begin(), more.Errors.end());
    }
    return art;
  }

  // Over `storage` (memory storage of its own when none), the art (loaded afresh when none
  // is given) installed and the rooms registered; `Ready` tells whether the art loaded.
  explicit SaveRoomGame(rt::Storage* storage = nullptr, const rt::ArtBundle* given = nullptr)
      : player(Services(storage)), main(player), e(player, main) {
    e.TheLogger.Sink = [this](std::string_view m) { log.emplace_back(m); };
    rt::ArtBundle art = given ? *given : LoadArt();
    rt::InstallArt(player, art);
    errors = art.Errors.size();
    player.Sound().Register(rt::MakeTone("detect_audio", 10, 440));
    auto rootClip = player.CreateClip("fxSaveRoot", "root");
    if (!rootClip) return;
    root = rootClip.get();
    player.SetRoot(rootClip);
    root->GotoAndStop(7);  // the game frame
    main.SetRootVar("Language", "Spanish");
    InitLanguages(e);
    main.SetRootVar("PopUpLayout", true);
    tools::SetStorageOptions(main);
    Rooms();
  }
  static rt::PlayerServices Services(rt::Storage* storage) {
    rt::PlayerServices s;
    s.TheStorage = storage;
    return s;
  }
  bool Ready() const { return root && errors == 0; }

  // Storage opened, the engine started (continuing the saved game when asked) and frames
  // played until the game is in play or stopped; whether it plays.
  bool Play(bool continueGame = false) {
    InitStorage(e);
    main.EnterStage();
    SetLoaderBar(e, root->ChildByName("mcStageLoader"));
    e.ContinueGame = continueGame;
    StartEngine(e);
    for (int n = 0; n < 2000 && e.GameState != Engine::GAME_PLAYING && !e.GameOver; ++n)
      player.Step();
    return e.GameState == Engine::GAME_PLAYING && !e.GameOver;
  }
  // Up to the frame in which `LoadGame` ran: the loading stages and the load, not the resume.
  void PlayUntilLoaded() {
    InitStorage(e);
    main.EnterStage();
    SetLoaderBar(e, root->ChildByName("mcStageLoader"));
    e.ContinueGame = true;
    StartEngine(e);
    for (int n = 0; n < 2000 && e.LoadStage <= Engine::nLoadStages && !e.GameOver; ++n)
      player.Step();
    player.Step();
  }
  void Frames(int n) {
    for (int k = 0; k < n; ++k) player.Step();
  }

  GameScene* Scene(const char* key) { return FindScene(e, key); }
  rt::Clip* Room(const char* key = kSaveRoom) {
    GameScene* scene = Scene(key);
    return scene && scene->Movie ? scene->Movie->AsClip() : nullptr;
  }
  rt::Node* RootChild(const char* name) { return root->ChildByName(name); }
  Task* Timer() { return Scene(kSaveRoom)->EventTasks[1]; }
  Friend* Flow(const char* trigger) {
    SceneItem* delay = FindItem(e, "DELAY_CUARTO_GUARDADO");
    for (Friend* f : delay ? delay->Friends : std::vector<Friend*>{})
      if (f && f->Name == trigger) return f;
    return nullptr;
  }
  bool Logged(std::string_view line) const {
    for (const std::string& l : log)
      if (l == line) return true;
    return false;
  }
  bool LoggedStart(std::string_view prefix) const {
    for (const std::string& l : log)
      if (l.starts_with(prefix)) return true;
    return false;
  }

  rt::Player player;
  app::Main main;
  Engine e;
  rt::Clip* root = nullptr;
  std::vector<std::string> log;

 private:
  static void Bookkeeping(Engine& e, const std::string& key) {
    const std::string camel = ToCamelCase(key);
    e.curScene = FindScene(e, key);
    AddItem(e, nullptr, "SCENE_START", "S");
    AddItem(e, nullptr, "DELAY_" + key, "D");
    AddItem(e, nullptr, "Inventory" + camel, "I");
    AddItem(e, nullptr, "Mouse" + camel, "M");
    AddItem(e, "mcWalkRange", "Terreno" + camel, "T");
  }

  // An item the room script declared, before the engine's lookups are built.
  static SceneItem* Declared(Engine& e, std::string_view id) {
    for (int k = 1; e.curScene && k <= e.curScene->nItems; ++k)
      if (e.curScene->Items[k] && e.curScene->Items[k]->ID == id) return e.curScene->Items[k];
    return nullptr;
  }

  void Rooms() {
    player.RegisterScriptClass(RoomScriptClassName(kSaveRoom), [this] {
      Bookkeeping(e, kSaveRoom);
      SceneItem* table = AddItem(e, "mcMesa", "MESA", "W", "Mesa");
      table->AddMessage("Table");
      AddItem(e, "mcLampara", "LAMPARA", "W", "Lámpara")->AddMessage("Lamp");
      AddItem(e, "mcVentana", "VENTANA", "W", "Ventana")->AddMessage("Window");
      AddItem(e, "mcEstudiante", "ESTUDIANTE", "W", "Estudiante");
      // The table says a line; the ground walks the student.
      Friend* talk = AddFriend(e, table, "MOUSE");
      Task* line = AddTask(e, talk, "LINEA", "PANEL", "0", std::string("Una mesa firme."), "START");
      AddMessage(e, line, "A sturdy table.");
      AddTask(e, AddFriend(e, Declared(e, "TERRENOCUARTOGUARDADO"), "MOUSE"), "CAMINAR", "WALK",
              "MOUSE", "", "START");
      // The clock on the wall: a timer of 30 seconds in the timer panel.
      SceneItem* delay = Declared(e, "DELAY_CUARTO_GUARDADO");
      Task* timer = AddTask(e, AddFriend(e, delay, "RELOJ"), "RELOJ", "CHECKTASK", "TIMER", "", "");
      timer->EnableAction = "ARMA_RELOJ";
      timer->EditEvent().TimerSeconds = 30;
      timer->EditEvent().mcTimer = e.RootChild("mcTimer");
      timer->ItemName = "DELAY_CUARTO_GUARDADO";
      timer->FriendToLunch = "RELOJ_FIN";
      timer->EditFlowChange().AsFreeFlow = true;
      AddTask(e, AddFriend(e, delay, "RELOJ_FIN"), "FIN", "ACTION", "ADD", "RELOJ_TERMINO",
              "START");
      // An advert between two actions, started by the tests.
      Friend* advert = AddFriend(e, delay, "ANUNCIO");
      AddTask(e, advert, "PIDE", "REQUEST_AD", "", "", "START");
      AddTask(e, advert, "FIN", "ACTION", "ADD", "ANUNCIO_VISTO", "PIDE");
    });
    player.RegisterScriptClass(RoomScriptClassName(kNeighbourRoom), [this] {
      Bookkeeping(e, kNeighbourRoom);
      AddItem(e, "mcCaja", "CAJA", "W", "Caja")->AddMessage("Box");
      AddItem(e, "mcPuerta", "PUERTA", "W", "Puerta")->AddMessage("Door");
    });
    main.RegisterScenes = [this] {
      for (const char* key : {kSaveRoom, kNeighbourRoom})
        AddScene(e, key, root->ChildByName("mc" + ToCamelCase(key)), "");
    };
    // Every cell of both rooms' walk ranges is walkable.
    main.LoadTerrainMaps = [this] {
      for (const char* key : {kSaveRoom, kNeighbourRoom}) AddTerrainMap(e, key, {1, -1}, {1, -1});
    };
    main.InitCharacters = [this] {
      if (MovieCharacter* student = FindMovieCharacter(e, "mcEstudiante")) {
        student->StartScene = kSaveRoom;
        student->StartCharacter = true;
      }
    };
    e.StartSceneName = kSaveRoom;
  }

  size_t errors = 0;
};

}  // namespace eng::test
