#pragma once
// One connection to the database, whichever it is. Statements are written once for both stores, with `?`
// for every value (bound, never spliced into the text); the PostgreSQL connection numbers them itself.
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace qs {

using Value = std::variant<std::monostate, int64_t, double, std::string>;

struct Row {
    std::vector<Value> values;
    int64_t Int(size_t i) const;
    double Real(size_t i) const;
    std::string Text(size_t i) const;
    bool Null(size_t i) const { return std::holds_alternative<std::monostate>(values.at(i)); }
};
using Rows = std::vector<Row>;

// The store could not do what was asked (unreachable, full, broken): answered as 503.
struct StoreError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

class Db {
public:
    virtual ~Db() = default;
    virtual Rows Query(std::string_view sql, const std::vector<Value>& params = {}) = 0;
    // Runs statements without values (schema, transaction control).
    virtual void Exec(std::string_view sql) = 0;
    // A transaction that holds off every other migrating process until it ends.
    virtual void BeginMigrations() = 0;
    virtual const char* Kind() const = 0;
};

// SQLite in WAL mode; `synchronousFull` makes every commit reach the disk before it returns.
std::unique_ptr<Db> OpenSqlite(const std::string& file, bool synchronousFull);
std::unique_ptr<Db> OpenPostgres(const std::string& url);

}  // namespace qs
