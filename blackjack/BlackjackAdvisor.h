#pragma once
// Optional advice at the blackjack table: while the player may hit or stand, a ring lights the better of the
// two by the exact values of this game's rules for the cards on the table, with both values beside it.
// Switched by "HINTS" beside the bet plate (the "trainer.blackjackHints" setting).
#include <memory>
#include <vector>

#include "casinomath/BlackjackAnalysis.h"
#include "engine/Behaviour.h"

namespace q {

class Button;
class CardGame;
class Text;

class BlackjackAdvisor : public Behaviour {
public:
    static constexpr const char* kHintsPref = "trainer.blackjackHints";

    CardGame* game = nullptr;
    GameObject* hitRing = nullptr;
    GameObject* standRing = nullptr;
    Text* advice = nullptr;       // "BEST: HIT  -0.25 VS -0.54"
    Text* toggleLabel = nullptr;  // "HINTS ON" / "HINTS OFF"

    void Start() override;
    void Update() override;
    void Toggle();
    static bool On();

private:
    void Show(bool on);
    std::unique_ptr<cm::bj::Solver> solver_;  // positions of the round on the table
    std::vector<int> dealer_, player_;        // the cards advised on
};

// The rings, the advice line and the switch, around the table's HIT and STAND buttons.
void BuildBlackjackAdvice(GameObject* root, CardGame* game);

}  // namespace q
