#pragma once
// The preferences store: integers and strings under string keys, in an SQLite file (write-ahead log), each
// set committed at once. A file that cannot be opened or is damaged is moved aside (never deleted) and a fresh
// store is started; a value of the wrong kind reads as absent.
#include <functional>
#include <optional>
#include <string>

namespace q {

class Prefs {
public:
    // Opens (or creates) the store at `path`. Never fails: the worst case is a store in memory (logged).
    static void Open(const std::string& path);
    static void Close();
    static bool IsOpen();
    static const std::string& Path();
    // Where a damaged file was moved on the last Open; empty when nothing was moved.
    static const std::string& MovedAsidePath();

    static bool HasKey(const std::string& key);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static std::optional<int> TryGetInt(const std::string& key);
    static void SetInt(const std::string& key, int value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static std::optional<std::string> TryGetString(const std::string& key);
    static void SetString(const std::string& key, const std::string& value);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Kept for callers that ask for a flush; every set is already committed.
    static void Save() {}
    // Called after each committed change (a store that must copy the file elsewhere, e.g. a browser's
    // persistent storage, hooks in here).
    static void SetOnCommit(std::function<void()> fn);
};

}  // namespace q
