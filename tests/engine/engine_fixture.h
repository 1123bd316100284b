// A tiny game built in code for the engine's tests and benchmarks: a main timeline with
// the stage clips the engine uses, room clips added per test, stub room scripts and the
// app shell's data hooks.
#pragma once

#include <string>
#include <vector>

#include "app/main_doc.h"
#include "engine/engine.h"
#include "engine/loader.h"
#include "engine/registry.h"
#include "runtime/player.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"

namespace eng::test {

// The 33 scene keys of the game, in registration order.
inline std::vector<std::string> GameSceneKeys() {
  return {"CUARTO_DORMITORIO",
          "CUARTO_LEYENDA",
          "CUARTO_MAPA",
          "CUARTO_INICIO",
          "CUARTO_GUSANO",
          "CUARTO_GANADORA",
          "CUARTO_BARBERO",
          "CUARTO_DORRIN",
          "CUARTO_PREVIO_PAYASO",
          "CUARTO_PAYASO",
          "CUARTO_PREVIO_TROLL",
          "CUARTO_TROLL",
          "CUARTO_POSTERIOR_TROLL",
          "CUARTO_BASTEL",
          "CUARTO_PREVIO_TANQUE",
          "CUARTO_TANQUE",
          "CUARTO_ESPALDA_TANQUE",
          "CUARTO_CABALLO",
          "CUARTO_PREVIO_KORVO",
          "CUARTO_KORVO",
          "CUARTO_NEGOCIOS",
          "CUARTO_MINOTAURO",
          "CUARTO_PREVIO_MINOTAURO",
          "CUARTO_ZOO",
          "CUARTO_GANGSTER",
          "CUARTO_CRAFTING",
          "CUARTO_ARANA",
          "CUARTO_PATO",
          "CUARTO_MINA",
          "CUARTO_SKARVOL",
          "CUARTO_PREVIO_DRAGON",
          "CUARTO_DRAGON",
          "CUARTO_MANUAL"};
}

// The position is left at the Placement defaults. Pass false for visible when a child has to start
// hidden, as mcExit and the balloons do on the test stage.
inline rt::Placement Kid(std::string name, std::string symbol, bool visible = true) {
  rt::Placement p;
  p.Name = std::move(name);
  p.Symbol = std::move(symbol);
  p.Visible = visible;
  return p;
}

// It builds on Kid, so the child is visible; a caller that wants it hidden changes the returned
// placement.
inline rt::Placement KidAt(std::string name, std::string symbol, double x, double y = 0) {
  rt::Placement p = Kid(std::move(name), std::move(symbol));
  p.X = x;
  p.Y = y;
  return p;
}

// The placement carries a text field definition in place of a symbol name, and only the width of
// that definition is set.
inline rt::Placement TextKid(std::string name, double width, bool visible = true) {
  rt::Placement p;
  p.Name = std::move(name);
  rt::TextFieldDef def;
  def.Width = width;
  p.TextField = def;
  p.Visible = visible;
  return p;
}

// Registers a symbol with the player. Besides its children it gets one filled box, 10 high and
// `width` wide, so that even a "Blank" covers an area. Labels and scenes pair a name with a frame
// number counted from 1, so {"Triste", 2} names the second frame of a two-frame symbol.
inline void AddSymbol(rt::Player& player, std::string cls, int frames,
                      std::vector<rt::Placement> kids = {}, double width = 10,
                      std::vector<rt::Label> labels = {},
                      std::vector<rt::TimelineScene> scenes = {}) {
  rt::Symbol s;
  s.ClassName = std::move(cls);
  s.TotalFrames = frames;
  // One action slot per frame, all of them empty: the stub timelines run no code of their own
  // unless a test adds frame scripts.
  s.Actions.resize(frames);
  s.Children = std::move(kids);
  s.Labels = std::move(labels);
  s.Scenes = std::move(scenes);
  rt::Shape box = rt::MakeRect(0, 0, width, 10);
  box.Fill = {true, 0x808080, 1};
  s.Shapes.push_back(box);
  player.AddSymbol(std::move(s));
}

// A whole game around a player the caller owns. The constructor registers the stage symbols and
// puts the root on its game frame; a test then adds rooms, normally with StubGame, calls Start and
// steps frames. The log sink and the hooks capture `this`, so a World has to stay where it was
// built.
class World {
 public:
  static constexpr double kBarWidth = 200;

