/*
 * Builds the world in small steps, so that the loading bar can move between them. StartEngine
 * wires the root's clips and attaches the frame driver; ProcessLoadStage then runs the case that
 * LoadStage names, and ProcessWalkGridFill loads the saved game or fills the grids and begins
 * play. The stages must run in order, since later ones use the scenes registered in stage 1 and
 * the items that the room scripts declare in stage 2. Progress is kept in Engine between calls:
 * the stage, the scene and item pages, and ScanSceneIndex, which passes the last scene when the
 * fill is over.
 */
#include "engine/loader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

#include "engine/actions.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/frame_driver.h"
#include "engine/game_control.h"
#include "engine/input.h"
#include "engine/languages.h"
#include "engine/logger.h"
#include "engine/menus.h"
#include "engine/registry.h"
#include "engine/sound.h"
#include "engine/test_modes.h"
#include "engine/utils.h"
#include "flow/friend.h"
#include "flow/keywords.h"
#include "flow/sound_task.h"
#include "flow/task.h"
#include "save/load_game.h"
#include "scene/depth_sort.h"
#include "scene/disguises.h"
#include "scene/game_scene.h"
#include "scene/item_base.h"
#include "scene/item_mouse.h"
#include "scene/movie_character.h"
#include "scene/scene_groups.h"
#include "scene/scene_item.h"
#include "scene/terrain_export.h"
#include "scene/walk_grid.h"
#include "ui/balloon_clip.h"
#include "ui/balloons.h"
#include "ui/inventario.h"
#include "ui/phrases.h"

namespace eng {
namespace {

void HideRootChild(Engine& e, const char* name) {
  SetVisible(e.RootChild(name), false);
}

// Null when there is no loader clip or it has no "mcBar"; the width helpers then do nothing, and
// loading goes on without a bar.
rt::Node* Bar(const Engine& e) {
  return e.LoaderBarMovie ? e.LoaderBarMovie->ChildByName("mcBar") : nullptr;
}

// Sets the displayed width through the horizontal scale. Measured at scale 1, so that a
// bar emptied to width 0 (scale 0) can grow again.
void SetDisplayWidth(rt::Node& n, double width) {
  double scale = n.ScaleX;
  n.ScaleX = 1;
  double unit = n.Width();
  // A bar 200 wide at scale 1 that should show 50 gets scale 0.25, or -0.25 if it was mirrored.
  // With no measurable width the old scale is put back, which also avoids a division by zero.
  n.ScaleX = unit > 0 ? std::copysign(width / unit, scale) : scale;
}

// The bar never grows past its authored width, however many steps the stages add.
void SetBarWidth(Engine& e, double width) {
  if (rt::Node* bar = Bar(e)) SetDisplayWidth(*bar, std::clamp(width, 0.0, e.LoaderBarFullWidth));
}

void GrowBar(Engine& e, int steps) {
  if (rt::Node* bar = Bar(e)) SetBarWidth(e, bar->Width() + steps * e.LoaderBarStep);
}

void HideBar(Engine& e) {
  SetVisible(e.LoaderBarMovie, false);
}

// Bar and stage number move together. A stage spread over several calls must come here once, on
// its last page, or later stages would be skipped.
void Advance(Engine& e) {
  GrowBar(e, 1);
  ++e.LoadStage;
}

std::string LowerTail(std::string_view key) {
  std::string out(key);
  // The first character is kept: "CAVE_ROOM" gives "Cave_room". The cast to unsigned char is
  // needed because tolower is undefined for negative char values.
  for (size_t k = 1; k < out.size(); ++k)
    out[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[k])));
  return out;
}

// Every scene but the current one waits out of sight.
void ParkScenes(Engine& e) {
  for (int k = 1; k <= e.nScenes; ++k) {
    GameScene* scene = e.Scenes[k];
    if (scene->Movie && scene != e.curScene) scene->Movie->Y = Engine::HiddenSceneY;
  }
}

