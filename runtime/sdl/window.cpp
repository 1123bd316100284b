#include "runtime/sdl/window.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "runtime/player.h"
#include "runtime/redraw.h"
#include "runtime/sdl/canvas.h"
#include "runtime/sdl/quiet_stderr.h"
#include "runtime/sdl/renderer.h"
#include "runtime/sdl/ttf_font.h"

namespace rt {
namespace {

// Below this frame rate the game is in a settled pause: input brings the next frame
// forward, to no sooner than kInputFrameMs after the last, so it answers at once.
constexpr double kSlowFrameMs = 100;
constexpr double kInputFrameMs = 1000.0 / 30;
// The longest single wait for events, so nothing sleeps through a change of plans.
constexpr int kMaxWaitMs = 50;

double NowMs() {
  return 1000.0 * static_cast<double>(SDL_GetPerformanceCounter()) /
         static_cast<double>(SDL_GetPerformanceFrequency());
}

class Window {
 public:
  Window(Player& player, TtfFont& font) : player_(player), font_(font) {}

  ~Window() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    for (SDL_Cursor* c : {arrow_, hand_})
      if (c) SDL_FreeCursor(c);
    if (window_) SDL_DestroyWindow(window_);
  }

  bool Open(const WindowOptions& opts) {
    onDraw_ = opts.OnDraw;
    labels_ = opts.Labels;
    double s = std::isfinite(opts.Scale) ? std::clamp(opts.Scale, 0.25, 8.0) : 1;
    window_ = SDL_CreateWindow(opts.Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               static_cast<int>(std::lround(Player::kStageWidth * s)),
                               static_cast<int>(std::lround(Player::kStageHeight * s)),
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return Fail("window");
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return Fail("renderer");
    if (!FitCanvas()) return false;
    // A platform without system cursors keeps its own pointer.
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
    focused_ = (SDL_GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0;
    return true;
  }

  int Run() {
    System& sys = player_.GetSystem();
    double next = NowMs(), last = next;
    while (!sys.ExitRequested()) {
      double now = NowMs();
      double interval = 1000.0 / player_.FrameRate();
      if (now >= next) {
        FlushMove();
        player_.Step();
        last = now;
        next += interval;
        if (next < now) next = now;  // fell behind: no burst of frames to catch up
        RenderIfChanged();
        UpdateCursor();
        continue;
      }
      if (player_.TakeRedrawRequest()) RenderIfChanged(true);
      int wait = std::clamp(static_cast<int>(std::ceil(next - now)), 1, kMaxWaitMs);
      SDL_Event ev;
      bool input = false;
      if (SDL_WaitEventTimeout(&ev, wait)) {
        input |= Handle(ev);
        while (SDL_PollEvent(&ev)) input |= Handle(ev);
      }
      if (input && interval > kSlowFrameMs)
        next = std::min(next, std::max(NowMs(), last + kInputFrameMs));
    }
    return sys.ExitCode();
  }

 private:
  bool Fail(const char* what) {
    player_.Log(std::string("FATAL ERROR ") + what + " not created: " + SDL_GetError());
    return false;
  }

  // Draws and presents only when the stage would look different from the last present,
  // or when code asked for a redraw; an idle stage costs no drawing at all.
  void RenderIfChanged(bool asked = false) {
    asked |= player_.TakeRedrawRequest();
    const bool changed = redraw_.Changed(player_);
    if (!changed && !asked) return;
    Render();
  }

  void Render() {
    if (!texture_) return;
    DrawStage(player_, font_, canvas_, labels_);
    Upload();
    Present();
    if (onDraw_) onDraw_(canvas_);
  }

  // The canvas and its texture at the renderer's pixel size (a high-density screen has more
  // pixels than the window has points), so the stage is drawn there and never scaled up.
  bool FitCanvas() {
    int w = 0, h = 0;
    if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0)
      SDL_GetWindowSize(window_, &w, &h);
    w = std::max(w, 1), h = std::max(h, 1);
    if (texture_ && w == canvas_.Width() && h == canvas_.Height()) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    canvas_ = Canvas(w, h);
    texture_ =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) return Fail("texture");
    return true;
  }

