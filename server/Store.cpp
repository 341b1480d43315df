#include "server/Store.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

#include "server/Log.h"

namespace qs {

namespace {

// The schema, one step per entry; a step once shipped never changes, a change is a new step.
const std::vector<std::string> kMigrations = {
    // 1: players, scores, achievements, events, transfers.
    "CREATE TABLE players (id TEXT PRIMARY KEY, salt TEXT NOT NULL, token_hash TEXT NOT NULL, name TEXT,"
    " created_ms BIGINT NOT NULL, created_day BIGINT NOT NULL, last_score BIGINT NOT NULL,"
    " last_score_ms BIGINT NOT NULL, received BIGINT NOT NULL);"
    "CREATE TABLE scores (board TEXT NOT NULL, player_id TEXT NOT NULL REFERENCES players(id), best BIGINT NOT NULL,"
    " updated_ms BIGINT NOT NULL, PRIMARY KEY (board, player_id));"
    "CREATE INDEX scores_rank ON scores (board, best DESC, player_id);"
    "CREATE TABLE submissions (player_id TEXT NOT NULL, submit_id TEXT NOT NULL, status INTEGER NOT NULL,"
    " answer TEXT NOT NULL, PRIMARY KEY (player_id, submit_id));"
    "CREATE TABLE refused_scores (player_id TEXT NOT NULL, board TEXT NOT NULL, score BIGINT NOT NULL,"
    " bound BIGINT NOT NULL, at_ms BIGINT NOT NULL);"
    "CREATE TABLE achievements (player_id TEXT NOT NULL, id TEXT NOT NULL, progress INTEGER NOT NULL,"
    " PRIMARY KEY (player_id, id));"
    "CREATE TABLE batches (player_id TEXT NOT NULL, batch_id TEXT NOT NULL, stored INTEGER NOT NULL,"
    " received_ms BIGINT NOT NULL, PRIMARY KEY (player_id, batch_id));"
    "CREATE TABLE events (player_id TEXT NOT NULL, batch_id TEXT NOT NULL, name TEXT NOT NULL, time_ms BIGINT NOT NULL,"
    " day BIGINT NOT NULL, session TEXT NOT NULL, game TEXT, stake BIGINT, paid BIGINT, source TEXT, amount BIGINT,"
    " params TEXT NOT NULL);"
    "CREATE INDEX events_day ON events (day, name);"
    "CREATE INDEX events_player ON events (player_id, day);"
    "CREATE TABLE transfers (code TEXT PRIMARY KEY, player_id TEXT NOT NULL, coins BIGINT NOT NULL,"
    " free_videos BIGINT NOT NULL, achievements TEXT NOT NULL, created_ms BIGINT NOT NULL,"
    " expires_ms BIGINT NOT NULL, state TEXT NOT NULL, redeemed_by TEXT, redeemed_ms BIGINT);"
    "CREATE INDEX transfers_player ON transfers (player_id, state);",
};

// Readers at once: a read is a few index lookups on the processor, so more connections than cores only hold
// memory (each its page cache and schema) while the request threads queue for the cores anyway.
constexpr size_t kSqliteReaders = 8;
// Commits between two copies of the log into the database beside the writer.
constexpr int kCommitsPerCheckpoint = 32;

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// Connections handed to one job at a time; opened when every open one is busy, up to `most` (then a job
// waits for one to come back).
class Pool {
public:
    explicit Pool(std::function<std::unique_ptr<Db>()> open, size_t most = SIZE_MAX)
        : open_(std::move(open)), most_(most) {}
    template <typename F>
    void With(F&& f) {
        std::unique_ptr<Db> db;
        {
            std::unique_lock lock(mutex_);
            returned_.wait(lock, [&] { return !idle_.empty() || opened_ < most_; });
            if (!idle_.empty()) {
                db = std::move(idle_.back());
                idle_.pop_back();
            } else {
                ++opened_;
            }
        }
        // A connection whose job threw is dropped: it may be left inside a transaction.
        struct Drop {
            Pool& pool;
            std::unique_ptr<Db>& db;
            ~Drop() {
                {
                    std::lock_guard lock(pool.mutex_);
                    if (db)
                        pool.idle_.push_back(std::move(db));
                    else
                        --pool.opened_;
                }
                pool.returned_.notify_one();
            }
        } back{*this, db};
        if (!db) db = open_();
        try {
            f(*db);
        } catch (...) {
            db.reset();
            throw;
        }
    }

private:
    std::function<std::unique_ptr<Db>()> open_;
    const size_t most_;
    std::mutex mutex_;
    std::condition_variable returned_;
    std::vector<std::unique_ptr<Db>> idle_;
    size_t opened_ = 0;
};

// SQLite has one writer at a time: every change goes to one thread, which commits whatever waits as one
// transaction (a savepoint per job), so one disk flush answers many requests.
class SqliteStore : public Store {
public:
    explicit SqliteStore(const StoreOptions& o)
        : file_((std::filesystem::path(o.dataDir) / "quintaro-server.sqlite3").string()),
          writer_(OpenSqlite(file_, o.synchronousFull)),
          readers_(
              [file = file_] {
                  auto db = OpenSqlite(file, false);
                  // A small page cache each (there are kSqliteReaders at most); the system's file cache holds
                  // the rest.
                  db->Exec("PRAGMA cache_size=-1024");
                  return db;
              },
              kSqliteReaders) {
        Migrate(*writer_);
        checkpointer_ =
            std::thread([this, db = OpenSqlite(file_, o.synchronousFull)]() mutable { CheckpointLoop(*db); });
        answerer_ = std::thread([this] { AnswerLoop(); });
        thread_ = std::thread([this] { WriteLoop(); });
    }
    ~SqliteStore() override {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        logGrew_.notify_one();
        thread_.join();
        checkpointer_.join();
        {
            std::lock_guard lock(answerMutex_);
            writerStopped_ = true;
        }
        answersDue_.notify_one();
        answerer_.join();
    }

