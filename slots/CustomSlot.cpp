// The reel machine. Sections:
//   holders      symbol holders and hit records
//   events       the sequences the machine's events run
//   money        the game record: balance, bets, wins
//   machine      set-up and activation (Awake ... Deactivate), the per-frame state machine (Update), a round
//                (ChooseMode, StartRound, Play), spinning and stopping the reels (StartSpin ... SnapToRow),
//                hits and their effects (ProcessHitCheck ... PlayHitEffect), line paths (DrawPath, SwitchLine),
//                free spins and the bonus
#include "slots/CustomSlot.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "engine/Input.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/tween/Tw.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIPolyline.h"
#include "kit/BetMath.h"
#include "kit/DataManager.h"
#include "stats/SessionStats.h"

namespace q {

// ---- Holders ---------------------------------------------------------------------------------------------

const Symbol* SymbolHolder::symbol() const {
    // Null without a reel or with an empty strip. The index wraps round the strip, so a strip
    // swapped for a shorter one still gives a symbol.
    if (!reel || reel->symbols.empty()) return nullptr;
    return reel->symbols[static_cast<size_t>(symbolIndex) % reel->symbols.size()];
}

void SymbolHolder::ShowSymbol() {
    // Holders built without scene objects have no image; they still take part in the rules. With
    // no symbol the last picture stays.
    if (!image) return;
    if (const Symbol* s = symbol()) image->SetSprite(s->sprite);
}

// Four quarter-length fades, in, out, in and out, fill the duration exactly and end transparent: 2
// seconds give four fades of 0.5. Without a border a plain timer of the same length keeps the
// caller's timing.
TweenHandle SymbolHolder::HighlightBorder(float duration) {
    if (!border) return Tw::Timer(duration);
    border->color.a = 0;
    return Tw::Fade(border, 1, duration * 0.25f).SetLoops(4, LoopType::Yoyo).SetEase(Ease::InOutSine);
}

// A scatter hit has no line and needs only to pay; a line hit also needs its line switched on.
bool HitInfo::isHit() const { return pays && (line == nullptr || line->isLineEnabled); }

// ---- Events ----------------------------------------------------------------------------------------------

void EventTweenSequence::Activate() {
    // The sequence plays from here, when its turn in the queue comes, and not from the moment it
    // was added.
    SlotEvent::Activate();
    sequence.Play();
}

void EventTweenSequence::Update() {
    // A killed sequence is no longer active and counts as finished too; otherwise the queue would
    // wait for it forever.
    if (!sequence.IsActive() || sequence.IsComplete()) Deactivate();
}

// ---- Money record ----------------------------------------------------------------------------------------

int32_t GameInfo::roundCost() const {
    // Cost per line x bet x active lines: 1 x 5 x 9 is 45. Huge bets stop at the integer limit
    // instead of wrapping to a negative cost. Before a mode is chosen the cost is zero.
    if (!slot || !slot->currentMode()) return 0;
    return SaturatingMul(SaturatingMul(slot->currentMode()->costPerLine, bet), slot->activeLines);
}

// Keeps the round's net result, the machine's balance and the wallet in step; a stake comes in as
// a negative amount. Listeners are told before the wallet changes, so one that reads the wallet
// inside the callback sees the old sum.
void GameInfo::AddBalance(int32_t amount, HitInfo* hit) {
    roundBalance = SaturatingAdd(roundBalance, amount);
    balance = SaturatingAdd(balance, amount);
    if (slot) slot->callbacks.onAddBalance.Invoke(BalanceInfo{hit, amount});
    if (DataManager::Instance) DataManager::Instance->AddCoins(amount, CoinSource::Win);
}

void GameInfo::AddHit() {
    roundHits = SaturatingAdd(roundHits, 1);
    totalHits = SaturatingAdd(totalHits, 1);
}

namespace {
// The machine on screen, as the session statistics name it.
StatsGame MachineStats() {
    // Every scene other than "SlotMachine2" is booked as the first machine.
    return SceneManager::ActiveSceneName() == "SlotMachine2" ? StatsGame::GoldenPharaoh : StatsGame::LuckySevens;
}
// The machine's own rounds count; the bonus game's reels (started by the bonus game, not by themselves) pay
// into the machine's round.
bool CountsForStats(const CustomSlot* slot) { return slot && slot->config.autoActivate; }
}  // namespace

// The counters are cleared before the stake is taken, so the round's balance starts at minus the
// stake: -45 for a cost of 45.
void GameInfo::OnStartSpin() {
    roundBalance = 0;
    roundHits = 0;
    // Remembered for the settlement, which must use the sum charged here even if the bet or the
    // lines change later.
    roundStake = roundCost();
    AddBalance(-roundStake, nullptr);
    if (CountsForStats(slot)) SessionStats::Staked(MachineStats(), roundStake);
}

void GameInfo::OnStartRound() {
    // Fresh records, one per scatter symbol, since the processed flag of the last round would keep
    // them from being checked again.
    scatterHitInfos.clear();
    if (!slot) return;
    for (const auto& s : slot->symbols)
        if (s->matchType == MatchType::Scatter) {
            auto h = std::make_shared<HitInfo>();
            h->hitSymbol = s.get();
            scatterHitInfos.push_back(h);
        }
}

void GameInfo::OnRoundComplete() {
    roundsCompleted = SaturatingAdd(roundsCompleted, 1);
    // Adding the stake back turns the net result into the gross win: a stake of 45 and a net 55
    // were a win of 100. The sum is made in 64 bits so it cannot overflow.
    if (CountsForStats(slot)) SessionStats::Settled(MachineStats(), roundStake, int64_t{roundBalance} + roundStake);
    if (!slot) return;
    // The mode is still the one just played, because ChooseMode runs when the next round starts. A
    // bonus round uses up a bonus and returns, so it never takes a free spin as well.
    if (bonuses > 0 && slot->currentMode() == &slot->modes.bonusMode) {
        bonuses = std::max(0, bonuses - 1);
        return;
    }
    if (freeSpins > 0 && slot->currentMode() == &slot->modes.freeSpinMode) freeSpins = std::max(0, freeSpins - 1);
}

// ---- Machine ---------------------------------------------------------------------------------------------

void CustomSlot::Awake() { gameInfo.slot = this; }

// Scene data is filled in after the behaviour is added, so the machine switches itself on before its first
// frame rather than at creation.
void CustomSlot::Start() {
    // Skipped when something has already activated the machine.
    if (config.autoActivate && !activated_) Activate();
}

// Gives the row position at which a holder moving down from y should settle, at least half a row
// away for negative y. With p = 100 and k = 1, y = -130 is 30 into its row and goes to -300; y =
// -170 is past the middle and goes one row further, to -400. The larger k is, the longer the
// run-out.
float CustomSlot::StopDestination(float y, float p, int k) {
    const float r = std::fmod(-y, p);
    const float b = std::trunc(y / p) + (y < 0 ? 0.0f : 1.0f) - static_cast<float>(k);
    return p * b - p * (r > p / 2 ? 2.0f : 1.0f);
}

const Symbol* CustomSlot::FindSymbol(const std::string& name) const {
    for (const auto& s : symbols)
        if (s->name == name) return s.get();
    return nullptr;
}

// Makes one holder fewer than there are rows. A holder leaving the bottom comes back one full loop
// higher, which makes the last row and row 0 the same place on the loop, so one holder serves
// both.
void CustomSlot::BuildHolders(const std::vector<GameObject*>& reelParents, Vector2 symbolSize) {
    const int total = config.TotalRows();
    rows.assign(static_cast<size_t>(total), std::vector<SymbolHolder*>(reels.size(), nullptr));
    for (size_t i = 0; i < reels.size(); ++i) {
        Reel& reel = reels[i];
        reel.index = static_cast<int32_t>(i);
        // A reel without a parent gets holders with no objects: the machine then runs its rules
        // without drawing.
        reel.obj = i < reelParents.size() ? reelParents[i] : nullptr;
        reel.holders.clear();
        for (int k = 0; k < total - 1; ++k) {
            auto h = std::make_unique<SymbolHolder>();
            h->reel = &reel;
            h->symbolIndex = k;
            h->y = -static_cast<float>(k) * rowPitch;
            if (reel.obj) {
                h->obj = GameObject::Create("Symbol" + std::to_string(k), reel.obj);
                auto* t = h->obj->transform;
                t->SetAnchors({0.5f, 1}, {0.5f, 1});
                t->pivot = {0.5f, 0.5f};
                t->sizeDelta = symbolSize;
                // The anchor is the reel's top edge and the pivot the symbol's centre, hence half
                // a row down: with a pitch of 100, row 0 is centred at -50.
                t->anchoredPosition = {0, h->y - rowPitch * 0.5f};
                h->border = GameObject::Create("Border", h->obj)->AddComponent<Image>();
                h->border->gameObject->transform->Stretch();
                h->border->gameObject->transform->sizeDelta = {10, 10};
                h->border->SetSprite("button_gold");
                h->border->type = Image::Type::Sliced;
                h->border->fillCenter = false;
                // Fully transparent until HighlightBorder fades it in; the hollow centre leaves
                // the symbol visible.
                h->border->color = {1, 1, 1, 0};
                h->border->raycastTarget = false;
                h->image = h->obj->AddComponent<Image>();
                h->image->raycastTarget = false;
                h->image->preserveAspect = true;
            }
            reel.holders.push_back(std::move(h));
        }
    }
}

void CustomSlot::Initialize() {
    // Set-up happens once, although Activate calls this each time.
    if (isInitialized) return;
    isInitialized = true;
    gameInfo = GameInfo{};
    // The assignment above wiped the back pointer set in Awake, and roundCost and the statistics
    // need it.
    gameInfo.slot = this;
    gameInfo.balance = DataManager::Instance ? DataManager::Instance->Coins() : 0;
    gameInfo.bet = 1;
    for (auto& s : symbols) s->Validate();
    // Sorted before anything takes a line's index or address: the payout table, activeLines and
    // the hit records all depend on this order. Lines of equal order keep their places.
    std::stable_sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.order < b.order; });
    for (auto& l : lines) {
        std::vector<int32_t> steps;
        ParseNumberList(l._path, steps);
        l.paths = BuildLinePath(l.row, steps, l.pathLoopMode, static_cast<int>(reels.size()), config.hiddenTopRows);
    }
    // Must follow the path building, since the payout table copies the paths.
    BuildPayout();
    if (rows.empty()) BuildHolders({}, cellSize);
    for (auto& reel : reels) {
        // Short strips are lengthened to the configured size and longer ones kept; the gaps take
        // the default symbol.
        reel.symbols.resize(std::max(reel.symbols.size(), static_cast<size_t>(config.symbolsPerReel)), nullptr);
        for (auto& s : reel.symbols)
            if (!s) s = defaultSymbol;
        for (auto& h : reel.holders) {
            // Also enters the holder into the row table, which is how the machine later finds what
            // is on screen.
            SnapToRow(*h);
            h->ShowSymbol();
        }
        reel.lastSymbol = reel.holders.empty() ? 0 : reel.holders.back()->symbolIndex;
    }
    // The strips as they are before a mode changes them. ChooseMode applies each mode's swaps to
    // this copy, so swaps do not pile up from mode to mode.
    modes.cleanMap.symbols.clear();
    for (auto& reel : reels) modes.cleanMap.symbols.push_back(reel.symbols);
    modes.current = &modes.defaultMode;
    // From the last line down, because SwitchLine takes the index as the new count of active
    // lines.
    for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i) SwitchLine(i, false, true, true);
    // Set outright, as SwitchLine leaves the count alone when a first line that must stay on is on
    // already.
    activeLines = config.firstLineAlwaysActive && !lines.empty() ? 1 : 0;
}

