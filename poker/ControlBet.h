#pragma once
// One column of the pay table: its nine cells follow the coin level, which is the bet (set by the bet
// controls or typed into the shared coin field), and its highlight marks the column of the current level.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"

namespace q {

class InputField;
class Text;

class ControlBet : public Behaviour {
public:
    static inline ControlBet* controlBet = nullptr;
    std::vector<Text*> listText;  // rows as the pay table, ROYAL FLUSH first
    int order = 0;                // column `order` shows the multipliers for order + 1 coins
    GameObject* overlay = nullptr;
    InputField* mainInputField = nullptr;

    void Start() override;
    void OnDestroy() override;
    void ValueChangeCheck(const std::string& text);
    void UpBet(ControlBet* column);

private:
    Routine Delay();
    void Fill(int factor);
};

// The coin-level field: a confirmed level becomes the bet (within the balance, between rounds), and the
// field then shows the current level again.
class InputBet : public Behaviour {
public:
    InputField* mainInputField = nullptr;
    void Start() override;
    void ValueChangeCheck(const std::string& text);
    // The columns and the field follow a new bet: the lit column is the one that pays it.
    static void FollowBet(int32_t bet);

private:
    Routine Delay();
};

// The text the coin field shows for the current level: "3" for three coins.
std::string CoinLevelText();

}  // namespace q
