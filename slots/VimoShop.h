#pragma once
// A slot machine's symbol shop: a window with a mascot that lists priced items. Buying takes the price from
// the machine's balance (and so from the wallet); a negative price is a top-up offered only to a nearly empty
// balance.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math.h"

namespace q {

class Button;
class Image;
class Text;
class Vimo;
class VimoShop;
class VimoShopItem;

struct ShopItemData {
    std::string id, name_EN, name_JP, hint_EN, hint_JP;
    int32_t cost = 0;
    std::string sprite;
    VimoShopItem* actor = nullptr;
};

struct OdalieTalk {
    std::string welcome_EN, welcome_JP, bought_EN, bought_JP;
};

class VimoShopItem : public Behaviour {
public:
    Text *textName = nullptr, *textHint = nullptr, *textCost = nullptr;
    Image* icon = nullptr;
    ShopItemData* data = nullptr;
    Button* button = nullptr;
    Color colorValid{1.0f, 0.9f, 0.54f, 1};
    Color colorInvalid{0.78f, 0.06f, 0.18f, 1};

    void ApplyData(ShopItemData* d, VimoShop* shop);
    void Refresh(bool canAfford);
};

class VimoShop : public Behaviour {
public:
    Vimo* vimo = nullptr;
    GameObject* layoutItems = nullptr;
    GameObject* window = nullptr;
    Image* background = nullptr;
    GameObject* mascot = nullptr;
    GameObject* shakeTarget = nullptr;  // shaken when the window lands
    int32_t minCheatBalance = 100;
    OdalieTalk talks;
    std::vector<ShopItemData> items;

    GameObject* confirm = nullptr;  // "buy this?": what the item is and does, BUY and CANCEL
    Text* confirmText = nullptr;

    void Activate();
    void Deactivate();
    // An item's button: a keepsake asks first (what it costs and does); a free top-up is taken at once.
    void Ask(ShopItemData& item);
    void ConfirmPurchase();
    void CancelPurchase();
    bool Buy(ShopItemData& item);
    // What a keepsake is bought for, said before it is bought.
    static std::string ConfirmLine(const ShopItemData& item);
    // Bought items (not top-ups) stay owned, stored under their id.
    static bool IsOwned(const ShopItemData& item);
    static std::string OwnedKey(const ShopItemData& item);
    void Refresh();
    void Talk(const std::string& en, const std::string& jp, float delay);
    int32_t Balance() const;
    bool built() const { return built_; }

private:
    bool built_ = false;
    bool closing_ = false;
    ShopItemData* asked_ = nullptr;  // the item the confirmation is about
};

}  // namespace q