  // A new size is drawn afresh at that size; the same size is only shown again.
  void Resized() {
    const int w = canvas_.Width(), h = canvas_.Height();
    if (!FitCanvas()) return;
    if (w != canvas_.Width() || h != canvas_.Height())
      Render();
    else
      Present();
  }

  void Upload() {
    SDL_UpdateTexture(texture_, nullptr, canvas_.Pixels().data(),
                      canvas_.Width() * static_cast<int>(sizeof(uint32_t)));
  }

  // The renderer lost its textures' contents (or the textures themselves): the canvas
  // still holds the last drawn frame.
  void Restore(bool deviceLost) {
    if (deviceLost) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                   canvas_.Width(), canvas_.Height());
      if (!texture_) return (void)Fail("texture");
    }
    Upload();
    Present();
  }

  void Present() {
    if (!texture_) return;
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }

  // The hand over what a tap would reach, the arrow elsewhere; asked again after every
  // frame, since the stage may change under a pointer that stands still.
  void UpdateCursor() {
    if (!pointer_) return;
    SDL_Cursor* want = player_.CursorAt(pointer_->X, pointer_->Y) == Cursor::Hand ? hand_ : arrow_;
    if (want && want != shown_) {
      SDL_SetCursor(want);
      shown_ = want;
    }
  }

  // Window points to stage coordinates, undoing the letterbox.
  Point ToStage(double x, double y) const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return StageToCanvas(w, h).ApplyInverse(Point{x, y});
  }

  void FlushMove() {
    if (!pendingMove_) return;
    player_.PostPointerMove(pendingMove_->X, pendingMove_->Y);
    pendingMove_.reset();
  }

  // While an advert shows, a press that starts on it closes it and reaches no game node;
  // a press that the game saw begin still ends in the game.
  void PointerDown(Point p) {
    if (player_.Ads().Showing()) {
      advertPress_ = true;
      return;
    }
    FlushMove();
    gamePress_ = true;
    player_.PostPointerDown(p.X, p.Y);
  }

  void PointerUp(Point p) {
    if (advertPress_) {
      advertPress_ = false;
      if (player_.Ads().Showing()) player_.Ads().Dismiss();
      return;
    }
    if (!gamePress_ && player_.Ads().Showing()) return;
    gamePress_ = false;
    FlushMove();
    player_.PostPointerUp(p.X, p.Y);
  }

  void PointerMove(Point p) {
    pointer_ = p;
    UpdateCursor();
    if (player_.Ads().Showing() && !gamePress_) return;
    pendingMove_ = p;  // moves between two frames collapse into the last one
  }

  void Key(const SDL_KeyboardEvent& k) {
    bool down = k.type == SDL_KEYDOWN;
    if (IsBackKey(k.keysym.sym, k.keysym.scancode)) {
      if (!k.repeat) player_.PostBackKey(down);
      return;
    }
    if (int code = EngineKeyCode(k.keysym.sym)) player_.PostKey(down, code);
  }

  void Exiting() {
    if (exitingPosted_) return;
    exitingPosted_ = true;
    player_.PostLifecycle(EventType::Exiting);
  }

  // Returns whether the event is one the game reacts to.
  bool Handle(const SDL_Event& ev) {
    switch (ev.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING:
        Exiting();
        return true;
      // A phone sends the app to the background without a focus change.
      case SDL_APP_DIDENTERBACKGROUND:
        if (!focused_) return false;
        focused_ = false;
        player_.PostLifecycle(EventType::Deactivate);
        return true;
      case SDL_APP_DIDENTERFOREGROUND:
        if (focused_) return false;
        focused_ = true;
        player_.PostLifecycle(EventType::Activate);
        return true;
      case SDL_WINDOWEVENT:
        switch (ev.window.event) {
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            if (focused_) return false;
            focused_ = true;
            player_.PostLifecycle(EventType::Activate);
            return true;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            if (!focused_) return false;
            focused_ = false;
            player_.PostLifecycle(EventType::Deactivate);
            return true;
          case SDL_WINDOWEVENT_CLOSE:
            Exiting();
            return true;
          case SDL_WINDOWEVENT_EXPOSED:
            Present();
            return false;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            Resized();
            return false;
          default:
            return false;
        }
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        // Touches arrive as finger events; SDL's mouse copies of them are dropped.
        if (ev.button.which == SDL_TOUCH_MOUSEID || ev.button.button != SDL_BUTTON_LEFT)
          return false;
        if (ev.type == SDL_MOUSEBUTTONDOWN)
          PointerDown(ToStage(ev.button.x, ev.button.y));
        else
          PointerUp(ToStage(ev.button.x, ev.button.y));
        return true;
      case SDL_MOUSEMOTION:
        if (ev.motion.which == SDL_TOUCH_MOUSEID) return false;
        PointerMove(ToStage(ev.motion.x, ev.motion.y));
        return true;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // One finger drives the pointer; others are ignored until it lifts.
        if (ev.type == SDL_FINGERDOWN && !finger_) finger_ = ev.tfinger.fingerId;
        if (!finger_ || *finger_ != ev.tfinger.fingerId) return false;
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        Point p = ToStage(ev.tfinger.x * w, ev.tfinger.y * h);
        if (ev.type == SDL_FINGERDOWN) {
          PointerDown(p);
        } else if (ev.type == SDL_FINGERMOTION) {
          PointerMove(p);
        } else {
          PointerUp(p);
          finger_.reset();
        }
        return true;
      }
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        Key(ev.key);
        return true;
      case SDL_RENDER_TARGETS_RESET:
      case SDL_RENDER_DEVICE_RESET:
        Restore(ev.type == SDL_RENDER_DEVICE_RESET);
        return false;
      default:
        return false;
    }
  }

  Player& player_;
  TtfFont& font_;
  Canvas canvas_;
  RedrawCheck redraw_;
  std::function<void(const Canvas&)> onDraw_;
  bool labels_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Cursor *arrow_ = nullptr, *hand_ = nullptr, *shown_ = nullptr;
  std::optional<Point> pointer_;  // the mouse on the stage, once it has moved
  bool focused_ = true, exitingPosted_ = false, advertPress_ = false, gamePress_ = false;
  std::optional<Point> pendingMove_;
  std::optional<SDL_FingerID> finger_;
};

}  // namespace

