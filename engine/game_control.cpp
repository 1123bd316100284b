/*
 * Starts, pauses, resumes and ends a game, and moves characters between scenes. A pause silences
 * the sound and, when the root has a "mcGameLoader", also stops voices, walkers, animations and
 * minigames and records the frame of each clip in the scenes; a second snapshot then stops the
 * clips that still play and lists them in `PlayingMovies`. `RestartGame` undoes this from what was
 * stored in the engine, and `BeginPlay` uses the same route to continue a saved game. The end of a
 * game computes the score from the frame counters, stops the engine and sends the main timeline to
 * its end label.
 */
#include "engine/game_control.h"

#include <cmath>
#include <unordered_map>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/frame_driver.h"
#include "engine/input.h"
#include "engine/logger.h"
#include "engine/minigames.h"
#include "engine/pause_control.h"
#include "engine/registry.h"
#include "engine/sound.h"
#include "engine/test_modes.h"
#include "engine/utils.h"
#include "flow/friend.h"
#include "flow/scheduler.h"
#include "flow/task.h"
#include "flow/task_handlers.h"
#include "save/load_game.h"
#include "save/slot.h"
#include "scene/depth_sort.h"
#include "scene/disguises.h"
#include "scene/game_scene.h"
#include "scene/item_base.h"
#include "scene/movie_character.h"
#include "scene/scene_groups.h"
#include "scene/scene_item.h"
#include "ui/balloons.h"
#include "ui/inventario.h"
#include "ui/voices.h"

