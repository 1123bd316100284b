/*
 * Builds a small playable scene: it loads and installs the art, registers a generated tone for
 * each sound definition, makes "DemoMain" the root and lets a click start the ball and change the
 * text.
 */
#include "app/demo.h"

#include "runtime/art_loader.h"

namespace app {

bool SetUpDemo(rt::Player& player, const std::string& artFolder) {
  rt::ArtBundle art = rt::LoadArtFolder(artFolder);
  rt::InstallArt(player, art);
  for (const rt::SoundDef& s : art.Sounds)
    player.Sound().Register(rt::MakeTone(s.ClassName, s.LengthMs, s.Frequency));
  auto root = player.CreateClip("DemoMain", "root");
  if (!root) {
    player.Log("FATAL ERROR the demo scene DemoMain is missing from " + artFolder);
    return false;
  }
  player.SetRoot(root);
  rt::Node* button = root->ChildByName("btnPlay");
  // The button is optional: without it the scene still counts as set up, only with no click
  // handler.
  if (!button) return true;
  button->AddEventListener(rt::EventType::Click, [root = root.get()](rt::Event&) {
    if (rt::Node* ball = root->ChildByName("mcBall"); ball && ball->AsClip())
      ball->AsClip()->GotoAndPlay("Bounce");
    if (rt::Node* info = root->ChildByName("txtInfo"); info && info->AsText())
      info->AsText()->SetText("Bouncing!");
  });
  return true;
}

}  // namespace app
