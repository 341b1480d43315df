/*
 * Puts a question between a leave button and the way out while a round runs. Request keeps the way
 * out in leave_, then either runs it or shows the popup; STAY only hides the popup, and LEAVE
 * settles the round before running leave_. Build leaves underWay and finish empty for its caller
 * to set; without underWay every request leaves at once.
 */
#include "kit/LeaveRound.h"

#include <utility>

#include "audio/SoundController.h"
#include "engine/ui/Text.h"
#include "kit/UiKit.h"

namespace q {

void LeaveRound::Request(std::function<void()> leaveBy) {
    // Stored before the question is asked, since Leave runs it later; a newer request replaces it.
    leave_ = std::move(leaveBy);
    if (underWay && underWay()) {
        if (SoundController::Sound) SoundController::Sound->ClickBtn();
        if (popup) popup->SetActive(true);
        return;
    }
    if (leave_) leave_();
}

void LeaveRound::Stay() {
    if (SoundController::Sound) SoundController::Sound->ClickBtn();
    if (popup) popup->SetActive(false);
}

void LeaveRound::Leave() {
    if (popup) popup->SetActive(false);
    // The round may have ended while the question was open.
    if (underWay && underWay() && finish) finish();
    // Runs last, so finish has done its work before the table is left.
    if (leave_) leave_();
}

bool LeaveRound::Asking() const { return popup && popup->activeSelf(); }

LeaveRound* LeaveRound::Build(GameObject* root, const std::string& title, const std::string& explanation) {
    auto* layer = ui::Fill(root, "LeaveRound");
    auto* self = layer->AddComponent<LeaveRound>();
    ui::Blocker(layer, "Shade");
    auto* frame = ui::PopupFrame(layer, "LeaveFrame", title, {1100, 560});
    auto* text = ui::Label(frame, "TxtLeave", explanation, ui::kCenter, {0, 30}, {940, 200}, 40, ui::kText,
                           TextAnchor::MiddleCenter, "text");
    text->horizontalOverflow = Text::HorizontalWrap::Wrap;
    ui::TextButton(frame, "BtnStay", "STAY", ui::kBottom, {-210, 56}, {360, 120}, ui::ButtonStyle::Gold,
                   [self] { self->Stay(); });
    ui::TextButton(frame, "BtnLeave", "LEAVE", ui::kBottom, {210, 56}, {360, 120}, ui::ButtonStyle::Red,
                   [self] { self->Leave(); });
    self->popup = layer;  // the controller needs no frames of its own: it may sit on the hidden popup
    layer->SetActive(false);
    return self;
}

}  // namespace q
