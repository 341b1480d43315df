/*
 * Implements Db over one libpq connection. Query prepares each distinct statement text once, runs
 * it with its values sent apart as text, and copies the result into rows of strings and nulls,
 * which Row converts on reading. Each result passes through Check, which turns a failure into a
 * StoreError and reconnects if the connection is lost.
 */
#include <libpq-fe.h>

#include <unordered_map>

#include "server/Db.h"

namespace qs {

namespace {

// The statement with its `?` written as $1, $2, ... (the statements hold no `?` inside quotes).
std::string Numbered(std::string_view sql) {
    // "day >= ? AND day <= ?" becomes "day >= $1 AND day <= $2".
    std::string out;
    int n = 0;
    for (char c : sql) {
        if (c == '?')
            out += "$" + std::to_string(++n);
        else
            out += c;
    }
    return out;
}

class PostgresDb : public Db {
public:
    explicit PostgresDb(const std::string& url) : conn_(PQconnectdb(url.c_str())) {
        if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
            // The message belongs to the connection, so it is copied before PQfinish. That call is
            // needed here because the destructor does not run when a constructor throws.
            std::string what = conn_ ? PQerrorMessage(conn_) : "out of memory";
            PQfinish(conn_);
            // The address may hold a password: name the failure, not the address.
            throw StoreError("postgresql: cannot connect: " + what);
        }
        Exec("SET client_min_messages TO WARNING");
    }
    ~PostgresDb() override { PQfinish(conn_); }

    Rows Query(std::string_view sql, const std::vector<Value>& params) override {
        const std::string& name = Prepared(sql, static_cast<int>(params.size()));
        // `values` points into these strings, so they must outlive the call and not move. An entry
        // left at nullptr is sent as SQL NULL, which keeps null apart from empty text.
        std::vector<std::string> texts(params.size());
        std::vector<const char*> values(params.size(), nullptr);
        for (size_t i = 0; i < params.size(); ++i) {
            const Value& v = params[i];
            if (auto* n = std::get_if<int64_t>(&v))
                texts[i] = std::to_string(*n);
            else if (auto* d = std::get_if<double>(&v))
                texts[i] = std::to_string(*d);
            else if (auto* s = std::get_if<std::string>(&v))
                texts[i] = *s;
            if (!std::holds_alternative<std::monostate>(v)) values[i] = texts[i].c_str();
        }
        PGresult* res =
            PQexecPrepared(conn_, name.c_str(), static_cast<int>(params.size()), values.data(), nullptr, nullptr, 0);
        Check(res);
        Rows rows;
        const int n = PQntuples(res), cols = PQnfields(res);
        rows.reserve(static_cast<size_t>(n));
        for (int r = 0; r < n; ++r) {
            Row row;
            for (int c = 0; c < cols; ++c) {
                if (PQgetisnull(res, r, c))
                    row.values.emplace_back(std::monostate{});
                else
                    row.values.emplace_back(
                        std::string(PQgetvalue(res, r, c), static_cast<size_t>(PQgetlength(res, r, c))));
            }
            rows.push_back(std::move(row));
        }
        PQclear(res);
        return rows;
    }

    void Exec(std::string_view sql) override { Check(PQexec(conn_, std::string(sql).c_str()), true); }

    void BeginMigrations() override {
        Exec("BEGIN");
        // The lock belongs to the transaction and is released when that commits or rolls back.
        Exec("SELECT pg_advisory_xact_lock(7317720)");
    }
    const char* Kind() const override { return "postgresql"; }

private:
    // Frees the result on failure, and on success only if `clear` is set; otherwise the caller
    // still needs it and must clear it.
    void Check(PGresult* res, bool clear = false) {
        const auto status = PQresultStatus(res);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            std::string what = res ? PQresultErrorMessage(res) : PQerrorMessage(conn_);
            PQclear(res);
            // Prepared statements live in the server's session, so a reset loses them and the
            // cache of names has to go too. The failed statement is not run again.
            if (PQstatus(conn_) != CONNECTION_OK) PQreset(conn_), prepared_.clear();
            throw StoreError("postgresql: " + what);
        }
        if (clear) PQclear(res);
    }

    const std::string& Prepared(std::string_view sql, int params) {
        std::string key(sql);
        if (auto it = prepared_.find(key); it != prepared_.end()) return it->second;
        // The names q0, q1 and so on stay unique because entries are only added, or all dropped
        // together.
        std::string name = "q" + std::to_string(prepared_.size());
        PGresult* res = PQprepare(conn_, name.c_str(), Numbered(sql).c_str(), params, nullptr);
        Check(res, true);
        return prepared_.emplace(std::move(key), std::move(name)).first->second;
    }

    PGconn* conn_;
    std::unordered_map<std::string, std::string> prepared_;
};

}  // namespace

std::unique_ptr<Db> OpenPostgres(const std::string& url) { return std::make_unique<PostgresDb>(url); }

}  // namespace qs
