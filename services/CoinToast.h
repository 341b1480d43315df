#pragma once
// A grant the player should see where the eye is: "+73" with a coin pops in under the balance, holds, then
// rises into the balance and fades. It lives above scene changes, so a table that reloads to show its new
// balance still shows what was paid.
#include <string>

namespace q {

// Under the balance, or low on the screen where it clears a popup's title and its balance line (a purchase
// in the coin shop).
enum class ToastSpot { UnderBalance, LowOnScreen };

void ShowCoinGrant(int amount, ToastSpot spot = ToastSpot::UnderBalance);
// The same toast with words and no coin: why nothing was paid ("Video closed early - no reward").
void ShowNotice(const std::string& text);

}  // namespace q
