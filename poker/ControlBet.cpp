/*
 * Keeps the pay table's columns, the coin field and the bet in step through
 * `Common::countNumberBet`, which is the number of coins less one. A confirmed text reaches every
 * column's ValueChangeCheck, which stores the level and redraws the column, while InputBet waits a
 * frame and passes the level on to Reward. FollowBet goes the other way, from a new bet to the
 * columns and the fields.
 */
#include "poker/ControlBet.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/World.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "kit/BetMath.h"
#include "poker/Common.h"
#include "poker/HandEvaluator.h"
#include "poker/Reward.h"

namespace q {

// Widened to 64 bits before the addition, so the highest level does not overflow.
std::string CoinLevelText() { return std::to_string(static_cast<int64_t>(Common::countNumberBet) + 1); }

void ControlBet::Start() {
    if (mainInputField) mainInputField->onEndEdit.Add([this](const std::string& t) { ValueChangeCheck(t); });
    controlBet = this;
    // The cells must still hold their one-coin values here. In the column of order 2 a cell "9"
    // becomes "27"; a cell that is not a whole number keeps its text.
    if (order != 0) {
        for (auto* cell : listText) {
            int32_t v = 0;
            if (cell && ParseWholeNumber(cell->text, v)) cell->text = std::to_string(SaturatingMul(v, order + 1));
        }
    }
}

void ControlBet::OnDestroy() {
    if (controlBet == this) controlBet = nullptr;
}

void ControlBet::Fill(int factor) {
    if (!Common::common) return;
    const auto& base = Common::common->valueOri;
    for (size_t i = 0; i < listText.size() && i < base.size(); ++i)
        if (listText[i]) listText[i]->text = std::to_string(SaturatingMul(base[i], factor));
}

void ControlBet::ValueChangeCheck(const std::string& text) {
    int32_t n = 0;
    // Anything that is not a whole number changes nothing.
    if (!ParseWholeNumber(text, n) || n - 1 < 0) return;
    Common::countNumberBet = n - 1;
    // Below six coins the columns go back to 1 to 5 coins. UpBet does not refill them at these
    // levels, so this must happen here after they have slid.
    if (Common::countNumberBet < 5) Fill(order + 1);
    UpBet(this);
}

void ControlBet::UpBet(ControlBet* column) {
    if (!column) return;
    int32_t n = Common::countNumberBet;
    if (column->overlay) column->overlay->SetActive(false);
    if (column->order == n) {
        if (column->overlay) column->overlay->SetActive(true);
        column->StartRoutine(column->Delay());
        return;
    }
    if (n < 5) return;
    // From six coins on, the last column stays lit. With seven coins n is 6, and orders 0 to 4
    // show 3, 4, 5, 6 and 7 coins.
    if (column->order == 4) {
        if (column->overlay) column->overlay->SetActive(true);
        column->StartRoutine(column->Delay());
    }
    // Beyond five coins the columns slide: they show n - 3 ... n + 1 coins, the current one last.
    column->Fill(static_cast<int>(std::min<int64_t>(static_cast<int64_t>(column->order) + n - 3, INT32_MAX)));
}

Routine ControlBet::Delay() {
    co_await Wait::Seconds(0.2);
    if (mainInputField) mainInputField->SetTextWithoutNotify(CoinLevelText());
}

void InputBet::Start() {
    if (mainInputField) mainInputField->onEndEdit.Add([this](const std::string& t) { ValueChangeCheck(t); });
}

// The text is ignored: the columns parse it, and the routine reads the level they stored.
void InputBet::ValueChangeCheck(const std::string&) { StartRoutine(Delay()); }

Routine InputBet::Delay() {
    co_await Wait::NextFrame();
    // Every column has read the level by now; the bet follows it, which may bring it back within the balance.
    if (Reward::reward) Reward::reward->SetBetFromLevel(Common::countNumberBet + 1);
    if (mainInputField) mainInputField->SetTextWithoutNotify(CoinLevelText());
}

void InputBet::FollowBet(int32_t bet) {
    // A bet below one coin, or one equal to the current level, leaves everything as it is.
    if (bet < 1 || bet - 1 == Common::countNumberBet) return;
    for (auto* column : World::FindObjectsOfType<ControlBet>()) column->ValueChangeCheck(std::to_string(bet));
    for (auto* field : World::FindObjectsOfType<InputBet>())
        if (field->mainInputField) field->mainInputField->SetTextWithoutNotify(CoinLevelText());
}

}  // namespace q