namespace eng {
namespace {

constexpr int kTestRates[] = {1, 5, 10, 25, 50, 150};

bool Shows(const rt::Node* n) {
  return n && n->Visible;
}

void SetMouse(rt::Node* n, bool on) {
  if (n) n->MouseEnabled = n->MouseChildren = on;
}

rt::Clip* ClipOf(rt::Node* n) {
  return n ? n->AsClip() : nullptr;
}

std::string NoSpaces(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != ' ') out += c;
  return out;
}

void ShowMenuRows(Engine& e, bool shown) {
  rt::Value arg(shown);
  CallPanel(e, "ShowMenuRows", std::span<const rt::Value>(&arg, 1));
}

// The walking characters' clips stand still over a pause and walk on after it.
void PlayWalkingClips(Engine& e, bool play) {
  for (int k = 1; k <= e.nWalkingMovieCharacters; ++k) {
    MovieCharacter* mc = e.WalkingMovieCharacters[k];
    if (rt::Clip* clip = ClipOf(mc ? mc->CurMovie : nullptr)) play ? clip->Play() : clip->Stop();
  }
}

void PauseVoices(Engine& e, bool pause) {
  for (int k = 1; k <= e.nVoices; ++k) {
    Voice* v = e.Voices[k];
    // Voices without a playing sound are passed over both ways, so a resume does not start one
    // that was silent.
    if (!v || !v->PlayingSound) continue;
    pause ? v->Pause(e) : v->Restart(e);
  }
}

void PauseSoundTasks(Engine& e, bool pause) {
  for (int k = 1; k <= e.nSoundTasks; ++k) {
    Task* t = e.SoundTasks[k];
    if (!t || !t->PlayingSound) continue;
    pause ? PauseSound(e, *t) : ResumeSound(e, *t);
  }
}

// An open menu's task is finished, so the menu does not outlive the pause.
void CloseMenus(Engine& e) {
  for (const char* name : {"mcMenuScene", "mcMenuInv"}) {
    rt::Node* menu = e.RootChild(name);
    if (!Shows(menu)) continue;
    // A menu clip carries its task in the property "Task"; a visible menu without one is left
    // open.
    if (Task* task = menu->GetProp("Task").As<Task>()) task->Finish(e);
  }
}

// A missing timer, or one without a text field, gives an empty text.
std::string TimerText(const Engine& e, const char* name) {
  rt::Node* timer = e.RootChild(name);
  rt::Node* text = timer ? timer->ChildByName("txtTimer") : nullptr;
  return text && text->AsText() ? text->AsText()->Text() : std::string();
}

void CopyTimerDisplay(Engine& e) {
  e.mcTimerVisible = Shows(e.RootChild("mcTimer"));
  e.mcTimerVisible2 = Shows(e.RootChild("mcTimer2"));
  e.mcTimerText = TimerText(e, "mcTimer");
  e.mcTimerText2 = TimerText(e, "mcTimer2");
  e.btnAlcanzarVisible = Shows(e.RootChild("btnTimerAlcanzar"));
  e.btnPausarVisible = Shows(e.RootChild("btnTimerPausar"));
  e.btnContinuarVisible = Shows(e.RootChild("btnTimerContinuar"));
}

void SetBalloonsAlpha(Engine& e, double alpha, bool onlyVisible) {
  for (const char* name : {"mcPopUp", "mcPopUp2"})
    if (rt::Node* b = e.RootChild(name); b && (!onlyVisible || b->Visible)) b->Alpha = alpha;
}

// The second snapshot of one clip. A clip that was playing at the first snapshot goes back
// to the frame it stood on then; one that started playing since stops where it is. A clip
// that stood still, or that a script moved without playing it, is left alone.
void SecondSnapshot(Engine& e, rt::Clip& clip,
                    const std::unordered_map<const rt::Node*, int>& first) {
  auto it = first.find(&clip);
  // The expiry is tested again here because a clip can go away while the walk is under way.
  bool known = it != first.end() && !e.PauseMovies1[it->second].expired();
  int frame = clip.CurrentFrame();
  if (known && e.PausePlaying1[it->second]) {
    // A clip recorded while playing on frame 12 and now on 15 is sent back to 12 and listed with
    // 12, so the resume plays on from there.
    int before = e.PauseFrames1[it->second];
    // Still on its old frame but no longer playing: it was stopped since the first snapshot, so it
    // is not listed and the resume will not start it.
    if (frame == before && !clip.IsPlaying()) return;
    if (frame != before)
      clip.GotoAndStop(before);
    else
      clip.Stop();
    AppendPlaying(e, &clip, before);
  } else if (clip.IsPlaying()) {
    clip.Stop();
    AppendPlaying(e, &clip, frame);
  }
}

// Children from the last to the first, each clip before its own children.
void WalkSnapshot(Engine& e, rt::Node& node, int mode,
                  const std::unordered_map<const rt::Node*, int>& first) {
  for (int k = node.NumChildren() - 1; k >= 0; --k) {
    rt::Node* child = node.ChildAt(k);
    if (!child) continue;
    if (child->Kind() == rt::NodeKind::Clip) {
      rt::Clip& clip = *child->AsClip();
      // Index 0 of the snapshot lists is a placeholder, so the clip counted as k lands at index k
      // of each list. With children A and B, where A holds A1, the order is B = 1, A = 2, A1 = 3.
      ++e.nPauseFrames;
      if (mode == 1) {
        e.PauseFrames1.push_back(clip.CurrentFrame());
        e.PauseMovies1.push_back(clip.weak_from_this());
        e.PausePlaying1.push_back(clip.IsPlaying());
      } else {
        e.PauseFrames2.push_back(clip.CurrentFrame());
        SecondSnapshot(e, clip, first);
      }
    }
    // Containers that are not clips are entered too, since clips may lie below them.
    if (child->NumChildren() > 0) WalkSnapshot(e, *child, mode, first);
  }
}

// The scene group of the start scene shows the start scene.
void SelectStartGroup(Engine& e, GameScene& scene) {
  // A start scene with a `Personaje` is looked up among that character's groups, one without by
  // its name alone.
  SceneGroup* group = scene.Personaje
                          ? FindCharacterSceneGroup(e, scene.Personaje->Name, scene.Name)
                          : FindGroupOfScene(e, scene.Name);
  if (group && group->CurrentScene != scene.Name) group->CurrentScene = scene.Name;
}

}  // namespace

// Adds a clip to the 1-based list that `RestartGame` plays again. The two vectors grow together
// and are not shrunk here, so `nPlayingMovies`, not their size, tells how many entries count.
void AppendPlaying(Engine& e, rt::Clip* clip, int frame) {
  ++e.nPlayingMovies;
  size_t n = static_cast<size_t>(e.nPlayingMovies) + 1;
  if (e.PlayingMovies.size() < n) e.PlayingMovies.resize(n, nullptr);
  if (e.PlayingMoviesFrame.size() < n) e.PlayingMoviesFrame.resize(n, 0);
  e.PlayingMovies[e.nPlayingMovies] = clip;
  e.PlayingMoviesFrame[e.nPlayingMovies] = frame;
}

