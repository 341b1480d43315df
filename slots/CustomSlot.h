#pragma once
// The reel machine both slot scenes are built on: rounds, reels that scroll through fixed strips and stop
// where they happen to be, pay lines and scatters evaluated one hit per frame, three play modes, and a money
// record whose every change is forwarded to the wallet. Everything it does over time runs through a queue of
// events so that presentations finish before the machine goes on.
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Event.h"
#include "engine/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "slots/SlotLine.h"
#include "slots/SlotPayout.h"
#include "slots/SlotSymbol.h"

namespace q {

class Image;
class Text;
class CanvasGroup;
class Button;
class CustomSlot;

enum class SlotState { NotStarted = 0, Idle = 1, SpinStarting = 2, Spinning = 3, SpinStopping = 4, Result = 5 };
enum class SpinMode { AutoStop = 0, ManualStopAll = 1, ManualStopOne = 2 };

struct SlotMode {
    std::string name;
    SpinMode spinMode = SpinMode::AutoStop;
    bool forcePlay = false;
    int32_t costPerLine = 5;
    float autoStopTime = 1.0f;
    float spinStartDelay = 0.3f;
    float spinStopDelay = 0.6f;
    float reelMaxSpeed = 2000;
    float reelAccelerateTime = 0.5f;
    Ease reelAccelerateEase = Ease::InSine;
    float reelStopTime = 0.5f;
    int32_t reelStopDistance = 1;
    Ease reelStopEase = Ease::OutBack;
    std::vector<SymbolSwapper> symbolSwaps;
};

struct SlotConfig {
    bool autoActivate = true;
    bool autoStartRound = true;
    bool firstLineAlwaysActive = true;
    int32_t symbolsPerReel = 20;
    int32_t reelLength = 5;
    int32_t rows = 3;
    int32_t hiddenTopRows = 2;
    int32_t hiddenBottomRows = 1;
    int32_t TotalRows() const { return rows + hiddenTopRows + hiddenBottomRows; }
    bool IsVisibleRow(int32_t r) const { return r >= hiddenTopRows && r <= hiddenTopRows + rows - 1; }
};

struct SlotDebug {
    bool fastSpin = false;
    bool alwaysMaxLines = false;
    bool skipIntro = false;
    bool useDebugKeys = false;
};

struct Reel;

// One symbol place that scrolls down its reel; y is its anchored y, row r rests at -r * pitch.
struct SymbolHolder {
    GameObject* obj = nullptr;  // may be null (a machine without pictures)
    Image* image = nullptr;
    Image* border = nullptr;  // lit around the symbol while it is part of a hit
    Reel* reel = nullptr;
    int32_t symbolIndex = 0;
    float y = 0;
    float destY = 0;  // where it settles once its reel has been stopped
    float speed = 0;
    TweenHandle speedTween;
    TweenHandle moveTween;
    const Symbol* symbol() const;
    void ShowSymbol();
    // Lights the border and lets it fade again over `duration` (a timer when there is no picture).
    TweenHandle HighlightBorder(float duration);
};

struct Reel {
    int32_t index = 0;
    int32_t lastSymbol = 0;
    bool stopped = true;
    std::vector<const Symbol*> symbols;
    std::vector<std::unique_ptr<SymbolHolder>> holders;
    GameObject* obj = nullptr;
};

struct Line;

struct HitInfo {
    std::vector<SymbolHolder*> holders;
    std::vector<SymbolHolder*> hitHolders;
    Sequence sequence;
    Line* line = nullptr;
    const Symbol* hitSymbol = nullptr;
    int32_t hitChains = 0;
    int32_t payout = 0;
    bool pays = false;  // the chain or count is long enough for its symbol's table
    bool isProcessed = false;
    bool isHit() const;
};

struct Line {
    int32_t order = 0;
    int32_t row = 0;
    std::string _path = "0";
    LoopMode pathLoopMode = LoopMode::Stay;
    std::vector<int32_t> paths;
    bool isLineEnabled = false;
    Color color = Color::White();
    // The line's number plates on either side of the reels (optional).
    std::vector<GameObject*> icons;
    std::vector<CanvasGroup*> groups;
    std::shared_ptr<HitInfo> hitInfo;
};

class SlotEvent {
public:
    virtual ~SlotEvent() = default;
    bool isDeactivated = false;
    std::function<void(SlotEvent*)> onActivate;
    virtual void Activate() {
        if (onActivate) onActivate(this);
    }
    virtual void Deactivate() { isDeactivated = true; }
    virtual void Update() {}
};

class EventTweenSequence : public SlotEvent {
public:
    explicit EventTweenSequence(Sequence s) : sequence(s) {}
    Sequence sequence;
    void Activate() override;
    void Update() override;
    // Runs the presentation to its end at once (its callbacks on the way still run).
    void Skip() { sequence.Complete(); }
};

// What the machine has taken and paid, and how many rounds and bonus rounds are left.
class GameInfo {
public:
    CustomSlot* slot = nullptr;
    int32_t roundsCompleted = 0;
    int32_t freeSpins = 0;
    int32_t bonuses = 0;
    int32_t balance = 0;
    int32_t bet = 1;
    int32_t roundBalance = 0;
    int32_t roundHits = 0;
    int32_t totalHits = 0;
    std::vector<std::shared_ptr<HitInfo>> scatterHitInfos;
    int32_t roundStake = 0;  // what the round on the reels cost, for the session statistics

