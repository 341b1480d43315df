/*
 * Feeds hand-made pointer, text and key events to the event system and checks what is hit, which
 * callbacks run and when something still animates. Boxes and pointer positions share canvas
 * coordinates, so a hit can be worked out from a box's centre and size. Events in one Process call
 * are handled in order with no time between them, while Step moves the time that press scaling and
 * the caret depend on. Callbacks write to local counters and vectors, which are then compared with
 * the expected results.
 */
#include <gtest/gtest.h>

#include "engine/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerHandler.h"
#include "engine/ui/RaycastArea.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UITestSupport.h"

namespace q::test {
namespace {

using T = InputEvent::Type;

class EventSystemTest : public UITest {
protected:
    // The click callback keeps the raw pointer, so the counter must outlive any click on the
    // button; pass null when clicks needn't be counted.
    GameObject* MakeButton(const std::string& name, GameObject* parent, Vector2 centre, int* clicks) {
        auto* o = Box(name, parent, centre, {200, 100});
        auto* img = o->AddComponent<Image>();
        auto* b = o->AddComponent<Button>();
        b->targetGraphic = img;
        if (clicks) b->onClick.Add([clicks] { ++*clicks; });
        return o;
    }
    // Returns an empty string when nothing is hit, so a miss can be compared like a name.
    static std::string TopName(Vector2 p) {
        auto* o = EventSystem::Raycast(p);
        return o ? o->name : "";
    }
};

TEST_F(EventSystemTest, TopMostTargetWinsAndExclusionsApply) {
    auto* back = Box("Back", nullptr, {960, 540}, {1920, 1080});
    back->AddComponent<Image>();
    // Back covers the whole canvas, so positions inside it equal canvas positions and Front sits
    // at the same centre.
    auto* front = Box("Front", back, {960, 540}, {400, 400});  // drawn after its parent
    front->AddComponent<Image>();
    EXPECT_EQ(TopName({960, 540}), "Front");
    EXPECT_EQ(TopName({100, 100}), "Back");
    EXPECT_EQ(EventSystem::RaycastAll({960, 540}).size(), 2u);

    // A later root draws above; a canvas with a higher order draws above that whatever its place.
    auto* later = Box("Later", nullptr, {960, 540}, {100, 100});
    later->AddComponent<Image>();
    EXPECT_EQ(TopName({960, 540}), "Later");
    // The canvas lifts Back together with its children, and within it Front is still drawn last,
    // so Front wins and not Back.
    back->AddComponent<Canvas>()->sortingOrder = 5;
    EXPECT_EQ(TopName({960, 540}), "Front");

    struct Exclusion {
        const char* what;
        std::function<void()> apply, undo;
    };
    auto* frontImg = front->GetComponent<Image>();
    CanvasGroup* group = front->AddComponent<CanvasGroup>();
    // Each case takes Front out of the hit test in one way and then puts it back. The check after
    // the undo keeps one case from hiding the failure of the next.
    const Exclusion cases[] = {
        {"inactive", [&] { front->SetActive(false); }, [&] { front->SetActive(true); }},
        {"disabled graphic", [&] { frontImg->SetEnabled(false); }, [&] { frontImg->SetEnabled(true); }},
        {"not a raycast target", [&] { frontImg->raycastTarget = false; }, [&] { frontImg->raycastTarget = true; }},
        {"group lets rays through", [&] { group->blocksRaycasts = false; }, [&] { group->blocksRaycasts = true; }},
        {"scaled to nothing",
         [&] {
             // The pointer is exactly on the point the rectangle shrinks to, and even there it
             // must not be hit.
             front->transform->localScale = {0, 0, 1};
         },
         [&] {
             front->transform->localScale = {1, 1, 1};
         }},
    };
    for (auto& c : cases) {
        c.apply();
        EXPECT_EQ(TopName({960, 540}), "Back") << c.what;
        c.undo();
        EXPECT_EQ(TopName({960, 540}), "Front") << c.what;
    }
    // Group alpha 0 still blocks (it only hides).
    group->alpha = 0;
    EXPECT_EQ(TopName({960, 540}), "Front");
}

TEST_F(EventSystemTest, MasksClipHitTestsAndNestedMasksIntersect) {
    auto* mask = Box("Mask", nullptr, {960, 540}, {200, 200});  // x 860..1060
    mask->AddComponent<RectMask>();
    auto* inner = GameObject::Create("Inner", mask);
    inner->transform->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    inner->transform->sizeDelta = {100, 100};
    inner->transform->anchoredPosition = {100, 0};  // x 1010..1110: half outside the mask
    inner->AddComponent<RectMask>();
    // Reel is centred on Inner at x 1060 and spans 760 to 1360, so the three points below all lie
    // on it and only the masks can cause a miss. What remains visible is x 1010 to 1060.
    auto* reel = GameObject::Create("Reel", inner);
    reel->transform->sizeDelta = {600, 600};
    reel->AddComponent<Image>();
    EXPECT_EQ(TopName({1030, 540}), "Reel");
    EXPECT_EQ(TopName({1080, 540}), "");  // inside the inner mask, outside the outer one
    EXPECT_EQ(TopName({900, 540}), "");   // inside the outer mask, outside the inner one
}

TEST_F(EventSystemTest, ClickNeedsPressAndReleaseOnTheSameUsableButton) {
    // A spans x 400 to 600 and B 900 to 1100, both y 450 to 550, so (900, 900) further down is on
    // neither.
    int a = 0, b = 0;
    auto* btnA = MakeButton("A", nullptr, {500, 500}, &a);
    MakeButton("B", nullptr, {1000, 500}, &b);
    Tap({500, 500});
    EXPECT_EQ(a, 1);
    // Press on A, release on B: neither clicks.
    EventSystem::Process({Pointer(T::PointerDown, {500, 500}), Pointer(T::PointerMove, {1000, 500}),
                          Pointer(T::PointerUp, {1000, 500})});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    // Moving off and back before the release still clicks.
    EventSystem::Process({Pointer(T::PointerDown, {500, 500}), Pointer(T::PointerMove, {900, 900}),
                          Pointer(T::PointerMove, {520, 510}), Pointer(T::PointerUp, {520, 510})});
    EXPECT_EQ(a, 2);
    // Several taps in one frame each land, in order.
    EventSystem::Process({Pointer(T::PointerDown, {500, 500}), Pointer(T::PointerUp, {500, 500}),
                          Pointer(T::PointerDown, {1000, 500}), Pointer(T::PointerUp, {1000, 500}),
                          Pointer(T::PointerDown, {500, 500}), Pointer(T::PointerUp, {500, 500})});
    // Two of the three taps hit A, taking it from 2 to 4.
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 1);

