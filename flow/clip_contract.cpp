/*
 * Connects the player's frame callbacks to the engine through an object that installs itself on
 * the player when built. Each callback reads the task or item that the clip carries in its
 * properties, and a clip without such a link is passed over. The engine must outlive the object,
 * which keeps a reference to it.
 */
#include "flow/clip_contract.h"

#include <string>
#include <string_view>

#include "engine/document.h"
#include "engine/engine.h"
#include "flow/task.h"
#include "scene/scene_item.h"

namespace eng {
namespace {

class EngineClipContract final : public rt::ClipContract {
 public:
  explicit EngineClipContract(Engine& e) : e_(e) { e_.Player.SetContract(this); }
  ~EngineClipContract() override {
    // Another contract may have been installed since; that one stays in place.
    if (&e_.Player.Contract() == this) e_.Player.SetContract(nullptr);
  }

  bool LoadingGuard() const override { return e_.LoadingGame; }

  // `NullTask` ignores the call, so clips that hold no task of their own play on.
  void SegmentEnd(rt::Clip& clip) override {
    if (Task* t = clip.GetProp("Task").As<Task>()) t->Finish(e_);
  }

  void WalkLoopEnd(rt::Clip& clip, std::string_view direction) override {
    if (SceneItem* item = clip.GetProp("Parent").As<SceneItem>())
      LoopWalkCycle(e_, *item, direction);
  }

  std::string Language() const override {
    std::string language = e_.TheMain.RootVar("Language").AsText();
    return language.empty() ? "Spanish" : language;
  }

  void GotoLanguageFrame(rt::Clip& clip) override {
    // The root may supply its own choice; otherwise the base class makes it.
    if (e_.TheMain.GotoLanguageFrame)
      e_.TheMain.GotoLanguageFrame(clip, clip.ClassName());
    else
      ClipContract::GotoLanguageFrame(clip);
  }

 private:
  Engine& e_;
};

}  // namespace

std::unique_ptr<rt::ClipContract> MakeClipContract(Engine& e) {
  return std::make_unique<EngineClipContract>(e);
}

}  // namespace eng
