/*
 * Passes requests for a web page, a waking screen and the pointer on to SDL; the last two reach it
 * only while its video subsystem is up.
 */
#include "runtime/sdl/sdl_system.h"

#include <SDL.h>

namespace rt {

bool SdlSystem::LaunchBrowser(const std::string& url) {
  return SDL_OpenURL(url.c_str()) == 0;
}

void SdlSystem::KeepAwake(bool on) {
  System::KeepAwake(on);
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  if (on)
    SDL_DisableScreenSaver();
  else
    SDL_EnableScreenSaver();
}

void SdlSystem::ShowPointer(bool shown) {
  System::ShowPointer(shown);
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return;
  SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace rt
