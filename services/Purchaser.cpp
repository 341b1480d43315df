/*
 * Runs the store conversation in two halves: the game asks through the Buy and Restore methods,
 * and the store answers through the listener callbacks. Start either begins initialisation or,
 * when an earlier scene has already done so, makes this object the listener. OnInitialized stores
 * the two static handles, and until both are set buying and restoring stop early. BuyProductID
 * only places the request; coins arrive later, in ProcessPurchase, which finds the pack by
 * comparing identifiers. The identifiers are static too, so a later scene's purchaser can use them
 * without loading them again.
 */
#include "services/Purchaser.h"

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "audio/SoundController.h"
#include "engine/Log.h"
#include "engine/Settings.h"
#include "engine/SingleInstance.h"
#include "engine/World.h"
#include "engine/ui/Text.h"
#include "kit/DataManager.h"
#include "services/AnalyticsManager.h"
#include "services/CoinToast.h"

namespace q {
namespace {
void Click() {
    if (SoundController::Sound) SoundController::Sound->ClickBtn();
}
void Refuse() {
    if (SoundController::Sound) SoundController::Sound->DisactiveButtonSound();
}
// Decided at compile time. Only Apple builds go on to the restore call, which is made through the
// Apple extension.
bool StoreNeedsRestore() {
#if defined(__APPLE__)
    return true;
#else
    return false;
#endif
}
}  // namespace

void Purchaser::LoadProductIds() {
    PRODUCT_5000_COINS = Settings::Get("iap.product.5000", "quintaro.coins.5000");
    PRODUCT_12000_COINS = Settings::Get("iap.product.12000", "quintaro.coins.12000");
    PRODUCT_30000_COINS = Settings::Get("iap.product.30000", "quintaro.coins.30000");
    PRODUCT_150000_COINS = Settings::Get("iap.product.150000", "quintaro.coins.150000");
    PRODUCT_500000_COINS = Settings::Get("iap.product.500000", "quintaro.coins.500000");
}

// The pack number is the index into kPackCoins, so the cases must keep that array's order: pack 2
// is the 30000 identifier and kPackCoins[2] is 30000. A number outside 0 to 4 gets a reference to
// a static empty string, so the reference stays valid for the caller. For a real pack the
// reference is to the static itself and shows later reloads or clearing.
const std::string& Purchaser::ProductId(int pack) {
    static const std::string none;
    switch (pack) {
        case 0:
            return PRODUCT_5000_COINS;
        case 1:
            return PRODUCT_12000_COINS;
        case 2:
            return PRODUCT_30000_COINS;
        case 3:
            return PRODUCT_150000_COINS;
        case 4:
            return PRODUCT_500000_COINS;
    }
    return none;
}

std::string Purchaser::PlatformName() {
#if defined(__ANDROID__)
    return "Android";
#elif defined(__APPLE__)
#if TARGET_OS_IPHONE
    // TARGET_OS_IPHONE is defined as 0 or 1 on Apple systems, so its value has to be tested, not
    // whether it is defined; that is why TargetConditionals.h is included above.
    return "IPhonePlayer";
#else
    return "OSXPlayer";
#endif
#elif defined(_WIN32)
    return "WindowsPlayer";
#else
    return "LinuxPlayer";
#endif
}

void Purchaser::Start() {
    if (m_StoreController == nullptr)
        InitializePurchasing();
    else
        PurchaseStore::SetListener(this);  // the service is up: this scene's purchaser takes its answers
    // The first purchaser to start keeps the slot; a second one alive at the same time does not
    // replace it.
    if (Instance == nullptr) Instance = this;
}

void Purchaser::OnDestroy() {
    ReleaseInstance(this, Instance);
    // The store was handed a bare pointer to this object, so it is withdrawn here before the
    // object goes.
    PurchaseStore::RemoveListener(this);
}

void Purchaser::InitializePurchasing() {
    if (IsInitialized()) return;
    // Must come before the builder is filled: the identifiers are empty strings until they are
    // loaded.
    LoadProductIds();
    ConfigurationBuilder builder;
    builder.AddProduct(PRODUCT_5000_COINS, ProductType::Consumable)
        .AddProduct(PRODUCT_12000_COINS, ProductType::Consumable)
        .AddProduct(PRODUCT_30000_COINS, ProductType::Consumable)
        .AddProduct(PRODUCT_150000_COINS, ProductType::Consumable)
        .AddProduct(PRODUCT_500000_COINS, ProductType::Consumable);
    PurchaseStore::Initialize(this, builder);
}

// The five Buy methods differ only in the identifier. The click sounds first, so the press is
// heard even when BuyProductID then turns the request down.
void Purchaser::Buy5000Coins() {
    Click();
    BuyProductID(PRODUCT_5000_COINS);
}
void Purchaser::Buy12000Coins() {
    Click();
    BuyProductID(PRODUCT_12000_COINS);
}
void Purchaser::Buy30000Coins() {
    Click();
    BuyProductID(PRODUCT_30000_COINS);
}
void Purchaser::Buy150000Coins() {
    Click();
    BuyProductID(PRODUCT_150000_COINS);
}
void Purchaser::Buy500000Coins() {
    Click();
    BuyProductID(PRODUCT_500000_COINS);
}

void Purchaser::BuyProductID(const std::string& productId) {
    if (!IsInitialized()) {
        Debug::Log("BuyProductID FAIL. Not initialized.");
        return;
    }
    const Product* product = m_StoreController->WithID(productId);
    // An identifier the store does not know gives a null product, and a known one may still be
    // unavailable; both end in the log line below, with nothing started.
    if (product && product->availableToPurchase) {
        Debug::Log("Purchasing product asynchronously: '" + product->definition.id + "'");
        m_StoreController->InitiatePurchase(product);
        return;
    }
    Debug::Log("BuyProductID: FAIL. Not purchasing product, either is not found or is not available for purchase");
}

void Purchaser::RestorePurchases() {
    if (!IsInitialized()) {
        Debug::Log("RestorePurchases FAIL. Not initialized.");
        Refuse();
        TellRestore("The store is not ready yet");
        return;
    }
    if (StoreNeedsRestore()) {
        Debug::Log("RestorePurchases started ...");
        TellRestore("Restoring purchases ...");
        // The answer can come after the scene has changed, so the callback captures a handle to
        // the object instead of `this`, then looks up the object and its component again before
        // touching the label.
        ObjectHandle self(gameObject);
        m_StoreExtensionProvider->GetAppleExtensions()->RestoreTransactions([self](bool result) {
            Refuse();
            Debug::Log(std::string("RestorePurchases continuing: ") + (result ? "True" : "False") +
                       ". If no further messages, no purchases available to restore.");
            if (auto* obj = self.Get())
                if (auto* p = obj->GetComponent<Purchaser>())
                    p->TellRestore(result ? "Nothing more to restore" : "Restore failed; try again later");
        });
        return;
    }
    Refuse();
    Debug::Log("RestorePurchases FAIL. Not supported on this platform. Current = " + PlatformName());
    TellRestore(kNothingToRestore);
}

void Purchaser::TellRestore(const std::string& outcome) {
    if (!restoreStatus) return;
    restoreStatus->text = outcome;
    // Each note takes a new number, which its clearing routine carries. With note 1 at 0 s and
    // note 2 at 3 s, the first routine wakes at 4 s, sees 1 against 2 and leaves the text alone;
    // the second clears it at 7 s.
    StartRoutine(ClearRestoreNote(++restoreNotes_));
}

Routine Purchaser::ClearRestoreNote(int note) {
    co_await Wait::Realtime(4);
    if (note == restoreNotes_ && restoreStatus) restoreStatus->text = "";
}

void Purchaser::OnInitialized(IStoreController* controller, IExtensionProvider* extensions) {
    Debug::Log("OnInitialized: PASS");
    m_StoreController = controller;
    m_StoreExtensionProvider = extensions;
}

// The handles stay null, so the next purchaser to start tries the initialisation again.
void Purchaser::OnInitializeFailed(InitializationFailureReason reason) {
    Debug::Log(std::string("OnInitializeFailed InitializationFailureReason:") + ReasonName(reason));
}

PurchaseProcessingResult Purchaser::ProcessPurchase(const PurchaseEventArgs& e) {
    if (!e.purchasedProduct) return PurchaseProcessingResult::Complete;
    const std::string& id = e.purchasedProduct->definition.id;
    // Every identifier is compared (ordinally); settings naming one identifier twice still credit once.
    bool credited = false;
    // The matching index selects the amount, so an identifier found at pack 1 credits 12000. If
    // packs 1 and 3 shared one identifier, the lower index would win and pack 3 would be skipped.
    for (int pack = 0; pack < 5; ++pack) {
        if (id != ProductId(pack) || credited) continue;
        credited = true;
        if (DataManager::Instance) {
            DataManager::Instance->AddCoins(kPackCoins[pack], CoinSource::Shop);
            ShowCoinGrant(kPackCoins[pack], ToastSpot::LowOnScreen);  // clear of the shop's title and balance
        }
        if (AnalyticsManager::Instance) AnalyticsManager::Instance->TrackIAP(kPackCoins[pack], id);
    }
    return PurchaseProcessingResult::Complete;
}

void Purchaser::OnPurchaseFailed(const Product* product, PurchaseFailureReason reason) {
    Debug::Log("OnPurchaseFailed: FAIL. Product: '" + (product ? product->definition.storeSpecificId : std::string()) +
               "', PurchaseFailureReason: " + ReasonName(reason));
}

// With the controller null again, the next Start goes through InitializePurchasing and reloads the
// identifiers.
void Purchaser::ResetState() {
    Instance = nullptr;
    m_StoreController = nullptr;
    m_StoreExtensionProvider = nullptr;
    for (auto* s : {&PRODUCT_5000_COINS, &PRODUCT_12000_COINS, &PRODUCT_30000_COINS, &PRODUCT_150000_COINS,
                    &PRODUCT_500000_COINS})
        s->clear();
}

}  // namespace q
