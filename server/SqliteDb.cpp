/*
 * Runs SQL on one SQLite connection and turns results into rows of typed values. Query compiles
 * each distinct SQL text once and keeps it in a cache for the life of the object, while Exec hands
 * its text straight to the library and returns no rows. Failures of opening, compiling or running
 * come out as StoreError. The connection is opened without SQLite's own mutex, so two threads must
 * not use one object at the same time.
 */
#include <sqlite3.h>

#include <unordered_map>

#include "server/Db.h"

namespace qs {

namespace {

class SqliteDb : public Db {
public:
    SqliteDb(const std::string& file, bool synchronousFull) {
        if (sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            // A failed open usually still leaves a handle that must be closed; its message is
            // copied first because closing frees it.
            std::string what = db_ ? sqlite3_errmsg(db_) : "out of memory";
            sqlite3_close(db_);
            throw StoreError(file + ": " + what);
        }
        // Set before the first statement, so those below can already wait up to 5 seconds for
        // another connection's lock.
        sqlite3_busy_timeout(db_, 5000);
        Exec("PRAGMA journal_mode=WAL");
        Exec(synchronousFull ? "PRAGMA synchronous=FULL" : "PRAGMA synchronous=NORMAL");
        // The writer copies the log into the database once it holds this many pages (32 MB). A busy log
        // rewrites the same index pages again and again; a longer one copies each of them once, not every
        // few commits.
        Exec("PRAGMA wal_autocheckpoint=8192");
        // SQLite keeps this setting per connection and ignores a change inside a transaction, so
        // it is made here.
        Exec("PRAGMA foreign_keys=ON");
    }
    ~SqliteDb() override {
        // Statements go first: sqlite3_close refuses to close a connection that still has some.
        for (auto& [sql, stmt] : cache_) sqlite3_finalize(stmt);
        sqlite3_close(db_);
    }

    Rows Query(std::string_view sql, const std::vector<Value>& params) override {
        sqlite3_stmt* stmt = Prepare(sql);
        // A cached statement keeps its earlier bindings even after a reset, so both calls are
        // needed; a parameter left unbound then reads as NULL.
        sqlite3_reset(stmt);
        sqlite3_clear_bindings(stmt);
        for (size_t i = 0; i < params.size(); ++i) {
            const int at = static_cast<int>(i + 1);
            const Value& v = params[i];
            if (auto* n = std::get_if<int64_t>(&v))
                sqlite3_bind_int64(stmt, at, *n);
            else if (auto* d = std::get_if<double>(&v))
                sqlite3_bind_double(stmt, at, *d);
            else if (auto* s = std::get_if<std::string>(&v))
                sqlite3_bind_text(stmt, at, s->data(), static_cast<int>(s->size()), SQLITE_TRANSIENT);
            else
                sqlite3_bind_null(stmt, at);
        }
        Rows rows;
        for (;;) {
            const int rc = sqlite3_step(stmt);
            if (rc == SQLITE_DONE) break;
            if (rc != SQLITE_ROW) {
                // The message is copied before the reset, which can replace it.
                std::string what = sqlite3_errmsg(db_);
                sqlite3_reset(stmt);
                throw StoreError("sqlite: " + what);
            }
            Row row;
            const int n = sqlite3_column_count(stmt);
            for (int c = 0; c < n; ++c) {
                // The type is that of this row's value, so one column may differ between rows; a
                // blob takes the default branch as raw bytes.
                switch (sqlite3_column_type(stmt, c)) {
                    case SQLITE_INTEGER:
                        row.values.emplace_back(static_cast<int64_t>(sqlite3_column_int64(stmt, c)));
                        break;
                    case SQLITE_FLOAT:
                        row.values.emplace_back(sqlite3_column_double(stmt, c));
                        break;
                    case SQLITE_NULL:
                        row.values.emplace_back(std::monostate{});
                        break;
                    default:
                        row.values.emplace_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(stmt, c)),
                                                            static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
                }
            }
            rows.push_back(std::move(row));
        }
        sqlite3_reset(stmt);
        return rows;
    }

    void Exec(std::string_view sql) override {
        char* err = nullptr;
        if (sqlite3_exec(db_, std::string(sql).c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            std::string what = err ? err : sqlite3_errmsg(db_);
            sqlite3_free(err);
            throw StoreError("sqlite: " + what);
        }
    }

    // Takes the write lock at once, so a second process reads the schema version only after the
    // first has finished migrating.
    void BeginMigrations() override { Exec("BEGIN IMMEDIATE"); }
    const char* Kind() const override { return "sqlite"; }

private:
    // Entries are never evicted, so changing values belong in params, not in the text. Only the
    // first statement of the text is compiled.
    sqlite3_stmt* Prepare(std::string_view sql) {
        std::string key(sql);
        if (auto it = cache_.find(key); it != cache_.end()) return it->second;
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v3(db_, key.c_str(), static_cast<int>(key.size()), SQLITE_PREPARE_PERSISTENT, &stmt,
                               nullptr) != SQLITE_OK)
            throw StoreError(std::string("sqlite: ") + sqlite3_errmsg(db_));
        cache_.emplace(std::move(key), stmt);
        return stmt;
    }

    sqlite3* db_ = nullptr;
    std::unordered_map<std::string, sqlite3_stmt*> cache_;
};

}  // namespace

std::unique_ptr<Db> OpenSqlite(const std::string& file, bool synchronousFull) {
    return std::make_unique<SqliteDb>(file, synchronousFull);
}

}  // namespace qs
