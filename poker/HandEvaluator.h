#pragma once
// Jacks-or-Better ranking of five cards, and the card identity carried by a face image's name
// ("2_s" ... "14_d": rank, one separator, suit letter).
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace q {

enum class RewardRule : int32_t { NONE = 0, JOB, TP, TOK, S, F, FH, FOK, SF, RF };

// Pay-table rows from the top hand down; the row index also indexes the multipliers.
inline constexpr int kPayRows = 9;
inline constexpr std::array<const char*, kPayRows> kPayLabels = {
    "ROYAL FLUSH", "STRAIGHT FLUSH",  "FOUR OF A KIND", "FULL HOUSE",     "FLUSH",
    "STRAIGHT",    "THREE OF A KIND", "TWO PAIR",       "JACKS OR BETTER"};

// Row of a paying hand (RF 0 ... JOB 8); -1 for NONE.
inline int PayRow(RewardRule r) { return r == RewardRule::NONE ? -1 : 9 - static_cast<int>(r); }

struct CardId {
    int rank = 0;   // 2 ... 14, the ace high
    char suit = 0;  // 's', 'c', 'd', 'h'
};

// Reads a face name. False for anything that is not one of the 52 faces (the back, a typo).
bool ParseCardName(std::string_view name, CardId& out);
// The face name of a card, e.g. {14, 'h'} -> "14_h".
std::string CardName(CardId card);
// The 52 face names in a fixed order (suits s, c, d, h; ranks 2 to 14).
const std::array<std::string, 52>& AllCardNames();

bool IsBlack(char suit);
// 0 ... 3 for 's', 'c', 'd', 'h' (the order of the casino-math cards); -1 for anything else.
int SuitIndex(char suit);

// Ranks a five-card hand from one deck. Ace-to-five counts as a straight (the ace low), no wrap-around.
// Cards that are not faces, or a card given twice, pay nothing.
RewardRule RankHand(const std::array<int, 5>& ranks, const std::array<char, 5>& suits);

}  // namespace q