// Returns 0 once play runs, or -2 when `UpdateGraphRects` reports it; in that case the loader and
// the start clip are already hidden but `GameState` is unchanged.
int BeginPlay(Engine& e) {
  rt::SoundSystem& sound = e.Player.Sound();
  // Read before the master volume is zeroed below, since `RestartGame` restores this value.
  e.PrevVolume = sound.MasterVolume();
  SetVisible(e.RootChild("mcGameLoader"), false);
  SetVisible(e.RootChild("mcComenzar"), false);
  if (UpdateGraphRects(e) == -2) return -2;
  if (!e.ContinueGame) {
    e.NewVersion = 0;
    StartGame(e);
    if (e.SoundEffectsEnabled) SetRootVolume(e, 1);
  } else {
    // Set by hand because no `PauseGame` came before: it makes `RestartGame` take the full resume,
    // with clips, voices and minigames.
    e.FullPause = e.RootChild("mcGameLoader") != nullptr;
    sound.SetMasterVolume(0);
    sound.StopAll();
    if (e.SoundEffectsEnabled) SetRootVolume(e, 1);
    RestartGame(e);
    e.ContinueGame = false;
    // The engine start left the mouse-down out while a saved game was continued.
    AttachInputListeners(e);
  }
  DetachTitleFrames(e);
  e.GameState = Engine::GAME_PLAYING;
  return 0;
}

void StartGame(Engine& e) {
  RefreshRollOver(e);
  RefreshDisfraces(e, "START_GAME", true);
  if (e.curScene && e.curScene->SortOnStart) ProcessVisibility(e);
  GameScene* scene = e.StartSceneName ? FindScene(e, *e.StartSceneName) : nullptr;
  if (!scene) {
    Log(e, "FATAL ERROR!!!!!!!!!! ....Startgame ... no hay StartSceneName!!!");
    return;
  }
  e.curScene = scene;
  e.TraceEvent("scene", scene->Name);
  SelectStartGroup(e, *scene);
  Start(e, *scene, !scene->AmbientalSound.empty());
  // Without a start flow the mouse is freed here; with one, its blocking is left to the flow.
  if (scene->HasStartFriend && scene->StartFriend)
    StartFlow(e, scene->StartFriend);
  else
    e.MouseBlocked = false;
  Log(e, "1.Cambiamos frameRate a Main.InitialFrameRate");
  e.Player.SetFrameRate(e.TheMain.InitialFrameRate);
}

double ScoreFrames(double scoreFrames, double totalFrames) {
  // One counted frame means the score clock never ran; a game without any counted frame
  // still scores as one frame rather than dividing by zero.
  double frames = scoreFrames > 1 ? scoreFrames : totalFrames;
  return frames < 1 ? 1 : frames;
}

// Fewer frames give a higher score. For 45000 frames, 30 minutes at 25 a second, 300000000 / 45000
// + 100000 rounds to 106667, and the added 20000 makes 126667.
double FinishScore(double scoreFrames, double totalFrames) {
  double frames = ScoreFrames(scoreFrames, totalFrames);
  // 100 x (2000 x 25 x 60 / F + 1000), written so that the halves are exact.
  double score = std::floor(300000000.0 / frames + 100000.0 + 0.5) + 20000;
  return score < 0 ? 1000 : score;
}

// Signs and points are skipped; 126667 gives 1 + 2 + 6 + 6 + 6 + 7 = 28.
int DigitSum(double score) {
  int sum = 0;
  for (char c : rt::NumberToText(score))
    if (c >= '0' && c <= '9') sum += c - '0';
  return sum;
}

// Returns 0 when there is no root or no such label, which callers tell apart by testing for a
// frame above 0. The label and the scene fall back to "Ganaste" and "Scene2" while the game has
// set none.
int EndFrame(const Engine& e) {
  rt::Clip* root = e.Root();
  if (!root) return 0;
  std::string label = e.EndText.value_or("Ganaste");
  std::string scene = e.EndSceneName.value_or("Scene2");
  if (int frame = root->FrameOfLabel(label, scene)) return frame;
  // The finish task names "Scene 2" where the timeline says "Scene2": both are the end.
  if (const rt::Symbol* symbol = root->GetSymbol()) {
    // Names are compared without spaces, but the lookup uses the timeline's own spelling.
    for (const rt::TimelineScene& s : symbol->Scenes)
      if (NoSpaces(s.Name) == NoSpaces(scene))
        if (int frame = root->FrameOfLabel(label, s.Name)) return frame;
    // A timeline that lists no scenes is searched by the label alone.
    if (symbol->Scenes.empty()) return root->FrameOfLabel(label);
  }
  return 0;
}

