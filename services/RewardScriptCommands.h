#pragma once

namespace q {

// Script commands for the shop, the notifications, the lucky wheel, files in the data folder and the
// loopback time service: purchase-next, expect-notification, wheel-next, expect-file, expect-file-text, time-service.
void RegisterRewardScriptCommands();

}  // namespace q