    int32_t roundCost() const;
    void AddBalance(int32_t amount, HitInfo* hit);
    void AddHit();
    void OnStartSpin();
    void OnStartRound();
    void OnRoundComplete();
};

struct BalanceInfo {
    HitInfo* hitInfo = nullptr;
    int32_t amount = 0;
};

struct SymbolHitEffect {
    int32_t ifChainsAtLeast = 0;
    const Symbol* ifSymbolMatches = nullptr;
    float duration = 1.5f;
    float delay = 0.1f;
    Vector3 scale{1.3f, 1.3f, 1};
    Ease scaleEase = Ease::OutBack;
    float rotation = 0;  // degrees about the vertical axis
    Ease rotationEase = Ease::InOutBack;
};

// The play modes and the strips they swap in: the default game, free spins and the bonus round.
struct SlotModeManager {
    SlotMode defaultMode, freeSpinMode, bonusMode;
    SlotMode* current = nullptr;
    SymbolMap cleanMap;  // the strips as built, before any mode's swaps
};

// How hits are presented: the effect a hit's symbol and chain earn, and whether its line path is drawn.
struct SlotEffectManager {
    std::vector<SymbolHitEffect> symbolHitEffects;
    bool drawLineOnHit = true;
    // The effect for `hit`: the longest chain rule for its symbol, else for any symbol, else the first.
    const SymbolHitEffect* Choose(const HitInfo& hit) const;
};

class CustomSlot : public Behaviour {
public:
    // ---- Scene data ----
    SlotConfig config;
    SlotDebug debug;
    std::vector<std::unique_ptr<Symbol>> symbols;  // the symbol set
    const Symbol* defaultSymbol = nullptr;
    std::vector<Reel> reels;
    std::vector<std::vector<SymbolHolder*>> rows;  // per row (hidden ones included), one entry per reel
    std::vector<Line> lines;
    float rowPitch = 200;             // cell height of the row grid
    Vector2 cellSize{200, 200};       // symbol size plus spacing: the pitch of the drawn line paths
    GameObject* lineLayer = nullptr;  // where line paths are drawn (in reel-window space, top left origin)
    Color lineColor = Color::White();
    SlotEffectManager effects;
    // Turbo play: start, stop and presentation delays shrink by this factor.
    bool turbo = false;
    static constexpr float kTurboFactor = 0.3f;

    SlotModeManager modes;

    // The auto-play controls.
    Button* AutoSpinBtn = nullptr;
    GameObject* AutoSpinBtn1 = nullptr;
    CustomSlot* slot = this;  // the machine whose cost the auto-play test uses

    struct Callbacks {
        Event<> onActivated, onDeactivated, onRoundStart;
        Event<Reel*> onReelStart;
        Event<> onNewSymbolAppear;
        Event<Reel*> onReelStop;
        Event<> onRoundInterval;
        Event<HitInfo*> onProcessHit;
        Event<> onRoundComplete, onSlotStateChange;
        Event<SlotMode*> onSlotModeChange;
        Event<BalanceInfo> onAddBalance;
        Event<Line*> onLineSwitch;
    } callbacks;

    // ---- Runtime ----
    bool isInitialized = false;
    int32_t currentReelIndex = 0;
    std::deque<std::shared_ptr<SlotEvent>> events;
    GameInfo gameInfo;
    std::shared_ptr<SlotEvent> currentEvent;
    int32_t checkClickAutoPlay = 0;
    int32_t activeLines = 0;  // the first `activeLines` lines are on

    SlotState state() const { return state_; }
    bool isLocked() const { return currentEvent != nullptr || !events.empty(); }
    bool isIdle() const { return !isLocked() && state_ == SlotState::Idle; }
    SlotMode* currentMode() const { return modes.current; }

    // Makes the reels' holders (and, with `reelParents`, their pictures) for the strips in `reels`.
    void BuildHolders(const std::vector<GameObject*>& reelParents, Vector2 symbolSize);

    void Awake() override;
    void Start() override;
    void Update() override;

    // Where a holder at `y` settles when its reel stops (row pitch `p`, `k` extra rows run out).
    static float StopDestination(float y, float p, int k);

