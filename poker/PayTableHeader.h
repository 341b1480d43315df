#pragma once
// The coin count over a pay-table column; it follows the coin level as the columns do.
#include "engine/Behaviour.h"

namespace q {

class Text;

class PayTableHeader : public Behaviour {
public:
    int order = 0;
    Text* label = nullptr;
    void Update() override;
    // Coins column `order` shows at coin level `level` (0-based).
    static long long CoinsShown(int order, int level);
};

}  // namespace q
