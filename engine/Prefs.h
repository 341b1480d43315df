#pragma once
// The preferences store: integers and strings under string keys, in an SQLite file (write-ahead log), each
// set committed at once. A file that is damaged is moved aside (never deleted) and a fresh store is started.
// A store that cannot be written still serves what it holds: changes are kept in memory, retried with every
// later change, and SaveProblem() says why they do not reach the file (the game shows it).
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace q {

class Prefs {
public:
    // Opens (or creates) the store at `path`. Never fails: the worst case is a store in memory (logged, and
    // reported by SaveProblem()).
    static void Open(const std::string& path);
    static void Close();
    static bool IsOpen();
    static const std::string& Path();
    // The folder the store lives in.
    static std::string Folder();
    // Where a damaged file was moved on the last Open; empty when nothing was moved.
    static const std::string& MovedAsidePath();
    // Why changes do not reach the file right now; empty while every change is saved.
    static const std::string& SaveProblem();
    // Whether the changes waiting now are still tried (a lock, a full disk), as opposed to a store that
    // cannot be written this run at all.
    static bool SavesLater();
    // Copies of the store taken before an unreadable stored number could be overwritten, oldest first.
    struct DamagedValue {
        std::string key;
        std::string copy;  // where the store was copied; empty when even the copy failed
    };
    static const std::vector<DamagedValue>& DamagedValues();
    // Pages the write-ahead log may grow to before it is folded back into the file. SQLite's default (1000,
    // 4 MB) would let the log take the last space of a nearly full disk; a store starts with this.
    static constexpr int kCheckpointPages = 64;
    static void SetAutoCheckpoint(int pages);
    // Retries changes that did not reach the file (a lock, a full disk) at most twice a second; the frame
    // calls it, so a change waiting for a lock is saved without another change to carry it.
    static void RetryUnsaved();
    // Set when the last Open found a file holding another program's tables and none of the game's: where it
    // was copied before the game added its table (empty when even the copy failed).
    static const std::optional<std::string>& ForeignStoreCopy();

    static bool HasKey(const std::string& key);
    // Integers. A stored number of another kind (numeric text, a real) reads as that number, toward zero;
    // anything else reads as absent after the store was copied aside (see DamagedValues()). A number past
    // the 32-bit range is held to it, also after a copy.
    static int GetInt(const std::string& key, int defaultValue = 0);
    static std::optional<int> TryGetInt(const std::string& key);
    // A count that is never below zero (a balance, videos left): a negative stored value reads as 0, after
    // the store was copied aside.
    static int GetCount(const std::string& key, int defaultValue);
    static void SetInt(const std::string& key, int value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static std::optional<std::string> TryGetString(const std::string& key);
    static void SetString(const std::string& key, const std::string& value);
    // Whatever is stored under `key` written out as text (integers as digits), for checks and logs; it never
    // counts as a damaged read.
    static std::optional<std::string> Describe(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Every key that starts with `prefix`, in byte order.
    static std::vector<std::string> KeysWithPrefix(const std::string& prefix);
    // The changes made while a Batch lives reach the file together, in one transaction, when the outermost
    // one ends: a crash keeps all of them or none.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;
    };
    // Kept for callers that ask for a flush; every set is already committed.
    static void Save() {}
    // Called after each change that reached the file (a store that must copy the file elsewhere, e.g. a
    // browser's persistent storage, hooks in here).
    static void SetOnCommit(std::function<void()> fn);
    // Called with every change as it is made, before the file is written: the key and its new value (an
    // integer or a text), or no value when the key goes. A copy that must outlive a page closed at once (the
    // browser build's quick mirror) hooks in here.
    using StoredValue = std::variant<int, std::string>;
    static void SetOnChange(std::function<void(const std::string& key, const std::optional<StoredValue>& value)> fn);

    // Decimal text (sign, digits, fraction, exponent, spaces around) as a whole number toward zero, held to the
    // 32-bit range (`outOfRange` says when it had to be); nullopt when the text is no number.
    static std::optional<int> NumberFromText(std::string_view text, bool* outOfRange = nullptr);
};

}  // namespace q
