/*
 * Fills the script command table by calling one registration function after another: the core, the
 * shell, the services, the poker, blackjack and slot games, then bench and mix. main calls it
 * before loading a script, so the commands exist by then.
 */
#include "app/ScriptCommandList.h"

#include "blackjack/BlackjackScriptCommands.h"
#include "engine/script/ScriptRunner.h"
#include "platform/common/FrameTimes.h"
#include "platform/headless/HeadlessPlatform.h"
#include "poker/PokerScriptCommands.h"
#include "services/AdScriptCommands.h"
#include "services/RewardScriptCommands.h"
#include "shell/GameScriptCommands.h"
#include "slots/SlotScriptCommands.h"

namespace q {

void RegisterAllScriptCommands() {
    RegisterCoreScriptCommands();
    RegisterGameScriptCommands();
    RegisterAdScriptCommands();
    RegisterRewardScriptCommands();
    RegisterPokerScriptCommands();
    RegisterBlackjackScriptCommands();
    RegisterSlotScriptCommands();
    RegisterBenchScriptCommands();
    RegisterMixScriptCommands();
}

}  // namespace q