void StartPlay(Engine& e) {
  HideBar(e);
  BeginPlay(e);
  HideRootChild(e, "btnAudio2");
}

// ------------------------------------------------------------------ engine start steps

void WireTestControls(Engine& e) {
  bool test = e.TheMain.TestVersion;
  // The handler is captured by copy because the click comes long after this lambda's parameter is
  // gone; the engine is captured by reference and must outlive the listener.
  auto onClick = [&e](const char* name, void (*handler)(Engine&)) {
    if (rt::Node* n = e.RootChild(name))
      n->AddEventListener(
          rt::EventType::Click, [&e, handler](rt::Event&) { handler(e); }, &e);
  };
  if (!test)
    for (const char* name : {"btnShowActions", "btnShowMap", "btnShowVis"}) HideRootChild(e, name);

  rt::Node* pause = e.RootChild("btnPauseGame");
  rt::Node* resume = e.RootChild("btnContinueGame");
  // The pair is set up only when both clips exist. One handler serves both buttons, and play
  // starts with the pause button as the one on show.
  if (pause && resume) {
    SetVisible(pause, test);
    SetVisible(resume, false);
    if (test) {
      onClick("btnPauseGame", OnPauseGameClick);
      onClick("btnContinueGame", OnPauseGameClick);
    }
  }
  rt::Node* fastPanel = e.RootChild("btnFastPanel");
  rt::Node* normalPanel = e.RootChild("btnNormalPanel");
  SetVisible(fastPanel, test && e.FastPanel);
  SetVisible(normalPanel, test && !e.FastPanel);
  if (test) {
    onClick("btnFastPanel", OnFastPanelClick);
    onClick("btnNormalPanel", OnNormalPanelClick);
  }
  bool fastTesting = e.TheMain.RootVar("FastTesting").AsBool();
  SetVisible(e.RootChild("btnFastTesting"), test && !fastTesting);
  SetVisible(e.RootChild("btnNormalTesting"), false);
  if (test) {
    onClick("btnFastTesting", OnFastTestingClick);
    onClick("btnNormalTesting", OnNormalTestingClick);
  }
  if (!test) {
    HideRootChild(e, "btnFPS1");
    HideRootChild(e, "btnAbortFlow");
  }
  onClick("btnFPS1", OnFps1Click);
  onClick("btnAbortFlow", OnAbortFlowClick);
}

double TextFieldWidth(Engine& e, const char* balloon) {
  rt::Node* b = e.RootChild(balloon);
  rt::Node* text = b ? b->ChildByName("txtPopUp") : nullptr;
  return text ? text->Width() : 0;
}

// ------------------------------------------------------------------ load stages

void InitItemFrames(Engine& e) {
  for (int s = 1; s <= e.nScenes; ++s) {
    GameScene& scene = *e.Scenes[s];
    for (int k = 1; k <= scene.nItems; ++k) {
      SceneItem* item = scene.Items[k];
      // An item without "mcGraph" is passed over whole: it gets neither an initial frame nor mouse
      // handlers here.
      rt::Node* graph = item && item->mc ? item->mc->ChildByName("mcGraph") : nullptr;
      if (!graph) continue;
      // A character's initial frame is read from its own clip, any other item's from the graphic
      // inside it.
      rt::Node* source = item->IsCharacter ? item->mc : graph;
      if (rt::Clip* c = source->AsClip()) item->InitialFrame = c->CurrentFrame();
      if (!item->EventsDisabled) EnableEvents(e, *item, false);
    }
    InitGraphItems(scene);
  }
}

void CollectEventScenes(Engine& e) {
  for (int s = 1; s <= e.nScenes; ++s)
    if (e.Scenes[s]->nEventTasks > 0) Append(e.EventScenes, e.nEventScenes, e.Scenes[s]);
}

