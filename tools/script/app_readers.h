// The scripted player's set-up lines, command and readings of the app shell: test tooling,
// not part of the game.
//
// Set-up lines (at the head of a script, before the app starts; `advert` also later):
//   advert fill [MS]      the next advert load is filled MS ms after the request (on the
//                         next frame without MS); it shows until `advert dismiss`
//   advert nofill [MS]    the next load fails to fill, MS ms after the request
//   advert never          the next load never answers (the app's time-out ends it)
//   device lang CODE      the device's language code ("es", "de", "zh", ...)
//   device version X.Y.Z  the application's version
// Command:
//   advert dismiss        the advert on screen is closed, as by the player
// Readings:
//   rootvar NAME          a root variable's value ("" when the root has none)
//   advert                the advert's state: idle, loading, ready, showing
//   urls                  the addresses the app opened, joined by ";"
//   exitcode              the app's exit code, "" while it runs
//   sound NAME            whether a sound of that class plays
#pragma once

#include "tools/script/script_player.h"

namespace app {
class App;
}

namespace rt {

// The set-up lines and the advert command; they act on the host's player and system,
// which exist before the app.
void AddAppSetupCommands(ScriptPlayer& script, HeadlessHost& host);
void AddAppReaders(ScriptPlayer& script, app::App& app);

}  // namespace rt
