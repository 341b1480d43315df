/*
 * Plays the part of an app store inside the game, with no real payment. Initialize builds the
 * product list and hands the listener a controller; InitiatePurchase then asks the presenter, or
 * uses a preset outcome, and Answer passes the result on to Deliver or to OnPurchaseFailed.
 * Results go through SdkQueue instead of being reported inside the call that caused them. All
 * state sits in one StoreState, and each queued job carries the generation it was made in, so that
 * Reset can cancel it.
 */
#include "sdk/PurchaseStore.h"

#include <algorithm>
#include <memory>

#include "engine/Log.h"
#include "engine/Settings.h"
#include "sdk/SdkQueue.h"

namespace q {
namespace {

class LocalController;

struct StoreState {
    IStoreListener* listener = nullptr;
    std::unique_ptr<LocalController> controller;
    std::unique_ptr<IExtensionProvider> extensions;
    std::optional<PurchaseStore::Outcome> nextOutcome;
    PurchaseStore::Presenter presenter;
    std::vector<std::string> delivered;
    std::vector<std::string> undelivered;  // bought while no listener was there
    // Set from an accepted InitiatePurchase until its answer is handled, so one purchase runs at a
    // time.
    bool inProgress = false;
    int transactions = 0;
    uint64_t generation = 0;  // answers queued before a Reset are dropped
};
StoreState& S() {
    static StoreState s;
    return s;
}

void Deliver(const std::string& productId);

class LocalController : public IStoreController {
public:
    // WithID returns pointers into this vector. It is filled before the controller is handed out
    // and must not grow or shrink afterwards, or pointers held by the game would dangle.
    std::vector<Product> products;
    const Product* WithID(const std::string& id) const override {
        for (auto& p : products)
            if (p.definition.id == id) return &p;
        return nullptr;
    }
    const std::vector<Product>& All() const override { return products; }
    void InitiatePurchase(const Product* product) override;
};

class LocalAppleExtensions : public IAppleExtensions {
public:
    void RestoreTransactions(std::function<void(bool)> done) override {
        // Consumables are never restored: the store answers that it looked.
        uint64_t gen = S().generation;
        SdkQueue::Post([done, gen] {
            if (gen == S().generation && done) done(true);
        });
    }
};

class LocalExtensions : public IExtensionProvider {
public:
    IAppleExtensions* GetAppleExtensions() override { return &apple; }
    LocalAppleExtensions apple;
};

// Ends an accepted purchase. The id is captured instead of a Product pointer, because the
// controller may be replaced before the job runs.
void Answer(const std::string& productId, PurchaseStore::Outcome outcome) {
    uint64_t gen = S().generation;
    SdkQueue::Post([productId, outcome, gen] {
        if (gen != S().generation) return;
        // Cleared before the listener is told, so the game can start another purchase from inside
        // its callback.
        S().inProgress = false;
        if (outcome == PurchaseStore::Outcome::Confirm) {
            Deliver(productId);
            return;
        }
        const Product* p = S().controller ? S().controller->WithID(productId) : nullptr;
        // Any outcome other than Confirm and Cancel is reported as a declined payment.
        auto reason = outcome == PurchaseStore::Outcome::Cancel ? PurchaseFailureReason::UserCancelled
                                                                : PurchaseFailureReason::PaymentDeclined;
        if (S().listener) S().listener->OnPurchaseFailed(p, reason);
    });
}

// Hands a paid product to the game. An id the current controller doesn't know is ignored, with no
// transaction number used up.
void Deliver(const std::string& productId) {
    auto& s = S();
    if (!s.controller) return;
    auto& products = s.controller->products;
    auto it =
        std::find_if(products.begin(), products.end(), [&](const Product& p) { return p.definition.id == productId; });
    if (it == products.end()) return;
    // Numbers start at "local-1" and begin again after Reset.
    it->transactionID = "local-" + std::to_string(++s.transactions);
    // Recorded before the listener check, so Delivered() also lists purchases still waiting for a
    // listener.
    s.delivered.push_back(productId);
    if (!s.listener) {
        s.undelivered.push_back(productId);
        return;
    }
    // A Pending result is only logged; the purchase is not kept for another delivery.
    if (s.listener->ProcessPurchase({&*it}) == PurchaseProcessingResult::Pending)
        Debug::Log("LocalStore: purchase of " + productId + " left pending by the game");
}

// Refusals go through fail, and an accepted purchase ends in Answer. The checks run in order: an
// unknown product is reported as such even while another purchase is in progress.
void LocalController::InitiatePurchase(const Product* product) {
    auto& s = S();
    uint64_t gen = s.generation;
    // Reports a refusal without touching inProgress, so turning down a second request leaves the
    // first one running. The product is looked up again when the job runs, and the listener gets
    // null if the id is unknown.
    auto fail = [gen](const Product* p, PurchaseFailureReason reason) {
        std::string id = p ? p->definition.id : "";
        SdkQueue::Post([id, reason, gen] {
            if (gen != S().generation || !S().listener) return;
            S().listener->OnPurchaseFailed(S().controller ? S().controller->WithID(id) : nullptr, reason);
        });
    };
    if (!product || !WithID(product->definition.id)) return fail(product, PurchaseFailureReason::ProductUnavailable);
    if (s.inProgress) return fail(product, PurchaseFailureReason::ExistingPurchasePending);
    std::string id = product->definition.id;
    s.inProgress = true;
    // A preset outcome skips the dialog and is used up by one purchase; the next one asks the
    // player again.
    if (s.nextOutcome) {
        auto outcome = *s.nextOutcome;
        s.nextOutcome.reset();
        Answer(id, outcome);
        return;
    }
    if (!s.presenter) {
        Debug::Log("LocalStore: no confirm dialog to ask the player");
        // Undoes the flag set above, since no Answer will come to clear it and later purchases
        // would be refused as already pending.
        s.inProgress = false;
        return fail(product, PurchaseFailureReason::PurchasingUnavailable);
    }
    s.presenter(*product, [id, gen](bool buy) {
        // A dialog opened before a Reset may still be answered; without this check its answer
        // would be queued under the new generation and accepted.
        if (gen != S().generation) return;
        Answer(id, buy ? PurchaseStore::Outcome::Confirm : PurchaseStore::Outcome::Cancel);
    });
}

}  // namespace

const char* ReasonName(InitializationFailureReason reason) {
    switch (reason) {
        case InitializationFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case InitializationFailureReason::NoProductsAvailable:
            return "NoProductsAvailable";
        case InitializationFailureReason::AppNotKnown:
            return "AppNotKnown";
    }
    // Reached only by a value outside the enum. The switch has no default, so the compiler can
    // warn when a new reason has no case.
    return "Unknown";
}

const char* ReasonName(PurchaseFailureReason reason) {
    switch (reason) {
        case PurchaseFailureReason::PurchasingUnavailable:
            return "PurchasingUnavailable";
        case PurchaseFailureReason::ExistingPurchasePending:
            return "ExistingPurchasePending";
        case PurchaseFailureReason::ProductUnavailable:
            return "ProductUnavailable";
        case PurchaseFailureReason::SignatureInvalid:
            return "SignatureInvalid";
        case PurchaseFailureReason::UserCancelled:
            return "UserCancelled";
        case PurchaseFailureReason::PaymentDeclined:
            return "PaymentDeclined";
        case PurchaseFailureReason::DuplicateTransaction:
            return "DuplicateTransaction";
        case PurchaseFailureReason::Unknown:
            return "Unknown";
    }
    return "Unknown";
}

// Searches the settings backwards, from id to price key. If "iap.product.small" holds the id, the
// price is read from "iap.price.small". The first match wins, and an id that isn't listed gives an
// empty price.
std::string PurchaseStore::PriceOf(const std::string& productId) {
    // Without this check, an empty id would match any product setting whose value is empty.
    if (productId.empty()) return "";
    for (const auto& [key, value] : Settings::All()) {
        const std::string prefix = "iap.product.";
        if (key.rfind(prefix, 0) == 0 && value == productId)
            return Settings::Get("iap.price." + key.substr(prefix.size()));
    }
    return "";
}

// Entries with an empty or repeated id are logged and skipped, so the first registration of an id
// wins. The listener hears of success or failure later, through the queue.
void PurchaseStore::Initialize(IStoreListener* listener, const ConfigurationBuilder& builder) {
    auto& s = S();
    s.listener = listener;
    auto controller = std::make_unique<LocalController>();
    for (const auto& d : builder.products) {
        if (d.id.empty()) {
            Debug::LogError("LocalStore: a product without an identifier is not registered");
            continue;
        }
        if (controller->WithID(d.id)) {
            Debug::LogError("LocalStore: product " + d.id + " is registered twice");
            continue;
        }
        Product p;
        p.definition = d;
        p.metadata.localizedPriceString = PriceOf(d.id);
        p.metadata.localizedTitle = d.id;
        controller->products.push_back(std::move(p));
    }
    uint64_t gen = s.generation;
    // The new controller is dropped here, so a listener is never given an empty store.
    if (controller->products.empty()) {
        SdkQueue::Post([gen] {
            if (gen == S().generation && S().listener)
                S().listener->OnInitializeFailed(InitializationFailureReason::NoProductsAvailable);
        });
        return;
    }
    s.controller = std::move(controller);
    s.extensions = std::make_unique<LocalExtensions>();
    SdkQueue::Post([gen] {
        // The listener gets plain pointers that the store still owns; a later successful
        // Initialize or a Reset destroys both objects.
        if (gen == S().generation && S().listener)
            S().listener->OnInitialized(S().controller.get(), S().extensions.get());
    });
}

void PurchaseStore::SetListener(IStoreListener* listener) {
    auto& s = S();
    s.listener = listener;
    if (!listener || s.undelivered.empty()) return;
    // Purchases made while the game had no listener are handed over now, as a store does at start-up.
    auto pending = std::move(s.undelivered);
    // A moved-from vector has no guaranteed contents, so it is emptied explicitly to keep these
    // purchases from being handed over twice.
    s.undelivered.clear();
    uint64_t gen = s.generation;
    SdkQueue::Post([pending, gen] {
        if (gen != S().generation || !S().listener || !S().controller) return;
        // Deliver has already numbered and recorded these, so only the hand-over is left. Ids the
        // current controller doesn't know are skipped.
        for (const auto& id : pending)
            if (const Product* p = S().controller->WithID(id)) S().listener->ProcessPurchase({p});
    });
}

void PurchaseStore::RemoveListener(IStoreListener* listener) {
    // Only the current listener can remove itself, so a late call from an old one doesn't cut off
    // its replacement.
    if (S().listener == listener) S().listener = nullptr;
}

void PurchaseStore::SetNextOutcome(std::optional<Outcome> outcome) { S().nextOutcome = outcome; }
void PurchaseStore::SetPresenter(Presenter presenter) { S().presenter = std::move(presenter); }
const std::vector<std::string>& PurchaseStore::Delivered() { return S().delivered; }
bool PurchaseStore::PurchaseInProgress() { return S().inProgress; }

// Returns the store to its starting state except for two things. The generation goes up by one, so
// jobs already queued no longer match. The presenter is kept, because without it every later
// purchase lacking a preset outcome would fail as PurchasingUnavailable.
void PurchaseStore::Reset() {
    auto& s = S();
    uint64_t gen = s.generation + 1;
    Presenter presenter = std::move(s.presenter);
    s = StoreState{};
    s.generation = gen;
    s.presenter = std::move(presenter);
}

}  // namespace q
