/*
 * Sets up the root for the won game and provides the two ways out of it. ShowEndScreen settles
 * which buttons show, wires the exit button, switches from the game's sounds to the win music and
 * puts both exits on the root as named operations. The store exit ends in the same ExitClick as
 * the plain one. The operations keep references to the document and the engine, which must still
 * exist when they are called.
 */
#include "app/end_screen.h"

#include <span>
#include <string>

#include "app/main_doc.h"
#include "app/screen_parts.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "engine/sound.h"
#include "engine/utils.h"
#include "runtime/clip.h"
#include "runtime/events.h"

namespace app {
namespace {

constexpr const char* kStoreButton = "mcGooglePlay";
constexpr int kWinMusicLoops = 99999;

// The caption and everything in it: a press anywhere on the button reaches the button.
void DeafenAll(rt::Node& n) {
  Deafen(&n);
  for (int k = 0; k < n.NumChildren(); ++k)
    if (rt::Node* child = n.ChildAt(k)) DeafenAll(*child);
}

void ExitClick(eng::Engine& e) {
  e.Player.GetSystem().Exit(0);
}

}  // namespace

void OpenStoreAndExit(Main& main, eng::Engine& e) {
  const std::string page = main.Config.StorePage.value_or("");
  if (!e.Player.GetSystem().OpenUrl(page))
    eng::Log(e, "WARNING: the store page \"" + rt::PrintableText(page, 200) +
                    "\" could not be opened; the app exits all the same");
  ExitClick(e);
}

void ShowEndScreen(Main& main, eng::Engine& e) {
  rt::Clip* root = main.Root();
  if (!root) return;
  rt::Node* exit = root->ChildByName("mcExit");
  rt::Node* store = root->ChildByName(kStoreButton);
  // All three are hidden first and two are shown again below, so the more-games button is the one
  // left hidden.
  for (rt::Node* n : {exit, store, root->ChildByName("mcBotonMoreGames")})
    eng::SetVisible(n, false);
  eng::SetVisible(store, true);
  eng::SetVisible(exit, true);
  root->SetOperation("ExitClick", [&e](rt::Node&, std::span<const rt::Value>) {
    ExitClick(e);
    return rt::Value();
  });
  if (exit) {
    if (rt::Node* caption = exit->ChildByName("mcTexto")) DeafenAll(*caption);
    exit->ButtonMode = true;
    // The click goes through the root's operation by name, so taps and calls on the root share one
    // path.
    exit->AddEventListener(
        rt::EventType::Click, [root](rt::Event&) { root->Call("ExitClick"); }, &main);
  }
  // Must come before the music starts, or it would silence the music too.
  eng::StopAllSounds(e);
  const std::string music = main.RootVar("WinMusic").AsText();
  // Unforced, the music waits for the audio probe like every sound.
  if (!e.AudioDetected)
    eng::Log(e, "WARNING: the win music " + music + " is refused before the audio probe ends");
  eng::PlaySound(e, music, kWinMusicLoops, false, 0, true);
  root->SetOperation("OpenStoreAndExit", [&main, &e](rt::Node&, std::span<const rt::Value>) {
    OpenStoreAndExit(main, e);
    return rt::Value();
  });
}

}  // namespace app