// Stage 7. A start scene that no scene answers to would hold loading here for ever, so
// it is an authoring error that stops the engine.
void SelectStartScene(Engine& e) {
  // The engine's own name wins, then the root variable, and with neither a curScene that is
  // already set is kept. Both error paths return before Advance, so the stage stays at 7.
  if (!e.StartSceneName) {
    rt::Value root = e.TheMain.RootVar("StartSceneName");
    if (root.IsText() && !root.AsText().empty()) e.StartSceneName = root.AsText();
  }
  if (e.StartSceneName) {
    e.curScene = FindScene(e, *e.StartSceneName);
    if (!e.curScene) {
      Log(e, "FATAL ERROR: the start scene " + *e.StartSceneName + " is not registered");
      StopEngine(e);
      return;
    }
  } else if (!e.curScene) {
    Log(e, "FATAL ERROR: no start scene: neither the engine nor the root names one");
    StopEngine(e);
    return;
  }
  Advance(e);
}

void ApplyStartDisfraces(Engine& e) {
  GameScene* scene = e.curScene;
  if (!scene) return;
  for (int k = 1; k <= scene->nItems; ++k) {
    SceneItem* item = scene->Items[k];
    if (!item || !item->mc) continue;
    // The disguises of a movie character with the clip's name come before the item's own, and one
    // item never gets both. The scene is refreshed once, after all its items.
    MovieCharacter* mc = FindMovieCharacter(e, item->mc->Name);
    if (mc && mc->nDisfraces > 0)
      ApplyDisfraces(e, *mc);
    else if (item->nDisfraces > 0)
      ApplyDisfraces(e, *item);
  }
  RefreshDisfraces(e, *scene, "START_DISFRACES");
}

void InitInventoryBoxes(Engine& e) {
  // Boxes 1 to 13 form the upper row and 14 to 26 the lower one. A missing box is skipped, and the
  // numbers after it keep their row.
  for (int k = 1; k <= 26; ++k)
    if (rt::Node* box = e.RootChild("mcBox" + std::to_string(k)))
      e.Inventory->AddBox(e, box, k <= 13 ? "UP" : "DOWN");
  InitPageButtons(e);
}

void InitPopUpText(Engine& e, const char* name) {
  rt::Node* balloon = e.RootChild(name);
  if (!balloon) return;
  if (rt::Node* n = balloon->ChildByName("txtPopUp"); n && n->AsText()) {
    rt::TextField* text = n->AsText();
    text->SetAutoSizeLeft(true);
    text->SetWordWrap(true);
    text->SetMultiline(true);
  }
  // Besides being hidden, the balloon and its children stop taking the mouse, so once shown it
  // does not catch clicks meant for what lies under it.
  balloon->Visible = false;
  balloon->MouseEnabled = false;
  balloon->MouseChildren = false;
}

// Each row is linked to its button "mcOption1Button" ... (transparent and hidden until the
// dialogue manager shows the options) and wired.
void InitDialogOptions(Engine& e) {
  if (!e.DialogWindow) return;
  for (int k = 1; k <= 3; ++k) {
    std::string name = "mcOption" + std::to_string(k);
    rt::Node* row = e.DialogWindow->ChildByName(name);
    if (!row) continue;
    if (rt::Node* button = e.DialogWindow->ChildByName(name + "Button")) {
      row->SetProp("mcButton", rt::Value::FromNode(button));
      button->Alpha = 0;
      button->Visible = false;
    }
    SetupOptionButton(e, row, 3, 4);
  }
}

void InitMenuInv(Engine& e) {
  rt::Node* menu = e.RootChild("mcMenuInv");
  if (!menu) return;
  for (int k = 1; k <= 4; ++k) {
    rt::Node* option = menu->ChildByName("mcOpcion" + std::to_string(k));
    if (!option) continue;
    SetupMenuOption(e, option, 1, 2, k);
    if (rt::Clip* c = option->AsClip()) c->GotoAndStop(1);
  }
  menu->Visible = false;
  SetVisible(menu->ChildByName("mcTarget"), false);
  if (e.TouchMode) menu->ScaleX = menu->ScaleY = 1.2;
}