    void Write(const Job& job) override {
        Pending p{&job, {}, {}};
        auto done = p.done.get_future();
        {
            std::lock_guard lock(mutex_);
            if (stop_) throw StoreError("store closed");
            queue_.push_back(&p);
        }
        wake_.notify_one();
        done.get();
        if (p.error) std::rethrow_exception(p.error);
    }

    void Read(const Job& job) override {
        readers_.With([&](Db& db) { job(db); });
    }
    const char* Kind() const override { return "sqlite"; }

private:
    struct Pending {
        const Job* job;
        std::exception_ptr error;
        std::promise<void> done;
    };

    void WriteLoop() {
        std::vector<Pending*> group;
        for (;;) {
            {
                std::unique_lock lock(mutex_);
                wake_.wait(lock, [&] { return stop_ || !queue_.empty(); });
                if (queue_.empty()) return;
                const size_t n = std::min<size_t>(queue_.size(), 1000);
                group.assign(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
                queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(n));
            }
            try {
                writer_->Query("BEGIN IMMEDIATE");
                for (Pending* p : group) {
                    writer_->Query("SAVEPOINT job");
                    try {
                        (*p->job)(*writer_);
                        writer_->Query("RELEASE job");
                    } catch (...) {
                        p->error = std::current_exception();
                        writer_->Query("ROLLBACK TO job");
                        writer_->Query("RELEASE job");
                    }
                }
                writer_->Query("COMMIT");
            } catch (const std::exception& e) {
                try {
                    writer_->Exec("ROLLBACK");
                } catch (const std::exception&) {
                }
                for (Pending* p : group) p->error = std::make_exception_ptr(StoreError(e.what()));
            }
            {
                std::lock_guard lock(answerMutex_);
                committed_.insert(committed_.end(), group.begin(), group.end());
            }
            answersDue_.notify_one();
            bool due = false;
            {
                std::lock_guard lock(mutex_);
                due = ++commitsUncopied_ >= kCommitsPerCheckpoint;
            }
            if (due) logGrew_.notify_one();
        }
    }

