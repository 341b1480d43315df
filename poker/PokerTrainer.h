#pragma once
// The video-poker trainer: the exact best hold of the dealt hand, lit on request (HINT) or after every deal
// (the "trainer.hints" setting), and after every draw that held something else, the value given up. The
// 32 holds are counted a few per frame while the player looks at the cards.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "casinomath/BestHold.h"
#include "engine/Behaviour.h"

namespace q {

class Button;
class Text;

class PokerTrainer : public Behaviour {
public:
    static inline PokerTrainer* trainer = nullptr;
    static constexpr const char* kHintsPref = "trainer.hints";  // 1: light the best hold after every deal
    static constexpr int kHoldsPerFrame = 8;

    std::array<GameObject*, 5> marks{};  // a ring around each card of the best hold
    Text* line = nullptr;                // the trainer line under the cards
    GameObject* linePanel = nullptr;     // its backing, shown with it
    Button* hintButton = nullptr;
    Text* hintsToggleLabel = nullptr;  // "ON" / "OFF" in the menu
    std::array<std::string, 4> suitSymbols = {"s", "c", "d", "h"};
    cm::PayTable pays;

    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

    void Hint();         // the HINT button
    void ToggleHints();  // the menu's hints switch
    static bool HintsOn();
    // Called by the round at the deal press.
    void OnDeal();
    // Called by the round at the draw press with the held slots (1 to 5).
    void OnDraw(const std::vector<int>& held);
    // Called by the round when the result is in.
    void OnResult();

    bool Ready() const { return counted_ == 32; }
    uint8_t BestMask() const { return best_; }
    const cm::HoldValue& Value(uint8_t mask) const { return holds_[mask]; }
    // "K♥ Q♥ J♥ 10♥", or "nothing" for drawing five.
    std::string HoldText(uint8_t mask) const;

private:
    bool ReadDeal();  // the five faces on the table, when all show
    void CountSome(int holds);
    void ShowMarks(bool on);
    void ShowLine(const std::string& text);
    Routine LineAfterBanner(std::string text);

    std::array<int, 5> dealt_{};
    std::array<cm::HoldValue, 32> holds_{};
    int counted_ = -1;  // holds counted for the hand on the table; -1 when there is none
    uint8_t best_ = 0;
    bool waiting_ = false;  // for the dealt faces
    bool wanted_ = false;   // lit as soon as the count is done
    std::string pendingLine_;
    int lastStage_ = -1;
};

}  // namespace q
