// The app shell's small clip classes, each with its behaviour on its own first frame: link
// buttons (store, more games, ranking, the video channel), the audio button, the start
// caption, the two option rows, the touch areas and the guide and target markers. The
// one-segment prop "mcCeldra_Graph_1464" needs no code: its art's frame actions stop it
// unlinked on frame 1 and end its segment on frame 34, also while a game is restored.
#pragma once

namespace eng {
struct Engine;
}

namespace app {

struct Main;

void InstallButtons(Main& main, eng::Engine& e);

}  // namespace app
