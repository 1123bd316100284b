#include <optional>
#include <string>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/game_control.h"
#include "engine/logger.h"
#include "runtime/clip.h"
#include "save/load_game.h"
#include "save/slot.h"
#include "save/storage.h"

namespace eng {

void AbortLoadAndExit(Engine& e) {
  Log(e, "Entra a : AbortLoadAndExit!!!!!!");
  // The save this build could not read may be a newer build's: it is kept aside, the
  // latest one, before the slot is emptied for the title.
  if (e.LocalStorageEnabled) {
    rt::Storage& storage = e.Player.GetStorage();
    const std::string slot = StoredPath(e.PlayerFolder, kSlotFile);
    const std::string aside = StoredPath(e.PlayerFolder, kAbortedSlotFile);
    const std::optional<std::string> bytes = storage.Read(slot);
    if (bytes && !bytes->empty() && !storage.Write(aside, *bytes)) {
      Log(e, "CRITICAL ERROR: the saved game could not be kept in " + aside +
                 "; the slot is left as it is");
    } else {
      if (bytes && !bytes->empty())
        Log(e, "WARNING: the saved game that could not be loaded is kept in " + aside);
      WriteFile(e, e.PlayerFolder, kSlotFile, "");
    }
  }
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
