/*
 * Turns players' requests into store reads and writes and answers with a status and a JSON body.
 * Where a change depends on what is stored, the check and the change share one store_.Write call,
 * and a repeated score, event batch or redemption is recognised by the rows the first one left.
 * Scores and transfers meet in the players row: redeeming adds coins to received, which the next
 * score check passes to ScoreBound and an accepted score sets back to 0. Checked tokens and board
 * standings are also kept in memory, shared by threads under mutexes.
 */
#include "server/Service.h"

#include <algorithm>
#include <cstdio>

#include "server/Crypto.h"
#include "server/Log.h"

namespace qs {

using nlohmann::json;

Answer ErrorAnswer(int status, const std::string& code, const std::string& message) {
    return {status, json{{"error", code}, {"message", message}}};
}

// Takes milliseconds, while IsoTime is given microseconds. The first 23 characters reach just past
// the third decimal, so "2027-01-02T01:23:45.123000+00:00" becomes "2027-01-02T01:23:45.123Z".
std::string IsoMillis(int64_t ms) {
    const std::string micro = IsoTime(ms * 1000);  // "...:SS.uuuuuu+00:00"
    return micro.substr(0, 23) + "Z";
}

namespace {

constexpr size_t kKnownTokens = 200000;
// The age at which standings are read again. While another thread is reading them, they may be
// served up to twice this age.
constexpr int64_t kStandingsMs = 1000;
constexpr size_t kTop = 100;
constexpr size_t kAround = 5;  // players shown either side of the player

// The display names that `ids` chose (players without one are left out), in one statement.
std::unordered_map<std::string, std::string> ChosenNames(Db& db, const std::vector<std::string>& ids) {
    // The statement starts with one mark already in place, so an empty list has to return early
    // and the loop adds marks from the second id on: three ids give "IN (?, ?, ?)".
    std::unordered_map<std::string, std::string> names;
    if (ids.empty()) return names;
    std::string sql = "SELECT id, name FROM players WHERE name IS NOT NULL AND id IN (?";
    for (size_t i = 1; i < ids.size(); ++i) sql += ", ?";
    for (const Row& r : db.Query(sql + ")", std::vector<Value>(ids.begin(), ids.end())))
        names.emplace(r.Text(0), r.Text(1));
    return names;
}

json ProgressList(const Rows& rows) {
    json list = json::array();
    for (const Row& r : rows) list.push_back({{"id", r.Text(0)}, {"progress", r.Int(1)}});
    return list;
}

// The wallet a transfer hands over; its achievements as stored (written by this server, checked again).
json WalletAnswer(int64_t coins, int64_t freeVideos, const std::string& storedAchievements) {
    // With exceptions off, text that is not JSON parses to a discarded value, which is no array
    // and so gives an empty list. Entries without a string id and an integer progress are dropped,
    // which lets RedeemTransfer convert both fields without a type error.
    json stored = json::parse(storedAchievements, nullptr, false), achievements = json::array();
    if (stored.is_array())
        for (const json& a : stored)
            if (a.is_object() && a.contains("id") && a.contains("progress") && a["id"].is_string() &&
                a["progress"].is_number_integer())
                achievements.push_back({{"id", a["id"]}, {"progress", a["progress"]}});
    return {{"coins", coins}, {"freeVideos", freeVideos}, {"achievements", achievements}};
}

// Progress never goes down: with 40 stored, 25 leaves 40 and 60 makes it 60. The comparison is
// part of the statement, so reports may arrive late, twice or out of order.
void RaiseAchievement(Db& db, const std::string& player, const Progress& p) {
    db.Query(
        "INSERT INTO achievements (player_id, id, progress) VALUES (?, ?, ?) ON CONFLICT (player_id, id) DO UPDATE"
        " SET progress = CASE WHEN excluded.progress > achievements.progress THEN excluded.progress"
        " ELSE achievements.progress END",
        {player, p.id, p.progress});
}

}  // namespace

Service::Service(Store& store, GrowthLimits limits, std::set<std::string> boards)
    : store_(store), limits_(std::move(limits)), boards_(std::move(boards)) {}

// The store gets the salted hash and not the secret, so this answer is the one place the full
// token appears; it cannot be rebuilt from the row. The row starts with a last score of 1000 at
// nowMs, which gives the first SubmitScore something to measure growth from.
Answer Service::CreatePlayer(int64_t nowMs) {
    const std::string id = RandomToken(16), secret = RandomToken(32), salt = RandomToken(16);
    const std::string hash = SaltedHash(salt, secret);
    store_.Write([&](Db& db) {
        db.Query(
            "INSERT INTO players (id, salt, token_hash, name, created_ms, created_day, last_score, last_score_ms,"
            " received) VALUES (?, ?, ?, NULL, ?, ?, 1000, ?, 0)",
            {id, salt, hash, nowMs, DayOf(nowMs), nowMs});
    });
    return {201, json{{"id", id}, {"token", id + "." + secret}}};
}

// A token is the id, a dot and the secret, split at the first dot, so an id must not contain one.
// Malformed or overlong tokens are turned away before any hashing or store access.
std::optional<std::string> Service::Authenticate(std::string_view token) {
    const auto dot = token.find('.');
    if (dot == std::string_view::npos || dot == 0 || dot > 64 || token.size() > 200) return std::nullopt;
    const std::string id(token.substr(0, dot));
    const std::string_view secret = token.substr(dot + 1);
    // A hit on this key returns before the store is read. Code that ever revokes or replaces a
    // token must drop its entry from known_ as well.
    const std::string key = SaltedHash("known", token);
    {
        std::lock_guard lock(knownMutex_);
        if (auto it = known_.find(key); it != known_.end()) return it->second;
    }
    Rows rows;
    store_.Read([&](Db& db) { rows = db.Query("SELECT salt, token_hash FROM players WHERE id = ?", {id}); });
    if (rows.empty()) return std::nullopt;
    if (!ConstantTimeEquals(SaltedHash(rows[0].Text(0), secret), rows[0].Text(1))) return std::nullopt;
    // The lock is not held during the store read, so two threads may check the same token at once;
    // the second emplace then changes nothing. Tokens that fail are not remembered, so they take
    // no room in the map.
    std::lock_guard lock(knownMutex_);
    if (known_.size() >= kKnownTokens) known_.clear();  // a bound on memory; the store answers again
    known_.emplace(key, id);
    return id;
}

Answer Service::SetName(const std::string& player, const std::string& name) {
    store_.Write([&](Db& db) { db.Query("UPDATE players SET name = ? WHERE id = ?", {name, player}); });
    return {200, json{{"name", name}}};
}

// Accepts a score when ScoreBound finds it reachable from the last accepted one, and records the
// answer under the player's submitId. An unknown board is answered before that and leaves no
// record.
Answer Service::SubmitScore(const std::string& player, const ScoreRequest& r, int64_t nowMs) {
    if (!boards_.count(r.board)) return ErrorAnswer(404, "unknown_board", "no leaderboard called " + r.board);
    Answer answer;
    int64_t bound = 0;
    bool refused = false;
    store_.Write([&](Db& db) {
        // The lookup comes first and in the same write as the insert at the end, so a resend gets
        // the first answer word for word, a refusal included, and does not move last_score or its
        // time again.
        const Rows seen = db.Query("SELECT status, answer FROM submissions WHERE player_id = ? AND submit_id = ?",
                                   {player, r.submitId});
        if (!seen.empty()) {
            answer = {static_cast<int>(seen[0].Int(0)), json::parse(seen[0].Text(1), nullptr, false)};
            return;
        }
        const Rows p = db.Query("SELECT last_score, last_score_ms, received FROM players WHERE id = ?", {player});
        if (p.empty()) throw StoreError("player row missing");
        // The bound comes from the last accepted score, the milliseconds since it and the coins
        // received by transfer since then. A refusal changes none of the three, so a later
        // submission is measured from the same starting point over a longer time.
        bound = ScoreBound(limits_, p[0].Int(0), nowMs - p[0].Int(1), p[0].Int(2));
        if (r.score > bound) {
            refused = true;
            db.Query("INSERT INTO refused_scores (player_id, board, score, bound, at_ms) VALUES (?, ?, ?, ?, ?)",
                     {player, r.board, r.score, bound, nowMs});
            answer = ErrorAnswer(422, "implausible", "the score is higher than play since the last score could bring");
        } else {
            // The last score is replaced even when it is below the best: after 900 and then 700,
            // the next bound starts from 700 while the board keeps 900. Received returns to 0
            // because its coins have now been counted once.
            db.Query("UPDATE players SET last_score = ?, last_score_ms = ?, received = 0 WHERE id = ?",
                     {r.score, nowMs, player});
            // A score below the best leaves the row (and the rank index) untouched: nothing to write.
            Rows best = db.Query(
                "INSERT INTO scores (board, player_id, best, updated_ms) VALUES (?, ?, ?, ?) ON CONFLICT (board, "
                "player_id) DO UPDATE SET best = excluded.best, updated_ms = excluded.updated_ms"
                " WHERE excluded.best > scores.best RETURNING best",
                {r.board, player, r.score, nowMs});
            // RETURNING gives no row when the WHERE clause stops the update, so an equal or lower
            // score needs this second read to report the standing best.
            if (best.empty())
                best = db.Query("SELECT best FROM scores WHERE board = ? AND player_id = ?", {r.board, player});
            answer = {200, json{{"accepted", true}, {"best", best.at(0).Int(0)}}};
        }
        db.Query("INSERT INTO submissions (player_id, submit_id, status, answer) VALUES (?, ?, ?, ?)",
                 {player, r.submitId, static_cast<int64_t>(answer.status), answer.body.dump()});
    });
    if (refused)
        LogLine("refused score: player " + player + " score " + std::to_string(r.score) + " bound " +
                std::to_string(bound));
    return answer;
}

// Returns an immutable snapshot that callers may go on using after a newer one replaces it.
// refreshMutex_ lets one thread at a time read scores, whatever the board; standingsMutex_ guards
// just the map and is held briefly, never across the store read. It is taken while refreshMutex_
// is held, so the opposite order must not be introduced.
std::shared_ptr<const Service::Standings> Service::StandingsOf(const std::string& board, int64_t nowMs) {
    // A clock set back makes them old too.
    const auto younger = [&](const std::shared_ptr<const Standings>& s, int64_t ms) {
        return s && nowMs - s->atMs < ms && s->atMs - nowMs < ms;
    };
    // Looking up a board that has not been read yet leaves a null pointer in the map, which
    // younger() treats as old.
    const auto current = [&] {
        std::lock_guard lock(standingsMutex_);
        return standings_[board];
    };
    std::shared_ptr<const Standings> last = current();
    if (younger(last, kStandingsMs)) return last;
    // Suppose the snapshot is 1.5 seconds old: the thread that gets this lock reads a new one, and
    // the others return the old one at once. At 2 seconds or more, or with no snapshot, they wait
    // for the lock.
    std::unique_lock refresh(refreshMutex_, std::try_to_lock);
    if (!refresh) {
        // Another reader is reading them: its answer is a moment away, or the last one still serves.
        if (younger(last, 2 * kStandingsMs)) return last;
        refresh.lock();
    }
    // A thread that waited usually finds the snapshot made meanwhile; without this second look
    // each waiting thread would read the whole board again.
    if (last = current(); younger(last, kStandingsMs)) return last;
    auto next = std::make_shared<Standings>();
    // The age counts from the caller's time before the read, so a slow read does not make the
    // snapshot look newer than its data.
    next->atMs = nowMs;
    store_.Read([&](Db& db) {
        // The rank index alone, in one pass; names only for the top.
        Rows rows = db.Query("SELECT best, player_id FROM scores WHERE board = ?", {board});
        next->order.reserve(rows.size());
        for (const Row& r : rows) next->order.push_back({r.Int(0), r.Text(1), {}});
        // Frees the query result before the sort, so a large board is not held twice.
        rows = Rows();
        // Sorted here, not by the database, whose text order follows its locale: the searches use this one.
        std::sort(next->order.begin(), next->order.end(), Ahead);
        // The ids are taken after the sort, since only then do the first kTop entries form the
        // top.
        std::vector<std::string> ids;
        for (size_t i = 0; i < std::min(kTop, next->order.size()); ++i) ids.push_back(next->order[i].player);
        const auto names = ChosenNames(db, ids);
        for (size_t i = 0; i < ids.size(); ++i)
            if (auto it = names.find(ids[i]); it != names.end()) next->order[i].name = it->second;
    });
    std::lock_guard lock(standingsMutex_);
    // The snapshot is published once it is complete; readers share it without a lock, so it must
    // not be changed after this.
    standings_[board] = next;
    return next;
}

Answer Service::Leaderboard(const std::string& board, const std::string& player, int64_t nowMs) {
    // This check also keeps standings_ bounded, since StandingsOf adds a map entry for whatever
    // name it is given.
    if (!boards_.count(board)) return ErrorAnswer(404, "unknown_board", "no leaderboard called " + board);
    const std::shared_ptr<const Standings> standings = StandingsOf(board, nowMs);
    const std::vector<Standing>& order = standings->order;
    // Without a chosen name the player is shown by the first four characters of the id.
    const auto shown = [](const Standing& s) { return s.name ? *s.name : "Player " + s.player.substr(0, 4); };
    const auto entry = [&](const Standing& s, int64_t rank, bool isMe) {
        return json{{"rank", rank}, {"name", shown(s)}, {"score", s.best}, {"me", isMe}};
    };
    json top = json::array(), around = json::array(), me = nullptr;
    for (size_t i = 0; i < std::min(kTop, order.size()); ++i)
        top.push_back(entry(order[i], static_cast<int64_t>(i + 1), order[i].player == player));
    store_.Read([&](Db& db) {
        const Rows mine = db.Query("SELECT best FROM scores WHERE board = ? AND player_id = ?", {board, player});
        // With no score on this board, me stays null and around stays empty; the top is still
        // sent.
        if (mine.empty()) return;
        // The player's own best as it is now, placed among the others as they were read.
        std::vector<Standing> shownHere{{mine[0].Int(0), player, {}}};
        // Finds where the fresh best belongs in the snapshot. This needs the same Ahead the
        // snapshot was sorted with. A best only rises, so the player's own older entry is at this
        // place or behind it and does not add to the rank.
        const auto at = std::lower_bound(order.begin(), order.end(), shownHere[0], Ahead);
        const int64_t rank = 1 + (at - order.begin());
        me = {{"rank", rank}, {"score", shownHere[0].best}};
        // Near the top there are fewer than kAround players above, so the step back is cut at the
        // start of the list.
        const auto above = at - std::min<std::ptrdiff_t>(kAround, at - order.begin());
        shownHere.insert(shownHere.begin(), above, at);
        // The players above were inserted before the player, who is therefore last at this moment.
        // With snapshot scores 900, 700, 500 and 300 and the player at 500, mePlace is 2 and rank
        // is 3.
        const size_t mePlace = shownHere.size() - 1;
        // Skipping the player's snapshot entry keeps them from appearing twice, and the search
        // goes on until kAround others are found or the board ends.
        for (auto it = at; it != order.end() && shownHere.size() < mePlace + 1 + kAround; ++it)
            if (it->player != player) shownHere.push_back(*it);
        std::vector<std::string> ids;
        for (const Standing& s : shownHere) ids.push_back(s.player);
        const auto names = ChosenNames(db, ids);
        for (size_t i = 0; i < shownHere.size(); ++i) {
            Standing& s = shownHere[i];
            const auto name = names.find(s.player);
            // Names are set afresh for all rows shown here, because the snapshot carries them for
            // its top alone.
            s.name = name == names.end() ? std::nullopt : std::optional(name->second);
            // Ranks count out from the player's own: with rank 3 and mePlace 2, the first row gets
            // 3 - 2 + 0 = 1.
            around.push_back(entry(s, rank - static_cast<int64_t>(mePlace) + static_cast<int64_t>(i), i == mePlace));
        }
    });
    return {200, json{{"board", board}, {"top", top}, {"me", me}, {"around", around}}};
}

Answer Service::SubmitAchievement(const std::string& player, const AchievementRequest& r) {
    int64_t progress = 0;
    store_.Write([&](Db& db) {
        RaiseAchievement(db, player, r.achievement);
        // Read back after the raise, so the answer carries the stored progress, which may be
        // higher than the one sent.
        progress =
            db.Query("SELECT progress FROM achievements WHERE player_id = ? AND id = ?", {player, r.achievement.id})
                .at(0)
                .Int(0);
    });
    return {200, json{{"id", r.achievement.id}, {"progress", progress}}};
}

Answer Service::Achievements(const std::string& player) {
    Rows rows;
    store_.Read([&](Db& db) {
        rows = db.Query("SELECT id, progress FROM achievements WHERE player_id = ? ORDER BY id", {player});
    });
    return {200, json{{"achievements", ProgressList(rows)}}};
}

Answer Service::StoreEvents(const std::string& player, const EventBatch& batch, int64_t nowMs) {
    int64_t stored = 0;
    bool duplicate = false;
    store_.Write([&](Db& db) {
        // Inserting the batch row claims the batchId. On a conflict RETURNING gives no row, so a
        // resent batch adds no events and is answered with the count stored the first time.
        const Rows fresh = db.Query(
            "INSERT INTO batches (player_id, batch_id, stored, received_ms) VALUES (?, ?, ?, ?)"
            " ON CONFLICT (player_id, batch_id) DO NOTHING RETURNING stored",
            {player, batch.batchId, static_cast<int64_t>(batch.events.size()), nowMs});
        if (fresh.empty()) {
            duplicate = true;
            stored =
                db.Query("SELECT stored FROM batches WHERE player_id = ? AND batch_id = ?", {player, batch.batchId})
                    .at(0)
                    .Int(0);
            return;
        }
        // An absent optional is bound as the empty alternative, which keeps "not given" apart from
        // 0 or an empty text.
        const auto opt = [](const auto& v) -> Value {
            if (!v) return std::monostate{};
            return Value(*v);
        };
        // Many rows a statement: the one writer's time goes on rows, not on statements.
        constexpr size_t kRowsPerInsert = 50;
        // 120 events go out as 50, 50 and 20 rows. A full statement binds 50 * 12 = 600 values;
        // databases limit that number, so check it when adding columns. An empty batch skips the
        // loop and never builds an INSERT without rows.
        for (size_t at = 0; at < batch.events.size(); at += kRowsPerInsert) {
            const size_t n = std::min(kRowsPerInsert, batch.events.size() - at);
            std::string sql =
                "INSERT INTO events (player_id, batch_id, name, time_ms, day, session, game, stake, paid,"
                " source, amount, params) VALUES ";
            std::vector<Value> values;
            values.reserve(n * 12);
            for (size_t i = 0; i < n; ++i) {
                const Event& e = batch.events[at + i];
                sql += i ? ", (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
                // The values must follow the order of the column list, one for each of the twelve
                // marks. The day comes from the event's own time and not from its arrival, so a
                // batch sent late still counts on the day it happened.
                for (Value v : {Value(player), Value(batch.batchId), Value(e.name), Value(e.timeMs),
                                Value(DayOf(e.timeMs)), Value(e.session), opt(e.game), opt(e.stake), opt(e.paid),
                                opt(e.source), opt(e.amount), Value(e.params)})
                    values.push_back(std::move(v));
            }
            db.Query(sql, values);
        }
        stored = static_cast<int64_t>(batch.events.size());
    });
    return {200, json{{"batchId", batch.batchId}, {"stored", stored}, {"duplicate", duplicate}}};
}

Answer Service::CreateTransfer(const std::string& player, const TransferRequest& r, int64_t nowMs) {
    json achievements = json::array();
    for (const Progress& p : r.achievements) achievements.push_back({{"id", p.id}, {"progress", p.progress}});
    const int64_t expires = nowMs + kTransferMinutes * 60000;
    std::string code;
    store_.Write([&](Db& db) {
        // Cancelling earlier open codes first leaves the player at most one open code, so the same
        // wallet is not on offer twice.
        db.Query("UPDATE transfers SET state = 'cancelled' WHERE player_id = ? AND state = 'open'", {player});
        // A candidate that collides with a stored code, whatever its state, inserts nothing and
        // returns no row, and another is drawn. After eight collisions the call throws instead of
        // answering without a code.
        for (int attempt = 0; attempt < 8 && code.empty(); ++attempt) {
            const std::string candidate = RandomTransferCode();
            if (!db.Query("INSERT INTO transfers (code, player_id, coins, free_videos, achievements, created_ms, "
                          "expires_ms,"
                          " state) VALUES (?, ?, ?, ?, ?, ?, ?, 'open') ON CONFLICT (code) DO NOTHING RETURNING code",
                          {candidate, player, r.coins, r.freeVideos, achievements.dump(), nowMs, expires})
                     .empty())
                code = candidate;
        }
        if (code.empty()) throw StoreError("no free transfer code");
    });
    return {201, json{{"code", code}, {"expiresAt", IsoMillis(expires)}}};
}

Answer Service::TransferState(const std::string& player, const std::string& code, int64_t nowMs) {
    Rows rows;
    store_.Read([&](Db& db) {
        rows = db.Query("SELECT state, expires_ms FROM transfers WHERE code = ? AND player_id = ?", {code, player});
    });
    // Another player's code gets the same answer as one that does not exist.
    if (rows.empty()) return ErrorAnswer(404, "unknown", "no such transfer code of yours");
    std::string state = rows[0].Text(0);
    // Expiry is worked out on reading and not stored: the row still says open. The code is expired
    // from the very millisecond expires_ms names, which matches the strict "expires_ms > ?" in
    // RedeemTransfer.
    if (state == "open" && rows[0].Int(1) <= nowMs) state = "expired";
    return {200, json{{"state", state}}};
}

Answer Service::CancelTransfer(const std::string& player, const std::string& code) {
    Answer answer;
    store_.Write([&](Db& db) {
        const Rows rows =
            db.Query("SELECT state, expires_ms FROM transfers WHERE code = ? AND player_id = ?", {code, player});
        if (rows.empty()) {
            answer = ErrorAnswer(404, "unknown", "no such transfer code of yours");
        } else if (rows[0].Text(0) == "redeemed") {
            answer = ErrorAnswer(409, "used", "the code was already used on another device");
        } else {
            // Cancelling again matches no open row and still answers 200, so a resend does no
            // harm. A redeemed code was answered above, as its wallet has already moved.
            db.Query("UPDATE transfers SET state = 'cancelled' WHERE code = ? AND state = 'open'", {code});
            answer = {200, json{{"state", "cancelled"}}};
        }
    });
    return answer;
}

// The order of the branches decides which answer a code gets when several would fit: the maker
// hears own_code even after the code was used or cancelled, and a cancelled code is never reported
// as expired.
Answer Service::RedeemTransfer(const std::string& player, const std::string& code, int64_t nowMs) {
    Answer answer;
    store_.Write([&](Db& db) {
        const Rows rows = db.Query(
            "SELECT player_id, state, expires_ms, redeemed_by, coins, free_videos, achievements FROM transfers"
            " WHERE code = ?",
            {code});
        if (rows.empty()) {
            answer = ErrorAnswer(404, "unknown", "there is no transfer with this code");
            return;
        }
        const std::string state = rows[0].Text(1);
        // redeemed_by is read only once the state says redeemed. This branch repeats the stored
        // wallet without touching received or the achievements again.
        if (state == "redeemed" && rows[0].Text(3) == player) {
            // The receiver asks again (its answer was lost): the same wallet, moved once.
            answer = {200, WalletAnswer(rows[0].Int(4), rows[0].Int(5), rows[0].Text(6))};
        } else if (rows[0].Text(0) == player) {
            answer = ErrorAnswer(409, "own_code", "this code was made on this device; enter it on the other one");
        } else if (state == "redeemed") {
            answer = ErrorAnswer(409, "used", "this code was already used");
        } else if (state == "cancelled") {
            answer = ErrorAnswer(410, "cancelled", "this code was cancelled on the device that made it");
        } else if (rows[0].Int(2) <= nowMs) {
            answer = ErrorAnswer(410, "expired", "this code has expired; make a new one");
        } else {
            // The code changes state and the coins change hands in this one transaction.
            const Rows moved = db.Query(
                "UPDATE transfers SET state = 'redeemed', redeemed_by = ?, redeemed_ms = ? WHERE code = ? AND"
                " state = 'open' AND expires_ms > ? RETURNING coins, free_videos, achievements",
                {player, nowMs, code, nowMs});
            if (moved.empty()) {
                answer = ErrorAnswer(409, "used", "this code was already used");
                return;
            }
            const int64_t coins = moved[0].Int(0);
            // Coins from another device are not earned by play here; recording them lets the next
            // SubmitScore take them into account.
            db.Query("UPDATE players SET received = received + ? WHERE id = ?", {coins, player});
            answer = {200, WalletAnswer(coins, moved[0].Int(1), moved[0].Text(2))};
            for (const json& a : answer.body["achievements"])
                RaiseAchievement(db, player, Progress{a["id"].get<std::string>(), a["progress"].get<int64_t>()});
        }
    });
    return answer;
}

bool Service::Healthy() {
    // Only a StoreError counts as unhealthy; other exceptions pass on to the caller.
    try {
        store_.Read([](Db& db) { db.Query("SELECT 1"); });
        return true;
    } catch (const StoreError&) {
        return false;
    }
}

}  // namespace qs