void InitMenuScene(Engine& e) {
  rt::Node* menu = e.RootChild("mcMenuScene");
  if (!menu) return;
  const char* touch[] = {"mcTouchHand", "mcTouchMouth", "mcTouchEye"};
  const char* pointer[] = {"mcHand", "mcMouth", "mcEye"};
  for (int k = 0; k < 3; ++k) {
    rt::Node* t = menu->ChildByName(touch[k]);
    rt::Node* p = menu->ChildByName(pointer[k]);
    // Each verb has two clips, paired by index. With a pointer the touch clip is hidden and the
    // icon is wired; in touch mode the icon ignores the mouse and the touch clip, fully
    // transparent but still visible, takes the press.
    if (!e.TouchMode) {
      SetVisible(t, false);
      if (p) SetupVerbButton(e, p);
    } else {
      if (p) p->MouseEnabled = false;
      if (t) {
        t->Alpha = 0;
        t->ButtonMode = true;
        SetupVerbButton(e, t);
      }
    }
  }
  menu->Visible = false;
  SetVisible(menu->ChildByName("mcTarget"), false);
}

void SetUpInterface(Engine& e) {
  if (MapViewOn(e) && !e.TheMapView.ShowMapAtFlowEnd)
    Log(e,
        "El Mapa solo se mostrará al finalizar ciertas tareas, no se mostrará al finalizar un "
        "flujo pues ShowMapAtFlowEnd=false");
  e.MouseBlocked = true;
  InitPopUpText(e, "mcPopUp");
  InitPopUpText(e, "mcPopUp2");
  e.LastPopUpSource = "";
  InitDialogOptions(e);
  InitMenuInv(e);
  InitMenuScene(e);
  HideRootChild(e, "mcComenzar");
  // The hook may be unset, and calling an empty std::function would throw, so it is tested first.
  if (e.TheMain.isLocal && e.TheMain.isLocal()) AddAction(e, "LOCAL_MODE");
}

// ------------------------------------------------------------------ walk-grid fill

bool PrepareFirstScan(Engine& e) {
  GameScene* first = At(e.Scenes, 1);
  // True at most once: ScanPrepared is set before the return, and the caller ends its frame on
  // true. The preparation thus has a frame to itself before scene 1 is filled.
  if (e.ScanSceneIndex != 1 || !first || first->ScanPrepared || first->SkipScanPrepare)
    return false;
  PrepareScan(e, *first);
  first->ScanPrepared = true;
  return true;
}

void FinishBakedFill(Engine& e) {
  ParkScenes(e);
  HideBar(e);
  if (MapViewOn(e) && !e.TheMapView.ShowMapAtFlowEnd) ShowMap(e);
  BeginPlay(e);
  HideRootChild(e, "btnAudio2");
}

// The design-time pixel scan: the grid in one frame, then each item's base in turn.
void PixelScanStep(Engine& e) {
  // curScanItem is the state kept between frames: 0 means that the grid is still to be made, 1 to
  // nItems names the item in work, and one more closes the scene. A scene with two items therefore
  // takes at least four calls.
  GameScene& scene = *e.Scenes[e.ScanSceneIndex];
  if (scene.curScanItem == 0) {
    if (!scene.Mapped) InitMap(e, scene);
    scene.curScanItem = 1;
    return;
  }
  if (scene.curScanItem <= scene.nItems) {
    // A step that returns false leaves curScanItem alone, so the same item goes on in the next
    // frame.
    if (PixelScanItemStep(e, scene, *scene.Items[scene.curScanItem])) ++scene.curScanItem;
    return;
  }
  scene.Scanned = true;
  // The width is set outright, not grown. With 7 scenes a step is a twentieth of the bar, so the
  // last scene gives 7 + 13 = 20 steps, the full width.
  SetBarWidth(e, (e.ScanSceneIndex + 13) * e.LoaderBarStep);
  if (++e.ScanSceneIndex > e.nScenes) {
    ParkScenes(e);
    // Past the last scene the scan hands over to the terrain upload branch of ProcessWalkGridFill,
    // which tests this state before it looks at ScanSceneIndex.
    e.TerrainUploadState = 1;
  }
}

}  // namespace

