#pragma once
// The double-up side game: the hand's win becomes the stake; the player names a colour or a suit and turns a
// hidden card; a right colour pays stake x 2^k, a right suit stake x 4^k after k cards (at most five), a wrong
// pick loses everything. The prize can be taken at any time.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/SceneStatic.h"

namespace q {

class Button;
class Image;
class ParticleSystem;
class Text;

enum class kindChose : int32_t { none = 0, black, red, spade, heart, club, diamond };

// Whether a card of `suit` ('s', 'c', 'd', 'h') matches the pick.
bool PickMatches(kindChose pick, char suit);
// Colour picks double, suit picks quadruple.
bool IsSuitPick(kindChose pick);

class DoubleUp : public Behaviour {
public:
    GameObject* doubleUpPanel = nullptr;
    GameObject* effectCard = nullptr;
    std::vector<GameObject*> helpBlinkArr;
    ParticleSystem* particle = nullptr;
    // History icons per suit.
    std::string spadeCross = "Spade", clubCross = "Club", heartCross = "Heart", diamonCross = "Diamond";
    std::string douldZeroCard = "back";  // the big card's back
    std::array<Image*, 5> cardDoubleUp{};
    static inline SceneStatic<q::kindChose> kindChose{q::kindChose::none};  // the current pick
    static inline DoubleUp* doubleUp = nullptr;
    Image* imgOpenDoubleUp = nullptr;
    GameObject* DoubleUpImgObj = nullptr;
    Text* txtTake = nullptr;
    Button* takeButton = nullptr;
    Text* txtTapCard = nullptr;           // how to play the game
    Text* txtLost = nullptr;              // in the picks' place once a card has lost the win
    std::vector<GameObject*> pickGroups;  // the colour and the suit picks
    static constexpr const char* kTapCard = "PICK, THEN TAP THE CARD";
    Text* txtX2 = nullptr;
    Text* txtX4 = nullptr;
    static inline SceneStatic<q::kindChose> result{q::kindChose::none};
    int count = 0;
    int32_t sumDoubleWin = 0;
    bool losed = false;
    bool selected = false;

    void Start() override;
    void OnDestroy() override;

    void OpenDoubleUpPanel();
    void CloseDoubleUp();
    void Black() { Pick(q::kindChose::black); }
    void Red() { Pick(q::kindChose::red); }
    void Spade() { Pick(q::kindChose::spade); }
    void Heart() { Pick(q::kindChose::heart); }
    void Club() { Pick(q::kindChose::club); }
    void Diamond() { Pick(q::kindChose::diamond); }
    void OpenCard();
    void Take();

    Routine CloseDoubleUpPanel(float time);
    Routine DownCard();
    Routine BlinkHelp();

    // The stake of the game: the hand's win.
    static int32_t Stake();

private:
    // The picks and TAKE WIN while the game can go on; gone (TAKE WIN dimmed) once a card lost it.
    void ShowPlayable(bool on);
    void Pick(q::kindChose pick);
    // A game may be accepted or declined once, and paid out once.
    bool taken_ = false;
    bool closing_ = false;
};

}  // namespace q