void CustomSlot::Activate() {
    activated_ = true;
    Initialize();
    Time::timeScale = 1;
    gameObject->SetActive(true);
    // The round is queued, not started here, so listeners to onActivated are served before it
    // begins.
    if (state_ == SlotState::NotStarted && config.autoStartRound) AddEvent([this] { StartRound(); });
    callbacks.onActivated.Invoke();
}

void CustomSlot::Deactivate(bool destroy) {
    // Listeners run while the object is still active.
    callbacks.onDeactivated.Invoke();
    if (destroy)
        Destroy(gameObject);
    else
        gameObject->SetActive(false);
}

void CustomSlot::SetState(SlotState s) {
    // Setting the same state again tells nobody.
    if (state_ == s) return;
    state_ = s;
    callbacks.onSlotStateChange.Invoke();
}

void CustomSlot::AutoPlayGame() {
    // The count outlives a refusal: if the wallet is too low now, Update switches auto-play on
    // once the cost can be paid.
    ++checkClickAutoPlay;
    if (modes.current) modes.current->forcePlay = true;
}

void CustomSlot::DisactiveAutoPlayGame() {
    checkClickAutoPlay = 0;
    if (modes.current) modes.current->forcePlay = false;
}

// Moves the holders, settles auto-play and a requested quick stop, then runs the event queue. The
// round's state advances only when no event is playing or waiting, which is what keeps results,
// wins and bonus games in order.
void CustomSlot::Update() {
    MoveHolders(Time::deltaTime);
    // Auto-play follows the wallet.
    const int32_t coins = DataManager::Instance ? DataManager::Instance->Coins() : 0;
    // With slot set, that machine's round cost is the one compared with the wallet.
    CustomSlot* costOf = slot ? slot : this;
    if (coins < costOf->gameInfo.roundCost()) {
        if (AutoSpinBtn) AutoSpinBtn->interactable = false;
        // A mode that costs nothing (free spins) keeps playing even on a wallet in debt.
        if (modes.current && modes.current->costPerLine > 0) modes.current->forcePlay = false;
        if (AutoSpinBtn1) AutoSpinBtn1->SetActive(false);
    } else {
        if (AutoSpinBtn) AutoSpinBtn->interactable = true;
        if (checkClickAutoPlay > 0) {
            if (modes.current) modes.current->forcePlay = true;
            // The request is used once; from here the mode's own flag carries auto-play.
            checkClickAutoPlay = 0;
        }
    }
    if (quickStop_) {
        // Reels still starting start at once, so that all of them can stop together.
        if (startEvent_ && currentEvent == startEvent_) startEvent_->Skip();
        // The request stays set until all reels have started and the state says so.
        if (state_ == SlotState::Spinning) {
            quickStop_ = false;
            if (autoStopEvent_) {
                // The timer is killed and its event marked finished, so the queue passes it
                // instead of waiting for a stop that has already been made.
                autoStopEvent_->sequence.Kill();
                autoStopEvent_->Deactivate();
            }
            StopReels(0);
        }
    }
    if (currentEvent) {
        if (skipRound_)
            if (auto* seq = dynamic_cast<EventTweenSequence*>(currentEvent.get())) seq->Skip();
        currentEvent->Update();
        // A running event holds back everything below. Once it is finished, the next one may start
        // in this same update.
        if (!currentEvent->isDeactivated) return;
        currentEvent.reset();
        // Outside the hits of a result a tap skips only the presentation it landed on.
        if (state_ != SlotState::Result) skipRound_ = false;
    }
    if (!events.empty()) {
        currentEvent = events.front();
        events.pop_front();
        currentEvent->Activate();
        // The new event gets its first Update in the next frame.
        return;
    }
    // At most one hit is presented per pass: ProcessHitCheck queues its effect and returns true,
    // and the next pass comes when the effect is over. Lines go first, then scatters, and with
    // none left the round closes.
    if (state_ == SlotState::Result) {
        for (auto& l : lines)
            if (l.hitInfo && ProcessHitCheck(*l.hitInfo)) return;
        for (auto& s : gameInfo.scatterHitInfos)
            if (ProcessHitCheck(*s)) return;
        skipRound_ = false;
        // The books are closed before listeners hear of it, and the state is reset before
        // StartRound makes it Idle again.
        gameInfo.OnRoundComplete();
        SetState(SlotState::NotStarted);
        callbacks.onRoundComplete.Invoke();
        if (config.autoStartRound) StartRound();
    } else if (state_ == SlotState::Idle) {
        if (modes.current && modes.current->forcePlay) StartSpin(0);
        if (debug.useDebugKeys && isIdle()) {
            if (Input::GetKeyDown("F11")) {
                AddFreeSpin(3);
                ChooseMode();
            }
            if (Input::GetKeyDown("F12")) {
                AddBonus(3);
                ChooseMode();
            }
        }
    }
}