// -------------------------------------------------------------------- interfaces

std::string RoomScriptClassName(std::string_view key) {
  // The order of the tests matters for a key that fits both: "CUARTO_ROOM" matches "_ROOM" first
  // and gives "SF_Cuarto_roomTasks", not the camel-case form. Starting the search at 1 means that
  // a leading "_ROOM" does not count.
  if (key.size() > 1 && key.find("_ROOM", 1) != std::string_view::npos)
    return "SF_" + LowerTail(key) + "Tasks";
  if (key.find("CUARTO_") != std::string_view::npos) return "SF_" + ToCamelCase(key) + "Tasks";
  return "SF_" + LowerTail(key) + "Tasks";
}

void SetStartButton(Engine& e, rt::Node* clip) {
  e.StartButtonMovie = clip;
  if (!clip) return;
  clip->Visible = false;
  clip->AddEventListener(
      rt::EventType::Click,
      [&e](rt::Event&) {
        StopMenuMusic(e);
        BeginPlay(e);
      },
      &e);
}

rt::Node* StartButton(const Engine& e) {
  return e.StartButtonMovie;
}

void SetLoaderBar(Engine& e, rt::Node* clip) {
  e.LoaderBarMovie = clip;
  if (!clip) return;
  if (rt::Node* bar = clip->ChildByName("mcBar")) {
    // The full width must be read before the bar is emptied: it is the cap in SetBarWidth and the
    // length that stage 1 divides into steps.
    e.LoaderBarFullWidth = bar->Width();
    SetDisplayWidth(*bar, 0);
  }
  clip->Visible = true;
}

rt::Node* LoaderBar(const Engine& e) {
  return e.LoaderBarMovie;
}

void StartEngine(Engine& e) {
  Document& main = e.TheMain;
  e.GameFrameRate = main.InitialFrameRate;
  rt::Value exact = main.RootVar("UseExactRects");
  // An unset variable counts as off; only a present and true one turns exact rectangles on.
  main.UseExactRects = !exact.IsEmpty() && exact.AsBool();
  if (e.AutoSaveAvailable && main.RootVar("StartDirectly").AsBool()) e.LocalStorageEnabled = true;
  HideRootChild(e, "mcXFiles");
  WireTestControls(e);
  SetDialogWindow(e, e.RootChild("mcDialogWindow"));
  if (!e.DialogWindow) Log(e, "WARNING: no dialogue window mcDialogWindow; loading waits for one");
  // Registered here, ahead of the tasks that the room scripts declare in stage 2, so that NullTask
  // already exists when they run.
  e.NullTask = Register(e.Tasks, e.nTasks,
                        e.Make<Task>(std::string(kw::NULL_TASK), std::string(kw::NULL_TASK), "",
                                     rt::Value(), nullptr));
  if (rt::Node* help = e.DialogWindow ? e.DialogWindow->ChildByName("mcDialogHelp") : nullptr)
    if (rt::Clip* c = help->AsClip()) c->GotoAndStop(main.RootVar("Language").AsText());
  HideRootChild(e, "mcCuartoTemplate");
  if (!main.RootVar("NoSound").AsBool())
    DetectAudio(e);
  else
    e.AudioDetected = false;
  SetCurrentLanguage(e);
  InitKeys(e);
  InstallBalloonClass(e);
  // Both widths are taken now because stage 13 turns on auto-sizing for these fields, after which
  // their width may follow the text. A missing balloon or field gives 0.
  e.PopUpTextWidth = TextFieldWidth(e, "mcPopUp");
  e.PopUp2TextWidth = TextFieldWidth(e, "mcPopUp2");
  e.EmptyPhrase = e.Make<Phrase>("", "", "");
  AttachInputListeners(e);
  HideRootChild(e, "mcGlobalDrag");
  ExpirePanelText(e, true);
  ExpirePanelText(e, false);
  CheckEndFrame(e);
  // Started is set only once the driver is attached; without it nothing would call the load
  // stages, so the engine is stopped instead.
  if (!AttachFrameDriver(e)) {
    Log(e, "FATAL ERROR: the root has no mcMain; the engine cannot run its frames");
    StopEngine(e);
    return;
  }
  e.Started = true;
}

