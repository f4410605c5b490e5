// Translation of SDL events (keyboard, mouse, touch, game controller, window focus)
// into Input and the UI. The only place that knows SDL's input types.
#include <SDL.h>

#include <vector>

#include "runtime/input/Input.h"
#include "runtime/ui/Canvas.h"
#include "runtime/ui/EventSystem.h"

namespace bw {

namespace {
// Turns each SDL event into the matching Simulate call, AddScroll or ReleaseAll, so real devices
// and simulated ones share one path into the game. HandleSdlEvent is the entry point, with helpers
// that map scancodes, flip coordinates and number fingers. One static SdlState remembers the open
// controller and the fingers now down, and later events are matched against it. The two detail
// functions let other code switch SDL text input and clear the finger table.
struct SdlState {
  SDL_GameController* pad = nullptr;
  // SDL's instance ids are never negative, so while this is -1 no controller event matches.
  SDL_JoystickID padId = -1;
  std::vector<std::pair<SDL_FingerID, int>> fingers;  // SDL finger -> our small id
};
SdlState& Sdl() {
  static SdlState s;
  return s;
}

KeyCode FromScancode(SDL_Scancode sc) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::A) + (sc - SDL_SCANCODE_A));
  // SDL orders the digits 1 to 9 and then 0, while KeyCode puts Alpha0 first, so 0 can't join this
  // range and has its own case below. Scancode 3 is two past 1, giving Alpha1 + 2 = Alpha3.
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::Alpha1) + (sc - SDL_SCANCODE_1));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12)
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (sc - SDL_SCANCODE_F1));
  switch (sc) {
    case SDL_SCANCODE_0: return KeyCode::Alpha0;
    case SDL_SCANCODE_SPACE: return KeyCode::Space;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER: return KeyCode::Return;
    case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
    case SDL_SCANCODE_BACKSPACE: return KeyCode::Backspace;
    case SDL_SCANCODE_TAB: return KeyCode::Tab;
    case SDL_SCANCODE_DELETE: return KeyCode::Delete;
    case SDL_SCANCODE_HOME: return KeyCode::Home;
    case SDL_SCANCODE_END: return KeyCode::End;
    case SDL_SCANCODE_PAGEUP: return KeyCode::PageUp;
    case SDL_SCANCODE_PAGEDOWN: return KeyCode::PageDown;
    case SDL_SCANCODE_UP: return KeyCode::UpArrow;
    case SDL_SCANCODE_DOWN: return KeyCode::DownArrow;
    case SDL_SCANCODE_LEFT: return KeyCode::LeftArrow;
    case SDL_SCANCODE_RIGHT: return KeyCode::RightArrow;
    case SDL_SCANCODE_LSHIFT: return KeyCode::LeftShift;
    case SDL_SCANCODE_RSHIFT: return KeyCode::RightShift;
    case SDL_SCANCODE_LCTRL: return KeyCode::LeftControl;
    case SDL_SCANCODE_RCTRL: return KeyCode::RightControl;
    case SDL_SCANCODE_LALT: return KeyCode::LeftAlt;
    case SDL_SCANCODE_RALT: return KeyCode::RightAlt;
    default: return KeyCode::None;
  }
}

// Window coordinates (points, y down) to screen pixels (y up), allowing for a
// drawable larger than the window (high-DPI).
Vector2 FromWindow(Uint32 windowId, int x, int y) {
  Vector2 screen = Canvas::screenSize();
  // The scale stays 1 when the window is unknown or reports no size, which also avoids dividing by
  // zero.
  float sx = 1, sy = 1;
  if (SDL_Window* w = SDL_GetWindowFromID(windowId)) {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(w, &ww, &wh);
    if (ww > 0 && wh > 0) {
      sx = screen.x / static_cast<float>(ww);
      sy = screen.y / static_cast<float>(wh);
    }
  }
  // With an 800x600 window on a 1600x1200 screen both scales are 2, so window point (100, 50)
  // becomes (200, 1200 - 100) = (200, 1100).
  return {static_cast<float>(x) * sx, screen.y - static_cast<float>(y) * sy};
}

// Returns the small id for an SDL finger. An unknown finger gets -1, or a new entry when create is
// set.
int FingerIndex(SDL_FingerID f, bool create) {
  auto& fs = Sdl().fingers;
  for (auto& [sdl, id] : fs)
    if (sdl == f) return id;
  if (!create) return -1;
  int id = 0;
  // Finds the lowest id not in use: with 0 and 2 held, 0 is taken, 1 is free and the break leaves
  // id at 1 before the loop can step it.
  for (bool taken = true; taken; ++id) {
    taken = false;
    for (auto& e : fs) taken = taken || e.second == id;
    if (!taken) break;
  }
  fs.push_back({f, id});
  return id;
}

