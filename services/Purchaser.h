#pragma once
// The coin shop: five consumable packs bought through the platform's purchase service and credited to the
// wallet when the service confirms them.
#include <string>

#include "engine/Behaviour.h"
#include "sdk/PurchaseStore.h"

namespace q {

class Text;

class Purchaser : public Behaviour, public IStoreListener {
public:
    static inline Purchaser* Instance = nullptr;
    // The service's handles survive scene changes: a purchaser in a later scene does not initialise again.
    static inline IStoreController* m_StoreController = nullptr;
    static inline IExtensionProvider* m_StoreExtensionProvider = nullptr;
    // Store identifiers of the packs (settings iap.product.5000 ... iap.product.500000).
    static inline std::string PRODUCT_5000_COINS;
    static inline std::string PRODUCT_12000_COINS;
    static inline std::string PRODUCT_30000_COINS;
    static inline std::string PRODUCT_150000_COINS;
    static inline std::string PRODUCT_500000_COINS;

    static constexpr int kPackCoins[5] = {5000, 12000, 30000, 150000, 500000};
    // Reads the five identifiers from the settings.
    static void LoadProductIds();
    static const std::string& ProductId(int pack);

    void Start() override;
    void OnDestroy() override;

    void InitializePurchasing();
    static bool IsInitialized() { return m_StoreController && m_StoreExtensionProvider; }
    void Buy5000Coins();
    void Buy12000Coins();
    void Buy30000Coins();
    void Buy150000Coins();
    void Buy500000Coins();
    void BuyProductID(const std::string& productId);
    void RestorePurchases();
    // Where a restore tells its outcome (optional); the note clears itself after a few seconds.
    Text* restoreStatus = nullptr;
    static constexpr const char* kNothingToRestore = "Nothing to restore on this platform";

    void OnInitialized(IStoreController* controller, IExtensionProvider* extensions) override;
    void OnInitializeFailed(InitializationFailureReason reason) override;
    PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& e) override;
    void OnPurchaseFailed(const Product* product, PurchaseFailureReason reason) override;

    // The name of the platform the game runs on ("Android", "IPhonePlayer", "LinuxPlayer" ...).
    static std::string PlatformName();
    // Forgets the handles (tests).
    static void ResetState();

private:
    void TellRestore(const std::string& outcome);
    Routine ClearRestoreNote(int note);
    int restoreNotes_ = 0;
};

}  // namespace q