    // Wakes the requests of each committed group: a wake-up costs the processor a little for every request,
    // and the writer goes on with the next group meanwhile.
    void AnswerLoop() {
        std::vector<Pending*> group;
        std::unique_lock lock(answerMutex_);
        for (;;) {
            answersDue_.wait(lock, [&] { return writerStopped_ || !committed_.empty(); });
            if (committed_.empty()) return;
            group.swap(committed_);
            lock.unlock();
            for (Pending* p : group) p->done.set_value();  // the request may be gone after this
            group.clear();
            lock.lock();
        }
    }

    // Copies the log into the database beside the writer, which goes on committing meanwhile: the writer's
    // own copy, once the log is long (wal_autocheckpoint), then finds little left and holds no answer long.
    void CheckpointLoop(Db& db) {
        std::unique_lock lock(mutex_);
        for (;;) {
            logGrew_.wait(lock, [&] { return stop_ || commitsUncopied_ >= kCommitsPerCheckpoint; });
            if (stop_) return;
            commitsUncopied_ = 0;
            lock.unlock();
            try {
                db.Exec("PRAGMA wal_checkpoint(PASSIVE)");
            } catch (const StoreError& e) {
                LogLine(std::string("checkpoint: ") + e.what());  // the writer's own copy still comes
            }
            lock.lock();
        }
    }

    std::string file_;
    std::unique_ptr<Db> writer_;
    Pool readers_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Pending*> queue_;
    bool stop_ = false;
    std::thread thread_;
    std::condition_variable logGrew_;
    int commitsUncopied_ = 0;
    std::thread checkpointer_;
    std::mutex answerMutex_;
    std::condition_variable answersDue_;
    std::vector<Pending*> committed_;
    bool writerStopped_ = false;
    std::thread answerer_;
};

// PostgreSQL: a transaction per job on a pooled connection; the database orders the writers of every process.
class PostgresStore : public Store {
public:
    explicit PostgresStore(const StoreOptions& o) : pool_([url = o.url] { return OpenPostgres(url); }) {
        pool_.With([](Db& db) { Migrate(db); });
    }
    void Write(const Job& job) override {
        pool_.With([&](Db& db) {
            db.Exec("BEGIN");
            try {
                job(db);
            } catch (...) {
                db.Exec("ROLLBACK");
                throw;
            }
            db.Exec("COMMIT");
        });
    }
    void Read(const Job& job) override {
        pool_.With([&](Db& db) { job(db); });
    }
    const char* Kind() const override { return "postgresql"; }

private:
    Pool pool_;
};

}  // namespace

int SchemaVersion() { return static_cast<int>(kMigrations.size()); }

void Migrate(Db& db) {
    db.BeginMigrations();
    try {
        db.Exec(
            "CREATE TABLE IF NOT EXISTS schema_migrations (version INTEGER PRIMARY KEY, applied_ms BIGINT NOT NULL)");
        const Rows rows = db.Query("SELECT COALESCE(MAX(version), 0) FROM schema_migrations");
        const int64_t have = rows.empty() ? 0 : rows[0].Int(0);
        if (have > SchemaVersion())
            throw StoreError("the store's schema (version " + std::to_string(have) + ") is newer than this server's (" +
                             std::to_string(SchemaVersion()) + ")");
        for (int64_t v = have + 1; v <= SchemaVersion(); ++v) {
            db.Exec(kMigrations[static_cast<size_t>(v - 1)]);
            db.Query("INSERT INTO schema_migrations (version, applied_ms) VALUES (?, ?)", {v, NowMs()});
        }
        db.Exec("COMMIT");
    } catch (...) {
        db.Exec("ROLLBACK");
        throw;
    }
}

std::unique_ptr<Store> OpenStore(const StoreOptions& options) {
    if (!options.url.empty()) return std::make_unique<PostgresStore>(options);
    std::error_code ec;
    std::filesystem::create_directories(options.dataDir, ec);
    return std::make_unique<SqliteStore>(options);
}

}  // namespace qs