// One call does one step. Stages 2, 4 and 11 work page by page and keep their number until the
// last page; the others finish in one call. A stage that fails returns without Advance, so the
// next stage does not run on a half-built world.
int ProcessLoadStage(Engine& e) {
  switch (e.LoadStage) {
    case 1: {
      // The hook must come first: the page count and the bar's step are both worked out from the
      // number of scenes it registers.
      CallHook(e.TheMain.RegisterScenes);
      e.nScenePages = PageCount(e.nScenes, Engine::ScenesPerPage);
      // The stages add 14 steps: two here and one for each of stages 2 to 13. That alone fills the
      // bar of a continued game. A new game with 7 scenes divides by 20 to leave room for the grid
      // fill, and the clamp in SetBarWidth absorbs the one step too many.
      e.LoaderBarStep = e.LoaderBarFullWidth / (e.ContinueGame ? 14 : e.nScenes + 13);
      SetBarWidth(e, 0);
      SetVisible(e.LoaderBarMovie, true);
      GrowBar(e, 2);
      // Set directly, not through Advance, because this stage has already added its two steps to
      // the bar.
      e.LoadStage = 2;
      SetRootVolume(e, 0);
      return 0;
    }
    case 2:
      // The page is raised before use, so the counter has to stand at 0 when a paged stage begins;
      // it is put back to 0 below for stage 4, which shares it.
      ++e.ScenePage;
      RunRoomScripts(e);
      if (e.GameOver) return 0;
      if (e.ScenePage >= e.nScenePages) {
        // The key index and the number of item pages wait for the last page of scripts, since the
        // scripts add items until then.
        BuildItemKeyIndex(e);
        e.ScenePage = 0;
        e.nItemPages = PageCount(e.nItems, Engine::ItemsPerPage);
        Advance(e);
      }
      return 0;
    case 3:
      InitItemFrames(e);
      CollectEventScenes(e);
      CallHook(e.TheMain.InitCharacters);
      InitCharacterScenes(e);
      InitCharacterItems(e);
      Advance(e);
      return 0;
    case 4:
      ++e.ScenePage;
      InitSceneGrids(e);
      if (e.ScenePage >= e.nScenePages) {
        e.ScenePage = 0;
        Advance(e);
      }
      return 0;
    case 5:
      CallHook(e.TheMain.LoadTerrainMaps);
      Advance(e);
      return 0;
    case 6:
      CallHook(e.TheMain.LoadItemBaseCaches);
      Advance(e);
      return 0;
    case 7:
      SelectStartScene(e);
      return 0;
    case 8:
      ApplyStartDisfraces(e);
      Advance(e);
      return 0;
    case 9:
      InitInventoryBoxes(e);
      Advance(e);
      return 0;
    case 10:
      for (int k = 1; k <= e.nItems; ++k) PrepareFriends(e, *e.Items[k]);
      Advance(e);
      return 0;
    case 11: {
      // Stage 10 has already prepared every item, whatever its page, before the first page is
      // linked here.
      ++e.ItemPage;
      PageRange page = Page(e.ItemPage, Engine::ItemsPerPage, e.nItems);
      for (int k = page.First; k <= page.Last; ++k) {
        SceneItem& item = *e.Items[k];
        InitFriends(e, item);
        if (item.Family && !item.Family->empty()) AddToFamily(e, item, *item.Family);
      }
      if (e.ItemPage >= e.nItemPages) Advance(e);
      return 0;
    }
    case 12:
      for (int k = 1; k <= e.nItems; ++k)
        if (InitFriendTasks(e, *e.Items[k]) == -2) return -2;
      Advance(e);
      return 0;
    case 13:
      SetUpInterface(e);
      Advance(e);
      return 0;
    default:
      return 0;
  }
}

