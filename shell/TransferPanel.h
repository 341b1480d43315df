#pragma once
// The home screen's MOVE COINS panel over CoinTransfer: get a code for another device (shown with its time
// left), or type a code from another device. While a code may still be used the panel cannot be closed and
// covers the whole screen, so nothing reaches the wallet; it comes back by itself at start.
#include <functional>
#include <string>

#include "engine/Behaviour.h"

namespace q {

class Button;
class InputField;
class Text;

class TransferPanel : public Behaviour {
public:
    GameObject* offer = nullptr;  // the two choices (no code open)
    GameObject* open = nullptr;   // the code with its time left
    InputField* codeField = nullptr;
    Text* code = nullptr;
    Text* timeLeft = nullptr;
    Text* status = nullptr;
    Text* headline = nullptr;  // the notice that the wallet moved away
    Button* close = nullptr;
    Button* cancel = nullptr;

    void Update() override;
    void Show();
    void Hide();
};

// The panel (off until needed) in its own top layer, and the MOVE COINS button in `settingsContent`;
// `beforeOpen` runs first (closes the settings popup).
TransferPanel* BuildTransferPanel(GameObject* settingsContent, std::function<void()> beforeOpen);

}  // namespace q
