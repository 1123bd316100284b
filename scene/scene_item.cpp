#include "scene/scene_item.h"

#include "engine/engine.h"
#include "engine/languages.h"
#include "engine/registry.h"

namespace eng {

void SceneItem::AddMessage(std::string text) {
  ++nMessages;
  if (static_cast<int>(Messages.size()) <= nMessages) Messages.resize(nMessages + 1);
  Messages[nMessages] = std::move(text);
}

SceneItem* NewSceneItem(Engine& e, rt::Node* clip, std::string id, std::string type) {
  SceneItem* item = e.Make<SceneItem>();
  item->ID = std::move(id);
  item->Tipo = std::move(type);
  item->mc = clip;
  if (!clip) return item;
  // The clip's own set-up (frames, auxiliary clips, mouse) comes with the scene model.
  item->IsCharacter = clip->ChildByName("mcBlock") != nullptr;
  clip->SetProp("Tipo", rt::Value(item->Tipo));
  clip->SetProp("Parent", rt::Value(static_cast<rt::Object*>(item)));
  if (item->IsCharacter) AddMovieCharacter(e, *item);
  if (rt::Node* graph = clip->ChildByName("mcGraph"))
    graph->SetProp("Parent", rt::Value(static_cast<rt::Object*>(item)));
  return item;
}

std::string_view CurrentMessage(const Engine& e, const SceneItem& item) {
  return PickText(e, item.Messages, item.nMessages);
}

void InitFrontBlocks(Engine&, SceneItem&) {}

}  // namespace eng