// A bonus goes before free spins and free spins before the normal mode. The tests fall through in
// order, so a bonus mode that has run out looks at the free spins next and ends in the default
// mode when there are none. A bonus won during free spins interrupts them; the spins left stay
// counted.
void CustomSlot::ChooseMode() {
    SlotMode* c = modes.current;
    if (c == &modes.bonusMode && gameInfo.bonuses == 0) c = &modes.freeSpinMode;
    if (c == &modes.freeSpinMode) {
        if (gameInfo.bonuses >= 1)
            c = &modes.bonusMode;
        else if (gameInfo.freeSpins == 0)
            c = &modes.defaultMode;
    }
    if (c == &modes.defaultMode) {
        if (gameInfo.bonuses >= 1)
            c = &modes.bonusMode;
        else if (gameInfo.freeSpins > 0)
            c = &modes.freeSpinMode;
    }
    if (c != modes.current) {
        SlotMode* last = modes.current;
        // The new strips are in place before listeners learn of the mode.
        ApplySymbolMap(modes.cleanMap, c->symbolSwaps);
        modes.current = c;
        callbacks.onSlotModeChange.Invoke(last);
    }
}

// Holders keep their strip positions and only redraw, so the reels do not jump when the symbols
// change.
void CustomSlot::ApplySymbolMap(const SymbolMap& map, const std::vector<SymbolSwapper>& swaps) {
    SymbolMap m = ApplySwaps(map, swaps, defaultSymbol, static_cast<size_t>(config.symbolsPerReel));
    for (size_t i = 0; i < reels.size() && i < m.symbols.size(); ++i) {
        reels[i].symbols = m.symbols[i];
        for (auto& h : reels[i].holders) h->ShowSymbol();
    }
}

void CustomSlot::StartRound() {
    gameInfo.OnStartRound();
    SetState(SlotState::Idle);
    ChooseMode();
    for (auto& l : lines) {
        // A new record clears the processed flag and last round's chain. It points into the list
        // of lines, so that list must not be resized while records exist.
        l.hitInfo = std::make_shared<HitInfo>();
        l.hitInfo->line = &l;
    }
    callbacks.onRoundStart.Invoke();
    const int32_t coins = DataManager::Instance ? DataManager::Instance->Coins() : 0;
    CustomSlot* costOf = slot ? slot : this;
    // Auto-play begins the next spin at once if the wallet covers it; otherwise the machine waits
    // in Idle.
    if (modes.current->forcePlay && coins >= costOf->gameInfo.roundCost()) Play();
}

// One button with three meanings: it starts an idle machine, and in the manual modes stops all
// reels or the next one. In a mode that stops by itself a press while spinning does nothing here;
// QuickStop serves that case.
void CustomSlot::Play() {
    if (isLocked()) return;
    if (state_ == SlotState::Idle) {
        StartSpin(0);
    } else if (state_ == SlotState::Spinning) {
        if (modes.current->spinMode == SpinMode::ManualStopAll)
            StopSpin();
        else if (modes.current->spinMode == SpinMode::ManualStopOne)
            StopReel();
    }
}

