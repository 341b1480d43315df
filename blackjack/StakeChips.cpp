/*
 * Polls the stake each frame and redraws the chip stack when the stake changes, so it needs no
 * call from the bet bar. The bar counts as over the stack as soon as its vertical scale rises
 * above 0.
 */
#include "blackjack/StakeChips.h"

#include "blackjack/CardGame.h"
#include "blackjack/SliderScriptBJ.h"
#include "engine/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace q {
namespace {
// Largest first, with each sprite at its value's index; ChipsFor depends on both. 631 gives 500,
// 100, 25, 5 and 1.
constexpr int32_t kValues[] = {1000, 500, 100, 25, 5, 1};
constexpr const char* kSprites[] = {"chip_1000", "chip_500", "chip_100", "chip_25", "chip_5", "chip_1"};
}  // namespace

std::vector<std::string> StakeChips::ChipsFor(int32_t stake) {
    std::vector<std::string> out;
    for (size_t k = 0; k < std::size(kValues) && stake > 0; ++k)
        while (stake >= kValues[k] && static_cast<int>(out.size()) < kMaxChips) {
            out.push_back(kSprites[k]);
            stake -= kValues[k];
        }
    return out;
}

void StakeChips::Update() {
    auto* bar = SliderScriptBJ::_sliderScipt;
    const bool barOver = bar && bar->parentSlider && bar->parentSlider->localScale.y > 0.f;
    const int32_t stake = CardGame::Stake();
    const bool visible = stake > 0 && !barOver;
    if (stack && stack->activeSelf() != visible) stack->SetActive(visible);
    // Hiding keeps shown_, so the same stake reappears without a rebuild.
    if (!visible || stake == shown_) return;
    shown_ = stake;
    const auto sprites = ChipsFor(stake);
    for (size_t i = 0; i < chips.size(); ++i) {
        if (!chips[i]) continue;
        const bool used = i < sprites.size();
        chips[i]->gameObject->SetActive(used);
        if (used) chips[i]->SetSprite(sprites[i]);
    }
    if (amount) amount->text = std::to_string(stake);
}

}  // namespace q