    auto* button = btnA->GetComponent<Button>();
    button->interactable = false;
    Tap({500, 500});
    // A scripted click obeys interactable as well, so neither this nor the tap counts.
    button->Click();
    EXPECT_EQ(a, 4);
    button->interactable = true;
    // An enclosing group that is not interactable disables it too, unless a group between ignores parents.
    auto* panel = Box("Panel", nullptr, {960, 540}, {1920, 1080});
    // The panel fills the canvas, so A stays in place, and it has no graphic that could catch the
    // tap. A missing click is therefore due to the group alone.
    btnA->SetParent(panel);
    auto* group = panel->AddComponent<CanvasGroup>();
    group->interactable = false;
    EXPECT_FALSE(button->IsInteractable());
    Tap({500, 500});
    EXPECT_EQ(a, 4);
    // A's own group is interactable and stops the search before it reaches the panel's, which is
    // still off.
    btnA->AddComponent<CanvasGroup>()->ignoreParentGroups = true;
    EXPECT_TRUE(button->IsInteractable());
    button->Click();
    EXPECT_EQ(a, 5);
}

TEST_F(EventSystemTest, LabelOverButtonBubblesToTheButton) {
    int clicks = 0;
    auto* btn = MakeButton("Btn", nullptr, {960, 540}, &clicks);
    auto* label = GameObject::Create("Label", btn);
    label->transform->Stretch();
    label->AddComponent<Text>()->text = "PLAY";
    EXPECT_EQ(TopName({960, 540}), "Label");
    // The label is what gets hit, but it handles no clicks itself; the search goes up through its
    // parents to the button.
    EXPECT_EQ(EventSystem::HandlerOf(label), btn);
    Tap({960, 540});
    EXPECT_EQ(clicks, 1);
    // A plain image between the pointer and the button swallows the press.
    auto* cover = Box("Cover", nullptr, {960, 540}, {300, 300});
    // Cover is a later root, so it is drawn above the button, and it isn't a child of it. With no
    // handler among its parents, the press goes nowhere.
    cover->AddComponent<RaycastArea>();
    Tap({960, 540});
    EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, PressAnimatesAndDisabledButtonStaysStill) {
    auto* o = MakeButton("Btn", nullptr, {960, 540}, nullptr);
    auto* b = o->GetComponent<Button>();
    Step();
    EXPECT_FALSE(EventSystem::AnyAnimating());
    EventSystem::Process({Pointer(T::PointerDown, {960, 540})});
    EXPECT_TRUE(EventSystem::AnyAnimating());
    // After 0.06 s the press is still under way; the next 0.05 s bring it to 0.11 s, by which time
    // it must have reached its end.
    for (int i = 0; i < 3; ++i) Step(0.02f);
    EXPECT_LT(b->PressScale(), 1.f);
    EXPECT_GT(b->PressScale(), Button::kPressedScale);
    Step(0.05f);
    EXPECT_FLOAT_EQ(b->PressScale(), Button::kPressedScale);
    EXPECT_FALSE(EventSystem::AnyAnimating());  // held down and still: the loop may sleep
    EventSystem::Process({Pointer(T::PointerUp, {960, 540})});
    EXPECT_TRUE(EventSystem::AnyAnimating());
    Step(0.1f);
    EXPECT_FLOAT_EQ(b->PressScale(), 1.f);
    // A scripted click pulses down and back.
    b->Click();
    // The pulse needs no release: the first 0.1 s go down to the pressed scale and the next 0.1 s
    // come back to 1.
    Step(0.1f);
    EXPECT_FLOAT_EQ(b->PressScale(), Button::kPressedScale);
    Step(0.1f);
    EXPECT_FLOAT_EQ(b->PressScale(), 1.f);

    b->interactable = false;
    // The press lands on the disabled button but starts no animation, so nothing keeps the loop
    // awake.
    EventSystem::Process({Pointer(T::PointerDown, {960, 540})});
    Step(0.1f);
    EXPECT_FLOAT_EQ(b->PressScale(), 1.f);
    EXPECT_FALSE(EventSystem::AnyAnimating());
}

TEST_F(EventSystemTest, SliderJumpsAndDragsInWholeNumbers) {
    auto* o = Box("Slider", nullptr, {960, 540}, {1000, 40});  // track x 460..1460
    o->AddComponent<Image>();
    auto* fillArea = GameObject::Create("Fill Area", o);
    fillArea->transform->Stretch();
    auto* fill = GameObject::Create("Fill", fillArea);
    fill->transform->Stretch();
    auto* s = o->AddComponent<Slider>();
    s->minValue = 0;
    s->maxValue = 10;
    s->wholeNumbers = true;
    s->fillRect = fill->transform;
    std::vector<float> seen;
    s->onValueChanged.Add([&](float v) { seen.push_back(v); });
    EventSystem::Process({Pointer(T::PointerDown, {460 + 260, 540})});  // 26 % -> 2.6 -> 3
    EXPECT_EQ(s->value(), 3);
    // The fill follows the rounded value, 3 of 10, and not the pointer's 26 %.
    EXPECT_FLOAT_EQ(fill->transform->anchorMax.x, 0.3f);
    // 270 of 1000 is 2.7 and rounds to 3, 740 is 7.4 and gives 7, and 2000 lies past the track's
    // end at 1460. The move to y 600 is off the slider, but a drag that began on it goes on and
    // only x counts.
    EventSystem::Process({Pointer(T::PointerMove, {460 + 270, 560}), Pointer(T::PointerMove, {460 + 740, 600}),
                          Pointer(T::PointerMove, {2000, 540}), Pointer(T::PointerUp, {2000, 540})});
    EXPECT_EQ(s->value(), 10);                        // dragged past the end: clamped
    EXPECT_EQ(seen, (std::vector<float>{3, 7, 10}));  // 2.7 rounds to 3 again: no event
    // Rounds like any other value, 4.4 to 4, but calls no listener.
    s->SetValueWithoutNotify(4.4f);
    EXPECT_EQ(s->value(), 4);
    EXPECT_EQ(seen.size(), 3u);
    // Clamped to the minimum 0, and reported because the value was 4.
    s->SetValue(-5);
    EXPECT_EQ(s->value(), 0);
    EXPECT_EQ(seen.back(), 0);
    s->interactable = false;
    // At x 1400 an active slider would go to 94 % of its range, so staying at 0 shows that the
    // press was ignored.
    EventSystem::Process({Pointer(T::PointerDown, {1400, 540}), Pointer(T::PointerUp, {1400, 540})});
    EXPECT_EQ(s->value(), 0);
}

TEST_F(EventSystemTest, IntegerFieldTypingAndEndOfEdit) {
    auto* o = Box("Field", nullptr, {960, 540}, {400, 80});
    o->AddComponent<Image>();
    auto* label = GameObject::Create("Text", o);
    label->transform->Stretch();
    auto* text = label->AddComponent<Text>();
    text->raycastTarget = false;
    auto* ph = GameObject::Create("Placeholder", o)->AddComponent<Text>();
    auto* f = o->AddComponent<InputField>();
    f->contentType = InputField::ContentType::IntegerNumber;
    f->characterLimit = 4;
    f->textComponent = text;
    f->placeholder = ph;
    std::vector<std::string> ended, changed;
    f->onEndEdit.Add([&](const std::string& s) { ended.push_back(s); });
    f->onValueChanged.Add([&](const std::string& s) { changed.push_back(s); });
    // A place to tap that isn't the field, used below to take the focus away.
    auto* elsewhere = Box("Elsewhere", nullptr, {200, 200}, {100, 100});
    elsewhere->AddComponent<Image>();
    Step();

    auto typed = [](const std::string& s) {
        InputEvent e;
        e.type = T::TextInput;
        e.text = s;
        return e;
    };
    auto key = [](const std::string& k) {
        InputEvent e;
        e.type = T::KeyDown;
        e.key = k;
        return e;
    };
    typed("5");
    EventSystem::Process({typed("9")});  // not focused: ignored
    EXPECT_EQ(f->text(), "");
    Tap({960, 540});
    EXPECT_TRUE(f->isFocused());
    EXPECT_EQ(platform.startTextInput, 1);
    EXPECT_TRUE(EventSystem::AnyAnimating());  // the caret blinks
    // Text is filtered by character, not by event: "2a" still adds its 2. The minus is refused
    // because digits already stand before it, and the last 5 because the limit of 4 is reached.
    EventSystem::Process({typed("1"), typed("2a"), typed("-"), typed("34"), typed("5")});
    EXPECT_EQ(f->text(), "1234");  // letters, a late sign and the fifth digit are refused
    EXPECT_EQ(text->text, "1234");
    EXPECT_FALSE(ph->enabled());
    // Keys go to the focused field first: nothing else sees the Return that ended the edit.
    const std::vector<InputEvent> endKeys{key("Backspace"), key("Return")};
    // Input gets the frame's events first, and Process then takes away the keys the field used. In
    // the other order Input would record the Return after the field had dealt with it.
    Input::BeginFrame(endKeys);
    EventSystem::Process(endKeys);
    EXPECT_FALSE(Input::GetKeyDown("Return"));
    // Backspace comes first in the same batch, so the edit ends with "123" and not "1234".
    EXPECT_EQ(ended, (std::vector<std::string>{"123"}));
    EXPECT_FALSE(f->isFocused());
    EXPECT_EQ(platform.stopTextInput, 1);
    EXPECT_FALSE(EventSystem::AnyAnimating());
    EXPECT_EQ(changed.back(), "123");

    Input::BeginFrame({key("Return")});
    EventSystem::Process({key("Return")});
    EXPECT_TRUE(Input::GetKeyDown("Return"));  // with no field focused the game sees it

    // Focus selects the whole text: the first digit typed replaces it (a letter does not), Backspace clears it.
    Tap({960, 540});
    EXPECT_EQ(platform.textFieldPresses, 2);  // each press that will focus it: a page raises its keyboard then
    EXPECT_TRUE(text->selected);
    EventSystem::Process({typed("x")});
    EXPECT_TRUE(text->selected);
    // The 9 replaces the selected "123", and the 1 is then added after it.
    EventSystem::Process({typed("9"), typed("1")});
    EXPECT_FALSE(text->selected);
    EXPECT_EQ(f->text(), "91");
    // The press lands on another object, so the field loses focus and reports its text.
    Tap({200, 200});
    EXPECT_EQ(ended.back(), "91");
    Tap({960, 540});
    EventSystem::Process({key("Backspace")});
    EXPECT_EQ(f->text(), "");
    // The Backspace before this removed the whole selected "91", so the 6 starts from an empty
    // field.
    EventSystem::Process({typed("6"), key("Return")});
    EXPECT_EQ(ended.back(), "6");
    // Focus loss ends the edit; Escape restores the text it had when focus began.
    Tap({960, 540});
    // The 4 replaces the selected "6" and Backspace empties the field, so Escape has a real change
    // to undo.
    EventSystem::Process({typed("4"), key("Backspace"), key("Escape")});
    EXPECT_EQ(ended.back(), "6");
    EXPECT_EQ(f->text(), "6");
    EXPECT_FALSE(text->selected);

    // Scripted entry is filtered as if typed; the game's own writes are kept as given.
    f->SetTextAndEndEdit("-7x");
    EXPECT_EQ(ended.back(), "-7");
    // Goes straight to the label without the integer filter and doesn't count as an end of edit.
    f->SetText("3$");
    EXPECT_EQ(text->text, "3$");
    // The five are "123", "91", "6", "6" and "-7": Escape also ends the edit and reports the
    // restored text.
    EXPECT_EQ(ended.size(), 5u);
}

TEST_F(EventSystemTest, CaretBlinksByTime) {
    auto* o = Box("Field", nullptr, {960, 540}, {400, 80});
    o->AddComponent<Image>();
    auto* text = GameObject::Create("Text", o)->AddComponent<Text>();
    auto* f = o->AddComponent<InputField>();
    f->textComponent = text;
    Step();
    f->ActivateInputField();
    // Measured from activation, the caret is checked at 0.1 s (shown), 0.6 s (hidden) and 1.1 s
    // (shown again).
    Step(0.1f);
    EXPECT_TRUE(text->caretVisible);
    Step(0.25f);  // frames longer than a third of a second are cut short, as in the game
    Step(0.25f);
    EXPECT_FALSE(text->caretVisible);
    Step(0.25f);
    Step(0.25f);
    EXPECT_TRUE(text->caretVisible);
    o->SetActive(false);  // hiding the field ends the edit
    EXPECT_FALSE(f->isFocused());
    EXPECT_FALSE(text->caretVisible);
}

TEST_F(EventSystemTest, PointerHandlerEventsAndMultiTouch) {
    auto* area = Box("Area", nullptr, {500, 500}, {300, 300});
    area->AddComponent<RaycastArea>();
    auto* h = area->AddComponent<PointerHandler>();
    std::vector<std::string> log;
    // Builds a listener that logs its name and ignores the position. It keeps only the pointer to
    // the name, which is fine for the string literals passed here.
    auto rec = [&log](const char* what) { return [&log, what](Vector2) { log.push_back(what); }; };
    h->onPointerEnter.Add(rec("enter"));
    h->onPointerExit.Add(rec("exit"));
    h->onPointerDown.Add(rec("down"));
    h->onPointerUp.Add(rec("up"));
    h->onPointerClick.Add(rec("click"));
    h->onBeginDrag.Add(rec("begin"));
    h->onDrag.Add(rec("drag"));
    h->onEndDrag.Add(rec("end"));
    EventSystem::Process({Pointer(T::PointerMove, {500, 500})});
    // The 5 px move is too short to start a drag. The move to 530 starts it and reports the first
    // drag step at once, so "begin" and "drag" come from the same event.
    EventSystem::Process({Pointer(T::PointerDown, {500, 500}), Pointer(T::PointerMove, {505, 500}),
                          Pointer(T::PointerMove, {530, 500}), Pointer(T::PointerUp, {530, 500})});
    EventSystem::Process({Pointer(T::PointerMove, {1500, 500})});
    // The release reports up, then the end of the drag, then the click: a drag that ends on the
    // object it began on still clicks.
    EXPECT_EQ(log, (std::vector<std::string>{"enter", "down", "begin", "drag", "up", "end", "click", "exit"}));

    // Two fingers on two buttons at once: each release clicks its own button.
    int a = 0, b = 0;
    MakeButton("A", nullptr, {1200, 300}, &a);
    MakeButton("B", nullptr, {1600, 300}, &b);
    // The last argument is the pointer id. Presses are kept apart by it, so finger 2 can release
    // while finger 1 is still down.
    EventSystem::Process({Pointer(T::PointerDown, {1200, 300}, 1), Pointer(T::PointerDown, {1600, 300}, 2)});
    EventSystem::Process({Pointer(T::PointerUp, {1600, 300}, 2)});
    EXPECT_EQ(b, 1);
    EXPECT_EQ(a, 0);
    // Finger 1 pressed A, so its release over B clicks neither button.
    EventSystem::Process({Pointer(T::PointerUp, {1600, 300}, 1)});  // finger 1 slid onto B
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
}

TEST_F(EventSystemTest, DestroyedTargetDuringPressIsSafe) {
    int clicks = 0;
    auto* btn = MakeButton("Btn", nullptr, {960, 540}, &clicks);
    EventSystem::Process({Pointer(T::PointerDown, {960, 540})});
    Destroy(btn);
    // Carries out the pending destruction now, between press and release, so the release finds its
    // pressed object gone and must neither use it nor click.
    World::FlushDestroyed();
    EventSystem::Process({Pointer(T::PointerUp, {960, 540})});
    EXPECT_EQ(clicks, 0);
}

}  // namespace
}  // namespace q::test