void DropFinger(SDL_FingerID f) {
  std::erase_if(Sdl().fingers, [f](const auto& e) { return e.first == f; });
}

// Also works with no controller open; Input is told of the disconnect either way.
void ClosePad() {
  SdlState& s = Sdl();
  if (s.pad) SDL_GameControllerClose(s.pad);
  s.pad = nullptr;
  s.padId = -1;
  Input::SimulateGamepadConnected(false);
}
}  // namespace

namespace detail {
void SdlSyncTextInput(bool wanted) {
  // Text input belongs to SDL's video subsystem, so without it there is nothing to switch.
  if (!SDL_WasInit(SDL_INIT_VIDEO)) return;
  if (wanted != (SDL_IsTextInputActive() == SDL_TRUE)) wanted ? SDL_StartTextInput() : SDL_StopTextInput();
}

void SdlReset() {
  SdlState& s = Sdl();
  // Numbering restarts at 0 with the next finger down.
  s.fingers.clear();
  // The controller stays open: it is still plugged in.
  if (s.pad) Input::SimulateGamepadConnected(true);
}
}  // namespace detail

void Input::HandleSdlEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_KEYDOWN: {
      KeyCode k = FromScancode(e.key.keysym.scancode);
      // Keys with no KeyCode are dropped here and on release.
      if (k == KeyCode::None) break;
      // Repeats only matter for editing (a held backspace), never for the game.
      if (e.key.repeat && !EventSystem::focused()) break;
      SimulateKey(k, true);
      break;
    }
    case SDL_KEYUP: {
      KeyCode k = FromScancode(e.key.keysym.scancode);
      if (k != KeyCode::None) SimulateKey(k, false);
      break;
    }
    // Typed characters arrive apart from key presses, already shaped by the keyboard layout, as
    // UTF-8.
    case SDL_TEXTINPUT:
      SimulateText(e.text.text);
      break;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      SimulateMouseMove(FromWindow(e.motion.windowID, e.motion.x, e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      // Further buttons, such as the side ones, map to -1 and are ignored.
      int b = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1
            : e.button.button == SDL_BUTTON_MIDDLE ? 2 : -1;
      if (b >= 0) SimulateMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN, FromWindow(e.button.windowID, e.button.x, e.button.y));
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      Vector2 screen = Canvas::screenSize();
      // SDL gives finger positions as 0..1 fractions with y down. On a 1600x1200 screen (0.25,
      // 0.25) becomes (400, 900).
      Vector2 p{e.tfinger.x * screen.x, (1 - e.tfinger.y) * screen.y};
      // Only a press may create an id, so a motion or lift of a finger that was never recorded, or
      // was forgotten on focus loss, stops at the check below.
      int id = FingerIndex(e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
      if (id < 0) break;
      if (e.type == SDL_FINGERDOWN) SimulateTouch(id, TouchPhase::Began, p);
      else if (e.type == SDL_FINGERMOTION) SimulateTouch(id, TouchPhase::Moved, p);
      else {
        SimulateTouch(id, TouchPhase::Ended, p);
        // Frees the small id for the next finger down.
        DropFinger(e.tfinger.fingerId);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      SdlState& s = Sdl();
      if (s.pad) break;  // the first controller plays
      // For this event `which` is a device index, but in the removal, axis and button events it is
      // an instance id, hence the separate padId.
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
        s.pad = c;
        s.padId = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c));
        SimulateGamepadConnected(true);
      }
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      if (e.cdevice.which == Sdl().padId) ClosePad();
      break;
    case SDL_CONTROLLERAXISMOTION:
      // The casts below rely on GamepadAxis and GamepadButton listing their values in SDL's order.
      // Anything at or past Count has no counterpart and is dropped.
      if (e.caxis.which != Sdl().padId || e.caxis.axis >= static_cast<int>(GamepadAxis::Count)) break;
      // Scales SDL's 16-bit value: 32767 gives 1, and 16384 about 0.5.
      SimulateGamepadAxis(static_cast<GamepadAxis>(e.caxis.axis), static_cast<float>(e.caxis.value) / 32767.0f);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (e.cbutton.which != Sdl().padId || e.cbutton.button >= static_cast<int>(GamepadButton::Count)) break;
      SimulateGamepadButton(static_cast<GamepadButton>(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_MOUSEWHEEL: {
      // A flipped wheel reports reversed signs, so they are turned back: y -1 becomes 1, away from
      // the user.
      float dir = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      AddScroll({static_cast<float>(e.wheel.x) * dir, static_cast<float>(e.wheel.y) * dir});
      break;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        // Releases made while another window has focus never arrive here, so without this a held
        // key would stay down.
        ReleaseAll();
        Sdl().fingers.clear();
      }
      break;
    default:
      break;
  }
}

}  // namespace bw
