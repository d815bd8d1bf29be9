#pragma once
// The application's identifier: the desktop file's name, and the folder of its state
// (logs) under $XDG_STATE_HOME.

namespace tarnwell {

inline constexpr const char kApplicationId[] = "org.tarnwell.Tarnwell";

} // namespace tarnwell