void CheckEndFrame(Engine& e) {
  if (EndFrame(e) > 0) return;
  Log(e, "CRITICAL ERROR: the main timeline has no frame labelled " +
             e.EndText.value_or("Ganaste") + " in the scene " + e.EndSceneName.value_or("Scene2") +
             "; the end of the game cannot show");
}

void FinishGame(Engine& e, bool stopSounds) {
  // While the skip-intro text still shows, the stage is only made transparent; nothing is saved,
  // scored or stopped.
  if (Shows(e.RootChild("mcSkipIntroText"))) {
    Log(e, "NO SE HA OCULTADO EL BOTON DE SALTAR INTRO!!!!!!!!!!!!!!!!!");
    if (rt::Node* root = e.Player.Root()) root->Alpha = 0;
    return;
  }
  GlobalSaveFinishGame(e);
  Log(e, "Despues de GlobalSaveFinishGame");
  // The same fallback as in `ScoreFrames`, written back so that the stored count agrees with the
  // score made from it.
  if (e.NewVersion2 <= 1) e.NewVersion2 = e.NewVersion;
  e.Puntaje = FinishScore(e.NewVersion2, e.NewVersion);
  e.pais = DigitSum(e.Puntaje);
  Log(e, "Eliminamos todos los listeners");
  StopEngine(e);
  ShowInventory(e, false);
  if (stopSounds) StopAllSounds(e);
  std::string label = e.EndText.value_or("Ganaste");
  Log(e, "Mandamos a :" + label);
  int frame = EndFrame(e);
  // A frame above 0 also proves that the root exists, since `EndFrame` returns 0 without one.
  if (frame > 0) {
    e.Root()->GotoAndStop(frame);
  } else {
    Log(e, "No se encontró el label: " + label + " en la escena " +
               e.EndSceneName.value_or("Scene2") + " ... o no existe la escena Scene2");
  }
}

// A pass already running is not cut short by this: `RunPass` goes on until it tests `GameOver`,
// right after the flows.
void StopEngine(Engine& e) {
  DetachFrameDriver(e);
  RemoveMouseListeners(e);
  DetachKeyHandlers(e);
  e.GameOver = true;
  SetAllBlocked(e, true);
}

// The item lists are emptied when unblocking as well, so no list set earlier survives either call.
// `MouseBlocked` and `DialogsLocked` are not touched.
void SetAllBlocked(Engine& e, bool blocked) {
  e.WalkBlocked = e.MenuSceneBlocked = e.InventoryBlocked = blocked;
  e.SceneDragBlocked = e.InventoryDragBlocked = blocked;
  for (std::string* list :
       {&e.EnabledMenuItems, &e.DisabledMenuItems, &e.DraggableItems, &e.NotDraggableItems,
        &e.EnabledSceneDragItems, &e.DisabledSceneDragItems, &e.EnabledInventoryDragItems,
        &e.DisabledInventoryDragItems})
    list->clear();
}

