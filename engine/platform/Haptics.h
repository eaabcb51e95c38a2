#pragma once

namespace eng {

// A short vibration of the device, where it has a way to vibrate: in a browser the page's vibration call
// (phones that have one and a page the player has touched), nowhere else. Asking never fails and never
// waits; a vibration asked while one runs replaces it. Every ask is counted, with or without a device, so
// tests can see what a player would have felt.
namespace haptics {

// Vibrates for `milliseconds` (clamped to 1..1000; nothing for 0 or less).
void Vibrate(int milliseconds);
// How many vibrations have been asked for in this process, and the length of the last.
[[nodiscard]] long Asked();
[[nodiscard]] int LastMilliseconds();

}  // namespace haptics
}  // namespace eng
