// The standard deck's composition, refill, shuffle and draw, and the scripted next cards.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "blackjack/CardDeck.h"
#include "blackjack/DeckStandard.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/SceneManager.h"
#include "engine/World.h"

namespace q {
namespace {

// Takes a DeckStandard through its life: Initialize defines the cards, Reset puts those
// definitions into the draw pile, Shuffle reorders the pile and Pop takes from its back. SetUp
// stops after Initialize, so a test that wants a filled pile has to call Reset itself. The
// next-card queue is reached through CardDeck rather than through the deck object, so the test
// that uses it also draws until it is empty.
class DeckTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debug::SetEcho(false);
        World::Clear();
        // As long as Shuffle draws from Random, the fixed seed repeats the same order on each run,
        // which keeps the bound on unmoved cards from failing now and then.
        Random::Seed(7);
        SceneManager::Clear();
        deck = GameObject::Create("Deck", nullptr, false)->AddComponent<DeckStandard>();
        deck->Initialize();
    }
    void TearDown() override { World::Clear(); }
    DeckStandard* deck = nullptr;
};

TEST_F(DeckTest, FiftyTwoCardsInSuitAndRankOrder) {
    ASSERT_EQ(deck->m_itemList.size(), 52u);
    const char* suits[] = {"Heart", "Spade", "Diamond", "Club"};
    const char* prefix[] = {"H-", "S-", "D-", "C-"};
    const char* ranks[] = {"A", "2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K"};
    const char* courts[] = {"Jack", "Queen", "King"};
    for (int s = 0; s < 4; ++s)
        for (int r = 0; r < 13; ++r) {
            // Suits are the outer loop, so s = 2 and r = 11 give index 37, the queen of diamonds.
            const auto& item = deck->m_itemList[static_cast<size_t>(s * 13 + r)];
            ASSERT_TRUE(item.Card);
            EXPECT_EQ(item.Count, 1);
            EXPECT_EQ(item.Card->Symbol, suits[s]);
            EXPECT_EQ(item.Card->Text, ranks[r]);
            EXPECT_FALSE(item.Card->FullImage);
            // Ranks from index 10 up are court cards: no pips, but a picture id such as "H-King"
            // for s = 0, r = 12. The others carry their pip count, so the ace at r = 0 has Pattern
            // 1.
            if (r >= 10) {
                EXPECT_EQ(item.Card->Pattern, 0);
                EXPECT_EQ(item.Card->Image, std::string(prefix[s]) + courts[r - 10]);
            } else {
                EXPECT_EQ(item.Card->Pattern, r + 1);
                EXPECT_TRUE(item.Card->Image.empty());
            }
        }
}

TEST_F(DeckTest, PileIsEmptyUntilResetAndPopsFromTheTop) {
    EXPECT_EQ(deck->Pop(), nullptr);  // Initialize does not fill the pile
    deck->Reset();
    deck->Reset();  // emptied first: still 52, not 104
    ASSERT_EQ(deck->m_cards.size(), 52u);
    // Reset keeps the definition order and Pop takes the back, so index 51, the king of clubs,
    // comes out first.
    auto first = deck->Pop();
    EXPECT_EQ(first->Text, "K");
    EXPECT_EQ(first->Symbol, "Club");
    // One card is gone already; fifty more leave exactly the ace of hearts at index 0.
    for (int i = 0; i < 50; ++i) ASSERT_NE(deck->Pop(), nullptr);
    auto last = deck->Pop();
    EXPECT_EQ(last->Text, "A");
    EXPECT_EQ(last->Symbol, "Heart");
    EXPECT_EQ(deck->Pop(), nullptr);
    // The definitions are shared, not copied.
    deck->Reset();
    EXPECT_EQ(deck->m_cards.front().get(), deck->m_itemList.front().Card.get());
}

TEST_F(DeckTest, ShuffleKeepsEveryCardOnce) {
    deck->Shuffle();  // empty pile
    EXPECT_TRUE(deck->m_cards.empty());
    deck->m_cards = {deck->m_itemList[5].Card};
    deck->Shuffle();
    ASSERT_EQ(deck->m_cards.size(), 1u);
    EXPECT_EQ(deck->m_cards[0], deck->m_itemList[5].Card);

    deck->Reset();
    deck->Shuffle();
    std::set<const CardDef*> seen;
    // The set holds pointers, so a card that appeared twice would collapse into one entry and
    // bring the count below 52.
    for (auto& c : deck->m_cards) seen.insert(c.get());
    EXPECT_EQ(seen.size(), 52u);
    int inPlace = 0;
    // The comparison adds 1 for a card still at its own index. A fair shuffle leaves about one
    // such card on average, so 10 is a generous limit.
    for (size_t i = 0; i < 52; ++i) inPlace += deck->m_cards[i] == deck->m_itemList[i].Card;
    EXPECT_LT(inPlace, 10);  // it did reorder
}

TEST_F(DeckTest, QueuedCardsComeFirstAndUnknownOnesFallBackToTheTop) {
    deck->Reset();
    // These two sit at indexes 13 and 6, far below the top, so drawing them proves that the queue
    // was used, and in the order given.
    CardDeck::QueueNext({{"A", "Spade"}, {"7", "Heart"}});
    EXPECT_EQ(deck->Pop()->Name(), "A of Spade");
    EXPECT_EQ(deck->Pop()->Name(), "7 of Heart");
    EXPECT_EQ(deck->m_cards.size(), 50u);
    // Drawn already: the draw is the top card.
    CardDeck::QueueNext({{"A", "Spade"}});
    // Copied before the draw, because Pop changes what back() refers to.
    CardDefPtr top = deck->m_cards.back();
    EXPECT_EQ(deck->Pop(), top);
    // A request that could not be met is used up as well, so it does not wait for a later draw.
    EXPECT_EQ(CardDeck::Queued(), 0u);
}

TEST(CardNames, RankThenSuitLetter) {
    struct Case {
        const char* name;
        bool ok;
        const char* text;
        const char* symbol;
    };
    // The last character is the suit and what precedes it is the rank, which lets "10H" have two
    // rank characters. Rejected names cover unknown ranks, a missing suit, a lower-case suit and
    // an empty string.
    const Case cases[] = {{"AS", true, "A", "Spade"}, {"10H", true, "10", "Heart"}, {"KD", true, "K", "Diamond"},
                          {"7C", true, "7", "Club"},  {"1S", false, "", ""},        {"11H", false, "", ""},
                          {"A", false, "", ""},       {"As", false, "", ""},        {"", false, "", ""},
                          {"QX", false, "", ""}};
    for (const auto& c : cases) {
        std::string text, symbol;
        EXPECT_EQ(ParseCardName(c.name, text, symbol), c.ok) << c.name;
        // The outputs are compared only after success; nothing is promised about them for a
        // rejected name.
        if (c.ok) {
            EXPECT_EQ(text, c.text);
            EXPECT_EQ(symbol, c.symbol);
        }
    }
}

}  // namespace
}  // namespace q
