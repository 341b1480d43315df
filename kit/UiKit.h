#pragma once
// Builders for the game's widgets in the house style: scene builders lay out screens with these so every
// scene shares one look (sprites, fonts, sizes, colours).
#include <functional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/ui/UITypes.h"

namespace q {

class Button;
class Image;
class InputField;
class ParticleSystem;
class Slider;
class Text;
class Transform;

namespace ui {

// Palette
inline const Color kGold = Color::Hex("#F5C542");
inline const Color kGoldDeep = Color::Hex("#D4A017");
inline const Color kGoldLight = Color::Hex("#FFE58A");
inline const Color kRuby = Color::Hex("#C8102E");
inline const Color kWinGreen = Color::Hex("#38D16A");
inline const Color kText = Color::Hex("#FFFFFF");
inline const Color kTextSecondary = Color::Hex("#B8C4D9");
inline const Color kDarkText = Color::Hex("#2A1A00");
inline const Color kNight = Color::Hex("#0B1530");

// Anchors, as (x, y) fractions of the parent rectangle.
inline constexpr Vector2 kCenter{0.5f, 0.5f};
inline constexpr Vector2 kTop{0.5f, 1};
inline constexpr Vector2 kBottom{0.5f, 0};
inline constexpr Vector2 kLeft{0, 0.5f};
inline constexpr Vector2 kRight{1, 0.5f};
inline constexpr Vector2 kTopLeft{0, 1};
inline constexpr Vector2 kTopRight{1, 1};
inline constexpr Vector2 kBottomLeft{0, 0};
inline constexpr Vector2 kBottomRight{1, 0};

enum class ButtonStyle { Gold, Navy, Green, Red };

// A UI root drawn in `sortingOrder` among the roots.
GameObject* Canvas(const std::string& name, int sortingOrder = 0);
// A rectangle at `pos` from `anchor` (the pivot is the anchor point too), of `size`.
GameObject* Box(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size);
// A rectangle that fills its parent.
GameObject* Fill(GameObject* parent, const std::string& name);
// The 1920 x 1080 play area, centred in `root`: what must line up with the room's art or a table's cameras
// goes in it, placed from its corners as on a 16:9 screen, while the root's own corners follow the screen's.
GameObject* PlayArea(GameObject* root, const std::string& name);
Image* Picture(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 anchor, Vector2 pos,
               Vector2 size, bool sliced = false);
Image* FillPicture(GameObject* parent, const std::string& name, const std::string& sprite,
                   Color color = Color::White());
// A room's full-screen picture: over the play area, and on to the screen's edges whatever the window's shape.
Image* Backdrop(GameObject* root, const std::string& sprite);
// The bar along the top of a scene, across the safe area (its art out to the screen's edges); its controls go
// in it.
GameObject* TopBar(GameObject* root);
Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 anchor, Vector2 pos,
            Vector2 size, int fontSize, Color color = kText, TextAnchor align = TextAnchor::MiddleCenter,
            const std::string& font = "display");
// A wide button with a label; its label's object is named "Label".
Button* TextButton(GameObject* parent, const std::string& name, const std::string& label, Vector2 anchor, Vector2 pos,
                   Vector2 size, ButtonStyle style, std::function<void()> onClick);
// A round icon button (112 px by default); `icon` is one of the round icon sprites.
Button* IconButton(GameObject* parent, const std::string& name, const std::string& icon, Vector2 anchor, Vector2 pos,
                   std::function<void()> onClick, float size = 112);
// Every ribbon's art (ui_art/banner.svg, slots2/ribbon.svg) is 760 x 220 with the lettering area of its band
// at x 140..620, y 62..138. Where a label goes on a ribbon drawn at `size` keeping that shape, from the
// ribbon's centre.
struct RibbonSpot {
    Vector2 pos;
    Vector2 size;
};
RibbonSpot RibbonLettering(Vector2 size);

// The small line under a round button's pill that says what the button gives and when (two short lines at most).
Text* ButtonCaption(GameObject* button, const std::string& name, const std::string& text);
// A popup frame with a title, centred in `parent`; returns the frame (content goes under it).
GameObject* PopupFrame(GameObject* parent, const std::string& name, const std::string& title, Vector2 size);
// The black-at-60 % blocker behind popups; it covers the whole screen and swallows pointer input.
Image* Blocker(GameObject* parent, const std::string& name);
// Modal layers draw above every scene canvas (0), under the gift popup (500) and the scene-entry transition.
inline constexpr int kModalOrder = 200;
// A layer of its own for one modal popup: a canvas above the whole scene holding the blocker `blockerName`
// (off until the popup opens), so while it shows nothing below it reacts, whatever was built after it.
struct ModalParts {
    GameObject* layer = nullptr;
    GameObject* blocker = nullptr;
};
ModalParts ModalLayer(const std::string& name, const std::string& blockerName);
// The balance plate with the coin icon; the number is a Text named `textName`.
Text* BalancePlate(GameObject* parent, Vector2 anchor, Vector2 pos, const std::string& textName = "TxtCoins");
// A number field: the pill with a centred gold label, whole numbers only.
InputField* NumberField(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
                        int fontSize);
// An object shown and hidden by scaling, with the shared clips ("zoom out"/"zoom in", or for a `bar`
// "down up"/"up down"): the animator works on the returned shell and the pictures go into its child "Body",
// which is off while the shell is flat.
GameObject* ScaledShell(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
                        bool bar = false, bool shown = false);
// A bet slider: the track named `name` (the Slider), a gold fill cut at the value, and the knob.
Slider* BetSlider(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size);
// The bet bar of a card table: a scaled shell that opens upwards ("down up"/"up down") holding a framed
// caption, the bet slider "SliderBet" and a typed field named `fieldName`.
struct SliderPanelParts {
    GameObject* shell = nullptr;
    Slider* slider = nullptr;
    InputField* field = nullptr;
};
SliderPanelParts SliderPanel(GameObject* parent, Vector2 pos, Vector2 size, const std::string& caption,
                             const std::string& fieldName);
// The in-game menu of the tables and machines, on its modal layer "MenuLayer" (blocker "MenuOverlay"): a
// "MenuTarget" mark in the middle and the "MenuPopup" frame parked above the screen, holding "Options" (the
// music and sound toggles) and "ExitGame" (one red button); its close button and `menuButton` call `toggle`
// with the popup's transform.
struct MenuExit {
    std::string name;
    std::string label;
    float width = 420;
    std::function<void()> onClick;
};
struct MenuPopupParts {
    GameObject* overlay = nullptr;
    Transform* target = nullptr;
    GameObject* popup = nullptr;
    GameObject* options = nullptr;
    GameObject* exitGame = nullptr;
    Button* exit = nullptr;
};
MenuPopupParts MenuPopup(Button* menuButton, MenuExit exit, std::function<void(Transform*)> toggle);
// The burst of sparkles a win throws up over an area `spread` wide.
ParticleSystem* WinSparkles(GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 spread);
// What a table shows when its data cannot be read: `title` and the error, over the room.
void ClosedPlaque(GameObject* root, const std::string& title, const std::string& error);

}  // namespace ui
}  // namespace q