void RunRoomScripts(Engine& e) {
  PageRange page = Page(e.ScenePage, Engine::ScenesPerPage, e.nScenes);
  for (int k = page.First; k <= page.Last; ++k) {
    GameScene& scene = *e.Scenes[k];
    // The class's static builder (its `InitTasks`) declares the room's items, flows and
    // tasks; a root function of the same name may stand in for a class.
    std::string name = RoomScriptClassName(scene.Name);
    rt::Node* root = e.Player.Root();
    // A registered class comes before a root function. The second test passes over an entry that
    // holds no callable, so the root function can still serve.
    if (const rt::Player::ScriptClass* script = e.Player.FindScriptClass(name); script && *script) {
      (*script)();
    } else if (root && root->HasOperation(name)) {
      root->Call(name);
    } else {
      Log(e, "FATAL ERROR: the scene " + scene.Name + " has no room script " + name);
      StopEngine(e);
      return;
    }
    CheckSoundNames(e, scene);
    // The flag is looked at after each scene, so the scenes after a failed one are not built and
    // the failed one's children are not enabled.
    if (e.FatalBuildError) {
      StopEngine(e);
      return;
    }
    EnableFlaggedChildren(scene);
  }
}

void InitSceneGrids(Engine& e) {
  PageRange page = Page(e.ScenePage, Engine::ScenesPerPage, e.nScenes);
  for (int k = page.First; k <= page.Last; ++k) {
    GameScene& scene = *e.Scenes[k];
    // A fine grid has cells of 4 by 3 instead of 7 by 5. An area of 840 by 600 then needs 210 x
    // 200 = 42,000 cells instead of 120 x 120 = 14,400.
    scene.CellWidth = scene.FineGrid ? 4 : 7;
    scene.CellHeight = scene.FineGrid ? 3 : 5;
    InitSortCharacters(e, scene);
    if (e.StartCharacterMovie.empty()) continue;
    for (int c = 1; c <= scene.nCharacters; ++c) {
      SceneItem* item = scene.Characters[c];
      // Characters are matched by the name of their clip, and the first match in the scene is the
      // one made current.
      if (item && item->mc && item->mc->Name == e.StartCharacterMovie) {
        ChangeCharacter(e, scene, item->ID, true, false);
        break;
      }
    }
  }
}

void AddTerrainMap(Engine& e, std::string_view key, std::vector<int> walkToggles,
                   std::vector<int> terrainToggles) {
  // A key with no scene is ignored without a log line. The toggles are only stored here, moved in
  // from the caller's vectors.
  GameScene* scene = FindScene(e, key);
  if (!scene) return;
  scene->WalkMapToggles = std::move(walkToggles);
  scene->TerrainMapToggles = std::move(terrainToggles);
}

void AddItemBaseCache(Engine& e, std::string_view id, std::string_view runs) {
  if (SceneItem* item = FindItem(e, id)) UnzipBaseCache(e, *item, runs);
}

