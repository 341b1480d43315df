#pragma once

namespace q {

// Gives every stand-in its panel in the game's own look: the advert panel, the store's purchase dialog, the
// share sheet, the leaderboard and the notification banner. Once, before the first scene.
void InstallStandInPanels();

}  // namespace q
