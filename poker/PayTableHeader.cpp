#include "poker/PayTableHeader.h"

#include <string>

#include "engine/ui/Text.h"
#include "poker/Common.h"

namespace q {

long long PayTableHeader::CoinsShown(int order, int level) {
    // Up to five coins the columns are 1 ... 5; beyond, they slide with the current count last.
    return level < 5 ? order + 1 : static_cast<long long>(order) + level - 3;
}

void PayTableHeader::Update() {
    if (!label) return;
    long long coins = CoinsShown(order, Common::countNumberBet);
    std::string text = std::to_string(coins) + (coins == 1 ? " COIN" : " COINS");
    if (label->text != text) label->text = text;
}

}  // namespace q
