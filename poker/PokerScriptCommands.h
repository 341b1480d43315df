#pragma once

namespace q {

// Script commands of the video poker table: `deal-next FACE ...` queues the next cards drawn (by the table or
// by the double-up card), so a run can play a known hand.
void RegisterPokerScriptCommands();

}  // namespace q
