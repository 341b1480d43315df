#pragma once
// Follows the wallet's ledger in the log ("wallet: coins A -> B", one line per movement) and checks that
// nothing moves coins behind it: each movement starts where the last one ended, the wallet holds the last
// balance logged, the balance never goes below zero, and a store that saves holds that balance.
#include <cstdint>
#include <optional>
#include <string>

namespace q {

class WalletAudit {
public:
    // Follows the ledger from now on.
    WalletAudit();
    // Reads the ledger lines logged since the last call; empty while everything adds up, else what does not.
    std::string operator()();
    uint64_t movements() const { return movements_; }

    // "wallet: coins A -> B" as {A, B}; nullopt for any other line.
    static std::optional<std::pair<long long, long long>> ParseLine(const std::string& line);

private:
    uint64_t cursor_ = 0;  // log lines read so far (counted since start)
    std::optional<long long> balance_;
    uint64_t movements_ = 0;
};

}  // namespace q
