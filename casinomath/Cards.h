#pragma once
// Cards as small numbers: card = suit * 13 + rank, rank 0 (two) ... 12 (ace), suit 0 spades, 1 clubs,
// 2 diamonds, 3 hearts. The text form is rank then suit, e.g. "Kh", "Tc", "10c", "2s".
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cm {

inline constexpr int kDeckSize = 52;
inline constexpr int kRanks = 13;
inline constexpr int kSuits = 4;

constexpr int MakeCard(int rank, int suit) { return suit * kRanks + rank; }
constexpr int RankOf(int card) { return card % kRanks; }
constexpr int SuitOf(int card) { return card / kRanks; }

// "Kh" or "10h" (either case); nullopt for anything else.
std::optional<int> ParseCard(std::string_view text);
// Cards separated by spaces or commas; nullopt when one does not read or a card repeats.
std::optional<std::vector<int>> ParseCards(std::string_view text);
// "Kh", "Tc": the short form the parser reads back.
std::string CardText(int card);
// The rank as a player reads it: "2" ... "10", "J", "Q", "K", "A".
std::string RankLabel(int card);

}  // namespace cm
