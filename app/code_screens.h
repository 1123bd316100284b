// The code keypad "mcIngresoCodigo_1300" (the root's "mcIngresoCodigo"), the mirror screen
// "mcScreenEspejoTocador_1326" (the root's "mcScreen") and the close-button component
// "mcCloseScreen_1313" that both hold. The keypad and the mirror are shown by a `SCREEN` task
// and finish it when they close. The share panel "mcFacebook_1432" has no code: it stays
// hidden.
#pragma once

#include <string>
#include <string_view>

namespace eng {
struct Engine;
}

namespace app {

struct Main;

inline constexpr const char* kKeypadClass = "mcIngresoCodigo_1300";
inline constexpr const char* kMirrorClass = "mcScreenEspejoTocador_1326";
inline constexpr const char* kCloseScreenClass = "mcCloseScreen_1313";
inline constexpr int kDefaultDigitLimit = 4;

// What a keypad text may hold: its digits only, at most `limit` of them.
std::string KeypadText(std::string_view text, int limit);

// Keypad: first frame (handlers, `DigitLimit` 4), `Init` (label), `CloseScreen`, and
// `RestoreText` (text), which writes a restored text back as `KeypadText` keeps it. Mirror:
// first frame stops it, `Init` (label), `CloseScreen`. Close component: first frame (one
// handler on "btnCerrarSpanish"), `Release`, which calls the holder's `OnClose`.
void InstallCodeScreens(Main& main, eng::Engine& e);

}  // namespace app
