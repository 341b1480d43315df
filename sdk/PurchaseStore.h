#pragma once
// Local in-app purchase stand-in: a store of consumable products whose identifiers and display prices are
// settings (iap.product.<coins>, iap.price.<coins>). A purchase asks the player to confirm in a dialog and is
// then delivered to the listener on the main thread, on a later frame. No money moves anywhere.
// Tests and scripts can decide how the next purchase ends instead of the dialog.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace q {

enum class ProductType { Consumable, NonConsumable, Subscription };
enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown
};
enum class PurchaseProcessingResult { Complete, Pending };

const char* ReasonName(InitializationFailureReason reason);
const char* ReasonName(PurchaseFailureReason reason);

struct ProductDefinition {
    std::string id;
    std::string storeSpecificId;
    ProductType type = ProductType::Consumable;
};

struct ProductMetadata {
    std::string localizedPriceString;
    std::string localizedTitle;
};

struct Product {
    ProductDefinition definition;
    ProductMetadata metadata;
    bool availableToPurchase = true;
    std::string transactionID;
};

struct PurchaseEventArgs {
    const Product* purchasedProduct = nullptr;
};

class IStoreController {
public:
    virtual ~IStoreController() = default;
    virtual const Product* WithID(const std::string& id) const = 0;
    virtual const std::vector<Product>& All() const = 0;
    virtual void InitiatePurchase(const Product* product) = 0;
};

// The explicit restore of the stores that need one (Apple's).
class IAppleExtensions {
public:
    virtual ~IAppleExtensions() = default;
    virtual void RestoreTransactions(std::function<void(bool)> done) = 0;
};

class IExtensionProvider {
public:
    virtual ~IExtensionProvider() = default;
    virtual IAppleExtensions* GetAppleExtensions() = 0;
};

class IStoreListener {
public:
    virtual ~IStoreListener() = default;
    virtual void OnInitialized(IStoreController* controller, IExtensionProvider* extensions) = 0;
    virtual void OnInitializeFailed(InitializationFailureReason reason) = 0;
    virtual PurchaseProcessingResult ProcessPurchase(const PurchaseEventArgs& e) = 0;
    virtual void OnPurchaseFailed(const Product* product, PurchaseFailureReason reason) = 0;
};

struct ConfigurationBuilder {
    std::string store = "LocalStore";
    std::vector<ProductDefinition> products;
    ConfigurationBuilder& AddProduct(const std::string& id, ProductType type) {
        products.push_back({id, id, type});
        return *this;
    }
};

class PurchaseStore {
public:
    enum class Outcome { Confirm, Cancel, Fail };

    // Registers the products and answers `listener` on a later frame (OnInitialized or OnInitializeFailed).
    static void Initialize(IStoreListener* listener, const ConfigurationBuilder& builder);
    // The listener that gets the answers from now on (a new scene's purchaser); nullptr: answers wait.
    static void SetListener(IStoreListener* listener);
    static void RemoveListener(IStoreListener* listener);

    // The display price of a product id from the settings ("" when none).
    static std::string PriceOf(const std::string& productId);

    // Steering: how the next purchase ends, without the dialog.
    static void SetNextOutcome(std::optional<Outcome> outcome);
    // The confirm dialog: shows the product and calls back with the player's answer (true: buy).
    using Presenter = std::function<void(const Product& product, std::function<void(bool)> answer)>;
    static void SetPresenter(Presenter presenter);
    // Product ids delivered as bought, in order (scripted checks).
    static const std::vector<std::string>& Delivered();
    static bool PurchaseInProgress();
    static void Reset();
};

// Shows the store's confirm dialog over everything (installed by the game's wiring).
void InstallPurchaseDialog();

}  // namespace q
