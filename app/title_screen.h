// The title screen `mcPresentation_27`, as the class behaviour of its symbol: one page per
// frame ("Intro", "Confirmacion", "Instructions", "Language", "Incompatible"). Each page is
// built when the playhead arrives on it, by playing or by a jump; the main menu's `Init`
// runs on every arrival at "Intro". Its last page sends the main timeline to the game
// frame.
//
// The pages' children keep their identity from one visit to the next, so the language
// frame that a caption chose when it was first shown would not follow a change of
// language: every arrival sends each caption of the page to the current language again.
#pragma once

namespace rt {
class Clip;
}
namespace eng {
struct Engine;
}

namespace app {

struct Main;

inline constexpr const char* kTitleClass = "mcPresentation_27";

// Gives the title's symbol its page scripts and its operations `Init`, `NewGame`,
// `StartGame` and `ApplyLanguage`.
void InstallTitleScreen(Main& main, eng::Engine& engine);

// Sends every localized clip of the page (a clip with "Spanish" and "English" frames,
// however deep) to the current language; captions leave the taps to the buttons under them.
void RefreshCaptions(Main& main, rt::Clip& page);

}  // namespace app
