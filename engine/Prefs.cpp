#include "engine/Prefs.h"

#include <sqlite3.h>

#include <chrono>
#include <climits>
#include <filesystem>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace q {
namespace {
struct State {
    sqlite3* db = nullptr;
    std::string path;
    std::string movedAside;
};
State& S() {
    static State s;
    return s;
}
std::function<void()>& OnCommit() {
    static std::function<void()> fn;
    return fn;
}
void Committed() {
    if (OnCommit()) OnCommit()();
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Opens and checks a store; returns nullptr when the file is unusable.
sqlite3* TryOpen(const std::string& path, std::string& why) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : "cannot open";
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, 2000);
    bool ok = Exec(db, "PRAGMA journal_mode=WAL;") && Exec(db, "PRAGMA synchronous=FULL;");
    if (ok) {
        sqlite3_stmt* st = nullptr;
        ok = sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &st, nullptr) == SQLITE_OK &&
             sqlite3_step(st) == SQLITE_ROW &&
             std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
        sqlite3_finalize(st);
    }
    ok = ok && Exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value);");
    if (!ok) {
        why = sqlite3_errmsg(db);
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

std::string MoveAside(const std::string& path) {
    auto stamp = std::chrono::duration_cast<std::chrono::seconds>(
                     std::chrono::system_clock::now().time_since_epoch()).count();
    std::error_code ec;
    std::string target;
    for (int n = 0; n < 1000; ++n) {
        target = path + ".damaged-" + std::to_string(stamp) + (n ? "-" + std::to_string(n) : "");
        if (!fs::exists(target, ec)) break;
    }
    fs::rename(path, target, ec);
    if (ec) return {};
    // The log files belong to the damaged store; keep them beside it.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ec2;
        if (fs::exists(path + suffix, ec2)) fs::rename(path + suffix, target + suffix, ec2);
    }
    return target;
}

sqlite3_stmt* Prepare(const char* sql) {
    if (!S().db) return nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(S().db, sql, -1, &st, nullptr) != SQLITE_OK) {
        Debug::LogError(std::string("preferences: ") + sqlite3_errmsg(S().db));
        return nullptr;
    }
    return st;
}

void Write(const std::string& key, const int* iv, const std::string* sv) {
    sqlite3_stmt* st = Prepare("INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                               "ON CONFLICT(key) DO UPDATE SET value = excluded.value;");
    if (!st) return;
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (iv) sqlite3_bind_int64(st, 2, *iv);
    else sqlite3_bind_text(st, 2, sv->c_str(), static_cast<int>(sv->size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) != SQLITE_DONE) Debug::LogError(std::string("preferences: ") + sqlite3_errmsg(S().db));
    else Committed();
    sqlite3_finalize(st);
}
}  // namespace

void Prefs::SetOnCommit(std::function<void()> fn) { OnCommit() = std::move(fn); }

void Prefs::Open(const std::string& path) {
    Close();
    S().path = path;
    S().movedAside.clear();
    std::error_code ec;
    if (auto dir = fs::path(path).parent_path(); !dir.empty()) fs::create_directories(dir, ec);
    std::string why;
    S().db = TryOpen(path, why);
    if (!S().db) {
        std::string moved = MoveAside(path);
        if (!moved.empty()) {
            S().movedAside = moved;
            Debug::LogError("preferences file " + path + " is damaged (" + why + "); moved aside to " + moved +
                            " and started a fresh store");
            S().db = TryOpen(path, why);
            Committed();  // the move itself is a change worth keeping
        }
    }
    if (!S().db) {
        Debug::LogError("preferences file " + path + " cannot be used (" + why + "); settings last this run only");
        S().db = TryOpen(":memory:", why);
    }
}

void Prefs::Close() {
    if (S().db) sqlite3_close(S().db);
    S().db = nullptr;
}

bool Prefs::IsOpen() { return S().db != nullptr; }
const std::string& Prefs::Path() { return S().path; }
const std::string& Prefs::MovedAsidePath() { return S().movedAside; }

bool Prefs::HasKey(const std::string& key) {
    sqlite3_stmt* st = Prepare("SELECT 1 FROM prefs WHERE key = ?1;");
    if (!st) return false;
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    bool found = sqlite3_step(st) == SQLITE_ROW;
    sqlite3_finalize(st);
    return found;
}

std::optional<int> Prefs::TryGetInt(const std::string& key) {
    sqlite3_stmt* st = Prepare("SELECT value FROM prefs WHERE key = ?1;");
    if (!st) return std::nullopt;
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<int> out;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_INTEGER) {
        sqlite3_int64 v = sqlite3_column_int64(st, 0);
        if (v >= INT_MIN && v <= INT_MAX) out = static_cast<int>(v);
    }
    sqlite3_finalize(st);
    return out;
}

int Prefs::GetInt(const std::string& key, int defaultValue) { return TryGetInt(key).value_or(defaultValue); }

void Prefs::SetInt(const std::string& key, int value) { Write(key, &value, nullptr); }

std::optional<std::string> Prefs::TryGetString(const std::string& key) {
    sqlite3_stmt* st = Prepare("SELECT value FROM prefs WHERE key = ?1;");
    if (!st) return std::nullopt;
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    std::optional<std::string> out;
    if (sqlite3_step(st) == SQLITE_ROW && sqlite3_column_type(st, 0) == SQLITE_TEXT) {
        auto* p = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
        out = std::string(p, static_cast<size_t>(sqlite3_column_bytes(st, 0)));
    }
    sqlite3_finalize(st);
    return out;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    return TryGetString(key).value_or(defaultValue);
}

void Prefs::SetString(const std::string& key, const std::string& value) { Write(key, nullptr, &value); }

void Prefs::DeleteKey(const std::string& key) {
    sqlite3_stmt* st = Prepare("DELETE FROM prefs WHERE key = ?1;");
    if (!st) return;
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(st) == SQLITE_DONE) Committed();
    sqlite3_finalize(st);
}

void Prefs::DeleteAll() {
    if (S().db && Exec(S().db, "DELETE FROM prefs;")) Committed();
}

}  // namespace q
