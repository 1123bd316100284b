#include <string>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "runtime/clip.h"
#include "save/load_game.h"
#include "save/slot.h"

namespace eng {

void AbortLoadAndExit(Engine& e) {
  Log(e, "Entra a : AbortLoadAndExit!!!!!!");
  // The save this build could not read may be a newer build's: it is kept aside, the
  // latest one, before the slot is emptied for the title.
  MoveSlotAside(e, "the saved game could not be loaded");
  StopEngine(e);
  e.TheMain.SetRootVar("LoadAborted", true);
  rt::Clip* root = e.Root();
  if (root && root->HasLabel("BeginGame2"))
    root->GotoAndStop("BeginGame2");
  else
    Log(e, "WARNING: the main timeline has no frame BeginGame2 for the incompatible page");
  rt::Node* title = e.RootChild("mcPresentation");
  rt::Clip* page = title ? title->AsClip() : nullptr;
  if (page && page->HasLabel("Incompatible"))
    page->GotoAndStop("Incompatible");
  else
    Log(e, "WARNING: there is no title clip mcPresentation with a page Incompatible");
}

}  // namespace eng
