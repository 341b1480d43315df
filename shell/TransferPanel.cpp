/*
 * Shows the state of CoinTransfer and passes the player's presses on to it. The buttons only make
 * requests; Update reads the phase, code, time left and notice back each frame and decides from
 * them which group, button and text is visible, so the panel keeps no transfer state of its own.
 * BuildTransferPanel creates the parts, runs Update once by hand and then decides whether the
 * panel starts open. Hide refuses to close while the wallet is held, in step with the close button
 * that Update hides for the same condition.
 */
#include "shell/TransferPanel.h"

#include <cstdio>
#include <functional>

#include "audio/SoundController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "kit/UiKit.h"
#include "services/CoinTransfer.h"
#include "shell/PopIn.h"

namespace q {
namespace {

// Update calls this every frame, so the label is written only when its text really differs.
void SetText(Text* t, const std::string& s) {
    if (t && t->text != s) t->text = s;
}

// Switches the object only on a change, so repeated calls from Update do not toggle what is
// already right.
void SetActive(GameObject* o, bool on) {
    if (o && o->activeSelf() != on) o->SetActive(on);
}

}  // namespace

void TransferPanel::Show() {
    if (!gameObject->activeSelf()) gameObject->SetActive(true);
}

void TransferPanel::Hide() {
    auto* t = CoinTransfer::Instance;
    // The panel has to stay up while the wallet is held, whoever calls Hide.
    if (t && t->WalletHeld()) return;
    // Forget the last notice on closing; otherwise the moved headline would still replace the
    // offer at the next opening.
    if (t) t->ClearNotice();
    gameObject->SetActive(false);
}

void TransferPanel::Update() {
    auto* t = CoinTransfer::Instance;
    if (!t) return;
    using P = CoinTransfer::Phase;
    const P phase = t->phase();
    const bool moved = t->notice() == CoinTransfer::kMovedNotice;
    // The offer shows only when nothing is under way and the wallet has not just moved. While
    // redeeming, neither the offer nor the code group shows and the status line alone reports
    // progress.
    SetActive(offer, phase == P::None && !moved);
    SetActive(headline->gameObject, moved);
    SetActive(open, phase == P::Open || phase == P::Cancelling || phase == P::Asking);
    SetActive(close->gameObject, !t->WalletHeld());
    // The button goes away as soon as cancelling starts, so the request cannot be pressed a second
    // time.
    SetActive(cancel->gameObject, phase == P::Open);
    // No code exists yet while asking, so dots fill its place.
    SetText(code, phase == P::Asking ? "...." : t->code());
    if (phase == P::Open) {
        // 125 seconds read "VALID FOR 2:05". At zero the phase may still be Open, and the text
        // then says the code is being checked instead of counting below zero.
        int left = t->SecondsLeft();
        char buf[48];
        if (left > 0)
            std::snprintf(buf, sizeof buf, "VALID FOR %d:%02d", left / 60, left % 60);
        else
            std::snprintf(buf, sizeof buf, "CHECKING THE CODE...");
        SetText(timeLeft, buf);
    } else {
        SetText(timeLeft, "");
    }
    // The phase texts below replace this one; the service's own notice is therefore seen only when
    // no phase has something to say.
    std::string s = moved ? "EVERYTHING THIS WALLET HELD IS NOW ON THE DEVICE WHERE THE CODE WAS USED." : t->notice();
    if (phase == P::Asking)
        s = "GETTING A CODE...";
    else if (phase == P::Open)
        s = "ENTER THIS CODE ON YOUR OTHER DEVICE. YOUR COINS HERE ARE HELD UNTIL IT IS USED OR CANCELLED.";
    else if (phase == P::Cancelling)
        s = "CANCELLING: WAITING FOR THE SERVER. YOUR COINS STAY HELD UNTIL IT ANSWERS.";
    else if (phase == P::Redeeming)
        s = "MOVING COINS: WAITING FOR THE SERVER...";
    SetText(status, s);
}

TransferPanel* BuildTransferPanel(GameObject* settingsContent, std::function<void()> beforeOpen) {
    // Above every popup of the home screen (the leaderboard panel, the gift popup): while it is up and a code
    // is open, nothing under it can be pressed.
    auto* layer = ui::Canvas("TransferLayer", 950);
    auto* root = ui::Fill(layer, "TransferPanel");
    // Catches presses around the frame, so they do not reach the screen below.
    ui::Blocker(root, "TransferBlocker");
    auto* frame = ui::PopupFrame(root, "TransferFrame", "MOVE COINS", {1240, 800});
    frame->AddComponent<PopIn>();
    auto* panel = root->AddComponent<TransferPanel>();

    panel->offer = ui::Fill(frame, "TransferOffer");
    ui::Label(panel->offer, "TxtGiveInfo", "ON THIS DEVICE: GET A CODE TO MOVE YOUR COINS, FREE VIDEOS AND MEDALS",
              ui::kTop, {0, -150}, {1100, 56}, 36, ui::kTextSecondary)
        ->bestFit = true;
    ui::TextButton(panel->offer, "BtnGetCode", "GET A CODE", ui::kTop, {0, -220}, {520, 104}, ui::ButtonStyle::Gold,
                   [] {
                       // The sound and the transfer service are both optional here; without the
                       // service the press only clicks.
                       if (SoundController::Sound) SoundController::Sound->ClickBtn();
                       if (CoinTransfer::Instance) CoinTransfer::Instance->AskForCode();
                   });
    ui::Label(panel->offer, "TxtTakeInfo", "FROM ANOTHER DEVICE: TYPE ITS CODE", ui::kTop, {0, -380}, {1100, 56}, 36,
              ui::kTextSecondary);
    auto* fieldObj = ui::Box(panel->offer, "TransferCodeField", ui::kTop, {-190, -450}, {480, 104});
    auto* bg = fieldObj->AddComponent<Image>();
    bg->SetSprite("input_field");
    bg->type = Image::Type::Sliced;
    panel->codeField = fieldObj->AddComponent<InputField>();
    panel->codeField->targetGraphic = bg;
    // Nine characters fit two groups of four and the dash, as in the placeholder.
    panel->codeField->characterLimit = 9;
    panel->codeField->textComponent =
        ui::Label(fieldObj, "Text", "", ui::kCenter, {0, 0}, {440, 92}, 64, ui::kGoldLight);
    panel->codeField->placeholder =
        ui::Label(fieldObj, "Placeholder", "XXXX-XXXX", ui::kCenter, {0, 0}, {440, 92}, 56, ui::kTextSecondary);
    // Copied to a local so that the button's handler can capture the field by itself.
    auto* field = panel->codeField;
    ui::TextButton(panel->offer, "BtnUseCode", "USE CODE", ui::kTop, {290, -450}, {340, 104}, ui::ButtonStyle::Navy,
                   [field] {
                       if (SoundController::Sound) SoundController::Sound->ClickBtn();
                       // The field is emptied only when Redeem accepts the text; a refused code
                       // stays there to be corrected.
                       if (CoinTransfer::Instance && CoinTransfer::Instance->Redeem(field->text())) field->SetText("");
                   });

    panel->open = ui::Fill(frame, "TransferOpen");
    panel->code = ui::Label(panel->open, "TxtTransferCode", "", ui::kTop, {0, -230}, {1000, 150}, 140, ui::kGoldLight);
    panel->timeLeft = ui::Label(panel->open, "TxtTransferTime", "", ui::kTop, {0, -380}, {1000, 64}, 48, ui::kText);
    panel->cancel = ui::TextButton(panel->open, "BtnCancelCode", "CANCEL CODE", ui::kBottom, {0, 150}, {520, 104},
                                   ui::ButtonStyle::Red, [] {
                                       if (SoundController::Sound) SoundController::Sound->ClickBtn();
                                       if (CoinTransfer::Instance) CoinTransfer::Instance->Cancel();
                                   });

    panel->headline = ui::Label(frame, "TxtTransferHeadline", CoinTransfer::kMovedNotice, ui::kCenter, {0, 40},
                                {1120, 120}, 72, ui::kGoldLight);
    panel->status = ui::Label(frame, "TxtTransferStatus", "", ui::kBottom, {0, 32}, {1120, 130}, 32, ui::kText,
                              TextAnchor::MiddleCenter, "text");
    panel->status->horizontalOverflow = Text::HorizontalWrap::Wrap;
    panel->close = ui::IconButton(frame, "BtnCloseTransfer", "icon_close", ui::kTopRight, {-24, -24}, [panel] {
        if (SoundController::Sound) SoundController::Sound->CloseBtn();
        panel->Hide();
    });
    // Update uses headline, close and cancel without a null test, so it must come after they are
    // set. Running it here gives the panel the right contents before it is first shown.
    panel->Update();

    // Back by itself while a code may still be used, or to tell what happened to this wallet.
    auto* t = CoinTransfer::Instance;
    // Redeeming counts as well as a held wallet, since its answer is still to come. With no
    // service, or nothing pending, the panel starts off.
    root->SetActive(t && (t->WalletHeld() || t->phase() == CoinTransfer::Phase::Redeeming ||
                          t->notice() == CoinTransfer::kMovedNotice));

    ui::TextButton(settingsContent, "BtnMoveCoins", "MOVE COINS", ui::kCenter, {0, -250}, {440, 100},
                   ui::ButtonStyle::Navy, [panel, beforeOpen] {
                       // Runs before Show, so the caller can put its own popup away first; an
                       // empty function is allowed.
                       if (beforeOpen) beforeOpen();
                       panel->Show();
                   });
    return panel;
}

}  // namespace q
