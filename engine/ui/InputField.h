#pragma once
// A one-line text entry: focus on a press, typing through the frame's text-input events, Backspace,
// Return (ends the edit) and Escape (restores the text and ends the edit); losing focus also ends the edit.
// Focus selects the whole text: the first character typed replaces it and Backspace clears it, so a new
// number is typed without removing the old one first (a touch player cannot select it).
// While focused the platform's text input (the on-screen keyboard on phones) is on and a caret blinks by
// time in the text label.
#include <string>

#include "engine/Event.h"
#include "engine/Platform.h"
#include "engine/ui/Selectable.h"

namespace q {

class Text;
class Graphic;

class InputField : public Selectable {
public:
    enum class ContentType { Standard, IntegerNumber, Digits };  // Digits: no sign either
    ~InputField() override;

    ContentType contentType = ContentType::Standard;
    int characterLimit = 0;          // in characters; 0 = no limit
    Text* textComponent = nullptr;   // shows the text
    Graphic* placeholder = nullptr;  // shown while the text is empty
    Event<const std::string&> onValueChanged;
    Event<const std::string&> onEndEdit;

    static constexpr float kCaretBlinkSeconds = 0.5f;  // on, then off, for this long each

    const std::string& text() const { return text_; }
    // The game's own writes, kept as given (line breaks removed); raise onValueChanged when the text changes.
    // Typing is filtered by the content type and the character limit.
    void SetText(const std::string& t);
    void SetTextWithoutNotify(const std::string& t);
    // Sets the text as if typed (filtered) and confirmed (scripted runs).
    void SetTextAndEndEdit(const std::string& t);

    bool isFocused() const { return focused_; }
    void ActivateInputField();
    // Ends the edit: onEndEdit with the text.
    void DeactivateInputField();
    // A text, key or pointer event while focused (from the EventSystem).
    void ProcessEvent(const InputEvent& e);

    void Start() override { UpdateLabel(); }
    void Update() override;
    void OnDisable() override;
    void OnPointerDown(const PointerEventData& e) override;
    void OnPointerClick(const PointerEventData& e) override;

private:
    std::string Filter(const std::string& current, std::string_view typed) const;
    void Change(std::string t, bool notify);
    void UpdateLabel();
    void ShowCaret(bool on);
    void Select(bool on);
    std::string text_;
    std::string original_;  // text when focus began (Escape restores it)
    bool focused_ = false;
    bool selected_ = false;  // the text as it was at focus, replaced by the first edit
    float focusTime_ = 0;
};

}  // namespace q