void CustomSlot::StartSpin(float duration) {
    if (isLocked() || state_ != SlotState::Idle) return;
    SetState(SlotState::SpinStarting);
    const SlotMode& m = *modes.current;
    // Zero asks for the mode's own time. In the manual modes it stays zero, and no automatic stop
    // is queued below.
    if (duration == 0 && m.spinMode == SpinMode::AutoStop) duration = Turbo(m.autoStopTime) + 0.1f;
    const float d = debug.fastSpin ? 0 : Turbo(m.spinStartDelay);
    if (debug.alwaysMaxLines) SwitchAllLines(true, true, true);
    currentReelIndex = 0;
    quickStop_ = false;
    skipRound_ = false;
    pendingStops_.clear();
    // Forced stops hold for one spin. The clear afterwards is needed because a moved-from vector
    // has no guaranteed contents.
    stopsThisSpin_ = std::move(forcedStops_);
    forcedStops_.clear();
    // The reels start d apart and the state becomes Spinning one step after the last: with five
    // reels and d = 0.1 they start at 0 to 0.4 and the state changes at 0.5. The closing timer
    // lets the last reel reach speed before the event ends.
    auto seq = CreateSequence(false);
    float at = 0;
    for (auto& reel : reels) {
        Reel* r = &reel;
        seq.InsertCallback(at, [this, r] { ReelSpin(*r); });
        at += d;
    }
    seq.InsertCallback(at, [this] { SetState(SlotState::Spinning); });
    seq.Insert(at, Tw::Timer(Turbo(m.reelAccelerateTime)));
    startEvent_ = std::static_pointer_cast<EventTweenSequence>(AddEvent(seq));
    gameInfo.OnStartSpin();
    // The stake just taken, or zero for a free round. It stays refundable until the last reel has
    // been stopped; see OnDestroy.
    undecidedStake_ = std::max(0, -gameInfo.roundBalance);
    autoStopEvent_.reset();
    // Queued behind the start event, so its time runs from the moment the reels are up to speed.
    if (duration > 0)
        autoStopEvent_ =
            std::static_pointer_cast<EventTweenSequence>(AddEvent(duration, nullptr, [this] { StopSpin(); }));
}

void CustomSlot::ReelSpin(Reel& reel) {
    reel.stopped = false;
    callbacks.onReelStart.Invoke(&reel);
    const SlotMode& m = *modes.current;
    for (auto& h : reel.holders) {
        SymbolHolder* hp = h.get();
        // Tweens left from the last stop would go on writing the position or speed against the new
        // ones.
        hp->moveTween.Kill();
        hp->speedTween.Kill();
        hp->speedTween =
            Tw::Virtual(
                hp->speed, m.reelMaxSpeed, Turbo(m.reelAccelerateTime), [hp](float v) { hp->speed = v; }, gameObject)
                .SetEase(m.reelAccelerateEase);
    }
}

void CustomSlot::StopSpin() {
    // The automatic stop of a spin that was already stopped by hand does nothing.
    if (state_ != SlotState::Spinning) return;
    StopReels(debug.fastSpin ? 0 : Turbo(modes.current->spinStopDelay));
}

// Begins at the first reel not yet stopped by hand. With d = 0.3 and five reels left, they stop at
// 0, 0.3, 0.6, 0.9 and 1.2 seconds.
void CustomSlot::StopReels(float d) {
    const int first = currentReelIndex;
    pendingStops_.clear();
    for (int i = first; i < static_cast<int>(reels.size()); ++i) {
        Reel* r = &reels[static_cast<size_t>(i)];
        const float at = d * static_cast<float>(i - first);
        if (at <= 0)
            ReelStop(*r);
        else
            pendingStops_.push_back(DelayedCall(at, [this, r] { ReelStop(*r); }));
    }
    // Counts all reels as dealt with, so a later StopReel finds nothing to do.
    currentReelIndex = static_cast<int32_t>(reels.size());
    // Counted from the last reel's stop: the result follows as soon as that reel has settled.
    StopCompletion(d * static_cast<float>(std::max(0, static_cast<int>(reels.size()) - 1 - first)));
}

// Only for modes that stop by themselves. Once stopping has begun it still helps as long as one
// reel waits for its turn.
bool CustomSlot::CanQuickStop() const {
    if (quickStop_ || !modes.current || modes.current->spinMode != SpinMode::AutoStop) return false;
    if (state_ == SlotState::SpinStarting || state_ == SlotState::Spinning) return true;
    if (state_ != SlotState::SpinStopping) return false;
    for (const auto& r : reels)
        if (!r.stopped) return true;
    return false;
}

bool CustomSlot::QuickStop() {
    if (!CanQuickStop()) return false;
    if (state_ != SlotState::SpinStopping) {
        quickStop_ = true;  // carried out in the next update, once every reel has started
        return true;
    }
    // Reels still waiting for their turn to stop stop now; the spin ends as if they had stopped together.
    for (auto& t : pendingStops_) t.Kill();
    pendingStops_.clear();
    // The old end was timed for the staggered stops; left alive, it would bring the result a
    // second time.
    endOfSpin_.Kill();
    for (auto& reel : reels)
        if (!reel.stopped) ReelStop(reel);
    StopCompletion(0);
    return true;
}

// While the reels move the queue holds the start and stop sequences, which are no presentation,
// hence the test of the state first.
bool CustomSlot::CanSkip() const {
    if (skipRound_ || state_ == SlotState::SpinStarting || state_ == SlotState::Spinning ||
        state_ == SlotState::SpinStopping)
        return false;
    // Only presentations can be cut short (a bonus game holding the queue plays on).
    if (dynamic_cast<EventTweenSequence*>(currentEvent.get())) return true;
    for (const auto& e : events)
        if (dynamic_cast<EventTweenSequence*>(e.get())) return true;
    return false;
}

bool CustomSlot::SkipPresentation() {
    if (!CanSkip()) return false;
    // Carried out by Update. During a result it lasts through all the remaining hits; otherwise it
    // ends with the current event.
    skipRound_ = true;
    return true;
}

// The strip position in the top visible row of reel i, or -1 when there is no such row or holder.
// Forced stops are given in the same terms.
int32_t CustomSlot::StopPosition(size_t i) const {
    const auto r = static_cast<size_t>(config.hiddenTopRows);
    if (r >= rows.size() || i >= rows[r].size() || !rows[r][i]) return -1;
    return rows[r][i]->symbolIndex;
}

void CustomSlot::StopReel() {
    if (currentReelIndex >= static_cast<int32_t>(reels.size())) return;
    ReelStop(reels[static_cast<size_t>(currentReelIndex)]);
    ++currentReelIndex;
    // The reel stopped last also starts the wait for the result.
    if (currentReelIndex >= static_cast<int32_t>(reels.size())) StopCompletion(0);
}

void CustomSlot::StopCompletion(float t) {
    SetState(SlotState::SpinStopping);
    // The extra tenth of a second lets the stop tweens finish, so every holder has snapped into
    // the row table before the hits are read from it.
    endOfSpin_ = DelayedCall(Turbo(modes.current->reelStopTime) + t + 0.1f, [this] {
        callbacks.onRoundInterval.Invoke();
        SetState(SlotState::Result);
    });
}

