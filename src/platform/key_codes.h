#pragma once

// The BIOS key codes the game decides on: the code of the last character of what readKey
// returns, so an ordinary key gives its character and an extended key its scan code.

namespace kolumbra::keyCodes {

inline constexpr int backspace = 8;
inline constexpr int tab = 9;
inline constexpr int enter = 13;
inline constexpr int escape = 27;
inline constexpr int space = 32;

// Scan codes of the extended keys; the capitals "H", "P", "K" and "M" share the cursor keys'.
inline constexpr int f1 = 59;  // F2-F10 follow: 60-68
inline constexpr int home = 71;
inline constexpr int up = 72;
inline constexpr int pageUp = 73;
inline constexpr int left = 75;
inline constexpr int right = 77;
inline constexpr int end = 79;
inline constexpr int down = 80;
inline constexpr int pageDown = 81;
inline constexpr int insert = 82;
inline constexpr int del = 83;

}  // namespace kolumbra::keyCodes
