#pragma once
// The store behind the service: SQLite in a data folder, or a PostgreSQL that several server processes share.
// Every change runs as a job in a transaction and is answered only once it is committed, so what the server
// acknowledged survives a kill of the process.
#include <functional>
#include <memory>
#include <string>

#include "server/Db.h"

namespace qs {

using Job = std::function<void(Db&)>;

struct StoreOptions {
    std::string dataDir;          // SQLite: the folder of quintaro-server.sqlite3
    std::string url;              // postgresql://... instead of SQLite when set
    bool synchronousFull = true;  // SQLite: every commit on the disk (power loss), not only in the system's cache
};

class Store {
public:
    virtual ~Store() = default;
    // Runs `job` in a transaction; returns once it is committed. A job that throws is undone alone (the other
    // jobs of its group commit) and its exception is thrown here.
    virtual void Write(const Job& job) = 0;
    // Runs `job` on a connection that sees every committed change.
    virtual void Read(const Job& job) = 0;
    virtual const char* Kind() const = 0;
};

// Opens the store and brings its schema up to date (throws StoreError when it cannot).
std::unique_ptr<Store> OpenStore(const StoreOptions& options);

// The numbered schema steps, applied in order at start in one transaction, each recorded in schema_migrations.
void Migrate(Db& db);
int SchemaVersion();

}  // namespace qs