void ShowVersion(Engine& e) {
  const std::string version = e.Player.GetSystem().Version();
  e.TheMain.VersionNumber = version;
  // The major part: the whole number before the first dot ("3.2.1" gives 3). Saves are
  // told apart by it, so a version that has none keeps the release the app set before.
  const std::string major = version.substr(0, version.find('.'));
  // At most nine digits are let through, so std::stoi cannot overflow an int: 999999999 still
  // fits. A version without a dot is taken whole, while "v3.1" fails because "v3" is not all
  // digits.
  const bool readable = !major.empty() && major.size() <= 9 &&
                        major.find_first_not_of("0123456789") == std::string::npos;
  if (readable)
    e.TheMain.SetRootVar("Release", std::stoi(major));
  else
    Log(e, "WARNING: the application version \"" + version +
               "\" has no major number; the release stays " +
               e.TheMain.RootVar("Release").AsText());
  // The text is read back from Release, so it shows the value in force even when the version was
  // refused.
  if (rt::Node* n = e.RootChild("txtVersion"); n && n->AsText())
    n->AsText()->SetText(e.TheMain.RootVar("Release").AsText());
}

// The order of the branches decides what runs: a continued game returns before any grid work, the
// two upload states hold the fill while they are 1, and only then is ScanSceneIndex compared with
// the number of scenes.
bool ProcessWalkGridFill(Engine& e) {
  if (e.ContinueGame) {
    // The first call loads the save and moves the index past the last scene; the next call finds
    // it changed and starts play.
    if (e.ScanSceneIndex == 1) {
      int result = 0;
      // An exception is turned into result 2, the failure code, so a damaged save does not throw
      // through the frame pass.
      try {
        result = LoadGame(e, Engine::PlayerName);
      } catch (const std::exception& ex) {
        Log(e, std::string("CRITICAL ERROR: the saved game could not be loaded: ") + ex.what());
        result = 2;
      }
      if (result == 2) AbortLoadAndExit(e);
      e.GameState = Engine::GAME_PAUSED;
      e.ScanSceneIndex = e.nScenes + 1;
    } else {
      StartPlay(e);
    }
    return false;
  }
  if (e.TheMain.RootVar("FastTesting").AsBool() && e.ScanSceneIndex == 1) {
    // Moving the index past the end skips the fill for good: later calls fall through to the test
    // that returns true.
    e.ScanSceneIndex = e.nScenes + 1;
    HideBar(e);
    ParkScenes(e);
    BeginPlay(e);
    return true;
  }
  if (e.TerrainUploadState == 1) {
    if (e.TerrainUploadScene == 1) SaveTerrainMap(e, 1);
    return false;
  }
  if (e.ItemBaseUploadState == 1) {
    if (!e.ItemBaseUploadStarted) {
      e.ItemBaseUploadStarted = true;
      SaveItemBaseCache(e, 1);
    }
    return false;
  }
  if (e.IgnoreTerrain && e.ScanSceneIndex == 1) {
    if (GameScene* first = At(e.Scenes, 1)) PrepareScan(e, *first);
    for (int k = 1; k <= e.nScenes; ++k) {
      InitMap(e, *e.Scenes[k]);
      e.Scenes[k]->Scanned = true;
    }
    for (int k = 1; k <= e.nItems; ++k) e.Items[k]->AlwaysWalkable = true;
    ParkScenes(e);
    // With both states at 2, neither upload branch above can match on later frames.
    e.TerrainUploadState = e.ItemBaseUploadState = 2;
    // Play begins once: the fill is over for every scene.
    e.ScanSceneIndex = e.nScenes + 1;
    StartPlay(e);
    return false;
  }
  if (e.ScanSceneIndex > e.nScenes) return true;
  if (PrepareFirstScan(e)) return false;
  if (e.UseTerrainCache) {
    // One scene is filled per frame, and the bar grows by a step for each.
    FillSceneGrids(e, *e.Scenes[e.ScanSceneIndex]);
    GrowBar(e, 1);
    if (++e.ScanSceneIndex > e.nScenes) FinishBakedFill(e);
    return false;
  }
  if (!e.IgnoreTerrain) PixelScanStep(e);
  return false;
}

}  // namespace eng
