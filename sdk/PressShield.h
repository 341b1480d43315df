#pragma once
// A popup that closes by itself must not pass the player's next press, meant for it, to the screen below:
// for a short while after such a close an invisible layer over everything takes every press and does nothing.
namespace q {

// Presses that land within this many (real) seconds after a popup closed itself do nothing.
inline constexpr double kPressShieldSeconds = 0.4;

// Puts up (or extends) the shield from now; it survives a scene change and takes itself down.
void RaisePressShield(double seconds = kPressShieldSeconds);
// Whether the shield is up (scripted runs and tests).
bool PressShieldUp();

}  // namespace q
