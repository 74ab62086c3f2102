// The translation of SDL's events (keys, mouse, touch fingers, game controllers, focus)
// into the input queue, in the window's pixel coordinates.
#include <SDL2/SDL.h>

#include <algorithm>

#include "engine/core/log.h"
#include "engine/input/detail/keys.h"
#include "engine/input/detail/queued.h"
#include "engine/input/input.h"

namespace engine {

namespace {

// A button without a case gives -1, which makes on_sdl_event() drop the event instead of queueing
// a code that the engine's enum does not have.
int sdl_pad_button(int b) {
  switch (b) {
    case SDL_CONTROLLER_BUTTON_A: return int(GamepadButton::a);
    case SDL_CONTROLLER_BUTTON_B: return int(GamepadButton::b);
    case SDL_CONTROLLER_BUTTON_X: return int(GamepadButton::x);
    case SDL_CONTROLLER_BUTTON_Y: return int(GamepadButton::y);
    case SDL_CONTROLLER_BUTTON_BACK: return int(GamepadButton::back);
    case SDL_CONTROLLER_BUTTON_START: return int(GamepadButton::start);
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return int(GamepadButton::left_shoulder);
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return int(GamepadButton::right_shoulder);
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return int(GamepadButton::dpad_up);
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return int(GamepadButton::dpad_down);
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return int(GamepadButton::dpad_left);
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return int(GamepadButton::dpad_right);
    case SDL_CONTROLLER_BUTTON_LEFTSTICK: return int(GamepadButton::left_stick);
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK: return int(GamepadButton::right_stick);
    default: return -1;
  }
}

// Works as the button table does, with -1 for an axis to ignore. Both triggers count as axes here,
// not as buttons.
int sdl_pad_axis(int a) {
  switch (a) {
    case SDL_CONTROLLER_AXIS_LEFTX: return int(GamepadAxis::left_x);
    case SDL_CONTROLLER_AXIS_LEFTY: return int(GamepadAxis::left_y);
    case SDL_CONTROLLER_AXIS_RIGHTX: return int(GamepadAxis::right_x);
    case SDL_CONTROLLER_AXIS_RIGHTY: return int(GamepadAxis::right_y);
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT: return int(GamepadAxis::left_trigger);
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: return int(GamepadAxis::right_trigger);
    default: return -1;
  }
}

// Extra mouse buttons, such as the side ones, give -1 and are ignored.
int sdl_mouse_button(int b) {
  switch (b) {
    case SDL_BUTTON_LEFT: return int(MouseButton::left);
    case SDL_BUTTON_RIGHT: return int(MouseButton::right);
    case SDL_BUTTON_MIDDLE: return int(MouseButton::middle);
    default: return -1;
  }
}

}  // namespace

void Input::handle_sdl_event(const SDL_Event& event) { instance().on_sdl_event(event); }

// Converts a position in window points, or in fractions of the window when normalized, to
// drawing-surface pixels from the lower-left corner. In a window of 800 by 600 points with a
// surface of 1600 by 1200 pixels, the mouse at (100, 50) scales to (200, 100) and becomes (200,
// 1100). A finger at (0.25, 0.5) becomes (400, 600).
Vec2 Input::window_pixels(uint32_t window_id, float x, float y, bool normalized) const {
  SDL_Window* w = SDL_GetWindowFromID(window_id);
  if (!w) w = SDL_GetMouseFocus();
  // Without a window there is no size to scale or flip by, so the position goes back as it came.
  if (!w) return {x, y};
  int ww = 0, wh = 0, dw = 0, dh = 0;
  SDL_GetWindowSize(w, &ww, &wh);
  SDL_GL_GetDrawableSize(w, &dw, &dh);
  // With no usable surface size, one point is taken as one pixel.
  if (dw <= 0 || dh <= 0) {
    dw = ww;
    dh = wh;
  }
  // Guards the divisions below against a window of zero size.
  if (ww <= 0 || wh <= 0) return {x, y};
  // SDL counts points from the top; the game counts pixels from the bottom.
  const float px = normalized ? x * float(dw) : x * float(dw) / float(ww);
  const float py = normalized ? y * float(dh) : y * float(dh) / float(wh);
  return {px, float(dh) - py};
}

// Finds the pointer id of a finger, or gives it the lowest id from 1 up that no other finger
// holds. If fingers hold 1, 2 and 3 and the second lifts, the next new finger gets 2. With
// allocate false an unknown finger gives -1 and is not stored.
int Input::finger_pointer(int64_t finger, bool allocate) {
  if (auto it = fingers_.find(finger); it != fingers_.end()) return it->second;
  if (!allocate) return -1;
  int id = 1;
  for (;; ++id) {
    bool used = false;
    for (const auto& [f, p] : fingers_) used = used || p == id;
    if (!used) break;
  }
  fingers_.emplace(finger, id);
  return id;
}

// Each case turns one SDL event into queue entries, and leaving a case early drops the event.
// Events must arrive in SDL's order, because finger ids and the list of open pads carry over from
// one call to the next.
void Input::on_sdl_event(const SDL_Event& e) {
  // Gamepads report only once their subsystem runs; start it with the first
  // window event so headless runs never touch SDL.
  if (!controllers_tried_) {
    // Set before the attempt, so a failed start is not tried again on every event.
    controllers_tried_ = true;
    if (SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0)
      controllers_initialised_ = true;
  }
  switch (e.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // SDL repeats the key-down event while a key is held; only the first one is a press.
      if (e.key.repeat) break;
      const int k = detail::key_from_sdl(e.key.keysym.sym);
      if (k < 0) break;
      Queued q;
      q.kind = Queued::Kind::key;
      q.code = k;
      q.down = e.type == SDL_KEYDOWN;
      enqueue(std::move(q));
      break;
    }
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;  // fingers arrive as finger events
      queue_pointer(kMousePointer, PointerPhase::move,
                    window_pixels(e.motion.windowID, float(e.motion.x), float(e.motion.y), false));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID) break;
      const int b = sdl_mouse_button(e.button.button);
      if (b < 0) break;
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      const Vec2 at = window_pixels(e.button.windowID, float(e.button.x), float(e.button.y), false);
      if (b == int(MouseButton::left)) {
        queue_pointer(kMousePointer, down ? PointerPhase::down : PointerPhase::up, at);
      } else {
        // The button entry below carries no position, so a move goes first and brings the pointer
        // to where the button changed.
        queue_pointer(kMousePointer, PointerPhase::move, at);
        Queued q;
        q.kind = Queued::Kind::mouse_button;
        q.code = b;
        q.down = down;
        enqueue(std::move(q));
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
      // SDL marks a reversed wheel instead of correcting its values, so a flipped 1.5 is queued as
      // -1.5.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      Queued q;
      q.kind = Queued::Kind::scroll;
      q.v = Vec2(e.wheel.preciseX, e.wheel.preciseY) * flip;
      enqueue(std::move(q));
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Finger ids belong to their touch device, so the key mixes in the device id: device 2 and
      // finger 3 give 2000009.
      const int64_t finger = int64_t(e.tfinger.touchId) * 1000003 + int64_t(e.tfinger.fingerId);
      // Only a finger going down may claim an id. A motion or lift of a finger not known here
      // gives -1 and is dropped.
      const int id = finger_pointer(finger, e.type == SDL_FINGERDOWN);
      if (id < 0) break;
      const Vec2 at = window_pixels(e.tfinger.windowID, e.tfinger.x, e.tfinger.y, true);
      const PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::down
                                 : e.type == SDL_FINGERUP ? PointerPhase::up
                                                          : PointerPhase::move;
      queue_pointer(id, phase, at);
      // Erased only after the up event has been queued under its id; from here on a new finger may
      // take that id.
      if (e.type == SDL_FINGERUP) fingers_.erase(finger);
      break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
      // A pad present when the subsystem starts can be announced twice; open it once.
      const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(e.cdevice.which);
      // In this event the which field is a device index, so it was turned into an instance id, the
      // number that open pads can be compared by.
      const bool open = std::any_of(controllers_.begin(), controllers_.end(), [id](auto* c) {
        return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)) == id;
      });
      if (open) break;
      if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
        controllers_.push_back(c);
        // SDL may have no name for a pad, and a null pointer must not be appended to a string.
        log::info(std::string("Gamepad connected: ") +
                  (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "unnamed"));
      }
      break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
        // Here, unlike in the added event, the which field is already the instance id.
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) == e.cdevice.which) {
          log::info(std::string("Gamepad disconnected: ") +
                    (SDL_GameControllerName(*it) ? SDL_GameControllerName(*it) : "unnamed"));
          // A pad pulled out mid-press must not leave the bike on full throttle.
          for (int b = 0; b < int(GamepadButton::count); ++b) {
            // Only the kind and code are filled in; the other fields stay as Queued sets them up.
            // One entry goes out for every button, held or not, and the loop below does the same
            // for the axes.
            Queued q;
            q.kind = Queued::Kind::pad_button;
            q.code = b;
            enqueue(std::move(q));
          }
          for (int a = 0; a < int(GamepadAxis::count); ++a) {
            Queued q;
            q.kind = Queued::Kind::pad_axis;
            q.code = a;
            enqueue(std::move(q));
          }
          // The pad is closed last because its name and joystick were read through it. Erasing
          // invalidates the iterator, so the loop must stop right after.
          SDL_GameControllerClose(*it);
          controllers_.erase(it);
          break;
        }
      }
      break;
    case SDL_CONTROLLERAXISMOTION: {
      const int axis = sdl_pad_axis(e.caxis.axis);
      if (axis < 0) break;
      // SDL's range is lopsided: 32767 gives exactly 1, but -32768 gives slightly less than -1,
      // which the clamp brings back.
      float v = clamp(float(e.caxis.value) / 32767.0f, -1.0f, 1.0f);
      // SDL's stick y grows downwards; ours grows up.
      if (axis == int(GamepadAxis::left_y) || axis == int(GamepadAxis::right_y)) v = -v;
      Queued q;
      q.kind = Queued::Kind::pad_axis;
      q.code = axis;
      q.v.x = v;
      enqueue(std::move(q));
      break;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const int b = sdl_pad_button(e.cbutton.button);
      if (b < 0) break;
      Queued q;
      q.kind = Queued::Kind::pad_button;
      q.code = b;
      q.down = e.type == SDL_CONTROLLERBUTTONDOWN;
      enqueue(std::move(q));
      break;
    }
    case SDL_WINDOWEVENT:
      // Keys released while another window had focus never report; let go of everything.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        Queued q;
        q.kind = Queued::Kind::release_all;
        enqueue(std::move(q));
      }
      break;
    default: break;
  }
}

}  // namespace engine