void CustomSlot::ReelStop(Reel& reel) {
    const SlotMode& m = *modes.current;
    const float p = rowPitch;
    const int total = config.TotalRows();
    // Rows to travel beyond the nearest stop, limited to the length of the reel.
    const int k = std::clamp(m.reelStopDistance - 1, 0, std::max(0, total - 2));
    const bool forced = static_cast<size_t>(reel.index) < stopsThisSpin_.size();
    const int n = static_cast<int>(reel.symbols.size());
    reel.stopped = true;
    // Where a reel stops must not follow from how long it ran (a steady frame clock would repeat outcomes):
    // at the stop the strip moves on by a random number of places, so every position is equally likely.
    if (!forced && n > 0) {
        // One number for the whole reel keeps neighbours on screen neighbours on the strip. On a
        // strip of 20, a shift of 5 takes position 18 to 3. lastSymbol moves along, so the next
        // symbol to come in still follows on.
        const int u = Random::Range(0, n);
        for (auto& h : reel.holders) {
            h->symbolIndex = (h->symbolIndex + u) % n;
            h->ShowSymbol();
        }
        reel.lastSymbol = (reel.lastSymbol + u) % n;
    }
    bool allStopped = true;
    for (const auto& r : reels) allStopped = allStopped && r.stopped;
    // With the last reel stopped the outcome is fixed, and the stake is no longer given back.
    if (allStopped) undecidedStake_ = 0;
    int topRow = INT_MAX;
    // The reel settles as one piece: the top holder's stop decides and the others keep their places below it
    // (each holder rounding on its own could put two of them into one row at a half-row boundary).
    const SymbolHolder* top = nullptr;
    for (auto& h : reel.holders)
        if (!top || h->y > top->y) top = h.get();
    const float topY = top ? top->y : 0;
    const float topDest = StopDestination(topY, p, k);
    for (auto& h : reel.holders) {
        SymbolHolder* hp = h.get();
        hp->speedTween.Kill();
        hp->speed = 0;
        // The distance to the top holder, rounded to whole rows. With p = 100, a top holder at -30
        // bound for -200 sends the one at -230 to -400.
        float destY = topDest - p * std::round((topY - hp->y) / p);
        // A holder that would settle below the last row wraps to the top first (it is hidden at both ends),
        // so no two holders of a reel ever settle into the same row.
        const float H = p * static_cast<float>(reel.holders.size());
        // With four holders of 100 the loop is 400 long, so a target of -500 becomes -100. The
        // hundredth of a row keeps rounding errors from wrapping a target of exactly -400, which
        // is a valid last row.
        if (destY < -H - p * 0.01f) {
            hp->y += H;
            destY += H;
            SetNextItem(*hp);
        }
        const float y = hp->y;
        const int destRow = std::clamp(static_cast<int>(std::lround(-destY / p)), 0, total - 1);
        if (forced && n > 0) {
            // Row r shows the position (r - top visible row) before the forced one, as a natural stop would.
            const int stop = stopsThisSpin_[static_cast<size_t>(reel.index)];
            // Adding n before the second remainder keeps the position from being negative: with
            // one hidden row, stop 2 and 20 symbols, row 1 shows 2 and row 4 shows -1, that is 19.
            const int pos = ((stop - (destRow - config.hiddenTopRows)) % n + n) % n;
            hp->symbolIndex = pos;
            hp->ShowSymbol();
            // The topmost holder sets the reel's counter, because the next symbol to enter comes
            // in above it.
            if (destRow < topRow) {
                topRow = destRow;
                reel.lastSymbol = pos;
            }
        }
        hp->moveTween.Kill();
        // Kept so that PayUnprocessedHits can finish the move at once when the scene is left.
        hp->destY = destY;
        hp->moveTween = Tw::Virtual(
                            y, destY, Turbo(m.reelStopTime), [hp](float v) { hp->y = v; }, gameObject)
                            .SetEase(m.reelStopEase)
                            .OnComplete([this, hp] { SnapToRow(*hp); });
    }
    callbacks.onReelStop.Invoke(&reel);
}

// Moves holders that have speed, and writes the position of all to their objects, since the stop
// tweens change only y.
void CustomSlot::MoveHolders(float dt) {
    const float p = rowPitch;
    for (auto& reel : reels) {
        const float H = p * static_cast<float>(reel.holders.size());
        for (auto& h : reel.holders) {
            if (h->speed > 0) {
                float y = h->y - h->speed * dt;
                // The overshoot is kept: at -410 on a loop of 400 the holder goes on from -10, so
                // the spacing holds at any frame rate.
                if (y < -H) {
                    y += H;
                    SetNextItem(*h);
                }
                h->y = y;
            }
            if (h->obj) h->obj->transform->anchoredPosition = {0, h->y - p * 0.5f};
        }
    }
}

// Gives a holder that re-enters at the top the next symbol of the strip. The counter is shared by
// the reel's holders and returns to 0 after the last position.
void CustomSlot::SetNextItem(SymbolHolder& h) {
    Reel& reel = *h.reel;
    const int32_t n = static_cast<int32_t>(reel.symbols.size());
    reel.lastSymbol = reel.lastSymbol + 1 >= n ? 0 : reel.lastSymbol + 1;
    h.symbolIndex = reel.lastSymbol;
    h.ShowSymbol();
    callbacks.onNewSymbolAppear.Invoke();
}

void CustomSlot::SnapToRow(SymbolHolder& h) {
    const int total = config.TotalRows();
    // With a pitch of 100, a holder at -198 belongs to row 2 and is set to exactly -200.
    const int r = std::clamp(static_cast<int>(-std::lround(h.y / rowPitch)), 0, total - 1);
    h.y = -static_cast<float>(r) * rowPitch;
    if (h.obj) h.obj->transform->anchoredPosition = {0, h.y - rowPitch * 0.5f};
    // The table that hit checks and paths read. It is correct for a reel only after its holders
    // have snapped.
    if (static_cast<size_t>(r) < rows.size()) rows[static_cast<size_t>(r)][static_cast<size_t>(h.reel->index)] = &h;
}

// Listed row by row from the top, and within a row by reel.
std::vector<SymbolHolder*> CustomSlot::GetVisibleHolders() const {
    std::vector<SymbolHolder*> out;
    for (size_t r = 0; r < rows.size(); ++r)
        if (config.IsVisibleRow(static_cast<int32_t>(r)))
            for (auto* h : rows[r])
                if (h) out.push_back(h);
    return out;
}

std::vector<SymbolHolder*> CustomSlot::GetAllHolders() const {
    std::vector<SymbolHolder*> out;
    for (const auto& reel : reels)
        for (const auto& h : reel.holders) out.push_back(h.get());
    return out;
}

