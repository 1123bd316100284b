#include "tools/script/clip_readers.h"

#include <string>

#include "engine/engine.h"
#include "flow/task.h"
#include "scene/game_scene.h"
#include "scene/movie_character.h"
#include "scene/scene_item.h"

// Reads the engine's fields and the clips' links directly, calling none of the game's
// operations, so that a reading never changes what it reads.
namespace rt {

namespace {

using Reading = std::optional<std::string>;

// A label jumped to, else the label the playhead is under.
std::string LabelOf(const Clip& c) {
  return c.JumpLabel().empty() ? c.CurrentLabel() : c.JumpLabel();
}

Clip* CharacterClip(const eng::Engine& e, const std::string& clipName) {
  for (int k = 1; k <= e.nMovieCharacters && k < static_cast<int>(e.MovieCharacters.size()); ++k)
    if (const eng::MovieCharacter* c = e.MovieCharacters[k]; c && c->MovieName == clipName)
      return c->CurMovie ? c->CurMovie->AsClip() : nullptr;
  return nullptr;
}

// The clip an `ITEM` task on the object acts on: the clip of a character, of an object
// without a graph or of more than two frames; the graph otherwise.
Clip* ActedClip(const eng::SceneItem& item) {
  Node* clip = item.mc;
  if (!clip) return nullptr;
  Node* graph = clip->ChildByName("mcGraph");
  const int frames = clip->AsClip() ? clip->AsClip()->TotalFrames() : 1;
  Node* acted = item.IsCharacter || !graph || frames > 2 ? clip : graph;
  return acted->AsClip();
}

}  // namespace

eng::SceneItem* ScriptItem(const eng::Engine& e, const std::string& id) {
  if (id == "CURRENT_CHARACTER") return e.curScene ? e.curScene->CurCharacterItem : nullptr;
  if (!e.ItemKeyIndex) return nullptr;
  auto it = e.ItemKeyIndex->find(id);
  if (it == e.ItemKeyIndex->end() || it->second < 1 || it->second > e.nItems) return nullptr;
  return e.Items[it->second];
}

void AddClipReaders(ScriptPlayer& script, eng::Engine& e) {
  script.AddReader("pose", [&e](const std::string& name) -> Reading {
    const Clip* c = CharacterClip(e, name);
    if (!c) return std::nullopt;
    return LabelOf(*c);
  });
  script.AddReader("expression", [&e](const std::string& name) -> Reading {
    const Clip* c = CharacterClip(e, name);
    if (!c) return std::nullopt;
    const Node* head = c->ChildByName("mcCabeza");
    return head && head->AsClip() ? LabelOf(*head->AsClip()) : std::string();
  });
  script.AddReader("link", [&script, &e](const std::string& path) -> Reading {
    std::string error;
    const Node* n = script.Resolve(path, error);
    if (!n) return std::nullopt;
    const eng::Task* t = n->GetProp("Task").As<eng::Task>();
    if (!t) return std::string();
    return t == e.NullTask ? std::string("NullTask") : t->ID;
  });
  script.AddReader("owner", [&script](const std::string& path) -> Reading {
    std::string error;
    const Node* n = script.Resolve(path, error);
    if (!n) return std::nullopt;
    const eng::SceneItem* item = n->GetProp("Parent").As<eng::SceneItem>();
    return item ? item->ID : std::string();
  });
  script.AddReader("itemlabel", [&e](const std::string& id) -> Reading {
    const eng::SceneItem* item = ScriptItem(e, id);
    const Clip* c = item ? ActedClip(*item) : nullptr;
    if (!c) return std::nullopt;
    return LabelOf(*c);
  });
  script.AddReader("itemframe", [&e](const std::string& id) -> Reading {
    const eng::SceneItem* item = ScriptItem(e, id);
    const Clip* c = item ? ActedClip(*item) : nullptr;
    if (!c) return std::nullopt;
    return std::to_string(c->CurrentFrame());
  });
}

ClipTrace::ClipTrace(ScriptPlayer& script, eng::Engine& engine)
    : script_(script), engine_(engine), inner_(engine.Player.Contract()) {
  engine_.Player.SetContract(this);
}

ClipTrace::~ClipTrace() {
  if (&engine_.Player.Contract() == this) engine_.Player.SetContract(&inner_);
}

void ClipTrace::SegmentEnd(Clip& clip) {
  eng::Task* t = clip.GetProp("Task").As<eng::Task>();
  // A running task (1, or 2 with its refresh due) leaves that state when it finishes: for
  // good (3), into its end frames (4) or into the walk-grid refresh after it (20).
  const int before = t && t != engine_.NullTask ? t->State : 0;
  inner_.SegmentEnd(clip);
  if ((before == 1 || before == 2) && t->State != before)
    script_.Trace("segment " + clip.Name + " " + std::to_string(clip.CurrentFrame()) + " " + t->ID);
}

std::unique_ptr<ClipTrace> TraceClips(ScriptPlayer& script, eng::Engine& engine) {
  return std::make_unique<ClipTrace>(script, engine);
}

}  // namespace rt