int EngineKeyCode(int32_t k) {
  if (k >= SDLK_a && k <= SDLK_z) return 65 + (k - SDLK_a);
  if (k >= SDLK_0 && k <= SDLK_9) return 48 + (k - SDLK_0);
  if (k >= SDLK_F1 && k <= SDLK_F12) return 112 + (k - SDLK_F1);
  switch (k) {
    case SDLK_ESCAPE:
      return key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return key::Enter;
    case SDLK_SPACE:
      return key::Space;
    case SDLK_LEFT:
      return key::Left;
    case SDLK_UP:
      return key::Up;
    case SDLK_RIGHT:
      return key::Right;
    case SDLK_DOWN:
      return key::Down;
    case SDLK_TAB:
      return key::Tab;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT:
      return key::Shift;
    case SDLK_LCTRL:
    case SDLK_RCTRL:
      return key::Control;
    case SDLK_DELETE:
      return key::Delete;
    default:
      return 0;
  }
}

bool IsBackKey(int32_t sdlKeycode, int sdlScancode) {
  return sdlKeycode == SDLK_BACKSPACE || sdlKeycode == SDLK_AC_BACK ||
         sdlScancode == SDL_SCANCODE_AC_BACK;
}

bool StartVideo(std::string& error) {
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      error = std::string("no display to open a window on (") + SDL_GetError() + ")";
      return false;
    }
  }
  // Without a display SDL falls back to drivers that draw into memory and show nothing.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((driver == "offscreen" || driver == "dummy") && !(asked && *asked)) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    error = "no display to open a window on (neither DISPLAY nor WAYLAND_DISPLAY names one)";
    return false;
  }
  return true;
}

int RunWindow(Player& player, TtfFont& font, const WindowOptions& opts) {
  std::string error;
  if (!StartVideo(error)) {
    player.Log("FATAL ERROR " + error);
    return 1;
  }
  int code = 1;
  {
    Window w(player, font);
    if (w.Open(opts)) code = w.Run();
  }
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  return code;
}

}  // namespace rt