std::vector<SymbolHolder*> CustomSlot::GetHoldersOnPath(const Line& line) const {
    std::vector<SymbolHolder*> out;
    for (size_t i = 0; i < reels.size() && i < line.paths.size(); ++i) {
        const int32_t r = line.paths[i];
        // A gap ends the list, so a result shorter than the number of reels tells EvaluateHit that
        // the path is broken.
        if (!config.IsVisibleRow(r) || static_cast<size_t>(r) >= rows.size()) break;
        SymbolHolder* h = rows[static_cast<size_t>(r)][i];
        if (!h) break;
        out.push_back(h);
    }
    return out;
}

// Hands the rules to SlotPayout in the order of symbols and lines. Results come back as indexes
// into these two lists, so neither may be reordered afterwards.
void CustomSlot::BuildPayout() {
    std::vector<PaySymbol> rules;
    for (const auto& s : symbols) rules.push_back(PaySymbolOf(*s));
    std::vector<std::vector<int32_t>> visibleRows;
    for (const auto& l : lines) {
        std::vector<int32_t> r;
        // Paths count the hidden rows and the payout does not: with one hidden row, path row 1
        // becomes visible row 0.
        for (int32_t p : l.paths) r.push_back(p - config.hiddenTopRows);
        visibleRows.push_back(std::move(r));
    }
    payout_ = SlotPayout(std::move(rules), std::move(visibleRows), static_cast<int32_t>(reels.size()), config.rows);
}

// The index that BuildPayout gave the symbol, or -1 for null or a symbol not in the list.
int32_t CustomSlot::SymbolId(const Symbol* s) const {
    for (size_t i = 0; i < symbols.size(); ++i)
        if (symbols[i].get() == s) return static_cast<int32_t>(i);
    return -1;
}

// Symbol ids reel by reel, each from top to bottom: with three visible rows, reel 2 and row 1 lie
// at 2 x 3 + 1 = 7. Places without a holder stay at -1.
std::vector<int32_t> CustomSlot::VisibleScreen() const {
    std::vector<int32_t> screen(reels.size() * static_cast<size_t>(config.rows), -1);
    for (int32_t r = 0; r < config.rows; ++r) {
        const auto row = static_cast<size_t>(config.hiddenTopRows + r);
        if (row >= rows.size()) continue;
        for (size_t i = 0; i < reels.size() && i < rows[row].size(); ++i)
            if (const SymbolHolder* h = rows[row][i])
                screen[i * static_cast<size_t>(config.rows) + static_cast<size_t>(r)] = SymbolId(h->symbol());
    }
    return screen;
}

// Fills the record from what the reels show now, without paying anything. A record with no line is
// a scatter and counts the whole screen; the others follow their line's path.
bool CustomSlot::EvaluateHit(HitInfo& hit) {
    hit.hitChains = 0;
    hit.hitHolders.clear();
    hit.pays = false;
    const std::vector<int32_t> screen = VisibleScreen();
    if (!hit.line) {
        const int32_t id = SymbolId(hit.hitSymbol);
        if (id >= 0 && hit.hitSymbol->matchType == MatchType::Scatter) {
            for (auto* h : GetVisibleHolders())
                if (h->symbol() == hit.hitSymbol) hit.hitHolders.push_back(h);
            hit.hitChains = payout_.ScatterCount(screen.data(), id);
        }
        hit.holders = hit.hitHolders;
        hit.pays = payout_.Pays(id, hit.hitChains);
        hit.payout = hit.pays ? payout_.Amount(id, hit.hitChains) : 0;
    } else {
        hit.holders = GetHoldersOnPath(*hit.line);
        // pays is still false here, so a broken path cannot win.
        if (hit.holders.size() < reels.size()) return false;
        // The record points into the list of lines, so the difference of the addresses is the
        // line's index.
        const auto chain = payout_.LineChain(screen.data(), static_cast<size_t>(hit.line - lines.data()));
        hit.hitSymbol = chain.symbol >= 0 ? symbols[static_cast<size_t>(chain.symbol)].get() : nullptr;
        hit.hitChains = chain.chains;
        // The chain starts at the first reel, so its holders are the first ones on the path.
        for (int i = 0; i < chain.chains; ++i) hit.hitHolders.push_back(hit.holders[static_cast<size_t>(i)]);
        hit.pays = payout_.Pays(chain.symbol, chain.chains);
        hit.payout = hit.pays ? payout_.Amount(chain.symbol, chain.chains) : 0;
    }
    return hit.isHit();
}

// Pays according to the symbol's kind: coins, free spins or bonuses. On leaving, coins go straight
// to the wallet without the round's record and its listeners.
void CustomSlot::CreditHit(HitInfo& hit, bool leaving) {
    switch (hit.hitSymbol ? hit.hitSymbol->payType : PayType::Custom) {
        case PayType::Normal: {
            // The payout is per unit of bet: 20 at a bet of 5 gives 100 coins.
            const int32_t coins = SaturatingMul(gameInfo.bet, hit.payout);
            if (!leaving)
                gameInfo.AddBalance(coins, &hit);
            else if (DataManager::Instance)
                DataManager::Instance->AddCoins(coins, CoinSource::Win);
            break;
        }
        case PayType::FreesSpin:
            AddFreeSpin(hit.payout);
            break;
        case PayType::Bonus:
            AddBonus(hit.payout);
            break;
        case PayType::Custom:
            // Played by the scene's bonus game; one settled on leaving is counted for it.
            if (leaving) {
                ++settledCustomHits;
                settledCustomPayout += hit.payout;
            }
            break;
    }
}

bool CustomSlot::ProcessHitCheck(HitInfo& hit) {
    if (hit.isProcessed) return false;
    // Set before the evaluation, so a line that wins nothing is not evaluated again on the next
    // pass either.
    hit.isProcessed = true;
    if (!EvaluateHit(hit)) return false;
    ProcessHit(hit);
    return true;
}

void CustomSlot::ProcessHit(HitInfo& hit) {
    gameInfo.AddHit();
    CreditHit(hit, false);
    hit.sequence = CreateSequence(false);
    // Queued while still empty, so events added by the onProcessHit listeners come after this
    // hit's effect. The steps are added below, before the queue can start it.
    AddEvent(hit.sequence);
    callbacks.onProcessHit.Invoke(&hit);
    if (const SymbolHitEffect* chosen = effects.Choose(hit)) {
        // A copy, because the turbo timing must not alter the shared effect.
        SymbolHitEffect fx = *chosen;
        fx.duration = Turbo(fx.duration);
        fx.delay = Turbo(fx.delay);
        PlayHitEffect(hit, fx);
    } else {
        // Without an effect the hit still holds the queue for a moment.
        hit.sequence.AppendInterval(Turbo(1.0f));
    }
}

