/*
 * Turns three kinds of display state into slot entries and back: stopped clips with their frames,
 * masks, and walk grids. The savers hand their text to `PutEntry` after the whole list has been
 * gone through, so a clip that cannot be written leaves no partial entry. The loaders find clips
 * again by pipe paths from the root, so the display tree must already stand when they run. A line
 * that does not fit ends the load with false.
 */
#include "save/stage_lists.h"

#include <limits>
#include <optional>
#include <vector>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "runtime/clip.h"
#include "save/clip_paths.h"
#include "save/record_table.h"
#include "save/save_game.h"
#include "scene/game_scene.h"
#include "scene/terrain_tables.h"
#include "scene/walk_grid.h"

namespace eng {
namespace {

constexpr const char* kPlayingEntry = "playing.txt";
constexpr const char* kMaskEntry = "mask.txt";
constexpr const char* kTerrainEntry = "terrain.txt";
// A pipe path's parts end at "|", a signature splits at "°", the line at "%".
constexpr std::string_view kPipeNameSeparators[] = {"|", "\xC2\xB0", "%", "\r", "\n"};

// Separators divide, they do not end: a text that closes with one yields a last empty line, and an
// empty text yields one empty line. The views point into `text`, which must outlive them.
std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  const std::string_view end = Engine::LineSeparator;
  for (size_t start = 0;;) {
    const size_t at = text.find(end, start);
    lines.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return lines;
    start = at + end.size();
  }
}

// The pipe path of a clip whose names can be written in one; "" (logged) otherwise.
std::string WritablePipePath(Engine& e, const rt::Node* clip, std::string_view entry) {
  const rt::Node* root = e.Player.Root();
  // The path is made of the names from the clip up to the root, so a separator in a parent's name
  // breaks it as surely as one in the clip's own.
  for (const rt::Node* n = clip; n && n != root; n = n->Parent())
    if (std::string_view sep = FindSeparator(n->Name, kPipeNameSeparators); !sep.empty()) {
      CannotSave(e, std::string(entry) + " " + DotPathOf(clip, root),
                 "the name " + n->Name + " holds " + SeparatorName(sep));
      return {};
    }
  std::string path = PipePathOf(clip, root);
  if (path.empty()) CannotSave(e, entry, "a listed clip is off the display tree");
  return path;
}

// The test build refuses two siblings of one name on a listed clip's way up to its room,
// which its pipe path could not tell apart.
bool SiblingNamesClash(Engine& e, const rt::Clip& clip) {
  const rt::Node* below = &clip;
  for (const rt::Node* parent = clip.Parent(); parent && below;
       below = parent, parent = parent->Parent()) {
    // The climb ends before the children of a parent whose name contains "mcCuarto" are compared,
    // so equal names directly inside it are not reported.
    if (parent->Name.find("mcCuarto") != std::string::npos) break;
    for (int k = 0; k < parent->NumChildren(); ++k) {
      const rt::Node* sibling = parent->ChildAt(k);
      if (sibling == below || !sibling || sibling->Name != below->Name) continue;
      Log(e, "NO PUEDEN HABER OTRO MOVIE CON EL MISMO NOMBRE AL MISMO NIVEL DE :  " +
                 PipePathOf(sibling, e.Player.Root()));
      StopEngine(e);
      return true;
    }
  }
  return false;
}

}  // namespace

int SavePlayingMovies(Engine& e) {
  std::string text;
  for (int k = 1; k <= e.nPlayingMovies; ++k) {
    rt::Clip* clip = At(e.PlayingMovies, k);
    if (!clip) continue;
    if (e.TheMain.TestVersion && SiblingNamesClash(e, *clip)) return kSaveAuthoringError;
    const std::string path = WritablePipePath(e, clip, kPlayingEntry);
    if (path.empty()) return kSaveWriteFailed;
    // Each line ends with the separator, so `Lines` finds an empty one after the last; the loader
    // skips it.
    text += path + "%" + std::to_string(e.PlayingMoviesFrame[k]) + Engine::LineSeparator;
  }
  return PutEntry(e, kPlayingEntry, text);
}

int SaveMaskedMovies(Engine& e) {
  std::string text;
  for (int k = 1; k <= e.nMaskedMovies; ++k) {
    const std::string masked = WritablePipePath(e, At(e.MaskedMovies, k), kMaskEntry);
    const std::string mask =
        masked.empty() ? "" : WritablePipePath(e, At(e.MaskMovies, k), kMaskEntry);
    if (mask.empty()) return kSaveWriteFailed;
    text += masked + "%" + mask + Engine::LineSeparator;
  }
  return PutEntry(e, kMaskEntry, text);
}

std::string SavedTerrainLine(const GameScene& scene) {
  std::string line;
  for (int toggle : EncodeToggles(scene.WalkMap)) {
    // A negative toggle ends the list. In "2,4,5,6,-1" cells 2, 3 and 5 are open and the rest
    // blocked; a grid blocked throughout gives just "-1".
    if (toggle < 0) break;
    line += std::to_string(toggle) + ",";
  }
  return line + "-1";
}

int SaveTerrain(Engine& e) {
  std::string text;
  for (int k = 1; k <= e.nScenes; ++k) {
    // The separator goes between lines, not after the last: `LoadTerrain` compares the number of
    // lines with `nScenes`, and a closing separator would count as one line more.
    if (k > 1) text += Engine::LineSeparator;
    if (const GameScene* scene = At(e.Scenes, k)) text += SavedTerrainLine(*scene);
  }
  return PutEntry(e, kTerrainEntry, text);
}

