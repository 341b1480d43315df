#pragma once
// A grant the player should see where the eye is: "+73" with a coin pops in under the balance, holds, then
// rises into the balance and fades. It lives above scene changes, so a table that reloads to show its new
// balance still shows what was paid.
namespace q {

void ShowCoinGrant(int amount);

}  // namespace q
