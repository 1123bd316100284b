// The export's sender of the table files: each scene's file goes to the development web
// server as one GET (tools/export/http.h), the engine's root variables naming the server,
// the time-out and the game.
#pragma once

namespace eng {
struct Engine;
}

namespace tools {

// Sets the engine's `SendTableFile` to the HTTP sender.
void InstallTableUpload(eng::Engine& e);

}  // namespace tools
