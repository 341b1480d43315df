/*
 * Each frame this reads the cards on the table as rank values and, while the player has a decision
 * to make, asks a solver whether to hit or stand. The last hands advised on are kept, so the
 * solver and the widgets are touched only when a hand changes. An empty dealer hand in that memory
 * means no advice is showing, and clearing it makes the next update start afresh.
 */
#include "blackjack/BlackjackAdvisor.h"

#include <cstdio>

#include "blackjack/Card.h"
#include "blackjack/CardGame.h"
#include "engine/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "kit/UiKit.h"

namespace q {
namespace {

// A card as the analysis counts it: 1 for an ace, 10 for a ten or a court card; 0 while it is in flight.
int AdviceValue(const Card* c) {
    // A card in flight gives 0, which Values rejects, so advice waits until the whole deal has
    // landed.
    if (!c || !c->Definition || c->m_flying) return 0;
    const int p = c->Definition->Pattern;
    return p == 0 ? 10 : p;
}

bool Values(const std::vector<Card*>& hand, std::vector<int>& out) {
    out.clear();
    for (const Card* c : hand) {
        const int v = AdviceValue(c);
        // One unusable card rejects the hand, and out may then hold only part of it.
        if (v < 1 || v > 10) return false;
        out.push_back(v);
    }
    return true;
}

}  // namespace

bool BlackjackAdvisor::On() { return Prefs::GetInt(kHintsPref, 0) == 1; }

void BlackjackAdvisor::Start() {
    if (toggleLabel) toggleLabel->text = On() ? "HINTS ON" : "HINTS OFF";
    Show(false);
}

void BlackjackAdvisor::Toggle() {
    Prefs::SetInt(kHintsPref, On() ? 0 : 1);
    if (toggleLabel) toggleLabel->text = On() ? "HINTS ON" : "HINTS OFF";
    dealer_.clear();
    // Switching on lights nothing here; the cleared dealer_ makes the next Update see a new hand
    // and fill the widgets.
    if (!On()) Show(false);
}

void BlackjackAdvisor::Show(bool on) {
    if (!on) {
        if (hitRing) hitRing->SetActive(false);
        if (standRing) standRing->SetActive(false);
        if (advice) advice->text = "";
    }
}

void BlackjackAdvisor::Update() {
    std::vector<int> dealer, player;
    const bool deciding = game && On() && game->m_state == CardGame::GameState::Started &&
                          Values(game->m_dealer, dealer) && Values(game->m_player, player) && dealer.size() == 2 &&
                          player.size() >= 2;
    if (!deciding) {
        // Hides the advice once, on leaving a decision; later idle frames find dealer_ empty.
        if (!dealer_.empty()) Show(false);
        dealer_.clear();
        return;
    }
    if (dealer == dealer_ && player == player_) return;
    // A new round starts a new solver; the hits of one round reuse what it found.
    if (dealer != dealer_ || player.size() < player_.size() || !solver_) solver_ = std::make_unique<cm::bj::Solver>();
    dealer_ = dealer;
    player_ = player;
    const cm::bj::Choice c = solver_->Decide(dealer, player);
    if (hitRing) hitRing->SetActive(c.Hit());
    if (standRing) standRing->SetActive(!c.Hit());
    char line[64];
    std::snprintf(line, sizeof line, "BEST: %s  %+.2f VS %+.2f", c.Hit() ? "HIT" : "STAND", c.Hit() ? c.hit : c.stand,
                  c.Hit() ? c.stand : c.hit);
    if (advice) advice->text = line;
}

void BuildBlackjackAdvice(GameObject* root, CardGame* game) {
    auto* advisor = root->AddComponent<BlackjackAdvisor>();
    advisor->game = game;
    // The ring is a child of its button and ignores raycasts, so presses still reach the button. A
    // missing button gives a null ring, which Update and Show tolerate.
    auto ring = [](Button* b) -> GameObject* {
        if (!b) return nullptr;
        auto* r = ui::Picture(b->gameObject, "BestRing", "button_gold", ui::kCenter, {0, 0}, {400, 196}, true);
        r->fillCenter = false;
        r->raycastTarget = false;
        r->gameObject->SetActive(false);
        return r->gameObject;
    };
    // Both buttons must already be assigned to the game when this runs.
    advisor->hitRing = ring(game->_HitBtn);
    advisor->standRing = ring(game->StayBtn);
    advisor->advice = ui::Label(root, "TxtAdvice", "", ui::kRight, {-48, 330}, {420, 56}, 40, ui::kGoldLight);
    advisor->advice->effect = Text::Effect::Shadow;
    auto* toggle = ui::TextButton(root, "BtnHints", "HINTS OFF", ui::kBottomLeft, {760, 28}, {260, 108},
                                  ui::ButtonStyle::Navy, [advisor] { advisor->Toggle(); });
    advisor->toggleLabel = toggle->gameObject->Find("Label")->GetComponent<Text>();
}

}  // namespace q
