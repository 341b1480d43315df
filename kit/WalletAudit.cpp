/*
 * Replays the wallet's log lines and compares their end with the live wallet and the store. The
 * constructor puts cursor_ at the log's current end; a call reads on from there, chains the
 * movements through balance_, then returns the first mismatch as text.
 */
#include "kit/WalletAudit.h"

#include <cstdlib>

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "kit/DataManager.h"

namespace q {

WalletAudit::WalletAudit() : cursor_(Debug::TotalLines()) {}

std::optional<std::pair<long long, long long>> WalletAudit::ParseLine(const std::string& line) {
    static const std::string kPrefix = "wallet: coins ";
    if (line.rfind(kPrefix, 0) != 0) return std::nullopt;
    const char* p = line.c_str() + kPrefix.size();
    char* end = nullptr;
    long long from = std::strtoll(p, &end, 10);
    // In "wallet: coins 1000 -> 1050", end stops after 1000 and the second number is read four
    // characters on. Text after that number rejects the line.
    if (end == p || std::string_view(end).substr(0, 4) != " -> ") return std::nullopt;
    p = end + 4;
    long long to = std::strtoll(p, &end, 10);
    if (end == p || *end) return std::nullopt;
    return std::pair{from, to};
}

std::string WalletAudit::operator()() {
    auto* wallet = DataManager::Instance;
    if (!wallet) return {};
    const auto& lines = Debug::Lines();
    // With 500 lines logged and 200 kept, the first kept is number 300, so a cursor at 310 starts
    // at index 10.
    uint64_t first = Debug::TotalLines() - lines.size();  // the log keeps only its recent lines
    if (cursor_ < first) return "the ledger lost lines before they were read";
    for (size_t i = static_cast<size_t>(cursor_ - first); i < lines.size(); ++i) {
        auto move = ParseLine(lines[i].text);
        if (!move) continue;
        ++movements_;
        if (balance_ && move->first != *balance_)
            return "a movement starts at " + std::to_string(move->first) + " but the last one ended at " +
                   std::to_string(*balance_);
        balance_ = move->second;
    }
    cursor_ = Debug::TotalLines();
    if (!balance_) balance_ = wallet->Coins();  // nothing moved yet: the loaded balance is the start
    if (wallet->Coins() != *balance_)
        return "the wallet holds " + std::to_string(wallet->Coins()) + " but the ledger ends at " +
               std::to_string(*balance_);
    if (wallet->Coins() < 0) return "the balance went below zero: " + std::to_string(wallet->Coins());
    // The store is compared only while saving works and the key exists.
    if (Prefs::SaveProblem().empty() && Prefs::HasKey("coins") && Prefs::GetInt("coins") != wallet->Coins())
        return "the store holds " + std::to_string(Prefs::GetInt("coins")) + " coins, the wallet " +
               std::to_string(wallet->Coins());
    return {};
}

}  // namespace q