    void Initialize();
    void Activate();
    void Deactivate(bool destroy);
    void StartRound();
    void Play();
    void StartSpin(float duration);
    void StopSpin();
    void StopReel();
    // A second spin press while the reels turn (automatic stop modes): every reel stops at once and the round
    // pays as usual. False when there is nothing to stop.
    bool QuickStop();
    bool CanQuickStop() const;
    // A tap during the win presentation: the running presentation and every one after it in this round end
    // at once. Coins are paid exactly as without the tap. False while the reels turn.
    bool SkipPresentation();
    bool CanSkip() const;
    bool isSkipping() const { return skipRound_; }
    // The strip position shown in the top visible row of reel `i`.
    int32_t StopPosition(size_t i) const;
    // One round's pay (lines and scatters) at stops drawn at once, without motion (a round settled on leaving).
    int64_t DrawRoundPayout() const;
    // Custom hits (bonus games) found when the round was settled on leaving.
    int32_t settledCustomHits = 0;
    int64_t settledCustomPayout = 0;  // and the sum of their pays
    // Preferences key under which free spins left on leaving wait for the player's return (empty: none).
    std::string resumeKey;
    // Takes (and removes) the stored free spins: how many, the bet and the line count. False when none.
    bool TakeResume(int32_t& spins, int32_t& bet, int32_t& lineCount);
    // Leaving mid-round: a stake whose result is not decided yet is given back, decided wins not yet paid are
    // paid. Runs when the machine is destroyed.
    void OnDestroy() override;

    std::shared_ptr<SlotEvent> AddEvent(std::shared_ptr<SlotEvent> e);
    std::shared_ptr<SlotEvent> AddEvent(Sequence s);
    std::shared_ptr<SlotEvent> AddEvent(float duration, std::function<void()> onStart, std::function<void()> onEnd);
    std::shared_ptr<SlotEvent> AddEvent(std::function<void()> fn);
    std::shared_ptr<SlotEvent> AddEvent(TweenHandle t);

    void ProcessHit(HitInfo& hit);
    void AddFreeSpin(int32_t n);
    void AddBonus(int32_t n);
    void SetBet(int32_t amount) { gameInfo.bet = amount; }
    void AutoPlayGame();
    void DisactiveAutoPlayGame();
    void ChooseMode();

    std::vector<SymbolHolder*> GetVisibleHolders() const;
    std::vector<SymbolHolder*> GetAllHolders() const;
    std::vector<SymbolHolder*> GetHoldersOnPath(const Line& line) const;

    // Lines: the active ones are always the first `activeLines`.
    bool SwitchLine(int32_t index, bool enable, bool instant, bool force);
    bool EnableNextLine() { return SwitchLine(activeLines, true, false, false); }
    bool DisableCurrentLine() { return SwitchLine(activeLines - 1, false, false, false); }
    void SwitchAllLines(bool enable, bool instant, bool force);

    // The effect for a hit, or none.
    // The most of `scale` a symbol of `symbolSize` may grow by within its cell.
    Vector3 FitInCell(Vector3 scale, Vector2 symbolSize) const;
    // A tween that draws a line's path once and fades it away over `duration`.
    TweenHandle DrawPath(const Line& line, float duration);

    // The next spin stops with these strip positions in the top visible row (one per reel; scripted runs).
    void ForceNextStops(std::vector<int32_t> stops) { forcedStops_ = std::move(stops); }
    const Symbol* FindSymbol(const std::string& name) const;

private:
    void SetState(SlotState s);
    void ReelSpin(Reel& reel);
    void ReelStop(Reel& reel);
    void StopCompletion(float t);
    void MoveHolders(float dt);
    void SnapToRow(SymbolHolder& h);
    void SetNextItem(SymbolHolder& h);
    bool ProcessHitCheck(HitInfo& hit);
    // Finds the record's chain on the screen as it stands; true when it pays.
    bool EvaluateHit(HitInfo& hit);
    // The hit's worth to whom it goes: the round's record while playing, the wallet at once when leaving.
    void CreditHit(HitInfo& hit, bool leaving);
    void BuildPayout();
    int32_t SymbolId(const Symbol* s) const;
    // Symbol ids in view, `[reel * rows + row]` (-1 for an empty place).
    std::vector<int32_t> VisibleScreen() const;
    void ApplySymbolMap(const SymbolMap& map, const std::vector<SymbolSwapper>& swaps);
    void PlayHitEffect(HitInfo& hit, const SymbolHitEffect& fx);
    void StopReels(float delay);
    float Turbo(float seconds) const { return turbo ? seconds * kTurboFactor : seconds; }
    // The hit records of this round's screen, paid without presentation (leaving mid-round).
    void PayUnprocessedHits();

    SlotState state_ = SlotState::NotStarted;
    bool activated_ = false;
    std::vector<int32_t> forcedStops_;
    std::vector<int32_t> stopsThisSpin_;
    std::shared_ptr<EventTweenSequence> startEvent_, autoStopEvent_;
    std::vector<TweenHandle> pendingStops_;
    TweenHandle endOfSpin_;
    bool quickStop_ = false;
    bool skipRound_ = false;
    int32_t undecidedStake_ = 0;  // taken for the spin in progress, before every reel has stopped
    SlotPayout payout_;           // the pay rules of `symbols` and `lines`, built by Initialize
};

}  // namespace q
