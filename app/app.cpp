/*
 * Locates the game's data, builds the document and engine from it, and starts the main timeline.
 * The App constructor does all the loading and installs the behaviour of the clip classes; Launch
 * only creates the root clip, whose first frame relies on that work being finished. A missing main
 * timeline does not stop construction: it is kept in error_, and Launch then refuses to run.
 * RefreshTestPanel stands apart and brings the test controls into line with the engine's state.
 */
#include "app/app.h"

#include <filesystem>
#include <fstream>

#include "app/baked_tables.h"
#include "app/buttons.h"
#include "app/code_screens.h"
#include "app/languages.h"
#include "app/launch_clips.h"
#include "app/lose_screen.h"
#include "app/main_timeline.h"
#include "app/map_screen.h"
#include "app/pause_panel.h"
#include "app/scene_tables.h"
#include "app/title_screen.h"
#include "engine/logger.h"
#include "engine/test_modes.h"
#include "engine/utils.h"
#include "rooms/blockworld/crafting_screen.h"
#include "runtime/art_loader.h"

namespace app {

AppOptions::AppOptions() : AppOptions(FindDataFolder()) {}

AppOptions::AppOptions(const std::string& dataFolder)
    : ArtFolder(dataFolder + "/art"),
      ConfigFile(dataFolder + "/app/config.json"),
      TablesFolder(dataFolder + "/app/tables"),
      RoomsFolder(dataFolder + "/rooms") {}

// An empty folder is refused first, since the path would otherwise be looked up relative to the
// working directory. The error code keeps an unreadable path from throwing; it simply counts as no
// data.
bool HoldsGameData(const std::string& folder) {
  std::error_code ec;
  return !folder.empty() && std::filesystem::is_regular_file(
                                std::filesystem::path(folder) / "art/main_timeline.json", ec);
}

std::string FindDataFolder() {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "";
  const fs::path bin = exe.parent_path();
  // Folds ".." by text alone: /opt/game/bin joined with ../share/adventure becomes
  // /opt/game/share/adventure.
  const fs::path installed = (bin / INSTALLED_DATA_FROM_BIN).lexically_normal();
  if (HoldsGameData(installed.string())) return installed.string();
  std::ifstream marker(bin / "data-folder");
  std::string source;
  // Only the marker's first line is used. A missing marker fails in getline and falls through to
  // "".
  if (std::getline(marker, source) && HoldsGameData(source)) return source;
  return "";
}

App::App(rt::Player& player, AppOptions options)
    : Player(player), Main(player), Engine(player, Main) {
  // Main is built before Engine and the engine takes a reference to it, so the link back can only
  // be set here.
  Main.TheEngine = &Engine;
  Main.Config = ReadAppConfig(options.ConfigFile);
  std::vector<std::string> scenes;
  for (const SceneRow& row : SceneTable()) scenes.push_back(row.Key);
  rooms::RoomSettings settings;
  settings.ChannelPage = Main.Config.VideoChannel.value_or("");
  // Both sets of hooks must be in RoomHooks before the room reading below is given it.
  AddMapRoomHooks(RoomHooks);
  rooms::blockworld::AddCraftingRoomHooks(RoomHooks);
  // The room files are read and checked beside the art, which has no part in them.
  rooms::RoomReading roomsRead(options.RoomsFolder, scenes, RoomHooks, settings);
  rt::ArtBundle art;  // its errors and sounds; the symbols go to the player
  if (options.Art) {
    options.Art->Install(player, options.ArtFolder, art);
  } else {
    art = rt::LoadArtFolder(options.ArtFolder);
    rt::InstallArt(player, art, rt::ArtInstall::Take);
  }
  for (const rt::ArtError& error : art.Errors) artErrors_.push_back(error.Text());
  player.Sound().Register(art.Sounds);
  // This lookup is valid only after the art has been installed by either branch above.
  if (!player.FindSymbol(kMainTimelineClass))
    error_ = "the art of " + options.ArtFolder + " has no main timeline " + kMainTimelineClass;

  Main.RegisterScenes = [this] { RegisterScenes(Engine); };
  Main.InitCharacters = [this] { InitCharacters(Engine); };
  InstallBakedTables(Main, Engine, options.TablesFolder);
  Main.GotoLanguageFrame = [this](rt::Clip& clip, std::string_view source) {
    app::GotoLanguageFrame(Main, clip, source);
  };
  Main.RefreshTestPanel = [this] { RefreshTestPanel(Main); };
  // Rooms must be filled before RegisterRooms uses it.
  Rooms = roomsRead.Finish();
  rooms::RegisterRooms(Engine, Rooms, RoomHooks, scenes);
  InstallLaunchClips(Main);
  InstallTitleScreen(Main, Engine);
  InstallPausePanel(Main, Engine);
  InstallLoseScreen(Main, Engine);
  InstallMapScreen(Main, Engine);
  rooms::blockworld::InstallCraftingScreen(Player, Engine,
                                           options.RoomsFolder + "/blockworld/crafting_tables.txt");
  InstallCodeScreens(Main, Engine);
  InstallButtons(Main, Engine);
  InstallMainTimeline(*this);
}

bool App::Launch() {
  // A player that already has a root is refused, so a second launch cannot replace a running game.
  if (!Ready() || Player.Root()) return false;
  for (const std::string& warning : Main.Config.Warnings) eng::Log(Engine, warning);
  auto root = Player.CreateClip(kMainTimelineClass, "root");
  if (!root) return false;
  Player.SetRoot(root);
  return true;
}

void RefreshTestPanel(app::Main& main) {
  if (!main.TestVersion || !main.TheEngine) return;
  eng::Engine& e = *main.TheEngine;
  auto shows = [&e](const std::string& name) {
    rt::Node* n = e.RootChild(name);
    return n && n->Visible;
  };
  const bool allBorders = e.RootChild("mcFastTestingBorder10") != nullptr;
  // With the 10 border present and borders 5 and 25 visible, the rate is set to 5 and then 25, and
  // 25 stays. Without the 10 border, 25 is skipped and 5 stays.
  for (int rate : {1, 5, 150, 10, 25, 50}) {
    if (!allBorders && (rate == 10 || rate == 25 || rate == 50)) continue;
    if (shows("mcFastTestingBorder" + std::to_string(rate))) eng::SetFrameRate(e, rate);
  }
  const bool paused = e.GameState == eng::Engine::GAME_PAUSED;
  // The buttons swap only when the wrong one is showing, so if neither shows, both stay hidden.
  if (paused && shows("btnPauseGame")) {
    eng::SetVisible(e.RootChild("btnPauseGame"), false);
    eng::SetVisible(e.RootChild("btnContinueGame"), true);
  } else if (!paused && shows("btnContinueGame")) {
    eng::SetVisible(e.RootChild("btnContinueGame"), false);
    eng::SetVisible(e.RootChild("btnPauseGame"), true);
  }
}

}  // namespace app
