/*
 * Polls the wallet and rewrites the label only when the coin count changes.
 */
#include "kit/BalanceLabel.h"

#include <string>

#include "engine/ui/Text.h"
#include "kit/DataManager.h"

namespace q {

void BalanceLabel::Update() {
    if (!label || !DataManager::Instance) return;
    int coins = DataManager::Instance->Coins();
    // Without first_, an opening balance of 0 would match shown_ and never be written.
    if (!first_ && coins == shown_) return;
    first_ = false;
    shown_ = coins;
    label->text = std::to_string(coins);
}

}  // namespace q
