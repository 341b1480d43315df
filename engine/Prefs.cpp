#include "engine/Prefs.h"

#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <set>

#include "engine/FileReplace.h"
#include "engine/Log.h"
#include "engine/Time.h"

namespace fs = std::filesystem;

namespace q {
namespace {
// What one key holds, as read from the file or from a change not yet saved.
struct Value {
    enum class Kind { Absent, Integer, Real, Text, Blob, Null } kind = Kind::Absent;
    sqlite3_int64 integer = 0;
    double real = 0;
    std::string bytes;  // text or blob
};

struct State {
    sqlite3* db = nullptr;
    sqlite3_stmt* read = nullptr;  // prepared once: the screens read settings every frame
    std::string path;
    std::string movedAside;
    std::string openProblem;   // the file could not be opened for writing: lasts the run
    std::string writeProblem;  // the last change failed: cleared when a later one reaches the file
    bool reopen = false;       // opened read-only for a full disk or a lock: opened for writing again later
    int checkpointPages = Prefs::kCheckpointPages;
    double lastRetry = 0;                    // realtimeSinceStartup of the last retry of unsaved changes
    std::optional<std::string> foreignCopy;  // set when this store held another program's tables
    // Changes that did not reach the file (Absent = deleted), newest value per key; reads see them first.
    std::map<std::string, Value> unsaved;
    std::vector<Prefs::DamagedValue> damaged;
    std::set<std::string> damagedKeys;
    bool inMemory = false;  // nothing could be opened: the store lasts this run only
    int batchDepth = 0;     // changes wait for the outermost Batch to end
};
State& S() {
    static State s;
    return s;
}

bool Exec(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// How long opening waits for another program's lock; during play no write waits at all (the frame must not
// stall): a change that meets a lock is kept and retried on later frames.
constexpr int kOpenBusyMs = 300;
constexpr double kRetrySeconds = 0.5;
// After a checkpoint the write-ahead log is cut back to this size, so a nearly full disk still takes the
// wallet's own writes.
constexpr const char* kJournalSizeLimit = "PRAGMA journal_size_limit=65536;";

}  // namespace

std::string Prefs::Folder() {
    std::string dir = fs::path(S().path).parent_path().string();
    return dir.empty() ? "." : dir;
}

namespace {

std::string AsideName(const std::string& path, const char* why = ".damaged-") {
    auto stamp =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    std::error_code ec;
    std::string target;
    for (int n = 0; n < 1000; ++n) {
        target = path + why + std::to_string(stamp) + (n ? "-" + std::to_string(n) : "");
        if (!fs::exists(target, ec)) break;
    }
    return target;
}

std::string MoveAside(const std::string& path) {
    std::string target = AsideName(path);
    std::error_code ec;
    fs::rename(path, target, ec);
    if (ec) return {};
    // The log files belong to the damaged store; keep them beside it.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ec2;
        if (fs::exists(path + suffix, ec2)) fs::rename(path + suffix, target + suffix, ec2);
    }
    return target;
}

// A consistent copy of an open store (write-ahead log included) beside it; empty when it failed (logged).
std::string CopyAside(sqlite3* db, const char* why = ".damaged-") {
    if (!db || S().inMemory) return {};
    std::string target = AsideName(S().path, why);
    std::string error;
    bool ok = ReplaceFileWith(
        target,
        [db](const std::string& temporary) {
            sqlite3* out = nullptr;
            bool done = sqlite3_open_v2(temporary.c_str(), &out, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) ==
                        SQLITE_OK;
            if (done) {
                sqlite3_backup* b = sqlite3_backup_init(out, "main", db, "main");
                done = b && sqlite3_backup_step(b, -1) == SQLITE_DONE;
                done = sqlite3_backup_finish(b) == SQLITE_OK && done;
            }
            return sqlite3_close(out) == SQLITE_OK && done;
        },
        error);
    if (ok) return target;
    Debug::LogError("preferences: " + Debug::Clip(error));
    return {};
}

// Makes the store the game's: a file that already holds another program's tables (and not the game's) is
// copied aside first and the player is told; its tables stay as they are.
bool AdoptStore(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    bool ours = false, others = false;
    const char* tables =
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\';";
    if (sqlite3_prepare_v2(db, tables, -1, &st, nullptr) != SQLITE_OK) return false;
    while (sqlite3_step(st) == SQLITE_ROW) {
        const unsigned char* name = sqlite3_column_text(st, 0);
        (name && std::string(reinterpret_cast<const char*>(name)) == "prefs" ? ours : others) = true;
    }
    sqlite3_finalize(st);
    if (others && !ours) {
        S().foreignCopy = CopyAside(db, ".foreign-");
        Debug::LogError(
            "preferences file " + S().path + " held another program's tables; " +
            (S().foreignCopy->empty() ? "it could not be copied aside" : "it was copied to " + *S().foreignCopy) +
            " and the game adds its own table beside them");
    }
    return Exec(db, "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value);");
}

// A full disk often shows as an I/O error (the log index cannot grow): it is reported as SQLITE_FULL.
int ErrorCode(sqlite3* db, int code) { return db && sqlite3_system_errno(db) == ENOSPC ? SQLITE_FULL : code; }

// Opens and checks a store; returns nullptr when the file is unusable, with SQLite's code in `code`.
sqlite3* TryOpen(const std::string& path, int flags, std::string& why, int& code, int busyMs = kOpenBusyMs) {
    sqlite3* db = nullptr;
    code = sqlite3_open_v2(path.c_str(), &db, flags, nullptr);
    if (code != SQLITE_OK) {
        why = db ? sqlite3_errmsg(db) : "cannot open";
        code = ErrorCode(db, code);
        sqlite3_close(db);
        return nullptr;
    }
    sqlite3_busy_timeout(db, busyMs);
    bool writable = (flags & SQLITE_OPEN_READWRITE) != 0;
    bool ok = !writable || (Exec(db, "PRAGMA journal_mode=WAL;") && Exec(db, "PRAGMA synchronous=FULL;") &&
                            Exec(db, kJournalSizeLimit));
    if (ok) {
        sqlite3_stmt* st = nullptr;
        ok = sqlite3_prepare_v2(db, "PRAGMA quick_check;", -1, &st, nullptr) == SQLITE_OK &&
             sqlite3_step(st) == SQLITE_ROW && sqlite3_column_text(st, 0) &&
             std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) == "ok";
        sqlite3_finalize(st);
    }
    if (ok && writable) ok = AdoptStore(db);
    if (ok && !writable) {
        sqlite3_stmt* st = nullptr;
        ok = sqlite3_prepare_v2(db, "SELECT 1 FROM prefs LIMIT 1;", -1, &st, nullptr) == SQLITE_OK;
        sqlite3_finalize(st);
    }
    if (!ok) {
        code = ErrorCode(db, sqlite3_extended_errcode(db));
        why = sqlite3_errmsg(db);
        if (code == SQLITE_OK) code = SQLITE_CORRUPT;  // quick_check found faults
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// The file itself is bad (not a store, corrupt, or something else sits at its path), as opposed to a store
// we may not touch (permissions, a read-only folder), which must stay where it is.
bool IsDamaged(const std::string& path, int code) {
    std::error_code ec;
    if (fs::exists(path, ec) && !fs::is_regular_file(path, ec)) return true;
    int primary = code & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

sqlite3_stmt* Prepare(const char* sql) {
    if (!S().db) return nullptr;
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(S().db, sql, -1, &st, nullptr) != SQLITE_OK) {
        Debug::LogError("preferences: " + Debug::Clip(sqlite3_errmsg(S().db)));
        return nullptr;
    }
    return st;
}

void BindKey(sqlite3_stmt* st, const std::string& key) {
    sqlite3_bind_text(st, 1, key.c_str(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
}

// Before the store is closed: a statement still prepared would keep it open.
void ForgetRead() {
    if (S().read) sqlite3_finalize(S().read);
    S().read = nullptr;
}

Value Read(const std::string& key) {
    if (auto it = S().unsaved.find(key); it != S().unsaved.end()) return it->second;
    Value v;
    if (!S().read) S().read = Prepare("SELECT value FROM prefs WHERE key = ?1;");
    sqlite3_stmt* st = S().read;
    if (!st) return v;
    BindKey(st, key);
    if (sqlite3_step(st) == SQLITE_ROW) {
        switch (sqlite3_column_type(st, 0)) {
            case SQLITE_INTEGER:
                v.kind = Value::Kind::Integer;
                v.integer = sqlite3_column_int64(st, 0);
                break;
            case SQLITE_FLOAT:
                v.kind = Value::Kind::Real;
                v.real = sqlite3_column_double(st, 0);
                break;
            case SQLITE_TEXT:
            case SQLITE_BLOB: {
                v.kind = sqlite3_column_type(st, 0) == SQLITE_TEXT ? Value::Kind::Text : Value::Kind::Blob;
                const void* p = sqlite3_column_blob(st, 0);
                if (p) v.bytes.assign(static_cast<const char*>(p), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
                break;
            }
            default:
                v.kind = Value::Kind::Null;
        }
    }
    sqlite3_reset(st);
    sqlite3_clear_bindings(st);
    return v;
}

bool InRange(double d) {
    return std::trunc(d) >= static_cast<double>(INT_MIN) && std::trunc(d) <= static_cast<double>(INT_MAX);
}

int Clamp(double d) {
    if (std::isnan(d)) return 0;
    d = std::trunc(d);
    if (d >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (d <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(d);
}

// Applies one change to the file; false when it did not get there (the reason is the connection's error).
bool Apply(const std::string& key, const Value& v) {
    sqlite3_stmt* st = v.kind == Value::Kind::Absent ? Prepare("DELETE FROM prefs WHERE key = ?1;")
                                                     : Prepare(
                                                           "INSERT INTO prefs(key, value) VALUES(?1, ?2) "
                                                           "ON CONFLICT(key) DO UPDATE SET value = excluded.value;");
    if (!st) return false;
    BindKey(st, key);
    if (v.kind == Value::Kind::Integer)
        sqlite3_bind_int64(st, 2, v.integer);
    else if (v.kind == Value::Kind::Text)
        sqlite3_bind_text(st, 2, v.bytes.c_str(), static_cast<int>(v.bytes.size()), SQLITE_TRANSIENT);
    bool ok = sqlite3_step(st) == SQLITE_DONE;
    sqlite3_finalize(st);
    return ok;
}

std::function<void()>& OnCommit() {
    static std::function<void()> fn;
    return fn;
}
void Committed() {
    if (OnCommit()) OnCommit()();
}

// Writes every unsaved change in one transaction: SQLITE_OK, or the code of what stopped it.
int WriteUnsaved() {
    auto& s = S();
    if (s.unsaved.size() == 1)
        return Apply(s.unsaved.begin()->first, s.unsaved.begin()->second) ? SQLITE_OK : sqlite3_errcode(s.db);
    bool ok = Exec(s.db, "BEGIN IMMEDIATE;");
    for (auto it = s.unsaved.begin(); ok && it != s.unsaved.end(); ++it) ok = Apply(it->first, it->second);
    ok = ok && Exec(s.db, "COMMIT;");
    if (ok) return SQLITE_OK;
    int code = sqlite3_errcode(s.db);
    Exec(s.db, "ROLLBACK;");
    return code == SQLITE_OK ? SQLITE_ERROR : code;
}

// Writes the unsaved changes; they stay unsaved (and keep being served) when it fails.
void Flush() {
    auto& s = S();
    if (s.unsaved.empty() || !s.db || s.reopen) return;  // a store opened read-only for now waits for RetryUnsaved
    int code = WriteUnsaved();
    if ((code & 0xff) == SQLITE_FULL) {
        // The disk is full: the log holds the space, so fold it back into the file and cut it to nothing,
        // then try once more.
        sqlite3_wal_checkpoint_v2(s.db, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
        code = WriteUnsaved();
    }
    bool ok = code == SQLITE_OK;
    if (ok) {
        s.unsaved.clear();
        Committed();
        if (!s.writeProblem.empty()) {
            s.writeProblem.clear();
            Debug::Log("preferences: changes are saved again in " + s.path);
        }
        return;
    }
    if (!s.openProblem.empty()) return;  // already reported at open
    std::string why = Debug::Clip(sqlite3_errstr(code));
    if (s.writeProblem.empty())
        Debug::LogError("preferences: progress cannot be saved in " + Prefs::Folder() + " (" + why +
                        "); changes are kept for this run and retried");
    s.writeProblem = Prefs::Folder() + " cannot be written (" + why + ")";
}

std::function<void(const std::string&, const std::optional<Prefs::StoredValue>&)>& OnChange() {
    static std::function<void(const std::string&, const std::optional<Prefs::StoredValue>&)> fn;
    return fn;
}

void Change(const std::string& key, Value v) {
    if (OnChange()) {
        std::optional<Prefs::StoredValue> shown;
        if (v.kind == Value::Kind::Integer)
            shown = static_cast<int>(v.integer);
        else if (v.kind == Value::Kind::Text)
            shown = v.bytes;
        OnChange()(key, shown);
    }
    S().unsaved[key] = std::move(v);
    if (S().batchDepth == 0) Flush();
}

// Opens an existing store that may be read but not written: through its log files when they exist, or, when
// there are none (a clean close), as a file nothing else changes.
sqlite3* OpenReadOnly(const std::string& path, std::string& why) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return nullptr;
    int code = 0;
    if (sqlite3* db = TryOpen(path, SQLITE_OPEN_READONLY, why, code)) return db;
    if (fs::exists(path + "-wal", ec) && fs::file_size(path + "-wal", ec) > 0) return nullptr;
    std::string uri = "file:" + fs::absolute(path, ec).string() + "?immutable=1";
    return TryOpen(uri, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, why, code);
}

// SQLITE_OK when a change could be written now; SQLITE_BUSY while another connection holds the lock.
int CanWrite(sqlite3* db) {
    if (sqlite3_db_readonly(db, "main") == 1) return SQLITE_READONLY;
    int code = sqlite3_exec(db, "BEGIN IMMEDIATE;", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) Exec(db, "ROLLBACK;");
    return code;
}
}  // namespace

void Prefs::Open(const std::string& path) {
    Close();
    auto& s = S();
    s.path = path;
    s.movedAside.clear();
    s.openProblem.clear();
    s.writeProblem.clear();
    s.unsaved.clear();
    s.damaged.clear();
    s.damagedKeys.clear();
    s.foreignCopy.reset();
    s.reopen = false;
    s.checkpointPages = Prefs::kCheckpointPages;
    s.lastRetry = Time::realtimeSinceStartup;
    s.inMemory = false;
    std::error_code ec;
    if (auto dir = fs::path(path).parent_path(); !dir.empty()) fs::create_directories(dir, ec);
    std::string why;
    int code = 0;
    const int rw = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    s.db = TryOpen(path, rw, why, code);
    if (!s.db && IsDamaged(path, code)) {
        std::string moved = MoveAside(path);
        if (!moved.empty()) {
            s.movedAside = moved;
            Debug::LogError("preferences file " + path + " is damaged (" + why + "); moved aside to " + moved +
                            " and started a fresh store");
            s.db = TryOpen(path, rw, why, code);
            Committed();  // the move itself is a change worth keeping
        }
    }
    if (s.db) {
        int canWrite = CanWrite(s.db);
        if ((canWrite & 0xff) == SQLITE_BUSY) {
            // Another program holds the lock for now: changes wait for it, nothing is lost.
            Debug::LogWarning("preferences file " + path +
                              " is locked by another program; changes are kept and "
                              "saved once it lets go");
        } else if (canWrite != SQLITE_OK) {
            why = sqlite3_errmsg(s.db);
            s.openProblem = Prefs::Folder() + " cannot be written (" + Debug::Clip(why) + ")";
            Debug::LogError("preferences file " + path + " is read only; progress cannot be saved this run");
        }
    }
    if (!s.db) {
        // A store we may read but not write is still the player's: play on what it holds. When only a full
        // disk or a lock stands in the way, it is opened for writing again once a change waits.
        bool forNow = (code & 0xff) == SQLITE_FULL || (code & 0xff) == SQLITE_BUSY;
        s.db = OpenReadOnly(path, why);
        if (s.db && forNow) {
            s.reopen = true;
            s.writeProblem = Prefs::Folder() + " cannot be written (" + Debug::Clip(sqlite3_errstr(code)) + ")";
            Debug::LogError("preferences file " + path + " cannot be written now (" + Debug::Clip(why) +
                            "); playing on what it holds, changes are kept and saved once it can be");
        } else if (s.db) {
            s.openProblem = Prefs::Folder() + " cannot be written (" + Debug::Clip(why) + ")";
            Debug::LogError("preferences file " + path + " cannot be written (" + Debug::Clip(why) +
                            "); playing on what it holds, progress cannot be saved this run");
        } else {
            s.openProblem = Prefs::Folder() + " cannot be written (" + Debug::Clip(why) + ")";
            Debug::LogError("preferences file " + path + " cannot be used (" + Debug::Clip(why) +
                            "); settings last this run only");
            s.db = TryOpen(":memory:", rw, why, code);
            s.inMemory = true;
        }
    }
    if (s.db) {
        sqlite3_busy_timeout(s.db, 0);
        sqlite3_wal_autocheckpoint(s.db, s.checkpointPages);
    }
}

void Prefs::Close() {
    Flush();  // a last try for changes that could not be saved
    ForgetRead();
    if (S().db) sqlite3_close(S().db);
    S().db = nullptr;
    S().unsaved.clear();
}

bool Prefs::IsOpen() { return S().db != nullptr; }
const std::string& Prefs::Path() { return S().path; }
const std::string& Prefs::MovedAsidePath() { return S().movedAside; }
const std::string& Prefs::SaveProblem() {
    static const std::string none;
    if (!S().openProblem.empty()) return S().openProblem;
    return S().unsaved.empty() ? none : S().writeProblem;
}
bool Prefs::SavesLater() { return S().openProblem.empty(); }
const std::optional<std::string>& Prefs::ForeignStoreCopy() { return S().foreignCopy; }

void Prefs::RetryUnsaved() {
    auto& s = S();
    if (s.unsaved.empty() || !s.openProblem.empty()) return;
    double sinceLast = Time::realtimeSinceStartup - s.lastRetry;
    if (sinceLast >= 0 && sinceLast < kRetrySeconds) return;
    s.lastRetry = Time::realtimeSinceStartup;
    if (s.reopen) {
        std::string why;
        int code = 0;
        sqlite3* db = TryOpen(s.path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why, code, 0);
        if (!db) return;
        ForgetRead();
        sqlite3_close(s.db);
        s.db = db;
        s.reopen = false;
        sqlite3_busy_timeout(s.db, 0);
        sqlite3_wal_autocheckpoint(s.db, s.checkpointPages);
    }
    Flush();
}
const std::vector<Prefs::DamagedValue>& Prefs::DamagedValues() { return S().damaged; }

void Prefs::SetAutoCheckpoint(int pages) {
    S().checkpointPages = pages;
    if (S().db) sqlite3_wal_autocheckpoint(S().db, pages);
}

bool Prefs::HasKey(const std::string& key) { return Read(key).kind != Value::Kind::Absent; }

std::optional<int> Prefs::NumberFromText(std::string_view text, bool* outOfRange) {
    if (outOfRange) *outOfRange = false;
    auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isSpace(text.front())) text.remove_prefix(1);
    while (!text.empty() && isSpace(text.back())) text.remove_suffix(1);
    // Only plain decimals: strtod alone would also take hex, "inf" and "nan".
    size_t i = 0, n = text.size();
    auto digits = [&] {
        size_t from = i;
        while (i < n && text[i] >= '0' && text[i] <= '9') ++i;
        return i - from;
    };
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    size_t mantissa = digits();
    if (i < n && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return std::nullopt;
    if (i < n && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
        if (digits() == 0) return std::nullopt;
    }
    if (i != n) return std::nullopt;
    if (text.find_first_of(".eE") == std::string_view::npos) {
        // A whole number only needs its sign and length once it passes 32 bits.
        size_t lead = text[0] == '+' || text[0] == '-' ? 1 : 0;
        size_t first = text.find_first_not_of('0', lead);
        if (first == std::string_view::npos) return 0;
        if (n - first > 10) {
            if (outOfRange) *outOfRange = true;
            return text[0] == '-' ? INT_MIN : INT_MAX;
        }
    }
    double d = std::strtod(std::string(text).c_str(), nullptr);
    if (outOfRange) *outOfRange = !InRange(d);
    return Clamp(d);
}

namespace {
// A stored value the game cannot take as it stands: the store is copied aside (once per key and run) before
// any change can overwrite it, and the player is told (DamagedValues()).
void ReportDamaged(const std::string& key, const std::string& what, const std::string& readsAs) {
    if (!S().damagedKeys.insert(key).second) return;
    std::string copy = CopyAside(S().db);
    S().damaged.push_back({key, copy});
    Debug::LogError("preferences: stored " + Debug::Clip(key) + " " + what + "; " +
                    (copy.empty() ? "the store could not be copied aside" : "the store was copied to " + copy) +
                    " and the value reads as " + readsAs);
}

std::string Quoted(const Value& v) {
    switch (v.kind) {
        case Value::Kind::Null:
            return "NULL";
        case Value::Kind::Blob:
            return "a blob of " + std::to_string(v.bytes.size()) + " bytes";
        case Value::Kind::Integer:
            return std::to_string(v.integer);
        case Value::Kind::Real:
            return std::to_string(v.real);
        default:
            return "\"" + Debug::Clip(v.bytes) + "\"";
    }
}
}  // namespace

namespace {
// A stored integer, and what is wrong with it when the game cannot have written it (empty when nothing is).
struct StoredInt {
    std::optional<int> value;
    std::string damage;
};

StoredInt ReadInt(const std::string& key) {
    Value v = Read(key);
    StoredInt r;
    bool outOfRange = false;
    switch (v.kind) {
        case Value::Kind::Absent:
            return r;
        case Value::Kind::Integer:
            outOfRange = v.integer > INT_MAX || v.integer < INT_MIN;
            r.value = v.integer > INT_MAX ? INT_MAX : v.integer < INT_MIN ? INT_MIN : static_cast<int>(v.integer);
            break;
        case Value::Kind::Real:
            outOfRange = !InRange(v.real);
            r.value = Clamp(v.real);
            break;
        case Value::Kind::Text:
            r.value = Prefs::NumberFromText(v.bytes, &outOfRange);
            break;
        default:
            break;
    }
    // Held to the 32-bit range, but a number that far out was not written by the game.
    if (!r.value)
        r.damage = "is not a number (" + Quoted(v) + ")";
    else if (outOfRange)
        r.damage = "is out of range (" + Quoted(v) + ")";
    return r;
}
}  // namespace

std::optional<int> Prefs::TryGetInt(const std::string& key) {
    StoredInt r = ReadInt(key);
    if (!r.damage.empty()) ReportDamaged(key, r.damage, r.value ? std::to_string(*r.value) : "absent");
    return r.value;
}

int Prefs::GetCount(const std::string& key, int defaultValue) {
    StoredInt r = ReadInt(key);
    int n = r.value.value_or(defaultValue);
    if (n < 0) {
        if (r.damage.empty()) r.damage = "is a negative count (" + std::to_string(n) + ")";
        n = 0;
    }
    if (!r.damage.empty()) ReportDamaged(key, r.damage, r.value ? std::to_string(n) : "absent");
    return n;
}

int Prefs::GetInt(const std::string& key, int defaultValue) { return TryGetInt(key).value_or(defaultValue); }

void Prefs::SetInt(const std::string& key, int value) {
    Value v;
    v.kind = Value::Kind::Integer;
    v.integer = value;
    Change(key, std::move(v));
}

std::optional<std::string> Prefs::TryGetString(const std::string& key) {
    Value v = Read(key);
    if (v.kind != Value::Kind::Text) return std::nullopt;
    return v.bytes;
}

std::string Prefs::GetString(const std::string& key, const std::string& defaultValue) {
    return TryGetString(key).value_or(defaultValue);
}

void Prefs::SetString(const std::string& key, const std::string& value) {
    Value v;
    v.kind = Value::Kind::Text;
    v.bytes = value;
    Change(key, std::move(v));
}

std::optional<std::string> Prefs::Describe(const std::string& key) {
    Value v = Read(key);
    switch (v.kind) {
        case Value::Kind::Absent:
            return std::nullopt;
        case Value::Kind::Integer:
            return std::to_string(v.integer);
        case Value::Kind::Real:
            return std::to_string(v.real);
        case Value::Kind::Null:
            return "NULL";
        default:
            return v.bytes;
    }
}

void Prefs::DeleteKey(const std::string& key) { Change(key, Value{}); }

void Prefs::SetOnCommit(std::function<void()> fn) { OnCommit() = std::move(fn); }

std::vector<std::string> Prefs::KeysWithPrefix(const std::string& prefix) {
    std::set<std::string> keys;
    if (sqlite3_stmt* st = Prepare("SELECT key FROM prefs WHERE substr(key, 1, length(?1)) = ?1;")) {
        BindKey(st, prefix);
        while (sqlite3_step(st) == SQLITE_ROW)
            if (const unsigned char* k = sqlite3_column_text(st, 0))
                keys.emplace(reinterpret_cast<const char*>(k), static_cast<size_t>(sqlite3_column_bytes(st, 0)));
        sqlite3_finalize(st);
    }
    for (const auto& [key, value] : S().unsaved) {
        if (key.compare(0, prefix.size(), prefix) != 0) continue;
        if (value.kind == Value::Kind::Absent)
            keys.erase(key);
        else
            keys.insert(key);
    }
    return {keys.begin(), keys.end()};
}

Prefs::Batch::Batch() { ++S().batchDepth; }

Prefs::Batch::~Batch() {
    if (--S().batchDepth == 0) Flush();
}

void Prefs::SetOnChange(std::function<void(const std::string&, const std::optional<StoredValue>&)> fn) {
    OnChange() = std::move(fn);
}

void Prefs::DeleteAll() {
    if (OnChange()) {
        std::set<std::string> keys;
        for (auto& [key, value] : S().unsaved) keys.insert(key);
        if (sqlite3_stmt* st = Prepare("SELECT key FROM prefs;")) {
            while (sqlite3_step(st) == SQLITE_ROW)
                if (auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, 0)))
                    keys.emplace(text, static_cast<size_t>(sqlite3_column_bytes(st, 0)));
            sqlite3_finalize(st);
        }
        for (auto& key : keys) OnChange()(key, std::nullopt);
    }
    S().unsaved.clear();
    if (S().db && !Exec(S().db, "DELETE FROM prefs;"))
        Debug::LogError("preferences: " + Debug::Clip(sqlite3_errmsg(S().db)));
    else if (S().db)
        Committed();
}

}  // namespace q
