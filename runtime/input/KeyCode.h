// Keys, gamepad buttons and axes the game can ask about.
#pragma once

namespace bw {

// Keys by their place on a US keyboard (so WASD stays WASD on other layouts).
enum class KeyCode {
  None = 0,
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
  Space, Return, Escape, Backspace, Tab, Delete, Home, End, PageUp, PageDown,
  UpArrow, DownArrow, LeftArrow, RightArrow,
  LeftShift, RightShift, LeftControl, RightControl, LeftAlt, RightAlt,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Count
};

// Gamepad buttons by position (South is A on an Xbox pad, Cross on others).
enum class GamepadButton {
  South = 0, East, West, North, Back, Guide, Start, LeftStick, RightStick,
  LeftShoulder, RightShoulder, DPadUp, DPadDown, DPadLeft, DPadRight,
  Count
};

// Sticks are -1..1 (x right, y down as the device reports it); triggers 0..1.
enum class GamepadAxis { LeftX = 0, LeftY, RightX, RightY, LeftTrigger, RightTrigger, Count };

// One-shot game actions the HUD and the window poll each frame.
enum class InputAction {
  Horn = 0,    // H, gamepad North
  Pause,       // Escape, gamepad Start
  Reverse,     // R, gamepad West
  Fullscreen,  // F11
  Interact,    // E, gamepad South: enter or leave a vehicle on foot
  Count
};

}  // namespace bw
