#pragma once
// Script commands for the slot scenes: fix where the reels of the next spin stop.

namespace q {

// reels-next STOP1 ... STOP5: the main machine's next spin shows strip position STOPn in reel n's top
// visible row (the rows under it show the positions before it). bonus-next does the same for the bonus game.
void RegisterSlotScriptCommands();

}  // namespace q