  explicit World(rt::Player& p) : player(p), main(p), engine(p, main) {
    // The sink is set before anything else in the body, so whatever the engine logs during the
    // rest of the set-up already lands in `log`.
    engine.TheLogger.Sink = [this](std::string_view m) { log.emplace_back(m); };
    AddSymbol(player, "Blank", 1);
    AddSymbol(player, "TwoFrames", 2);
    AddSymbol(player, "Bar", 1, {}, kBarWidth);
    AddSymbol(player, "Loader", 1, {Kid("mcBar", "Bar")});
    AddSymbol(player, "Balloon", 1, {TextKid("txtPopUp", 150)});
    AddSymbol(player, "DialogWindow", 1,
              {Kid("btnQuitDialogEnglish", "Blank"), Kid("btnQuitDialogSpanish", "Blank")});
    AddSymbol(
        player, "MenuInv", 1,
        {Kid("mcOpcion1", "TwoFrames"), Kid("mcOpcion2", "TwoFrames"),
         Kid("mcOpcion3", "TwoFrames"), Kid("mcOpcion4", "TwoFrames"), Kid("mcTarget", "Blank")});
    AddSymbol(player, "MenuScene", 1,
              {Kid("mcEye", "Blank"), Kid("mcHand", "Blank"), Kid("mcMouth", "Blank"),
               Kid("mcTouchEye", "Blank"), Kid("mcTouchHand", "Blank"),
               Kid("mcTouchMouth", "Blank"), Kid("mcTarget", "Blank")});
    // Two labelled frames let a test tell the expression from the frame number: 1 is Normal, 2 is
    // Triste.
    AddSymbol(player, "Head", 2, {}, 10, {{"Normal", 1}, {"Triste", 2}});
    AddSymbol(player, "Character", 1,
              {Kid("mcBlock", "Blank"), Kid("mcGraph", "Blank"), Kid("mcCabeza", "Head")});
    AddSymbol(player, "Prop", 1, {Kid("mcGraph", "Blank"), Kid("mcBase", "Blank")});

    // The children that start hidden are the ones tests reveal by hand, such as mcExit, the two
    // balloons and mcFacebookShare. Tests look them up by these names through ChildByName.
    std::vector<rt::Placement> stage = {Kid("mcMain", "Blank"),
                                        Kid("mcDialogWindow", "DialogWindow"),
                                        Kid("mcStageLoader", "Loader"),
                                        Kid("mcComenzar", "Blank"),
                                        Kid("mcExit", "Blank", false),
                                        Kid("mcPopUp", "Balloon", false),
                                        Kid("mcPopUp2", "Balloon", false),
                                        Kid("mcFacebookShare", "Blank", false),
                                        Kid("mcMenuInv", "MenuInv"),
                                        Kid("mcMenuScene", "MenuScene"),
                                        Kid("mcGlobalDrag", "Blank"),
                                        Kid("btnAudio2", "Blank"),
                                        TextKid("txtLog", 300, false),
                                        TextKid("txtVersion", 50)};
    // Adds mcBox1 to mcBox26; the numbering starts at 1.
    for (int k = 1; k <= 26; ++k) stage.push_back(Kid("mcBox" + std::to_string(k), "Blank"));
    // The end frame "Ganaste" opens the timeline's second scene.
    AddSymbol(player, "TestRoot", 8, stage, 10,
              {{"BeginGame2", 5}, {"BeginGame", 7}, {"Ganaste", 8}},
              {{"Scene 1", 1}, {"Scene2", 8}});
    // `root` is a bare pointer to the clip handed to the player. It stays usable only while
    // something else, here the player's root, keeps that clip alive.
    auto rootClip = player.CreateClip("TestRoot", "root");
    root = rootClip.get();
    player.SetRoot(rootClip);
    // Frame 7 carries the label BeginGame. The timeline is stopped there, so stepping frames does
    // not carry the root on to the end frame, 8; a test that finds it on 8 knows the engine sent
    // it there.
    root->GotoAndStop(7);  // the game frame
    main.SetRootVar("Language", "Spanish");
  }

  // A room clip "mc" + camel-cased key, with its walk range and `props` prop clips
  // ("mcProp1" ...), added to the root.
  rt::Clip* AddRoom(const std::string& key, int props = 0, std::vector<rt::Placement> more = {}) {
    // For the key CUARTO_DORMITORIO the clip is mcCuartoDormitorio and its symbol
    // sym_mcCuartoDormitorio. The clip name has to follow this pattern because the scene hook in
    // StubGame finds the room by building the same name from the key. The extra placements go
    // after the walk range and the props.
    std::vector<rt::Placement> kids = {Kid("mcWalkRange", "Blank")};
    for (int k = 1; k <= props; ++k) kids.push_back(Kid("mcProp" + std::to_string(k), "Prop"));
    for (auto& p : more) kids.push_back(p);
    std::string name = "mc" + ToCamelCase(key);
    AddSymbol(player, "sym_" + name, 1, kids);
    auto clip = player.CreateClip("sym_" + name, name);
    rt::Clip* raw = clip.get();
    root->AddChild(clip);
    return raw;
  }

