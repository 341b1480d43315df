/*
 * Runs the panel installers in a row; the purchase and share ones only register a callback and
 * show nothing yet.
 */
#include "sdk/StandInPanels.h"

#include "sdk/AdvertPanel.h"
#include "sdk/LeaderboardPanel.h"
#include "sdk/LocalNotifications.h"
#include "sdk/PurchaseStore.h"
#include "sdk/ShareSheet.h"

namespace q {

void InstallStandInPanels() {
    InstallAdvertPanel();
    InstallPurchaseDialog();
    InstallShareSheetPanel();
    InstallLeaderboardPanel();
    InstallNotificationBanner();
}

}  // namespace q
