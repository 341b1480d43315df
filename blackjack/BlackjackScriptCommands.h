#pragma once

namespace q {

// Script commands of the blackjack table: `bj-next CARD ...` fixes the next cards drawn from the deck, in
// dealing order (dealer, dealer, player, player, then hits and the dealer's draws), written as rank then
// suit letter: AS, 10H, KD, 7C.
void RegisterBlackjackScriptCommands();

}  // namespace q
