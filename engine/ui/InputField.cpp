/*
 * Runs a one-line text field: its text, focus, selection and caret. Typed text passes through
 * Filter into Change, which stores it, refreshes the label and tells listeners. Gaining or losing
 * focus also informs the event system and the platform's text input, and these must stay in step
 * with focused_.
 */
#include "engine/ui/InputField.h"

#include <cmath>

#include "engine/Assets.h"
#include "engine/Time.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Utf8.h"

namespace q {

// Only the typed part is checked; current is kept as it is. In an integer field holding "12",
// typing "a3-4" gives "1234", or "123" with a limit of 3. The limit counts UTF-8 characters, not
// bytes.
std::string InputField::Filter(const std::string& current, std::string_view typed) const {
    std::string out = current;
    size_t count = utf8::Count(out);
    for (size_t i = 0; i < typed.size();) {
        size_t n = utf8::Next(typed, i);
        std::string_view ch = typed.substr(i, n - i);
        i = n;
        if (characterLimit > 0 && count >= static_cast<size_t>(characterLimit)) break;
        if (ch == "\n" || ch == "\r" || ch == "\t") continue;
        if (contentType != ContentType::Standard) {
            bool digit = ch.size() == 1 && ch[0] >= '0' && ch[0] <= '9';
            bool sign = contentType == ContentType::IntegerNumber && ch == "-" && out.empty();
            if (!digit && !sign) continue;
        }
        out.append(ch);
        ++count;
    }
    return out;
}

// Unchanged text still refreshes the label but raises no event, so a listener that sets the same
// text again does not loop.
void InputField::Change(std::string t, bool notify) {
    if (t == text_) {
        UpdateLabel();
        return;
    }
    text_ = std::move(t);
    UpdateLabel();
    if (notify) onValueChanged.Invoke(text_);
}

namespace {
// What the game writes is kept as given (a coin field may show "3$"); only line breaks go.
std::string OneLine(const std::string& t) {
    std::string out;
    out.reserve(t.size());
    for (char c : t)
        if (c != '\n' && c != '\r') out += c;
    return out;
}
}  // namespace

void InputField::SetText(const std::string& t) { Change(OneLine(t), true); }
void InputField::SetTextWithoutNotify(const std::string& t) { Change(OneLine(t), false); }

void InputField::SetTextAndEndEdit(const std::string& t) {
    // Focus is dropped by hand because DeactivateInputField would raise onEndEdit with the old
    // text first.
    if (focused_) {
        focused_ = false;
        Select(false);
        ShowCaret(false);
        if (auto* p = Assets::GetPlatform()) p->StopTextInput();
        EventSystem::ClearFocus(this);
    }
    Change(Filter({}, t), true);  // as if typed
    onEndEdit.Invoke(text_);
}

// A focused field lets go of the platform's input and the event system's focus, without touching
// the label or raising onEndEdit.
InputField::~InputField() {
    if (!focused_) return;
    if (auto* p = Assets::GetPlatform()) p->StopTextInput();
    EventSystem::ClearFocus(this);
}

void InputField::UpdateLabel() {
    if (textComponent) textComponent->text = text_;
    if (placeholder) placeholder->SetEnabled(text_.empty());
}

// Reads selected_, so Select has to be called first.
void InputField::ShowCaret(bool on) {
    if (textComponent) textComponent->caretVisible = on && !selected_;
}

void InputField::Select(bool on) {
    selected_ = on;
    if (textComponent) textComponent->selected = on;
}

void InputField::ActivateInputField() {
    // A second activation must not overwrite original_, which Escape restores.
    if (focused_ || !IsInteractable()) return;
    focused_ = true;
    original_ = text_;
    focusTime_ = Time::unscaledTime;
    Select(!text_.empty());
    ShowCaret(true);
    EventSystem::SetFocus(this);
    if (auto* p = Assets::GetPlatform()) p->StartTextInput();
}

void InputField::DeactivateInputField() {
    if (!focused_) return;
    // Cleared first, so a nested call returns at once. onEndEdit comes last, when a listener may
    // activate the field again.
    focused_ = false;
    Select(false);
    ShowCaret(false);
    if (auto* p = Assets::GetPlatform()) p->StopTextInput();
    EventSystem::ClearFocus(this);
    onEndEdit.Invoke(text_);
}

void InputField::ProcessEvent(const InputEvent& e) {
    if (!focused_) return;
    if (e.type == InputEvent::Type::TextInput) {
        // Nothing typed that the field takes (a letter in a number) keeps the selection.
        std::string typed = Filter({}, e.text);
        if (selected_ && typed.empty()) return;
        // With "12" selected, typing "5" gives "5"; unselected, it gives "125".
        Change(Filter(selected_ ? std::string() : text_, e.text), true);
        Select(false);
    } else if (e.type == InputEvent::Type::KeyDown) {
        // Removes the whole selected text, or else the last character with all its bytes.
        if (e.key == "Backspace") {
            if (selected_)
                Change({}, true);
            else if (!text_.empty())
                Change(text_.substr(0, utf8::Prev(text_, text_.size())), true);
            Select(false);
        } else if (e.key == "Return" || e.key == "Keypad Enter") {
            DeactivateInputField();
        } else if (e.key == "Escape") {
            // Restored before focus is given up, so onEndEdit receives the original text.
            Change(original_, true);
            DeactivateInputField();
        } else {
            return;
        }
    } else {
        return;
    }
    focusTime_ = Time::unscaledTime;  // the caret stays lit while typing
}

void InputField::Update() {
    if (!focused_) return;
    // A field that stops being interactable while focused ends its edit here.
    if (!IsInteractable()) {
        DeactivateInputField();
        return;
    }
    // The caret is lit for the first half of each period, counted from the last accepted input.
    float phase = std::fmod(Time::unscaledTime - focusTime_, 2 * kCaretBlinkSeconds);
    ShowCaret(phase < kCaretBlinkSeconds);
}

void InputField::OnDisable() {
    Selectable::OnDisable();
    DeactivateInputField();
}

void InputField::OnPointerDown(const PointerEventData& e) {
    Selectable::OnPointerDown(e);
    // A press only notifies the platform; focus waits for the click.
    if (!focused_ && IsInteractable())
        if (auto* p = Assets::GetPlatform()) p->TextFieldPressed();
}

void InputField::OnPointerClick(const PointerEventData&) { ActivateInputField(); }

}  // namespace q
