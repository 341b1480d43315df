#pragma once
// Widget builders for the stand-ins' own panels (advert, store dialog, share sheet, leaderboard), drawn with
// the game's UI kit sprites so a stand-in looks like part of the game.
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"

namespace q {

class Button;
class Text;

namespace panel {

inline const Color kGold = Color::Hex("#FFE58A");
inline const Color kWhite = Color::Hex("#FFFFFF");
inline const Color kGrey = Color::Hex("#B8C4D9");
inline const Color kDarkText = Color::Hex("#2A1A00");

// A rectangle at `pos` from `anchor` (which is also its pivot).
GameObject* Box(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size);
// A centred label.
Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 pos, Vector2 size, int px,
            Color color, const char* font = "display");
// A full-screen root drawn at `sortingOrder` with the black-at-60 % shade that swallows presses below it.
GameObject* Overlay(const std::string& name, int sortingOrder);
// A sliced frame centred in `parent`.
GameObject* Frame(GameObject* parent, const std::string& name, Vector2 size, const char* sprite = "popup_frame");
// A sliced button with a label, anchored at the bottom centre of `parent`.
Button* BottomButton(GameObject* parent, const std::string& name, const std::string& label, Vector2 pos, Vector2 size,
                     const char* sprite, Color textColor, std::function<void()> onClick);

}  // namespace panel
}  // namespace q
