// The main timeline's frame scripts, as the class behaviour of its symbol "Main": they run
// whenever the playhead enters their frame, by playing or by a jump.
//
//   1  configuration and the launch advert; the root waits here
//   2  the engine bootstrap; the root plays on
//   4  to the title "BeginGame2", or with `StartDirectly` to the game frame "BeginGame"
//   5  "BeginGame2": the title frame; the root waits
//   6  nothing
//   7  "BeginGame": the game frame, which starts the engine; the root waits
//   12 "Ganaste" of "Scene2": the end screen; the root waits
#pragma once

namespace app {

class App;

// Gives the main timeline's symbol its construction (the document object's) and its frame
// scripts, bound to the app.
void InstallMainTimeline(App& app);

// The frames' steps, for the tests.
void Frame1Configure(App& app);
void Frame2BootstrapEngine(App& app);
void Frame4Dispatch(App& app);
void Frame5Title(App& app);
void Frame7Game(App& app);

}  // namespace app
