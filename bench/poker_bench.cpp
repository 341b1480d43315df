// Video poker: the hand ranking over every five-card hand of a deck, and the table's frame cost during a
// deal.
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

#include "app/SceneRegistry.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "kit/DataManager.h"
#include "platform/Platforms.h"
#include "poker/CardDraw.h"
#include "poker/HandEvaluator.h"
#include "poker/PokerTrainer.h"
#include "poker/RotateCard.h"
#include "poker/VideoPokerScene.h"
#include "shell/GameWiring.h"

namespace {

// Two parallel arrays: ranks[i] and suits[i] describe the same hand, and position k in both is the
// same card.
struct Hands {
    std::vector<std::array<int, 5>> ranks;
    std::vector<std::array<char, 5>> suits;
};

// Built once on first use, outside the timed loop. Each inner loop starts one past the card before
// it, so every set of five different cards appears exactly once.
const Hands& AllHands() {
    static const Hands hands = [] {
        Hands h;
        // 2598960 is the number of ways to choose 5 cards out of 52, so the vectors never grow
        // while being filled.
        h.ranks.reserve(2598960);
        h.suits.reserve(2598960);
        const char suitOf[] = {'s', 'c', 'd', 'h'};
        for (int a = 0; a < 52; ++a)
            for (int b = a + 1; b < 52; ++b)
                for (int c = b + 1; c < 52; ++c)
                    for (int d = c + 1; d < 52; ++d)
                        for (int e = d + 1; e < 52; ++e) {
                            const int cards[5] = {a, b, c, d, e};
                            std::array<int, 5> r{};
                            std::array<char, 5> s{};
                            for (int i = 0; i < 5; ++i) {
                                // Card numbers run through the suits in blocks of 13. Card 14
                                // gives rank 14 % 13 + 2 = 3 and suit index 14 / 13 = 1, 'c'; card
                                // 51 gives rank 14 and suit 'h'.
                                r[i] = cards[i] % 13 + 2;
                                s[i] = suitOf[cards[i] / 13];
                            }
                            h.ranks.push_back(r);
                            h.suits.push_back(s);
                        }
        return h;
    }();
    return hands;
}

void BM_RankAllHands(benchmark::State& state) {
    const Hands& h = AllHands();
    for (auto _ : state) {
        int paying = 0;
        for (size_t i = 0; i < h.ranks.size(); ++i)
            paying += q::RankHand(h.ranks[i], h.suits[i]) != q::RewardRule::NONE;
        // Using the count keeps the compiler from dropping the ranking loop as dead code.
        benchmark::DoNotOptimize(paying);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(h.ranks.size()));
    state.SetLabel("items/s = hands per second");
}
BENCHMARK(BM_RankAllHands)->Unit(benchmark::kMillisecond);

// The real game, headless, standing at the poker table.
struct Table {
    // Declared before the engine so that it is destroyed after it; the engine is built on a
    // reference to this platform.
    std::unique_ptr<q::HeadlessPlatform> platform;
    std::unique_ptr<q::Engine> engine;
};

// Sets up the game on the first call and returns the same table afterwards, so the run with hints
// continues from the state the run without them left.
Table& PokerTable() {
    static Table t = [] {
        Table t;
        q::Debug::SetEcho(false);
        auto dir = std::filesystem::temp_directory_path() / "quintaro-poker-bench";
        // Removes the store of an earlier run, so each process starts with the same saved data.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        q::Random::Seed(7);
        q::Prefs::Open((dir / "prefs.sqlite3").string());
        t.platform = q::CreateHeadlessPlatform();
        q::Assets::Init(t.platform.get(), QUINTARO_ASSET_DIR);
        q::Assets::LoadCatalog();
        t.engine = std::make_unique<q::Engine>(*t.platform);
        t.engine->SetFixedStep(true);
        q::WireEngine(*t.engine, dir.string());
        q::RegisterScenes();
        q::SceneManager::Register("JackOrBetter", q::BuildVideoPokerScene);
        q::SceneManager::LoadScene("HomeScene");
        q::SceneManager::ApplyPendingLoad();
        for (int i = 0; i < 120; ++i) t.engine->Frame();
        q::SceneManager::LoadScene("JackOrBetter");
        // No ApplyPendingLoad follows this LoadScene; the frames run here carry out the change to
        // the poker table.
        for (int i = 0; i < 10; ++i) t.engine->Frame();
        // A large balance keeps the back-to-back rounds supplied with stakes for the whole run.
        if (q::DataManager::Instance) q::DataManager::Instance->AddCoins(1000000);
        return t;
    }();
    return t;
}

// One frame of the table while rounds run back to back: deal, five cards turn, draw, five more turn, the
// result, the reset. Losing hands keep the win presentation out of it. Argument 1 switches the trainer's
// hints on, so every deal also counts the 32 holds (a few per frame; the heaviest share of one frame is
// BM_TrainerHeaviestFrameShare in casinomath_bench).
void BM_TableFrameDuringDeals(benchmark::State& state) {
    Table& t = PokerTable();
    q::Prefs::SetInt(q::PokerTrainer::kHintsPref, static_cast<int>(state.range(0)));
    int64_t deals = 0;
    for (auto _ : state) {
        // The pointer is null while no table exists; the frame is then run without a button press.
        if (auto* round = q::RotateCard::rotateCard) {
            if (round->st == q::StageDealAndDraw::deal) {
                // No five of these ten cards can pay, whichever are held. All ranks differ, so
                // there is no pair; no suit occurs more than three times, so there is no flush;
                // and with 6, 11 and 14 absent the longest runs are 2 to 5 and 7 to 10, one short
                // of a straight.
                q::CardDraw::QueueNext({"2_s", "7_h", "9_d", "12_c", "4_s", "13_h", "5_d", "8_c", "10_s", "3_h"});
                round->Draw();
                ++deals;
            } else if (round->st == q::StageDealAndDraw::draw && q::PokerTrainer::trainer &&
                       (q::PokerTrainer::trainer->Ready() || !q::PokerTrainer::HintsOn())) {
                // With hints on, the draw waits until the trainer is ready, so its count is
                // finished within the measured frames. With hints off it goes ahead as soon as the
                // stage allows.
                round->Draw();
            }
        }
        t.engine->Frame();
    }
    // Tells how many rounds were started within the 3000 frames, which shows that the loop really
    // kept dealing.
    state.counters["deals"] = static_cast<double>(deals);
    state.SetLabel(state.range(0) ? "with the trainer's hints"
                                  : "update, routines, tweens, animators and the draw list");
}
BENCHMARK(BM_TableFrameDuringDeals)->Unit(benchmark::kMicrosecond)->Iterations(3000)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
