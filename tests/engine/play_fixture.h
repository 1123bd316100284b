// A stub game in play for the tests of game control, pausing, input, sound and adverts:
// the engine fixture's rooms, plus the pause panel with its buttons, the game loader clip
// (so pauses act on the game frame's clips), the settings button, a probe sound, and a
// clock that moves with every frame.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "app/pause_panel.h"
#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/pause_control.h"
#include "runtime/player.h"
#include "save/save_game.h"
#include "tests/engine/engine_fixture.h"

namespace eng::test {

class PlayGame {
 public:
  struct Options {
    int Rooms = 1;
    bool GameLoader = true;     // "mcGameLoader" on the root: the pause is a full pause
    bool Start = true;          // the game frame's engine start (else the title, before it)
    bool Play = true;           // run until play has begun
    bool ContinueGame = false;  // a saved game is continued
    bool TestVersion = false;   // the test build
    std::string StoredSlot;     // the stored bytes of a saved game to continue
    std::vector<std::string> RootClips;           // more (blank) clips on the root
    std::vector<rt::Placement> RoomKids;          // more clips in the first room
    std::function<void(rt::Player&)> AddSymbols;  // the symbols of those clips
  };

  PlayGame() : PlayGame(Options{}) {}
  explicit PlayGame(Options o) : w(player), e(w.engine) {
    if (o.AddSymbols) o.AddSymbols(player);
    player.Sound().Register(rt::MakeTone("detect_audio", 10, 440));
    player.Sound().Register(rt::MakeTone("fondo_celda", 5000, 220));
    AddSymbol(player, "Toggle", 2);
    AddSymbol(player, app::kMusicDialogClass, 1,
              {Kid("mcActivate", "Blank"), Kid("mcNoActivate", "Blank")});
    AddSymbol(
        player, "PausePanel", 2,
        {Kid("mcExitMovieBackground", "Blank"), Kid("mcContinue", "Blank"), Kid("mcSave", "Blank"),
         Kid("mcSaveExit", "Blank"), Kid("mcExit", "Blank"), Kid("mcTextoJuegoPausa", "Blank"),
         Kid("mcEfectoSonido", "Toggle"), Kid("mcSonidoAmbiental", "Toggle"),
         Kid("mcMovieConfirmMusic", app::kMusicDialogClass), Kid("mcSaving", "Blank")});
    rt::Node* root = w.root;
    root->RemoveChild(root->ChildByName("mcExit"));
    app::InstallPausePanel(w.main, e, "PausePanel");
    auto panelClip = player.CreateClip("PausePanel", "mcExit");
    panelClip->Visible = false;
    panel = panelClip.get();
    root->AddChild(panelClip);
    panel->ChildByName("mcContinue")->Y = 140;
    if (o.GameLoader) root->AddChild(player.CreateClip("Blank", "mcGameLoader"));
    auto setup = player.CreateClip("Blank", "mcSetupGame");
    setup->X = 700;
    setup->Y = 400;
    root->AddChild(setup);

    std::vector<std::string> keys = GameSceneKeys();
    keys.resize(static_cast<size_t>(o.Rooms));
    for (size_t k = 0; k < keys.size(); ++k) {
      w.AddRoom(keys[k], 1, k == 0 ? o.RoomKids : std::vector<rt::Placement>{});
      w.StubScript(keys[k], 1);
    }
    w.main.RegisterScenes = [this, keys] {
      for (const std::string& key : keys)
        AddScene(e, key, w.root->ChildByName("mc" + ToCamelCase(key)), "fondo_celda");
    };
    e.StartSceneName = keys.front();
    w.main.EnterStage();
    SetStartButton(e, root->ChildByName("mcComenzar"));
    SetLoaderBar(e, root->ChildByName("mcStageLoader"));
    auto title = player.CreateClip("Blank", "mcMain2");
    root->AddChild(title);
    for (const std::string& name : o.RootClips) root->AddChild(player.CreateClip("Blank", name));
    w.main.TestVersion = o.TestVersion;
    if (!o.StoredSlot.empty()) {
      e.LocalStorageEnabled = true;
      e.PlayerFolder = Engine::PlayerName;
      player.GetStorage().Write("Player1/slot1.txt", o.StoredSlot);
    }
    if (!o.Start) return;
    e.ContinueGame = o.ContinueGame;
    StartEngine(e);
    if (o.Play) RunUntilPlaying();
  }

  // The stored slot of a new game of these options saved as soon as it plays.
  static std::string SavedSlot(Options o) {
    o.ContinueGame = false;
    o.Play = true;
    PlayGame g(o);
    g.e.LocalStorageEnabled = true;
    SaveGame(g.e, Engine::PlayerName);
    return g.Slot().value_or("");
  }

  rt::ManualClock& Clock() { return static_cast<rt::ManualClock&>(player.GetClock()); }
  // One display frame, the clock moving on by `ms`.
  void Frame(double ms = 40) {
    Clock().Advance(ms);
    player.Step();
  }
  void Frames(int n, double ms = 40) {
    for (int k = 0; k < n; ++k) Frame(ms);
  }
  void RunUntilPlaying() {
    for (int n = 0; n < 500 && e.GameState != Engine::GAME_PLAYING && !e.GameOver; ++n) Frame();
  }
  // A request, and the frames until the pause has settled (the panel live).
  void PauseFully() {
    HandleBackPressed(e);
    for (int n = 0; n < 10 && e.PausePhase != 3; ++n) Frame();
  }
  rt::Node* Panel(const char* child = nullptr) const {
    return child ? panel->ChildByName(child) : panel;
  }
  rt::Node* Root(const char* name) const { return w.root->ChildByName(name); }
  rt::MemoryStorage& Storage() { return static_cast<rt::MemoryStorage&>(player.GetStorage()); }
  std::optional<std::string> Slot() { return player.GetStorage().Read("Player1/slot1.txt"); }
  rt::Clip* Room() const { return w.root->ChildByName("mcCuartoDormitorio")->AsClip(); }

  // A click delivered to a node and bubbling up from it.
  static void Click(rt::Node* n) {
    rt::Event ev;
    ev.Type = rt::EventType::Click;
    ev.Target = n;
    n->DispatchEvent(ev);
  }

  rt::Player player;
  World w;
  Engine& e;
  rt::Node* panel = nullptr;
};

}  // namespace eng::test