// Looks first for an effect made for this symbol, then for a general one, preferring the highest
// chain length reached: with general effects for 3 and 5, a chain of 4 takes the one for 3. If
// nothing fits, the effect with the highest threshold is used.
const SymbolHitEffect* SlotEffectManager::Choose(const HitInfo& hit) const {
    if (symbolHitEffects.empty()) return nullptr;
    std::vector<const SymbolHitEffect*> sorted;
    for (const auto& e : symbolHitEffects) sorted.push_back(&e);
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](auto* a, auto* b) { return a->ifChainsAtLeast > b->ifChainsAtLeast; });
    for (auto* e : sorted)
        if (e->ifSymbolMatches && e->ifSymbolMatches == hit.hitSymbol && e->ifChainsAtLeast <= hit.hitChains) return e;
    for (auto* e : sorted)
        if (!e->ifSymbolMatches && e->ifChainsAtLeast <= hit.hitChains) return e;
    return sorted.front();
}

Vector3 CustomSlot::FitInCell(Vector3 scale, Vector2 symbolSize) const {
    // A winning symbol grows at most to fill its cell: it never covers a neighbour or leaves the reel window.
    // An out-back ease passes its target by a tenth of the way: that is allowed for.
    constexpr float kOvershoot = 1.1f;
    auto fit = [](float want, float cell, float symbol) {
        if (cell <= 0 || symbol <= 0) return want;
        // A symbol of 160 in a cell of 200 could grow by 0.25; divided by the overshoot that
        // leaves 1.227, and the peak just fills the cell. A symbol already larger than its cell
        // does not grow.
        return std::min(want, 1 + std::max(0.f, cell / symbol - 1) / kOvershoot);
    };
    return {fit(scale.x, cellSize.x, symbolSize.x), fit(scale.y, cellSize.y, symbolSize.y), scale.z};
}

void CustomSlot::PlayHitEffect(HitInfo& hit, const SymbolHitEffect& fx) {
    // Placed by absolute time: a joined tween's delay would shift the place of everything joined after it.
    for (size_t k = 0; k < hit.hitHolders.size() && static_cast<int>(k) < hit.hitChains; ++k) {
        SymbolHolder* h = hit.hitHolders[k];
        // Symbols start one after another along the chain, while their borders below all light up
        // together.
        const float delay = fx.delay * static_cast<float>(k);
        if (!h->obj) {
            // Keeps the hit's length about the same when there is nothing to draw.
            hit.sequence.Insert(0, Tw::Timer(fx.duration + delay));
            continue;
        }
        const Vector3 scale = FitInCell(fx.scale, h->obj->transform->sizeDelta);
        if (scale.x != 1 || scale.y != 1 || scale.z != 1)
            hit.sequence.Insert(
                delay, Tw::Scale(h->obj, scale, fx.duration * 0.35f).SetEase(fx.scaleEase).SetLoops(2, LoopType::Yoyo));
        if (fx.rotation != 0)
            hit.sequence.Insert(
                delay, Tw::LocalRotate(h->obj, {0, fx.rotation, 0}, fx.duration * 0.6f, RotateMode::FastBeyond360)
                           .SetEase(fx.rotationEase)
                           .OnComplete([o = h->obj] {
                               // Whatever angle the turn ended at, the symbol stands straight
                               // again.
                               o->transform->localEulerAngles = {0, 0, 0};
                           }));
        hit.sequence.Insert(0, h->HighlightBorder(fx.duration));
    }
    if (hit.line && effects.drawLineOnHit) {
        hit.sequence.Insert(0, DrawPath(*hit.line, fx.duration));
        for (auto* icon : hit.line->icons)
            hit.sequence.Insert(0, Tw::Scale(icon, {1.3f, 1.3f, 1}, fx.duration * 0.5f)
                                       .SetEase(Ease::OutBack)
                                       .SetLoops(2, LoopType::Yoyo));
    }
}

TweenHandle CustomSlot::DrawPath(const Line& line, float duration) {
    // Callers insert the result into sequences, so without a layer they still get a timer of the
    // same length.
    if (!lineLayer) return Tw::Timer(duration);
    auto* obj = GameObject::Create("LinePath", lineLayer);
    obj->transform->SetAnchors({0, 1}, {0, 1});
    obj->transform->pivot = {0, 1};
    obj->transform->anchoredPosition = {0, 0};
    obj->transform->sizeDelta = {10, 10};
    auto* poly = obj->AddComponent<UIPolyline>();
    poly->width = 12;
    const float w = cellSize.x, h = cellSize.y;
    // Points are the cell centres measured from the layer's top left corner: with cells of 200 x
    // 160 and one hidden row, reel 2 on path row 1 is at (500, -80).
    for (size_t i = 0; i < line.paths.size(); ++i)
        poly->points.push_back({w * 0.5f + w * static_cast<float>(i),
                                -h * static_cast<float>(line.paths[i] - config.hiddenTopRows) - h * 0.5f});
    Color c = line.color;
    poly->color = {c.r, c.g, c.b, 0};
    // Half the time fading in and half fading out; the path object is removed at the end.
    return Tw::Fade(poly, 1, duration * 0.5f).SetEase(Ease::OutQuad).SetLoops(2, LoopType::Yoyo).OnComplete([obj] {
        Destroy(obj);
    });
}

bool CustomSlot::SwitchLine(int32_t index, bool enable, bool instant, bool force) {
    if (index < 0 || index >= static_cast<int32_t>(lines.size())) return false;
    // Lines may change only between spins, unless forced as in set-up.
    if (!force && ((state_ != SlotState::NotStarted && state_ != SlotState::Idle) || isLocked())) return false;
    Line& line = lines[static_cast<size_t>(index)];
    bool on = enable;
    if (index == 0 && config.firstLineAlwaysActive) {
        // The first line is on already and may not go off, so there is nothing to change or
        // report.
        if (line.isLineEnabled) return false;
        on = true;
    } else if (debug.alwaysMaxLines) {
        on = true;
    }
    line.isLineEnabled = on;
    for (auto* g : line.groups) {
        // An older fade still running would overwrite the alpha set here.
        Tweens::Kill(g->gameObject);
        if (on || instant)
            g->alpha = on ? 1.0f : 0.5f;
        else
            Tw::Fade(g, 0.5f, 0.3f);
    }
    if (on && !instant) DrawPath(line, 1.0f);
    // The count assumes lines are switched in order, on from the first and off from the last:
    // switching on index 4 means five active lines, switching it off means four.
    activeLines = on ? index + 1 : index;
    callbacks.onLineSwitch.Invoke(&line);
    return true;
}

void CustomSlot::SwitchAllLines(bool enable, bool instant, bool force) {
    if (enable) {
        for (int i = 0; i < static_cast<int>(lines.size()); ++i) SwitchLine(i, true, instant, force);
        activeLines = static_cast<int32_t>(lines.size());
    } else {
        // Downwards, so that the count falls one by one.
        for (int i = static_cast<int>(lines.size()) - 1; i >= 0; --i) SwitchLine(i, false, instant, force);
        activeLines = config.firstLineAlwaysActive && !lines.empty() ? 1 : 0;
    }
}

