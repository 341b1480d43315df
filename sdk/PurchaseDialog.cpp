// The local store's confirm dialog: the product, its price, and BUY or CANCEL. It survives scene changes so
// a purchase in flight always gets its answer.
#include <string>

#include "engine/World.h"
#include "sdk/PanelKit.h"
#include "sdk/PurchaseStore.h"

namespace q {
namespace {
std::string Title(const Product& p) {
    // "quintaro.coins.150000" reads as "150000 COINS"; any other identifier is shown as it is.
    std::string id = p.definition.id;
    size_t dot = id.find_last_of('.');
    std::string tail = dot == std::string::npos ? id : id.substr(dot + 1);
    bool digits = !tail.empty() && tail.find_first_not_of("0123456789") == std::string::npos;
    return digits ? tail + " COINS" : id;
}

void Show(const Product& product, std::function<void(bool)> answer) {
    if (auto* old = World::Find("PurchaseDialog")) Destroy(old);
    using namespace panel;
    auto* root = Overlay("PurchaseDialog", 950);
    DontDestroyOnLoad(root);
    auto* frame = Frame(root, "PurchaseFrame", {1000, 640});
    auto line = [frame](const char* name, const std::string& text, float y, int px, Color c, const char* font) {
        Label(frame, name, text, {0, y}, {900, static_cast<float>(px) + 24}, px, c, font);
    };
    line("Title", "CONFIRM PURCHASE", 232, 72, kGold, "display");
    line("TxtStoreProduct", Title(product), 110, 88, kWhite, "display");
    line("TxtStorePrice",
         product.metadata.localizedPriceString.empty() ? "FREE" : product.metadata.localizedPriceString, 10, 64, kGold,
         "display");
    line("TxtStoreNote", "Local test store: nothing is charged.", -80, 32, kGrey, "text");
    auto once = std::make_shared<bool>(false);
    auto reply = [root, answer, once](bool buy) {
        if (*once) return;
        *once = true;
        Destroy(root);
        answer(buy);
    };
    BottomButton(frame, "BtnStoreCancel", "CANCEL", {-200, 56}, {340, 120}, "button_navy", kWhite,
                 [reply] { reply(false); });
    BottomButton(frame, "BtnStoreConfirm", "BUY", {200, 56}, {340, 120}, "button_gold", kDarkText,
                 [reply] { reply(true); });
}
}  // namespace

void InstallPurchaseDialog() { PurchaseStore::SetPresenter(Show); }

}  // namespace q