  // The room script of a stub room: its five bookkeeping items and its props.
  void StubScript(const std::string& key, int props) {
    // The script is only registered here; its body runs when the player calls it. It therefore
    // captures the key and the prop count by value, while `this` has to be alive still at that
    // time.
    player.RegisterScriptClass(RoomScriptClassName(key), [this, key, props] {
      Engine& e = engine;
      std::string camel = ToCamelCase(key);
      // AddItem is given no scene, so the current scene is set before the first item is added. The
      // scene must already be registered under this key for FindScene to find it.
      e.curScene = FindScene(e, key);
      // These four items have no clip in the room and pass nullptr for its name; the walk range
      // and the props name theirs.
      AddItem(e, nullptr, "SCENE_START", "S");
      AddItem(e, nullptr, "DELAY_" + key, "D");
      AddItem(e, nullptr, "Inventory" + camel, "I");
      AddItem(e, nullptr, "Mouse" + camel, "M");
      AddItem(e, "mcWalkRange", "Terreno" + camel, "T");
      // Prop k ties the clip mcPropk to the item KEY_PROPk: the second prop of CUARTO_MAPA is
      // mcProp2 and CUARTO_MAPA_PROP2. The count should match the one given to AddRoom, or items
      // name clips the room does not have.
      for (int k = 1; k <= props; ++k)
        AddItem(e, "mcProp" + std::to_string(k), key + "_PROP" + std::to_string(k), "W");
    });
  }

  // The game's 33 scenes as stub rooms, registered by the scene hook in table order.
  void StubGame(int propsPerRoom = 2, int scenes = 33) {
    std::vector<std::string> keys = GameSceneKeys();
    // `scenes` has to lie between 1 and 33. A larger number would pad the list with empty keys,
    // and 0 would leave no first key for the start scene.
    keys.resize(static_cast<size_t>(scenes));
    for (const std::string& key : keys) {
      AddRoom(key, propsPerRoom);
      StubScript(key, propsPerRoom);
    }
    // The keys are copied into the hook because the local list is gone by the time it runs. The
    // room clips are looked up at that moment, so they must be on the root by then.
    main.RegisterScenes = [this, keys] {
      for (const std::string& key : keys) {
        std::string ambient = key == "CUARTO_LEYENDA" || key == "CUARTO_MAPA" ? "" : "fondo_celda";
        AddScene(engine, key, root->ChildByName("mc" + ToCamelCase(key)), ambient);
      }
    };
    // The first key is the start scene, so a stub game of any size begins in CUARTO_DORMITORIO.
    engine.StartSceneName = keys.front();
  }

  // Stage entry and the game frame's engine start.
  void Start() {
    // Call this once RegisterScenes and StartSceneName are set, by StubGame or by hand. The start
    // button and the loader bar are handed over before StartEngine, so the engine has both from
    // its first frame.
    main.EnterStage();
    SetStartButton(engine, root->ChildByName("mcComenzar"));
    SetLoaderBar(engine, root->ChildByName("mcStageLoader"));
    StartEngine(engine);
  }

  // Frames until play has begun (or `max` frames); the number of frames it took.
  int RunUntilPlaying(int max = 500) {
    // It gives up at `max` frames or when the game is over, so the result alone does not prove
    // that play began; a caller that depends on it checks GameState. If the game is playing
    // already, no frame is stepped and the result is 0.
    int n = 0;
    while (engine.GameState != Engine::GAME_PLAYING && !engine.GameOver && n < max) {
      player.Step();
      ++n;
    }
    return n;
  }

  void Frames(int n) {
    for (int k = 0; k < n; ++k) player.Step();
  }

  // The whole line has to be equal; use LoggedStart when the end of a message varies.
  bool Logged(std::string_view text) const {
    for (const auto& line : log)
      if (line == text) return true;
    return false;
  }
  bool LoggedStart(std::string_view prefix) const {
    for (const auto& line : log)
      if (line.starts_with(prefix)) return true;
    return false;
  }

  // Borrowed: the player has to outlive the World.
  rt::Player& player;
  // Declared before the engine because members are built in this order and the engine's
  // constructor takes `main`.
  app::Main main;
  Engine engine;
  rt::Clip* root = nullptr;
  std::vector<std::string> log;
};

}  // namespace eng::test
