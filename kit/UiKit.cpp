/*
 * Assembles interface widgets from game objects and components, building the larger ones out of
 * the smaller. Box places a rectangle of fixed size and Fill one that stretches over its parent;
 * pictures, labels and buttons add components to these, and composites such as SliderPanel and
 * MenuPopup nest the results. Nothing is remembered between calls: callers get pointers to the
 * pieces they drive later, and the click and value handlers capture raw pointers to widgets made
 * in the same call. Pictures and labels start with raycastTarget off, so a widget that must catch
 * presses turns it on for its own image.
 */
#include "kit/UiKit.h"

#include <algorithm>

#include "audio/SoundMusicButtonControll.h"
#include "engine/Assets.h"
#include "engine/Screen.h"
#include "engine/Transform.h"
#include "engine/anim/ClipLibrary.h"
#include "engine/particles/ParticleSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "kit/FlatHider.h"

namespace q::ui {
namespace {
const char* ButtonSprite(ButtonStyle s) {
    switch (s) {
        case ButtonStyle::Gold:
            return "button_gold";
        case ButtonStyle::Navy:
            return "button_navy";
        case ButtonStyle::Green:
            return "button_green";
        case ButtonStyle::Red:
            return "button_red";
    }
    // Reached only by a value outside the enumerators. The switch has no default, so a compiler
    // can warn when a new style lacks its case.
    return "button_gold";
}
}  // namespace

GameObject* Canvas(const std::string& name, int sortingOrder) {
    auto* root = GameObject::Create(name);
    root->transform->Stretch();
    // The qualified name is needed: inside q::ui a plain Canvas means this function, not the
    // component.
    root->AddComponent<q::Canvas>()->sortingOrder = sortingOrder;
    return root;
}

GameObject* Box(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto* o = GameObject::Create(name, parent);
    auto* t = o->transform;
    // Both anchors meet in one point, so sizeDelta is the real size. With the pivot there too,
    // kTopRight and {-24, -24} put the box's top right corner 24 left of and 24 below the
    // parent's.
    t->anchorMin = t->anchorMax = anchor;
    t->pivot = anchor;
    t->anchoredPosition = pos;
    t->sizeDelta = size;
    return o;
}

GameObject* Fill(GameObject* parent, const std::string& name) {
    auto* o = GameObject::Create(name, parent);
    o->transform->Stretch();
    return o;
}

GameObject* PlayArea(GameObject* root, const std::string& name) {
    return Box(root, name, kCenter, {0, 0}, {Screen::kReferenceWidth, Screen::kReferenceHeight});
}

Image* Picture(GameObject* parent, const std::string& name, const std::string& sprite, Vector2 anchor, Vector2 pos,
               Vector2 size, bool sliced) {
    auto* img = Box(parent, name, anchor, pos, size)->AddComponent<Image>();
    img->SetSprite(sprite);
    img->type = sliced ? Image::Type::Sliced : Image::Type::Simple;
    // A caller that wants presses on the picture sets this back, as BetSlider does for its track.
    img->raycastTarget = false;
    return img;
}

Image* FillPicture(GameObject* parent, const std::string& name, const std::string& sprite, Color color) {
    auto* img = Fill(parent, name)->AddComponent<Image>();
    // An empty name skips the sprite, which leaves an image set up by its colour alone.
    if (!sprite.empty()) img->SetSprite(sprite);
    img->color = color;
    img->raycastTarget = false;
    return img;
}

Image* Backdrop(GameObject* root, const std::string& sprite) {
    auto* img = FillPicture(root, "Background", sprite);
    img->coversScreen = true;
    return img;
}

GameObject* TopBar(GameObject* root) {
    auto* bar = Picture(root, "TopBar", "topbar", kTop, {0, 0}, {0, 120}, true);
    // The anchors now span the parent's width, so the width of 0 given above adds nothing to it.
    // Both y anchors are 1, so 120 remains the height.
    bar->transform()->SetAnchors({0, 1}, {1, 1});
    bar->bleedsToEdges = true;
    return bar->gameObject;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& text, Vector2 anchor, Vector2 pos,
            Vector2 size, int fontSize, Color color, TextAnchor align, const std::string& font) {
    auto* t = Box(parent, name, anchor, pos, size)->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = align;
    t->font = font;
    // Lettering on a button must not take the press from the button's image beneath it.
    t->raycastTarget = false;
    return t;
}

Button* TextButton(GameObject* parent, const std::string& name, const std::string& label, Vector2 anchor, Vector2 pos,
                   Vector2 size, ButtonStyle style, std::function<void()> onClick) {
    auto* obj = Box(parent, name, anchor, pos, size);
    auto* img = obj->AddComponent<Image>();
    img->SetSprite(ButtonSprite(style));
    img->type = Image::Type::Sliced;
    auto* b = obj->AddComponent<Button>();
    b->targetGraphic = img;
    // An empty function is left out, because calling an empty std::function throws.
    if (onClick) b->onClick.Add(std::move(onClick));
    Color textColor = style == ButtonStyle::Gold ? kDarkText : kText;
    auto* t = Label(obj, "Label", label, kCenter, {0, 2}, {size.x - 32, size.y - 8}, 48, textColor);
    t->bestFit = true;
    t->bestFitMinSize = 24;
    // The largest size follows the button: at 420 x 120 the label gets 388 x 112 and may grow to
    // 60. A height of 48 or more keeps this at or above the minimum of 24.
    t->bestFitMaxSize = static_cast<int>(size.y * 0.5f);
    return b;
}

Button* IconButton(GameObject* parent, const std::string& name, const std::string& icon, Vector2 anchor, Vector2 pos,
                   std::function<void()> onClick, float size) {
    auto* obj = Box(parent, name, anchor, pos, {size, size});
    auto* img = obj->AddComponent<Image>();
    img->SetSprite(icon);  // the icon sprites are whole round buttons
    img->preserveAspect = true;
    auto* b = obj->AddComponent<Button>();
    b->targetGraphic = img;
    if (onClick) b->onClick.Add(std::move(onClick));
    return b;
}

Image* Blocker(GameObject* parent, const std::string& name) {
    auto* img = Fill(parent, name)->AddComponent<Image>();
    img->SetSprite("blocker");
    img->color = {0, 0, 0, 0.6f};
    img->coversScreen = true;
    img->raycastTarget = true;  // swallows presses meant for what lies below
    return img;
}

RibbonSpot RibbonLettering(Vector2 size) {
    constexpr float kArtW = 760, kArtH = 220;
    // The smaller ratio keeps the art's shape inside `size`. For 1520 x 330 the ratios are 2 and
    // 1.5, so the scale is 1.5 and the lettering gets 720 x 114, set 15 above the centre.
    const float scale = std::min(size.x / kArtW, size.y / kArtH);
    // The band's lettering centre sits 10 art pixels above the picture's centre.
    return {{0, 10 * scale}, {480 * scale, 76 * scale}};
}

ModalParts ModalLayer(const std::string& name, const std::string& blockerName) {
    ModalParts parts;
    parts.layer = Canvas(name, kModalOrder);
    parts.blocker = Blocker(parts.layer, blockerName)->gameObject;
    // Only the blocker starts off; the layer stays active. A popup therefore goes under the layer,
    // beside the blocker, and whoever opens it switches the blocker on.
    parts.blocker->SetActive(false);
    return parts;
}

Text* ButtonCaption(GameObject* button, const std::string& name, const std::string& text) {
    // Room for two lines at the smallest legible size a phone grows them to; the text hangs from the top.
    auto* t =
        Label(button, name, text, kBottom, {0, -152}, {284, 90}, 20, kTextSecondary, TextAnchor::UpperCenter, "text");
    // The pivot is the box's bottom edge, so -152 with a height of 90 starts the text 62 below the
    // button.
    t->horizontalOverflow = Text::HorizontalWrap::Wrap;
    t->lineSpacing = 0.8f;
    // Lines that do not fit in the 90 run on below the box instead of being cut.
    t->verticalOverflow = Text::VerticalWrap::Overflow;
    t->raycastTarget = false;
    return t;
}

GameObject* PopupFrame(GameObject* parent, const std::string& name, const std::string& title, Vector2 size) {
    auto* frame = Box(parent, name, kCenter, {0, 0}, size);
    auto* img = frame->AddComponent<Image>();
    img->SetSprite("popup_frame");
    img->type = Image::Type::Sliced;
    // Presses on the frame stop here and do not fall through to what lies behind the popup.
    img->raycastTarget = true;
    // An empty title creates no "Title" object at all. Otherwise 80 stays free on each side: a
    // frame 860 wide gives the title 700.
    if (!title.empty()) Label(frame, "Title", title, kTop, {0, -36}, {size.x - 160, 96}, 72, kGoldLight);
    return frame;
}

Text* BalancePlate(GameObject* parent, Vector2 anchor, Vector2 pos, const std::string& textName) {
    auto* plate = Picture(parent, "BalancePlate", "balance_plate", anchor, pos, {420, 96}, true);
    // The coin covers 8 to 92 from the plate's left edge, and the number starts at 104 and ends at
    // 404 of 420. Change the coin and the label's offset together.
    Picture(plate->gameObject, "Coin", "coin", kLeft, {8, 0}, {84, 84});
    auto* t =
        Label(plate->gameObject, textName, "0", kLeft, {104, 2}, {300, 88}, 64, kGoldLight, TextAnchor::MiddleLeft);
    t->effect = Text::Effect::Shadow;
    return t;
}

InputField* NumberField(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
                        int fontSize) {
    auto* obj = Box(parent, name, anchor, pos, size);
    auto* bg = obj->AddComponent<Image>();
    bg->SetSprite("input_field");
    bg->type = Image::Type::Sliced;
    auto* field = obj->AddComponent<InputField>();
    field->targetGraphic = bg;
    field->contentType = InputField::ContentType::IntegerNumber;
    // Ten digits reach 9,999,999,999, which is past a 32-bit int, so code that reads the field
    // needs a wider type or a range check.
    field->characterLimit = 10;
    field->textComponent = Label(obj, "Text", "", kCenter, {0, 0}, {size.x - 40, size.y - 12}, fontSize, kGoldLight);
    return field;
}

GameObject* ScaledShell(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size,
                        bool bar, bool shown) {
    auto* shell = Box(parent, name, anchor, pos, size);
    if (bar)
        ClipLibrary::AddOpenClose(shell, shown);
    else
        ClipLibrary::AddShowHide(shell, shown);
    // The pictures get a child of their own so that they can be switched off while the shell,
    // which carries the clips and the hider, stays on.
    auto* body = Fill(shell, "Body");
    auto* hider = shell->AddComponent<FlatHider>();
    hider->body = body;
    // Comes last: the hider needs its body, and the clips have already been given `shown`.
    hider->Apply();
    return shell;
}

Slider* BetSlider(GameObject* parent, const std::string& name, Vector2 anchor, Vector2 pos, Vector2 size) {
    auto* track = Picture(parent, name, "slider_track", anchor, pos, size, true);
    // Picture turned this off, but the track is the surface the slider is pressed on.
    track->raycastTarget = true;
    auto* slider = track->gameObject->AddComponent<Slider>();
    slider->targetGraphic = track;
    // The fill is the gold pill cut at the value (a stretched 9-slice would fold up near zero width).
    auto* fill = FillPicture(track->gameObject, "Fill", "slider_fill");
    fill->type = Image::Type::Filled;
    fill->fillMethod = Image::FillMethod::Horizontal;
    fill->fillAmount = 0;
    // The value is used directly as the filled fraction, so 0.25 shows a quarter of the pill and
    // the slider has to run from 0 to 1. The pointer is captured by value because the local is
    // gone when the handler runs.
    slider->onValueChanged.Add([fill](float v) { fill->fillAmount = v; });
    auto* handleArea = Fill(track->gameObject, "HandleArea");
    auto* knob = Picture(handleArea, "Knob", "slider_knob", kLeft, {0, 0}, {size.y * 1.64f, size.y * 1.64f});
    // Box left the pivot on the knob's left edge; moved to the middle, the knob's centre marks the
    // value.
    knob->transform()->pivot = {0.5f, 0.5f};
    slider->handleRect = knob->transform();
    return slider;
}

SliderPanelParts SliderPanel(GameObject* parent, Vector2 pos, Vector2 size, const std::string& caption,
                             const std::string& fieldName) {
    SliderPanelParts parts;
    parts.shell = ScaledShell(parent, "SliderPanel", kBottomLeft, pos, size, true);
    // The lookup depends on the name ScaledShell gives its child and is used unchecked, so rename
    // both together.
    auto* body = parts.shell->Find("Body");
    auto* frame = body->AddComponent<Image>();
    frame->SetSprite("popup_frame");
    frame->type = Image::Type::Sliced;
    Label(body, "Caption", caption, kTopLeft, {40, -22}, {560, 44}, 34, kGoldLight, TextAnchor::MiddleLeft);
    parts.slider = BetSlider(body, "SliderBet", kLeft, {40, -30}, {540, 44});
    // The slider ends at 40 + 540 = 580 and the field takes the last 300 on the right, so the two
    // stay apart only in a panel at least 880 wide.
    parts.field = NumberField(body, fieldName, kRight, {-40, -30}, {260, 96}, 48);
    return parts;
}

MenuPopupParts MenuPopup(Button* menuButton, MenuExit exit, std::function<void(Transform*)> toggle) {
    MenuPopupParts parts;
    const ModalParts modal = ModalLayer("MenuLayer", "MenuOverlay");
    GameObject* root = modal.layer;
    parts.overlay = modal.blocker;
    parts.target = Box(root, "MenuTarget", kCenter, {0, 0}, {10, 10})->transform;
    parts.popup = PopupFrame(root, "MenuPopup", "MENU", {860, 660});
    parts.popup->transform->SetAnchors(kTop, kTop);  // parked above the screen's top whatever its shape
    // Measured from the anchors set just before, so the order matters. The pivot is still the
    // centre: with half the height being 330, the frame's lower edge rests 210 above the screen's
    // top.
    parts.popup->transform->anchoredPosition = {0, 540};
    parts.options = Box(parts.popup, "Options", kCenter, {0, 60}, {760, 280});
    auto* toggles = parts.options->AddComponent<SoundMusicButtonControll>();
    // Capturing by reference is fine here because the helper runs only during this call. The click
    // handlers outlive it and so capture `toggles` by value.
    auto toggleRow = [&](const std::string& label, const std::string& name, float y, std::function<void()> fn) {
        Label(parts.options, label + "Label", label, kCenter, {-150, y}, {360, 96}, 56, kText, TextAnchor::MiddleLeft);
        return IconButton(parts.options, name, "", kCenter, {200, y}, std::move(fn), 120)
            ->gameObject->GetComponent<Image>();
    };
    toggles->Music = toggleRow("MUSIC", "BtnMusic", 70, [toggles] { toggles->BMusic(); });
    toggles->Sound = toggleRow("SOUND", "BtnSound", -70, [toggles] { toggles->BSound(); });
    parts.exitGame = Box(parts.popup, "ExitGame", kBottom, {0, 48}, {760, 128});
    parts.exit = TextButton(parts.exitGame, exit.name, exit.label, kCenter, {0, 0}, {exit.width, 120}, ButtonStyle::Red,
                            std::move(exit.onClick));
    auto* popupT = parts.popup->transform;
    // `toggle` must not be empty: the wrapping lambda calls it untested. Each handler keeps its
    // own copy, so state the two should share has to sit behind a pointer or reference.
    IconButton(parts.popup, "BtnCloseMenu", "icon_close", kTopRight, {-24, -24}, [toggle, popupT] { toggle(popupT); });
    // Without a menu button, only the close button is wired to `toggle`, and the caller has to
    // open the menu some other way.
    if (menuButton) menuButton->onClick.Add([toggle, popupT] { toggle(popupT); });
    return parts;
}

ParticleSystem* WinSparkles(GameObject* parent, Vector2 anchor, Vector2 pos, Vector2 spread) {
    auto* sparkles = Box(parent, "WinSparkles", anchor, pos, {10, 10})->AddComponent<ParticleSystem>();
    sparkles->SetSprite("sparkle");
    sparkles->raycastTarget = false;
    // The parameter `spread` is the area the sparkles come from; the component's field of the same
    // name is a separate setting.
    sparkles->shapeSize = spread;
    sparkles->spread = 180;
    // Y runs upwards, so the negative value pulls the sparkles down.
    sparkles->gravity = {0, -300};
    sparkles->speedMin = 200;
    sparkles->speedMax = 520;
    sparkles->startSize = 44;
    sparkles->endSize = 12;
    return sparkles;
}

void ClosedPlaque(GameObject* root, const std::string& title, const std::string& error) {
    auto* plaque = Picture(root, "ClosedPlaque", "panel", kCenter, {0, 0}, {1200, 360}, true)->gameObject;
    Label(plaque, "TxtClosed", title, kCenter, {0, 70}, {1100, 110}, 96, kGoldLight);
    auto* t = Label(plaque, "TxtError", error, kCenter, {0, -60}, {1100, 140}, 30, kTextSecondary,
                    TextAnchor::MiddleCenter, "text");
    // The error can be of any length and wraps within 1100. Its box spans -130 to 10 around the
    // centre and the title's 15 to 125, so they do not overlap.
    t->horizontalOverflow = Text::HorizontalWrap::Wrap;
}

}  // namespace q::ui
