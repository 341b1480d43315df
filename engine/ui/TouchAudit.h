#pragma once
// Whether the screens suit a thumb and an eye at the window's size, in points (a browser's CSS pixels): every
// text's size (hidden popups and panels included), texts grown to be legible that spill out of their boxes,
// and, for the controls a press can reach now, the thumb-sized square around each that a press on reaches it
// (through the real press routing), controls drawn over each other, and controls crowding another. Scripted
// runs check it (`expect-touch-sizes`, `expect-apart`).
#include <string>
#include <vector>

#include "engine/GameObject.h"

namespace q::TouchAudit {

// One line a finding ("HomeCanvas/Gifts/BtnClaim: 5 of 25 presses in its 44-point square go to ...").
std::vector<std::string> Texts(float minText);
std::vector<std::string> Controls(float minControl);
// The controls a press can reach now whose art lies closer than `gap` points to `control`'s.
std::vector<std::string> Crowding(GameObject* control, float gap);

}  // namespace q::TouchAudit
