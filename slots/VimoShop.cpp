/*
 * Runs a slot machine's shop window: it builds a row for each item, prices the rows against the
 * machine's current balance and carries a purchase through. A row's button leads to Ask, which
 * beeps, buys at once or opens the confirmation; ConfirmPurchase then hands the remembered item to
 * Buy. Buy changes the balance, records ownership in Prefs and calls Refresh, which redraws the
 * rows from those two sources. Rows and items point at each other, so the item list must be
 * complete before the first Refresh and must not be resized after it.
 */
#include "slots/VimoShop.h"

#include <utility>

#include "audio/SoundController.h"
#include "engine/Prefs.h"
#include "engine/Transform.h"
#include "engine/tween/Tw.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/Lang.h"
#include "kit/UiKit.h"
#include "slots/CustomSlot.h"
#include "slots/SlotEffects.h"
#include "slots/Vimo.h"

namespace q {

// Call this once per row, because each call adds another click handler. The handler keeps the raw
// pointers, so the item and the shop must outlive the button.
void VimoShopItem::ApplyData(ShopItemData* d, VimoShop* shop) {
    data = d;
    d->actor = this;
    if (button) button->onClick.Add([shop, d] { shop->Ask(*d); });
}

void VimoShopItem::Refresh(bool canAfford) {
    if (!data) return;
    if (textName) textName->text = Lang::Get(data->name_EN, data->name_JP);
    if (textHint) textHint->text = Lang::Get(data->hint_EN, data->hint_JP);
    const bool owned = VimoShop::IsOwned(*data);
    if (textCost) {
        // A top-up costs nothing: its label says so rather than showing a negative price.
        textCost->text = owned ? "OWNED" : data->cost < 0 ? "FREE" : std::to_string(data->cost);
        // Affordability changes only the colour. The button of an item that is too dear stays
        // live, and its click ends in the beep in VimoShop::Ask.
        textCost->color = owned || canAfford ? colorValid : colorInvalid;
    }
    if (button) button->interactable = !owned;
    if (icon) icon->SetSprite(data->sprite);
}

int32_t VimoShop::Balance() const { return vimo && vimo->slot ? vimo->slot->gameInfo.balance : 0; }

// One item view: picture, name, hint and a price button.
static VimoShopItem* BuildItem(GameObject* parent, size_t index, const std::string& id) {
    auto* row = ui::Picture(parent, "Item" + std::to_string(index + 1), "panel_dark", ui::kTop,
                            {0, -static_cast<float>(index) * 136}, {1100, 124}, true)
                    ->gameObject;
    auto* item = row->AddComponent<VimoShopItem>();
    item->icon = ui::Picture(row, "Icon", "", ui::kLeft, {14, 0}, {96, 96});
    item->icon->preserveAspect = true;
    item->textName =
        ui::Label(row, "TxtName", "", ui::kTopLeft, {130, -12}, {620, 50}, 40, ui::kText, TextAnchor::MiddleLeft);
    item->textHint = ui::Label(row, "TxtHint", "", ui::kBottomLeft, {130, 14}, {620, 44}, 28, ui::kTextSecondary,
                               TextAnchor::MiddleLeft, "text");
    item->button =
        ui::TextButton(row, "BtnBuy_" + id, "", ui::kRight, {-14, 0}, {300, 96}, ui::ButtonStyle::Navy, nullptr);
    item->textCost = item->button->gameObject->Find("Label")->GetComponent<Text>();
    return item;
}

void VimoShop::Refresh() {
    // The rows are built on the first call; later calls reuse them through item.actor. Without a
    // layoutItems parent no row is made, and the loops below skip every item whose actor is null.
    if (!built_) {
        built_ = true;
        for (size_t i = 0; i < items.size(); ++i)
            if (layoutItems) BuildItem(layoutItems, i, items[i].id)->ApplyData(&items[i], this);
    }
    const int32_t balance = Balance();
    for (auto& item : items) {
        if (!item.actor) continue;
        // With the default limit of 100, a top-up shows at a balance of 99 and is hidden at 100.
        if (item.cost < 0) item.actor->gameObject->SetActive(balance < minCheatBalance);
        item.actor->Refresh(balance >= item.cost);
    }
    // Shown items close up from the top.
    float y = 0;
    // Positions are set in a second pass, once every row's visibility is known. With the second of
    // three rows hidden, the other two land at 0 and -136, leaving no gap.
    for (auto& item : items)
        if (item.actor && item.actor->gameObject->activeSelf()) {
            item.actor->gameObject->transform->anchoredPosition = {0, y};
            y -= 136;
        }
}

void VimoShop::Activate() {
    Refresh();
    asked_ = nullptr;
    if (confirm) confirm->SetActive(false);
    gameObject->SetActive(true);
    closing_ = false;
    if (SoundController::Sound) SoundController::Sound->ClickBtn();
    if (background) {
        background->color = {0, 0, 0, 0};
        Tw::Fade(background, 0.5f, 1);
    }
    for (GameObject* o : {window, mascot})
        if (o) o->transform->anchoredPosition = {o->transform->anchoredPosition.x, 1200};
    if (window) Tw::AnchorPosY(window, 0, 1).SetEase(Ease::OutBounce);
    GameObject* shake = shakeTarget;
    // The window drops for one second with OutBounce, which first touches its end after 1/2.75 of
    // the time, about 0.36 s. The delay of 0.35 s puts the thud and the shake at that first
    // landing.
    Tw::DelayedCall(
        0.35f,
        [shake] {
            if (SoundController::Sound) SoundController::Sound->Impact();
            if (shake) Tw::ShakePosition(shake, 1.2f, 6, 12, 90);
        },
        gameObject);
    if (mascot) Tw::AnchorPosY(mascot, 0, 2).SetEase(Ease::OutBounce);
    Talk(talks.welcome_EN, talks.welcome_JP, 1);
}

void VimoShop::Deactivate() {
    // A running fade of the background blocks closing, so the window cannot be dismissed during
    // the one-second opening fade, and a second press while closing does nothing.
    if (closing_ || (background && Tweens::IsTweening(background->gameObject))) return;
    closing_ = true;
    if (SoundController::Sound) SoundController::Sound->ClickBtn();
    GameObject* self = gameObject;
    if (background)
        Tw::Fade(background, 0, 0.8f).OnComplete([self, this] {
            closing_ = false;
            self->SetActive(false);
        });
    else
        self->SetActive(false);
    if (window) Tw::AnchorPosY(window, -1200, 0.8f).SetEase(Ease::InBack);
}

// The key holds the id and nothing of the machine, so shops that list the same id share ownership,
// and changing an id loses the record of earlier purchases.
std::string VimoShop::OwnedKey(const ShopItemData& item) { return "SLOT_SHOP_OWNED_" + item.id; }

bool VimoShop::IsOwned(const ShopItemData& item) { return item.cost > 0 && Prefs::GetInt(OwnedKey(item), 0) == 1; }

std::string VimoShop::ConfirmLine(const ShopItemData& item) {
    const std::string name = Lang::Get(item.name_EN, item.name_JP), cost = std::to_string(item.cost);
    return Lang::Get("Buy " + name + " for " + cost +
                         " coins?\nA keepsake for your collection: it shows here as OWNED and does not change the "
                         "reels, the lines or what they pay.",
                     name + "を" + cost +
                         "コインで買いますか？\nコレクショ"
                         "ン用の記念品です。リールや配当"
                         "は変わりません。");
}

void VimoShop::Ask(ShopItemData& item) {
    if (IsOwned(item) || Balance() < item.cost) {
        if (SoundController::Sound) SoundController::Sound->Beep();
        return;
    }
    // Free items and top-ups skip the question, and so does everything when there is no
    // confirmation panel to show.
    if (item.cost <= 0 || !confirm) {
        Buy(item);
        return;
    }
    asked_ = &item;
    if (confirmText) confirmText->text = ConfirmLine(item);
    if (SoundController::Sound) SoundController::Sound->ClickBtn();
    confirm->SetActive(true);
}

void VimoShop::ConfirmPurchase() {
    if (confirm) confirm->SetActive(false);
    // The remembered item is cleared before buying, so a repeated confirm finds null and does not
    // charge twice.
    ShopItemData* item = std::exchange(asked_, nullptr);
    if (item) Buy(*item);
}

void VimoShop::CancelPurchase() {
    asked_ = nullptr;
    if (SoundController::Sound) SoundController::Sound->ClickBtn();
    if (confirm) confirm->SetActive(false);
}

bool VimoShop::Buy(ShopItemData& item) {
    // Checked again although Ask did so, because the balance may have changed while the
    // confirmation was open.
    if (IsOwned(item) || Balance() < item.cost) {
        if (SoundController::Sound) SoundController::Sound->Beep();
        return false;
    }
    Talk(talks.bought_EN, talks.bought_JP, 0.1f);
    // The sign is turned round: a cost of 500 adds -500, and a top-up with a cost of -500 adds
    // 500.
    if (vimo && vimo->slot) vimo->slot->gameInfo.AddBalance(-item.cost, nullptr);
    // A keepsake is bought once; a top-up can be taken again whenever the balance runs low.
    if (item.cost > 0) Prefs::SetInt(OwnedKey(item), 1);
    Refresh();
    return true;
}

void VimoShop::Talk(const std::string& en, const std::string& jp, float delay) {
    GameObject* at = mascot;
    if (!at) return;
    const std::string text = Lang::Get(en, jp);
    Tw::DelayedCall(
        delay,
        [at, text] {
            VimoEffectBalloon::Create(at, {0, 100})->Play(text, 4);
        },
        at);
}

}  // namespace q