bool LoadPlayingMovies(Engine& e) {
  const std::optional<std::string_view> text = RequiredEntry(e, kPlayingEntry);
  if (!text) return false;
  // Index 0 holds a filler, as the lists count from 1. Entries restored before a failing line stay
  // in them.
  e.PlayingMovies.assign(1, nullptr);
  e.PlayingMoviesFrame.assign(1, 0);
  e.nPlayingMovies = 0;
  for (std::string_view line : Lines(*text)) {
    if (line.empty()) continue;
    const size_t sep = line.rfind('%');
    const std::string_view path = line.substr(0, sep);
    rt::Node* node =
        sep == std::string_view::npos ? nullptr : ResolvePipePath(e, e.Player.Root(), path);
    rt::Clip* clip = node ? node->AsClip() : nullptr;
    if (!clip) return NotFit(e, kPlayingEntry, path, "the path leads to no clip");
    const std::optional<int> frame = WholeIn(line.substr(sep + 1), 1, clip->TotalFrames());
    if (!frame) return NotFit(e, kPlayingEntry, path, "no frame of the clip: " + std::string(line));
    clip->GotoAndStop(*frame);
    AppendPlaying(e, clip, *frame);
  }
  return true;
}

bool LoadMaskedMovies(Engine& e) {
  const std::optional<std::string_view> text = RequiredEntry(e, kMaskEntry);
  if (!text) return false;
  e.MaskedMovies.assign(1, nullptr);
  e.MaskMovies.assign(1, nullptr);
  e.nMaskedMovies = 0;
  for (std::string_view line : Lines(*text)) {
    if (line.empty()) continue;
    const size_t sep = line.find('%');
    if (sep == std::string_view::npos)
      return NotFit(e, kMaskEntry, "", "a line of the wrong kind: " + std::string(line));
    const std::string_view maskedPath = line.substr(0, sep), maskPath = line.substr(sep + 1);
    rt::Node* masked = ResolvePipePath(e, e.Player.Root(), maskedPath);
    rt::Node* mask = ResolvePipePath(e, e.Player.Root(), maskPath);
    // Both clips must be found before `SetMask`, so a bad line attaches nothing, though masks from
    // the lines above it remain set.
    if (!masked) return NotFit(e, kMaskEntry, maskedPath, "the path leads to no clip");
    if (!mask) return NotFit(e, kMaskEntry, maskPath, "the path leads to no clip");
    masked->SetMask(mask);
    // The first append raises the count and the decrement takes it back, so the mask lands at the
    // same index: from 0, the masked clip goes to 1, the count returns to 0, and the mask goes to
    // 1 as well.
    Append(e.MaskedMovies, e.nMaskedMovies, masked);
    --e.nMaskedMovies;  // one count for both lists
    Append(e.MaskMovies, e.nMaskedMovies, mask);
  }
  return true;
}

bool LoadTerrain(Engine& e) {
  const std::optional<std::string_view> text = RequiredEntry(e, kTerrainEntry);
  if (!text) return false;
  // `Lines` makes one line of an empty text, which would not match a game with zero scenes.
  const std::vector<std::string_view> lines =
      e.nScenes == 0 && text->empty() ? std::vector<std::string_view>{} : Lines(*text);
  if (static_cast<int>(lines.size()) != e.nScenes)
    return NotFit(
        e, kTerrainEntry, "",
        std::to_string(lines.size()) + " lines for " + std::to_string(e.nScenes) + " scenes");
  // All lines are parsed here before a scene is touched, so a malformed one leaves every scene's
  // toggles as they were.
  std::vector<std::vector<int>> toggles(lines.size());
  for (size_t k = 0; k < lines.size(); ++k) {
    for (size_t start = 0;;) {
      const size_t comma = lines[k].find(',', start);
      const std::string_view piece =
          lines[k].substr(start, comma == std::string_view::npos ? comma : comma - start);
      const std::optional<int> ordinal = WholeIn(piece, -1, std::numeric_limits<int>::max());
      if (!ordinal)
        return NotFit(e, kTerrainEntry, "line " + std::to_string(k + 1),
                      "not a list of cells: " + std::string(lines[k]));
      toggles[k].push_back(*ordinal);
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  }
  for (size_t k = 0; k < toggles.size(); ++k)
    if (GameScene* scene = At(e.Scenes, static_cast<int>(k) + 1))
      scene->WalkMapToggles = std::move(toggles[k]);
  ReloadMapTerrains(e);
  return true;
}

void ReloadMapTerrains(Engine& e) {
  Log(e, "Entra a ReloadMapTerrains!!!!");
  for (int k = 1; k <= e.nScenes; ++k) {
    GameScene* scene = At(e.Scenes, k);
    if (!scene) continue;
    // The grid is cleared and set up anew before the toggles are decoded into it; decoding earlier
    // would let this clearing wipe them. `WalkMapToggles` must be filled by then, as `LoadTerrain`
    // does.
    scene->WalkMap = {};
    InitMap(e, *scene);
    LoadTerrainMap(*scene);
    DecodeToggles(scene->WalkMapToggles, scene->WalkMap);
  }
}

}  // namespace eng
