/*
 * Runs the map clip: it resets the children, shows single room markers on request and closes the
 * map through a flow. AddMapRoomHooks registers a hook that finds that flow and leaves it in the
 * root variable MapCloseFlow, where Release picks it up at each press. The hook must therefore
 * have run before the close button can work. The clip's operations share the marker table, which
 * decides what may be hidden or shown by name.
 */
#include "app/map_screen.h"

#include <algorithm>
#include <string>

#include "app/main_doc.h"
#include "engine/document.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/friend.h"
#include "flow/scheduler.h"
#include "rooms/loader/room_hooks.h"
#include "runtime/clip.h"
#include "runtime/events.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"

namespace app {
namespace {

// Used for hiding, for the name check and for MapMarkers. A marker left out of this table is not
// hidden by HideRoomMarkers and is refused by ShowRoomMarker.
constexpr std::string_view kMarkers[] = {
    "mcInicio",       "mcGusano",       "mcGanadora",    "mcBarbero",         "mcDorrin",
    "mcPrevioPayaso", "mcPayaso",       "mcPrevioTroll", "mcTroll",           "mcPosteriorTroll",
    "mcBastel",       "mcPrevioTanque", "mcTanque",      "mcEspaldaTanque",   "mcCaballo",
    "mcPrevioKorvo",  "mcNegocios",     "mcMinotauro",   "mcPrevioMinotauro", "mcZoo",
    "mcGangster"};

void StopAllMapMovies(eng::Engine& e, rt::Node& map) {
  eng::Log(e, "StopAllMapMovies: every clip of the map back on its first frame");
  // Covers the map's direct children, markers or not; children that are not clips are skipped.
  for (int k = 0; k < map.NumChildren(); ++k)
    if (rt::Clip* c = map.ChildAt(k) ? map.ChildAt(k)->AsClip() : nullptr) c->GotoAndStop(1);
}

void HideRoomMarkers(eng::Engine& e, rt::Node& map) {
  // Markers are hidden and then also stopped, so none goes on playing out of sight.
  for (std::string_view name : kMarkers) eng::SetVisible(map.ChildByName(name), false);
  StopAllMapMovies(e, map);
}

bool IsMarker(std::string_view name) {
  // Only an exact name counts: "mcGusano" passes, the drawing "mcGusanoMapa" does not.
  return std::find(std::begin(kMarkers), std::end(kMarkers), name) != std::end(kMarkers);
}

// The close button: ignored while a main flow runs, so the map is never left mid-flow.
void Release(eng::Engine& e) {
  if (e.curFlowFriend) return;
  // Looked up at each press rather than at installation, so a flow stored later is still found.
  eng::Friend* flow = e.TheMain.RootVar("MapCloseFlow").As<eng::Friend>();
  if (!flow) {
    eng::Log(e, "WARNING: the map has no close flow MapCloseFlow; it stays open");
    return;
  }
  eng::StartFlow(e, flow);
}

void FirstFrame(eng::Engine& e, rt::Clip& map) {
  StopAllMapMovies(e, map);
  rt::Node* close = map.ChildByName("btnCerrar");
  if (!close) return;
  close->SetProp("KeepMouseEnabled", true);
  close->ButtonMode = close->UseHandCursor = true;
  close->AddEventListener(
      rt::EventType::Click, [&e](rt::Event&) { Release(e); }, &map);
}

}  // namespace

std::span<const std::string_view> MapMarkers() {
  // The span views a constant table that lasts for the whole run, so callers may keep it.
  return kMarkers;
}

void InstallMapScreen(Main& main, eng::Engine& e) {
  rt::ClassBehaviour& b = main.Player.Behaviour(kMapClass);
  b.FrameScripts[1] = [&e](rt::Clip& map) { FirstFrame(e, map); };
  b.Operations["StopAllMapMovies"] = [&e](rt::Node& map, std::span<const rt::Value>) {
    StopAllMapMovies(e, map);
    return rt::Value();
  };
  b.Operations["HideRoomMarkers"] = [&e](rt::Node& map, std::span<const rt::Value>) {
    HideRoomMarkers(e, map);
    return rt::Value();
  };
  b.Operations["Release"] = [&e](rt::Node&, std::span<const rt::Value>) {
    Release(e);
    return rt::Value();
  };
  // Only the markers count: the final room's name is also the protagonist's clip here.
  b.Operations["ShowRoomMarker"] = [](rt::Node& map, std::span<const rt::Value> args) {
    // A call without arguments yields an empty name, which is not in the table, and so returns
    // false.
    const std::string name = args.empty() ? std::string() : args[0].AsText();
    rt::Node* marker = IsMarker(name) ? map.ChildByName(name) : nullptr;
    // False also covers a listed marker that this map has no child for.
    if (!marker) return rt::Value(false);
    marker->Visible = true;
    // Playback starts from frame 1 whatever frame the marker was on. A marker that is not a clip
    // is just made visible and still counts as shown.
    if (rt::Clip* c = marker->AsClip()) c->GotoAndPlay(1);
    return rt::Value(true);
  };
}

void AddMapRoomHooks(rooms::RoomHooks& hooks) {
  hooks.AddDeclare("MapCloseFlow", [](eng::Engine& e) {
    // The world's item index is built once every room is declared, so look in the scene.
    eng::GameScene* scene = eng::FindScene(e, "CUARTO_MAPA");
    // Each lookup depends on the one before, so a missing scene, item or flow ends in the same
    // warning. MapCloseFlow is then left unwritten by this hook, and with nothing stored there
    // Release logs its own warning and keeps the map open.
    eng::SceneItem* delay = scene ? eng::FindItem(e, *scene, "DELAY_CUARTO_MAPA") : nullptr;
    eng::Friend* flow = delay ? eng::FindFriend(*delay, "DELAY_CUARTO_MAPA_CERRAR") : nullptr;
    if (!flow) {
      eng::Log(e, "WARNING: the map room has no close flow DELAY_CUARTO_MAPA_CERRAR");
      return;
    }
    // Stored through the rt::Object base; Release asks for it back as an eng::Friend.
    e.TheMain.SetRootVar("MapCloseFlow", static_cast<rt::Object*>(flow));
  });
}

}  // namespace app