// A negative n takes spins away, but not below zero.
void CustomSlot::AddFreeSpin(int32_t n) { gameInfo.freeSpins = std::max(0, SaturatingAdd(gameInfo.freeSpins, n)); }
void CustomSlot::AddBonus(int32_t n) { gameInfo.bonuses = std::max(0, SaturatingAdd(gameInfo.bonuses, n)); }

// Events play in the order added. The caller gets the event back so it can skip or end it later,
// as the spin does with its start and stop.
std::shared_ptr<SlotEvent> CustomSlot::AddEvent(std::shared_ptr<SlotEvent> e) {
    events.push_back(e);
    return e;
}

std::shared_ptr<SlotEvent> CustomSlot::AddEvent(Sequence s) {
    return AddEvent(std::static_pointer_cast<SlotEvent>(std::make_shared<EventTweenSequence>(s)));
}

// A timed event: onStart runs when its turn comes, onEnd after the duration. Either may be empty.
std::shared_ptr<SlotEvent> CustomSlot::AddEvent(float duration, std::function<void()> onStart,
                                                std::function<void()> onEnd) {
    auto s = CreateSequence(false);
    if (onStart) s.InsertCallback(0, std::move(onStart));
    s.Append(Tw::Timer(duration));
    if (onEnd) s.AppendCallback(std::move(onEnd));
    return AddEvent(s);
}

std::shared_ptr<SlotEvent> CustomSlot::AddEvent(std::function<void()> fn) {
    auto e = std::make_shared<SlotEvent>();
    e->onActivate = [fn = std::move(fn)](SlotEvent* self) {
        if (fn) fn();
        // Finished as soon as it has run, so the queue moves on in the next update.
        self->Deactivate();
    };
    return AddEvent(e);
}

std::shared_ptr<SlotEvent> CustomSlot::AddEvent(TweenHandle t) { return AddEvent(CreateSequence(false).Append(t)); }

// ---- Leaving mid-round ------------------------------------------------------------------------------------

void CustomSlot::PayUnprocessedHits() {
    // Reels still settling are put where they were going.
    for (auto& reel : reels)
        for (auto& h : reel.holders)
            if (h->moveTween.IsActive()) {
                h->moveTween.Kill();
                // The killed tween will not snap the holder itself, so it is put at its target and
                // entered into the row table by hand before the hits are read.
                h->y = h->destY;
                SnapToRow(*h);
            }
    // Shares the processed flag with ProcessHitCheck, so a hit already paid on screen is not paid
    // twice.
    auto settle = [this](HitInfo& hit) {
        if (hit.isProcessed) return;
        hit.isProcessed = true;
        if (EvaluateHit(hit)) CreditHit(hit, true);
    };
    for (auto& l : lines)
        if (l.hitInfo) settle(*l.hitInfo);
    for (auto& sc : gameInfo.scatterHitInfos) settle(*sc);
}

void CustomSlot::OnDestroy() {
    const bool spun = state_ == SlotState::SpinStopping || state_ == SlotState::Result;
    if (undecidedStake_ > 0) {
        // The reels were still turning: nothing was decided, so the stake goes back.
        if (DataManager::Instance) DataManager::Instance->AddCoins(undecidedStake_, CoinSource::Win);
        undecidedStake_ = 0;
    } else if (spun) {
        PayUnprocessedHits();
    }
    if (resumeKey.empty()) return;
    // Free spins not played yet wait for the player's return, at the bet and lines they were won with. The
    // free spin in progress counts as played once its reels have stopped.
    int32_t left = gameInfo.freeSpins;
    // The spin in progress is still in the count, since it is taken off only when its round
    // completes. With 5 left, leaving while a reel turns stores 5, and leaving after all have
    // stopped stores 4.
    bool decided = spun;
    for (const auto& r : reels) decided = decided && r.stopped;
    if (decided && modes.current == &modes.freeSpinMode) left = std::max(0, left - 1);
    if (left > 0)
        Prefs::SetString(resumeKey,
                         std::to_string(left) + "," + std::to_string(gameInfo.bet) + "," + std::to_string(activeLines));
}

// Reads spins, bet and line count, written as "4,5,9". Values out of range are refused and the
// outputs left untouched.
bool CustomSlot::TakeResume(int32_t& spins, int32_t& bet, int32_t& lineCount) {
    if (resumeKey.empty() || !Prefs::HasKey(resumeKey)) return false;
    std::vector<int32_t> v;
    const bool ok = ParseNumberList(Prefs::GetString(resumeKey), v) && v.size() == 3 && v[0] > 0 && v[0] <= 10000 &&
                    v[1] > 0 && v[2] >= 1 && v[2] <= static_cast<int32_t>(lines.size());
    // Deleted whether it reads or not, so the same spins cannot be taken twice.
    Prefs::DeleteKey(resumeKey);
    if (!ok) {
        Debug::LogError("slot: stored free spins '" + resumeKey + "' do not read; dropped");
        return false;
    }
    spins = v[0];
    bet = v[1];
    lineCount = v[2];
    return true;
}

// Draws a random screen and returns its payout per unit of bet, without moving reels or money.
// Strips are those of the current mode, and an empty strip makes the result 0.
int64_t CustomSlot::DrawRoundPayout() const {
    const int32_t rowsShown = config.rows;
    std::vector<int32_t> screen(reels.size() * static_cast<size_t>(rowsShown), -1);
    for (size_t i = 0; i < reels.size(); ++i) {
        const auto& strip = reels[i].symbols;
        const int n = static_cast<int>(strip.size());
        if (n == 0) return 0;
        // As in ReelStop, this is the position in the top visible row, and lower rows show earlier
        // ones: stop 0 on 20 symbols puts 19 below it.
        const int stop = Random::Range(0, n);
        for (int r = 0; r < rowsShown; ++r)
            screen[i * static_cast<size_t>(rowsShown) + static_cast<size_t>(r)] =
                SymbolId(strip[static_cast<size_t>(((stop - r) % n + n) % n)]);
    }
    std::vector<PayHit> hits;
    payout_.Evaluate(screen.data(), lines.size(), hits);
    int64_t total = 0;
    for (const PayHit& h : hits) {
        // All lines are evaluated, so those switched off are left out here; hits without a line
        // always count.
        if (h.line >= 0 && !lines[static_cast<size_t>(h.line)].isLineEnabled) continue;
        // Free spins and bonuses are numbers of rounds, not coins, and must not enter the sum.
        if (h.payType == PayType::Normal || h.payType == PayType::Custom) total += h.amount;
    }
    return total;
}

}  // namespace q