void PauseGame(Engine& e) {
  rt::Node* panel = PausePanel(e);
  // A pause by the test button leaves the panel hidden, and `OnPauseGameClick` later knows its own
  // pause by that.
  if (!e.PauseByTestButton) {
    SetVisible(panel, true);
    SetBalloonsAlpha(e, 0, true);
  }
  // What counts is that the clip exists, not that it shows. Without it the pause ends after the
  // sound, and scenes and clips are left running.
  e.FullPause = e.RootChild("mcGameLoader") != nullptr;
  if (panel) {
    if (rt::Clip* c = panel->AsClip()) c->GotoAndStop(1);
    CallPanel(e, "AddMenuListeners");
    SetMouse(panel, false);  // until the pause has settled
    ShowMenuRows(e, !e.AutoSaving);
  }
  e.GameState = Engine::GAME_PAUSED;
  e.PausePhase = 0;
  e.PauseBeganDuringAd = e.AdShowing;
  if (panel) panel->Alpha = 1;
  if (e.FullPause && e.curScene) SetMouse(e.curScene->Movie, false);

  rt::SoundSystem& sound = e.Player.Sound();
  // Must be read before the volume goes to 0, or the resume would restore silence.
  e.PrevVolume = sound.MasterVolume();
  Log(e, "PauseGame ... PrevVolume=" + rt::NumberToText(*e.PrevVolume));
  // The sound tasks keep their positions before the stop of every channel forgets them.
  if (e.FullPause) PauseSoundTasks(e, true);
  sound.SetMasterVolume(0);
  sound.StopAll();
  StopMusic(e);

  if (!e.FullPause) return;
  PauseVoices(e, true);
  PlayWalkingClips(e, false);
  PauseAnimations(e, true);
  PauseMinigames(e);
  // Comes after the walkers were stopped, so they are recorded as standing still and the second
  // snapshot leaves them alone; `PlayWalkingClips` starts them again on resume.
  SnapshotFrames(e, 1);
  for (int k = 1; k <= e.nWalkingMovieCharacters; ++k)
    if (MovieCharacter* mc = e.WalkingMovieCharacters[k]) mc->SplitPath();
  CloseMenus(e);
  CopyTimerDisplay(e);
}

// Also called without a preceding `PauseGame`, when a saved game is continued, so it relies only
// on fields of the engine: `FullPause`, `PrevVolume` and the list of playing clips.
void RestartGame(Engine& e) {
  Log(e, "/////EMPIEZA RESTARTGAME*****");
  e.GameState = Engine::GAME_PLAYING;
  e.PauseBeganDuringAd = false;
  // Whatever kind of pause took the root's mouse handlers away gives them back.
  if (e.FullPause || e.PauseDetachedMouse) {
    AttachInputListeners(e);
    e.PauseDetachedMouse = false;
  }
  if (e.FullPause && e.curScene) SetMouse(e.curScene->Movie, true);
  if (e.PrevVolume) e.Player.Sound().SetMasterVolume(*e.PrevVolume);
  ResumeMusic(e);
  if (e.FullPause) {
    PlayWalkingClips(e, true);
    PauseAnimations(e, false);
    // Each listed clip plays from its recorded frame, wherever it stands now; empty entries are
    // skipped.
    for (int k = 1; k <= e.nPlayingMovies; ++k)
      if (rt::Clip* clip = At(e.PlayingMovies, k)) clip->GotoAndPlay(e.PlayingMoviesFrame[k]);
    PauseVoices(e, false);
    PauseSoundTasks(e, false);
    RestartMinigames(e);
  }
  Log(e, "Engine.GameFrameRate=" +
             (e.GameFrameRate ? rt::NumberToText(*e.GameFrameRate) : std::string("undefined")));
  if (e.GameFrameRate) e.Player.SetFrameRate(*e.GameFrameRate);
  SetVisible(PausePanel(e), false);
  // Hidden balloons are included: one that was faded by the pause and hidden since would otherwise
  // come back transparent.
  SetBalloonsAlpha(e, 1, false);
  e.NewVersionSaved = e.NewVersion;  // the autosave clock restarts from the resume
  if (e.TheMain.TestVersion) CallHook(e.TheMain.RefreshTestPanel);
  Log(e, "/////TERMINO RESTARTGAME*****");
}

void PauseAnimations(Engine& e, bool pause) {
  if (e.curFlowFriend) e.curFlowFriend->PauseAnimations(e, pause);
  for (int k = 1; k <= e.nFreeFlows; ++k)
    if (Friend* flow = e.FreeFlows[k]) flow->PauseAnimations(e, pause);
}

// Mode 1 starts the recorded lists afresh; any other mode compares the clips with them and stops
// what still plays, so it needs a mode 1 call before it to have something to match.
void SnapshotFrames(Engine& e, int mode) {
  e.nPauseFrames = 0;
  std::unordered_map<const rt::Node*, int> first;
  if (mode == 1) {
    e.PauseFrames1.assign(1, 0);
    e.PauseMovies1.assign(1, {});
    e.PausePlaying1.assign(1, false);
  } else {
    e.PauseFrames2.assign(1, 0);
    first.reserve(e.PauseMovies1.size());
    // Clips destroyed since the first snapshot fail to lock and are left out, so a new clip at a
    // reused address is not taken for the old one.
    for (size_t k = 1; k < e.PauseMovies1.size(); ++k)
      if (auto clip = e.PauseMovies1[k].lock()) first.emplace(clip.get(), static_cast<int>(k));
  }
  // Only clips below a scene's `Movie` are visited, so the scene clip itself and the panels on the
  // root are not recorded.
  for (int s = 1; s <= e.nScenes; ++s)
    if (GameScene* scene = e.Scenes[s]; scene && scene->Movie)
      WalkSnapshot(e, *scene->Movie, mode, first);
}

