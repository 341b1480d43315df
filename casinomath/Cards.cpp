/*
 * Converts between card text and the 0 to 51 card numbers. Both parsing and printing index the
 * same two character strings, so a character's position there is its rank or suit number. List
 * parsing splits the text and hands each piece to the single-card parser.
 */
#include "casinomath/Cards.h"

#include <cctype>

namespace cm {
namespace {
constexpr std::string_view kRankChars = "23456789TJQKA";
constexpr std::string_view kSuitChars = "scdh";

int Lower(char c) { return std::tolower(static_cast<unsigned char>(c)); }
int Upper(char c) { return std::toupper(static_cast<unsigned char>(c)); }
}  // namespace

std::optional<int> ParseCard(std::string_view text) {
    // The empty check keeps size() - 1 from wrapping around.
    std::string_view rankPart = text.substr(0, text.empty() ? 0 : text.size() - 1);
    if (text.size() < 2 || text.size() > 3) return std::nullopt;
    size_t rank = std::string_view::npos;
    if (rankPart == "10")
        rank = kRankChars.find('T');
    else if (rankPart.size() == 1)
        rank = kRankChars.find(static_cast<char>(Upper(rankPart[0])));
    const size_t suit = kSuitChars.find(static_cast<char>(Lower(text.back())));
    if (rank == std::string_view::npos || suit == std::string_view::npos) return std::nullopt;
    // "10h" finds T at rank 8 and h at suit 3, giving 3 * 13 + 8 = 47.
    return MakeCard(static_cast<int>(rank), static_cast<int>(suit));
}

std::optional<std::vector<int>> ParseCards(std::string_view text) {
    std::vector<int> cards;
    bool seen[kDeckSize] = {};
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == ',' || text[i] == '\t') {
            ++i;
            continue;
        }
        size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != ',' && text[j] != '\t') ++j;
        auto card = ParseCard(text.substr(i, j - i));
        // Duplicates are caught by card number, so "Tc 10c" fails although the spellings differ.
        // Blank text yields an empty list, not nullopt.
        if (!card || seen[*card]) return std::nullopt;
        seen[*card] = true;
        cards.push_back(*card);
        i = j;
    }
    return cards;
}

std::string CardText(int card) {
    return std::string{kRankChars[static_cast<size_t>(RankOf(card))], kSuitChars[static_cast<size_t>(SuitOf(card))]};
}

std::string RankLabel(int card) {
    const int rank = RankOf(card);
    return rank == 8 ? std::string("10") : std::string(1, kRankChars[static_cast<size_t>(rank)]);
}

}  // namespace cm
