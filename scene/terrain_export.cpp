/*
 * Draws the current room's walk grid as an overlay and runs the table export as a chain of
 * requests, scene after scene. A Save function builds one scene's text and sends it; the matching
 * Complete handler then sends the next scene or closes the phase, so the loop lives in the replies
 * and in the scene counters kept on the engine. The terrain phase ends by marking the item-base
 * phase as begun, and that one ends by starting play. A refused text or reply goes to FailExport.
 * The last functions carry an item's cached base cells to and from runs text.
 */
#include "scene/terrain_export.h"

#include <algorithm>
#include <cstdio>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "engine/utils.h"
#include "runtime/services.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "scene/terrain_tables.h"
#include "scene/walk_grid.h"

namespace eng {
namespace {

constexpr uint32_t kBlockedFill = 0xCC0000, kWalkableFill = 0x99FF99;
constexpr double kCellFillAlpha = 0.3, kHairline = 0.2;

// The overlay hangs on the room clip as a property, which is how ShowMap and HideMap find the same
// node. Null without a clip and before ShowMap has made one.
rt::Node* Overlay(const GameScene& scene) {
  return scene.Movie ? scene.Movie->GetProp("MapOverlay").AsNode() : nullptr;
}

// A server reply as it can stand in a log line.
std::string Printable(std::string_view s) {
  return rt::PrintableText(s, 200);
}

GameScene* SceneAt(Engine& e, int index) {
  return At(e.Scenes, index);
}

// Also answers for an index without a scene: 7 then gives "#7", so a failure can still be named.
std::string SceneName(Engine& e, int index) {
  if (GameScene* scene = SceneAt(e, index)) return scene->Name;
  std::string name = "#";
  name += std::to_string(index);
  return name;
}

void Forget(std::vector<int>& pending, int index) {
  std::erase(pending, index);
}

// Ends the export run: partial tables must never pass for a finished export.
void FailExport(Engine& e, const std::string& file, int index, std::string_view why) {
  Log(e, "FATAL ERROR: the export stopped at scene " + SceneName(e, index) + ", file " + file +
             ": " + std::string(why));
  StopEngine(e);
  e.Player.GetSystem().Exit(1);
}

// Goes through SceneName, so the Save functions can name the file before they know that the scene
// exists.
std::string FileOf(Engine& e, int index, bool terrain) {
  const std::string key = SceneName(e, index);
  return terrain ? TerrainFileName(key) : ItemBaseFileName(key);
}

// One request of the export, through the export tool's sender; the reply reaches its
// handler on a later frame, as a loader's reply would.
void SendExportRequest(Engine& e, int index, bool terrain, const std::string& file,
                       const std::string& data) {
  (terrain ? e.TerrainUploadLoaders : e.ItemBaseUploadLoaders).push_back(index);
  // The index is already in the pending list here. The Complete and Error handlers take it out
  // again, so a sender has to end in one of them with the same index.
  if (e.SendTableFile) return e.SendTableFile(e, index, terrain, file, data);
  Log(e, "A SecurityError has occurred.");
  // Being posted, the error handler runs after SaveTerrainMap has moved its counter. The lambda
  // holds the engine by reference, so the engine must outlive the posted call.
  e.Player.Post([&e, index, terrain] {
    const char* why = "this build cannot send the tables (only the export tool can)";
    terrain ? OnTerrainUploadError(e, index, why) : OnItemBaseUploadError(e, index, why);
  });
}

// Called once a reply has been refused, so `ok` means that the request went through but its text
// differs from kExportSuccess.
std::string ReplyText(bool ok, std::string_view reply) {
  return ok ? "the reply " + Printable(reply) + " is not " + std::string(kExportSuccess)
            : "the server answered with an error status: " + Printable(reply);
}

}  // namespace

// ------------------------------------------------------------------ the overlay

void ShowMap(Engine& e, bool force) {
  GameScene* scene = e.curScene;
  rt::Node* range = scene && scene->Movie ? scene->Movie->ChildByName("mcWalkRange") : nullptr;
  if (!range) {
    Log(e, "Sale de SHOWMAP");
    return;
  }
  rt::Node* room = scene->Movie;
  rt::Node* overlay = Overlay(*scene);
  // A new overlay takes no mouse input, so that it does not catch clicks meant for the room below.
  if (!overlay) {
    rt::NodePtr made = e.Player.CreateContainer("mcMapOverlay");
    made->MouseEnabled = false;
    made->MouseChildren = false;
    overlay = room->AddChild(made);
    room->SetProp("MapOverlay", rt::Value(made));
  }
  // Raised on each call, since children added to the room later could otherwise cover it.
  room->SetChildIndex(overlay, room->NumChildren() - 1);
  rt::Graphics& g = overlay->Draw();
  // The old cells go first; drawing over them would stack the translucent fills.
  g.Clear();
  range->Alpha = 0.7;
  if (!MapViewOn(e) && !force) {
    Log(e, "Para mostrar el mapa debe usar el parámetro Force en true");
    return;
  }
  // Without bounds the grid starts at the clip's own origin. With bounds at (50, 20) and cells of
  // 10 x 8, the cell in row 2, column 3 is drawn at (80, 36).
  const double left = scene->BoundsTerreno ? scene->BoundsTerreno->Left() : 0;
  const double top = scene->BoundsTerreno ? scene->BoundsTerreno->Top() : 0;
  g.LineStyle(kHairline, 0x000000, 1);
  const Grid& grid = scene->WalkMap;
  for (int r = 0; r < grid.Rows; ++r) {
    for (int c = 0; c < grid.Cols; ++c) {
      g.BeginFill(grid.Walkable(r, c) ? kWalkableFill : kBlockedFill, kCellFillAlpha);
      g.DrawRect(left + c * scene->CellWidth, top + r * scene->CellHeight, scene->CellWidth,
                 scene->CellHeight);
      g.EndFill();
    }
  }
}

void HideMap(Engine& e) {
  GameScene* scene = e.curScene;
  rt::Node* overlay = scene ? Overlay(*scene) : nullptr;
  if (!overlay) return;
  overlay->Draw().Clear();
  if (rt::Node* range = scene->Movie->ChildByName("mcWalkRange")) range->Alpha = 0;
  scene->Movie->RemoveChild(overlay);
  // The property has to go with the node, or the next ShowMap would find the detached overlay and
  // make no new one.
  scene->Movie->RemoveProp("MapOverlay");
}

// ------------------------------------------------------------------ table texts

TableText TerrainMapLine(const GameScene& scene) {
  // The name goes into the line unescaped, so one that would break the quoting is refused, not
  // altered.
  if (!IsTableKey(scene.Name))
    return {false, "", "the scene key cannot stand between quotes in a table line"};
  return {
      true,
      FormatTerrainLine(scene.Name, EncodeToggles(scene.WalkMap), EncodeToggles(scene.TerrainMap)),
      ""};
}

TableText ItemBaseCacheLines(const GameScene& scene) {
  TableText out;
  for (int k = 1; k <= scene.nItems; ++k) {
    const SceneItem* item = scene.Items[k];
    if (!item || !item->PerformBaseCache || !item->BaseCached || item->Tipo == "T") continue;
    // Tested after the skips, so an unusable ID matters only on an item that gets a line. There it
    // refuses the whole scene and drops the lines gathered so far.
    if (!IsTableKey(item->ID))
      return {
          false, "",
          "the item ID " + Printable(item->ID) + " cannot stand between quotes in a table line"};
    out.Text += FormatItemBaseLine(item->ID, ZipBaseCache(*item));
  }
  if (out.Text.empty()) out.Text = kNoItemBaseLines;
  return out;
}

// ------------------------------------------------------------------ the upload

void SaveTerrainMap(Engine& e, int index) {
  const std::string file = FileOf(e, index, true);
  GameScene* scene = SceneAt(e, index);
  if (!scene) return FailExport(e, file, index, "no such scene");
  TableText line = TerrainMapLine(*scene);
  if (!line.Ok) return FailExport(e, file, index, line.Error);
  SendExportRequest(e, index, true, file, line.Text);
  // From here the counter names the scene that the reply handler sends next. With 3 scenes,
  // sending scene 3 moves it from 3 to 4, and that reply ends the phase.
  ++e.TerrainUploadScene;
}

void SaveItemBaseCache(Engine& e, int index) {
  const std::string file = FileOf(e, index, false);
  GameScene* scene = SceneAt(e, index);
  if (!scene) return FailExport(e, file, index, "no such scene");
  TableText lines = ItemBaseCacheLines(*scene);
  if (!lines.Ok) return FailExport(e, file, index, lines.Error);
  // Unlike in the terrain phase, the counter stays on this scene until its reply arrives;
  // OnItemBaseUploadComplete moves it.
  SendExportRequest(e, index, false, file, lines.Text);
}

void OnTerrainUploadComplete(Engine& e, int index, bool ok, std::string_view reply) {
  Forget(e.TerrainUploadLoaders, index);
  // The reply must match exactly; extra text around the success word counts as failure.
  if (!ok || reply != kExportSuccess) {
    Log(e,
        "FATAL ERROR: NO SE ENCONTRO EL ARCHIVO C:WAMPWWWsave_terrain_data.php o no ha iniciado "
        "el Servidor WAMP!!!" +
            Printable(reply) + "XXX");
    return FailExport(e, FileOf(e, index, true), index, ReplyText(ok, reply));
  }
  if (e.TerrainUploadScene <= e.nScenes)
    SaveTerrainMap(e, e.TerrainUploadScene);
  else
    FinishTerrainUpload(e);
}

void OnTerrainUploadError(Engine& e, int index, std::string_view error) {
  Forget(e.TerrainUploadLoaders, index);
  Log(e, "No se pudo grabar el terreno via PHP " + Printable(error));
  FailExport(e, FileOf(e, index, true), index, Printable(error));
}

// Sends nothing itself: it only records that the terrain phase is over (2) and the item-base phase
// is due (1).
void FinishTerrainUpload(Engine& e) {
  e.TerrainUploadState = 2;
  e.ItemBaseUploadState = 1;
}

void OnItemBaseUploadComplete(Engine& e, int index, bool ok, std::string_view reply) {
  Forget(e.ItemBaseUploadLoaders, index);
  if (!ok || reply != kExportSuccess) {
    Log(e,
        "FATAL ERROR: NO SE ENCONTRO EL ARCHIVO C:WAMPWWWsave_item_base.php o no ha iniciado el "
        "Servidor WAMP!!! respuesta:" +
            Printable(reply));
    return FailExport(e, FileOf(e, index, false), index, ReplyText(ok, reply));
  }
  // Must come before the comparison, which would otherwise send the same scene again.
  ++e.ItemBaseUploadScene;
  if (e.ItemBaseUploadScene <= e.nScenes)
    SaveItemBaseCache(e, e.ItemBaseUploadScene);
  else
    FinishItemBaseUpload(e);
}

void OnItemBaseUploadError(Engine& e, int index, std::string_view error) {
  Forget(e.ItemBaseUploadLoaders, index);
  Log(e, "No se pudo grabar el cache de las bases de items  via PHP " + Printable(error));
  FailExport(e, FileOf(e, index, false), index, Printable(error));
}

void FinishItemBaseUpload(Engine& e) {
  Log(e, "TERMINO DE GRABAR ITEM BASE CACHE!!!!");
  e.ItemBaseUploadState = 2;
  if (e.LoaderBarMovie) e.LoaderBarMovie->Visible = false;
  // ShowMap needs no force here, as the map view has just been found on.
  if (MapViewOn(e) && !e.TheMapView.ShowMapAtFlowEnd) ShowMap(e);
  BeginPlay(e);
}

// ------------------------------------------------------------------ the base-cell cache

std::string ZipBaseCache(const SceneItem& item) {
  if (!item.BaseCached) return "";
  std::vector<Cell> cells;
  // Rows and columns are parallel lists; the shorter one sets the count, so no index runs past
  // either.
  const size_t n = std::min(item.BaseCacheRows.size(), item.BaseCacheCols.size());
  cells.reserve(n);
  for (size_t k = 0; k < n; ++k) cells.push_back({item.BaseCacheRows[k], item.BaseCacheCols[k]});
  return ZipBaseCache(cells);
}

void UnzipBaseCache(Engine& e, SceneItem& item, std::string_view runs) {
  // Has to return before the lists are cleared, as empty text means "keep the cells".
  if (runs.empty()) return;
  BaseCache cache = UnzipBaseCache(runs);
  for (const std::string& error : cache.Errors)
    Log(e, "WARNING: the base cells of " + item.ID + " skip " + error);
  const Grid shape = item.Scene ? GridShape(*item.Scene) : Grid{};
  if (const size_t dropped = KeepCellsInGrid(cache.Cells, shape); dropped > 0)
    Log(e, "WARNING: the base cells of " + item.ID + " drop " + std::to_string(dropped) +
               " cells outside the " + std::to_string(shape.Rows) + " x " +
               std::to_string(shape.Cols) + " grid of " +
               (item.Scene ? item.Scene->Name : std::string("no scene")));
  // Any text that is not empty replaces the old cells, even when no run of it survives.
  // `BaseCached` is not touched here, and ZipBaseCache(item) gives "" until it is set.
  item.BaseCacheRows.clear();
  item.BaseCacheCols.clear();
  item.BaseCacheRows.reserve(cache.Cells.size());
  item.BaseCacheCols.reserve(cache.Cells.size());
  for (const Cell& c : cache.Cells) {
    item.BaseCacheRows.push_back(c.Row);
    item.BaseCacheCols.push_back(c.Col);
  }
}

}  // namespace eng