void OnPauseGameClick(Engine& e) {
  Log(e, "Entra a OnPauseGameClick");
  e.PauseByTestButton = true;
  if (e.GameState == Engine::GAME_PAUSED) {
    // A visible panel means an ordinary pause, which this button does not end.
    if (!Shows(PausePanel(e))) {
      RestartGame(e);
      // The visible frame-rate border names the test rate; the later ones win.
      std::optional<int> rate;
      // With the borders for 10 and 50 both visible, 50 is taken. The rate is applied after
      // `RestartGame`, which sets `GameFrameRate` and would overwrite it.
      for (int r : kTestRates)
        if (Shows(e.RootChild("mcFastTestingBorder" + std::to_string(r)))) rate = r;
      if (rate) SetFrameRate(e, *rate);
      SetVisible(e.RootChild("btnPauseGame"), true);
      SetVisible(e.RootChild("btnContinueGame"), false);
    }
  } else {
    PauseGame(e);
    SetVisible(e.RootChild("btnPauseGame"), false);
    SetVisible(e.RootChild("btnContinueGame"), true);
  }
  e.PauseByTestButton = false;
}

void ChangeCharacterScene(Engine& e, const std::string& characterName, std::string_view sceneKey,
                          bool blockBases, bool hideInOldScene) {
  MovieCharacter* character = FindMovieCharacter(e, characterName);
  GameScene* oldScene = character ? character->CurrentScene : nullptr;
  // An empty key stands for the current scene.
  GameScene* newScene = sceneKey.empty() ? e.curScene : FindScene(e, sceneKey);
  // The player's own character, the `Personaje` of the current scene, is exempt from the base
  // blocking below.
  bool isPlayer =
      e.curScene && e.curScene->Personaje && e.curScene->Personaje->Name == characterName;
  auto missing = [&] {
    Log(e, "FATAL ERROR: La escena : " + std::string(sceneKey) +
               " no está registrada NO SE PODRA CAMBIAR el caracter :" + characterName +
               " a la escena: " + std::string(sceneKey));
  };
  bool move = false;
  // For a character not yet in a scene, an unknown target is only logged; for one that already has
  // a scene it also stops the engine.
  if (!oldScene) {
    if (newScene)
      move = true;
    else
      missing();
  } else if (!newScene) {
    missing();
    StopEngine(e);
    return;
  } else {
    // Asking for the scene it is already in moves nothing, but the steps at the end still show its
    // clip and block its base.
    move = oldScene != newScene;
  }
  if (move) {
    SetCharacterScene(e, characterName, newScene);
    if (hideInOldScene && oldScene) {
      if (rt::Node* clip = FindSceneMovie(e, *oldScene, characterName)) {
        clip->Visible = false;
        // The clip's "Parent" property leads to its scene item; without one no base is touched.
        SceneItem* item = clip->GetProp("Parent").As<SceneItem>();
        if (blockBases && !isPlayer && item) BlockItemBase(e, *oldScene, *item, false, true);
      } else {
        Log(e, "Al parecer el character: " + characterName + " esta arrancando en la escena: " +
                   oldScene->Name + " en Init Characters pero no existe como Movie");
      }
    }
  }
  // Reached without a scene only when the character had none either.
  if (!newScene) return;
  // Only a direct child of the scene's clip counts; when there is none, the change of scene stands
  // but nothing is shown.
  rt::Node* clip = newScene->Movie ? newScene->Movie->ChildByName(characterName) : nullptr;
  if (!clip) return;
  SceneItem* item = clip->GetProp("Parent").As<SceneItem>();
  if (blockBases && !isPlayer && item) BlockItemBase(e, *newScene, *item, true, true);
  clip->Visible = true;
}

}  // namespace eng
