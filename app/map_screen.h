// The map room's clip "mcCuartoMapa_1214" (the root's "mcCuartoMapa"): per room a question
// sign, a drawing, a cross and an animated marker, named after the room ("mcSignoGusano",
// "mcGusanoMapa", "mcEquisGusano", "mcGusano"), and the close button "btnCerrar".
#pragma once

#include <span>
#include <string_view>

namespace eng {
struct Engine;
}

namespace rooms {
class RoomHooks;
}

namespace app {

struct Main;

inline constexpr const char* kMapClass = "mcCuartoMapa_1214";

// The names of the map's 21 markers, "mc" + the room's name.
std::span<const std::string_view> MapMarkers();

// The map's first frame (every child clip back on frame 1; the close button keeps its
// pointer input and closes through the root's `MapCloseFlow`) and its operations
// `HideRoomMarkers`, `StopAllMapMovies`, `Release` and `ShowRoomMarker` (name), which shows
// and plays a marker and nothing that is not one.
void InstallMapScreen(Main& main, eng::Engine& e);

// The map room's declaration hook "MapCloseFlow": stores the map room's close flow
// "DELAY_CUARTO_MAPA_CERRAR" on the root as `MapCloseFlow`, where the close button finds it.
void AddMapRoomHooks(rooms::RoomHooks& hooks);

}  // namespace app
