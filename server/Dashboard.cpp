/*
 * Gathers the numbers behind the studio's dashboard and holds the pages that show them. Figures
 * queries the events and players tables for a window of days ending today and returns one JSON
 * object, whose games are exactly those that ExactReturns has a value for. Those returns are
 * worked out once per Dashboard and kept in exact_. Page is a bare shell that loads Script, and
 * Script fetches the JSON and draws it, so the field names written by Figures and read by Script
 * must change together.
 */
#include "server/Dashboard.h"

#include "casinomath/BlackjackAnalysis.h"
#include "casinomath/PayTable.h"
#include "casinomath/VideoPokerAnalysis.h"
#include "engine/JsonFields.h"
#include "server/Log.h"
#include "server/Service.h"

namespace qs {

using nlohmann::json;

namespace {

// A source that fails is logged and left out of the map without stopping the others, so an
// unreadable slot file costs the dashboard that machine alone. The keys must match the game column
// of the events table, because Figures looks its rows up by them.
std::map<std::string, double> ReadExactReturns(const std::string& assetsDir) {
    std::map<std::string, double> exact;
    const std::string data = assetsDir + "/data/";
    q::JsonFile poker(data + "videopoker.json");
    std::vector<double> pays;
    if (poker.Load()) {
        const q::JsonField rows = poker.Root()["valueOri"];
        for (size_t i = 0; i < rows.size(); ++i) {
            double v = 0;
            // An entry that is not a number in range is skipped, which shortens the list; FromRows
            // below decides whether what is left makes a pay table.
            if (rows[i].Number(v, 0, 1e6, q::JsonField::Required)) pays.push_back(v);
        }
    }
    std::string error;
    if (auto table = cm::PayTable::FromRows(pays, error))
        exact["poker"] = cm::AnalyseVideoPoker(*table).returnRate;
    else
        LogLine(data + "videopoker.json: " + error + " (no exact return for video poker)");
    // The ev counts the net result per coin staked, so the stake is added back: an ev of -0.005
    // gives a return of 0.995, on the same scale as paid divided by staked.
    exact["blackjack"] = 1 + cm::bj::AnalyseBlackjack().ev;
    for (const char* machine : {"slots1", "slots2"}) {
        q::JsonFile slots(data + machine + ".json");
        double rtp = 0;
        // The figure has to be a fraction like the other returns, 0.95 and not 95, because the
        // script multiplies each exact return by 100 to show it.
        if (slots.Load() && slots.Root()["figures"]["rtp"].Number(rtp, 0, 100, q::JsonField::Required))
            exact[machine] = rtp;
        else
            LogLine(slots.error() + " (no exact return for " + machine + ")");
    }
    return exact;
}

}  // namespace

const std::map<std::string, double>& Dashboard::ExactReturns() {
    // Threads that ask at the same time wait here until the first one has filled exact_. The map
    // is not written again after that, so the reference can be read without a lock. If the reading
    // throws, the flag stays unset and the next call tries again.
    std::call_once(exactOnce_, [this] { exact_ = ReadExactReturns(assetsDir_); });
    return exact_;
}

// Builds the whole answer for `days` days, counting today as the last. `days` must be at least 1,
// since it sizes the arrays below.
json Dashboard::Figures(int64_t days, int64_t nowMs) {
    // Days are whole numbers counted from 1970. With today at 20000 and 14 days asked for, first
    // is 19987, and both ends belong to the window.
    const int64_t today = DayOf(nowMs), first = today - days + 1;
    json out{{"firstDay", IsoMillis(first * 86400000).substr(0, 10)}, {"days", days}};
    store_.Read([&](Db& db) {
        // One slot a day, all zero at the start: the grouped queries return no row for a day
        // without events, and such a day must still show as 0. Day 19990 in a window from 19987
        // lands in slot 3. The WHERE bounds keep that index inside the array, so they must stay in
        // step with its size.
        std::vector<int64_t> players(static_cast<size_t>(days)), sessions(static_cast<size_t>(days));
        for (const Row& r : db.Query("SELECT day, COUNT(DISTINCT player_id) FROM events WHERE day >= ? AND day <= ?"
                                     " GROUP BY day",
                                     {first, today}))
            players[static_cast<size_t>(r.Int(0) - first)] = r.Int(1);
        for (const Row& r : db.Query("SELECT day, COUNT(*) FROM events WHERE day >= ? AND day <= ? AND"
                                     " name = 'session_start' GROUP BY day",
                                     {first, today}))
            sessions[static_cast<size_t>(r.Int(0) - first)] = r.Int(1);
        out["players"] = players;
        out["sessions"] = sessions;

        json games = json::object();
        // Games come from the exact returns and not from the events, so a game nobody played still
        // appears, with zeros. A game whose exact return could not be read is missing altogether.
        for (const auto& [game, exact] : ExactReturns())
            games[game] = {{"rounds", std::vector<int64_t>(static_cast<size_t>(days))},
                           {"staked", std::vector<int64_t>(static_cast<size_t>(days))},
                           {"paid", std::vector<int64_t>(static_cast<size_t>(days))},
                           {"exactReturn", exact}};
        for (const Row& r : db.Query("SELECT day, game, COUNT(*), SUM(stake), SUM(paid) FROM events WHERE day >= ? AND"
                                     " day <= ? AND name = 'round' GROUP BY day, game",
                                     {first, today})) {
            const std::string game = r.Text(1);
            // Rounds of a game without an exact return are dropped. Without this check,
            // games[game] would create an entry that lacks the arrays indexed below.
            if (!games.contains(game)) continue;
            const auto at = static_cast<size_t>(r.Int(0) - first);
            games[game]["rounds"][at] = r.Int(2);
            games[game]["staked"][at] = r.Int(3);
            games[game]["paid"][at] = r.Int(4);
        }
        // Runs after all rows are in, because the measured return is taken over the whole window
        // and not day by day.
        for (auto& [game, g] : games.items()) {
            int64_t staked = 0, paid = 0;
            for (const auto& v : g["staked"]) staked += v.get<int64_t>();
            for (const auto& v : g["paid"]) paid += v.get<int64_t>();
            // 950 paid for 1000 staked gives 0.95. With nothing staked there is no return to speak
            // of, so the field is null, which the script's table shows as a dash and its chart as
            // a bar of height 0.
            g["measuredReturn"] =
                staked > 0 ? json(static_cast<double>(paid) / static_cast<double>(staked)) : json(nullptr);
        }
        out["games"] = games;

        json coins = json::array();
        // Gains and losses are summed apart, with losses turned positive: amounts of 50, -20 and
        // -10 from one source give 50 in and 30 out.
        for (const Row& r : db.Query("SELECT source, SUM(CASE WHEN amount > 0 THEN amount ELSE 0 END),"
                                     " SUM(CASE WHEN amount < 0 THEN 0 - amount ELSE 0 END) FROM events WHERE day >= ?"
                                     " AND day <= ? AND name = 'coins' GROUP BY source ORDER BY source",
                                     {first, today}))
            coins.push_back({{"source", r.Text(0)}, {"in", r.Int(1)}, {"out", r.Int(2)}});
        out["coins"] = coins;

        json retention = json::array();
        // Groups players by the day they were created and counts those with an event exactly 1 and
        // exactly 7 days later; one who returns on day 6 or 8 is not in the day 7 count. EXISTS
        // counts a player once however many events that day holds. A return day still ahead gives
        // null instead of a misleading 0: with today at 20000, players created on 19994 have a day
        // 1 count (19995) but no day 7 count (20001). A return day that is today is counted as far
        // as it has gone.
        for (const Row& r : db.Query(
                 "SELECT p.created_day, COUNT(*),"
                 " SUM(CASE WHEN EXISTS (SELECT 1 FROM events e WHERE e.player_id = p.id AND e.day = p.created_day + 1)"
                 " THEN 1 ELSE 0 END),"
                 " SUM(CASE WHEN EXISTS (SELECT 1 FROM events e WHERE e.player_id = p.id AND e.day = p.created_day + 7)"
                 " THEN 1 ELSE 0 END)"
                 " FROM players p WHERE p.created_day >= ? AND p.created_day <= ? GROUP BY p.created_day"
                 " ORDER BY p.created_day",
                 {first, today}))
            retention.push_back({{"day", IsoMillis(r.Int(0) * 86400000).substr(0, 10)},
                                 {"newPlayers", r.Int(1)},
                                 {"day1", r.Int(0) + 1 <= today ? json(r.Int(2)) : json(nullptr)},
                                 {"day7", r.Int(0) + 7 <= today ? json(r.Int(3)) : json(nullptr)}});
        out["retention"] = retention;
    });
    return out;
}

// `refused` matters only while `open` is true; a closed dashboard shows its notice and no form.
// The form posts the key under the name `token`, which the code handling the login has to read.
std::string Dashboard::LoginPage(bool open, bool refused) {
    std::string body = open ? std::string(refused ? "<p class=\"bad\">That key is not the studio's.</p>" : "") +
                                  "<form method=\"post\" action=\"/dashboard/login\"><label>Studio key "
                                  "<input type=\"password\" name=\"token\" autocomplete=\"current-password\" autofocus>"
                                  "</label> <button>Open</button></form>"
                            : "<p>The dashboard is closed: the server was started without --dashboard-token.</p>";
    // The empty data: icon keeps the browser from asking the server for a favicon.
    return "<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\"><title>Quintaro dashboard</title>"
           "<link rel=\"icon\" href=\"data:,\">"
           "<style>body{font:16px sans-serif;margin:3em;background:#0b1f15;color:#f2e7c0}.bad{color:#ff9a9a}"
           "input,button{font:inherit;padding:.3em .6em}</style></head><body><h1>Quintaro dashboard</h1>" +
           body + "</body></html>";
}

// The script finds the elements `status` and `grid` by id as soon as it runs, so its tag has to
// stay below both of them.
std::string Dashboard::Page() {
    return R"(<!doctype html>
<html lang="en"><head><meta charset="utf-8"><title>Quintaro dashboard</title>
<meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="icon" href="data:,">
<style>
body{font:14px "DejaVu Sans",sans-serif;margin:0;padding:1.2em 2em;background:#0b1f15;color:#f2e7c0}
h1{margin:.2em 0 .6em;color:#f5c542;letter-spacing:.05em}h2{font-size:1.05em;margin:0 0 .4em;color:#f5c542}
#grid{display:grid;grid-template-columns:repeat(auto-fill,minmax(420px,1fr));gap:1.2em}
section{background:#123626;border-radius:10px;padding:.9em 1em}
table{border-collapse:collapse;width:100%}td,th{padding:.25em .5em;text-align:right;white-space:nowrap}th:first-child,td:first-child{text-align:left}
tr:nth-child(even) td{background:#17402d}svg text{fill:#f2e7c0;font-size:11px}.legend span{margin-right:1em}
.err{color:#ff9a9a}
</style></head><body>
<h1>Quintaro dashboard</h1>
<div id="status">Loading…</div>
<div id="grid"></div>
<script src="/dashboard.js"></script>
</body></html>
)";
}

// The script takes `days` from the page's own address, 14 if absent, and passes it on to the API.
// Any failure, from a refused request to a missing field, ends in the catch, which puts the
// message in the status line. Names from the data are set through textContent, so they are shown
// as text and never parsed as markup.
std::string Dashboard::Script() {
    // In barChart the largest value is taken as at least 1, so a chart of zeros does not divide by
    // zero. The drawing is 440 units wide: 14 days get 386 / 14, about 27.6 units each, and two
    // series then get bars of about 12.8. Labels are thinned to at most eight, so 30 days show
    // every fourth one.
    return R"JS("use strict";
// Draws the dashboard's charts as SVG from /api/v1/dashboard (same origin, the login cookie goes along).
(function () {
  const NS = "http://www.w3.org/2000/svg";
  const COLORS = ["#f5c542", "#4fc3f7", "#ef5350", "#81c784", "#ba68c8", "#ffb74d", "#90a4ae"];
  const grid = document.getElementById("grid");
  function el(name, attrs, parent) {
    const e = document.createElementNS(NS, name);
    for (const k in attrs) e.setAttribute(k, attrs[k]);
    if (parent) parent.appendChild(e);
    return e;
  }
  function section(title) {
    const s = document.createElement("section");
    const h = document.createElement("h2");
    h.textContent = title;
    s.appendChild(h);
    grid.appendChild(s);
    return s;
  }
  function dayLabels(first, n) {
    const out = [], t0 = Date.parse(first + "T00:00:00Z");
    for (let i = 0; i < n; ++i) out.push(new Date(t0 + i * 86400000).toISOString().slice(5, 10));
    return out;
  }
  // Bars side by side per day, one colour a series.
  function barChart(parent, labels, series) {
    const W = 440, H = 200, L = 48, B = 26, T = 10;
    const svg = el("svg", { viewBox: `0 0 ${W} ${H + 24}`, width: "100%", role: "img" }, parent);
    const max = Math.max(1, ...series.flatMap((s) => s.values));
    const n = labels.length, slot = (W - L - 6) / n, bw = Math.max(1, (slot - 2) / series.length);
    for (let g = 0; g <= 4; ++g) {
      const y = T + (H - B - T) * (1 - g / 4);
      el("line", { x1: L, x2: W, y1: y, y2: y, stroke: "#2e5a44" }, svg);
      el("text", { x: L - 4, y: y + 4, "text-anchor": "end" }, svg).textContent = fmt(max * g / 4);
    }
    series.forEach((s, k) => s.values.forEach((v, i) => {
      const h = (H - B - T) * v / max;
      el("rect", { x: L + i * slot + 1 + k * bw, y: H - B - h, width: bw, height: h, fill: COLORS[k % COLORS.length] }, svg)
        .appendChild(el("title", {})).textContent = `${s.name} ${labels[i]}: ${v}`;
    }));
    const every = Math.ceil(n / 8);
    labels.forEach((d, i) => {
      if (i % every === 0) el("text", { x: L + i * slot + slot / 2, y: H - B + 14, "text-anchor": "middle" }, svg).textContent = d;
    });
    let x = L;
    series.forEach((s, k) => {
      el("rect", { x, y: H + 6, width: 10, height: 10, fill: COLORS[k % COLORS.length] }, svg);
      el("text", { x: x + 14, y: H + 15 }, svg).textContent = s.name;
      x += 24 + s.name.length * 7;
    });
  }
  function fmt(v) {
    if (v >= 1e9) return (v / 1e9).toFixed(1) + "G";
    if (v >= 1e6) return (v / 1e6).toFixed(1) + "M";
    if (v >= 1e3) return (v / 1e3).toFixed(1) + "k";
    return String(Math.round(v * 10) / 10);
  }
  function pct(v) { return v === null || v === undefined ? "–" : (v * 100).toFixed(2) + " %"; }
  function table(parent, head, rows) {
    const t = document.createElement("table");
    const tr = t.insertRow();
    head.forEach((h) => { const th = document.createElement("th"); th.textContent = h; tr.appendChild(th); });
    rows.forEach((r) => { const row = t.insertRow(); r.forEach((c) => { row.insertCell().textContent = c; }); });
    parent.appendChild(t);
  }
  const days = new URLSearchParams(location.search).get("days") || "14";
  fetch("/api/v1/dashboard?days=" + encodeURIComponent(days), { credentials: "same-origin" })
    .then((r) => r.ok ? r.json() : Promise.reject(new Error("the server answered " + r.status)))
    .then((d) => {
      const labels = dayLabels(d.firstDay, d.days);
      const games = Object.keys(d.games);
      barChart(section("Players and sessions a day"), labels,
               [{ name: "players", values: d.players }, { name: "sessions", values: d.sessions }]);
      barChart(section("Rounds a day per game"), labels, games.map((g) => ({ name: g, values: d.games[g].rounds })));
      barChart(section("Coins staked a day per game"), labels, games.map((g) => ({ name: g, values: d.games[g].staked })));
      barChart(section("Coins paid a day per game"), labels, games.map((g) => ({ name: g, values: d.games[g].paid })));
      const ret = section("Return to player: measured and exact");
      barChart(ret, games, [{ name: "measured %", values: games.map((g) => (d.games[g].measuredReturn || 0) * 100) },
                            { name: "exact %", values: games.map((g) => d.games[g].exactReturn * 100) }]);
      table(ret, ["game", "rounds", "staked", "paid", "measured", "exact"], games.map((g) => {
        const s = (k) => d.games[g][k].reduce((a, b) => a + b, 0);
        return [g, s("rounds"), s("staked"), s("paid"), pct(d.games[g].measuredReturn), pct(d.games[g].exactReturn)];
      }));
      const coins = section("Coin sources and sinks");
      barChart(coins, d.coins.map((c) => c.source),
               [{ name: "in", values: d.coins.map((c) => c.in) }, { name: "out", values: d.coins.map((c) => c.out) }]);
      const back = section("New players coming back");
      table(back, ["first day", "new players", "day 1", "day 7"], d.retention.map((r) => [
        r.day, r.newPlayers,
        r.day1 === null ? "–" : `${r.day1} (${pct(r.day1 / r.newPlayers)})`,
        r.day7 === null ? "–" : `${r.day7} (${pct(r.day7 / r.newPlayers)})`]));
      document.getElementById("status").textContent = `The last ${d.days} days from ${d.firstDay} (UTC).`;
      document.title = "Quintaro dashboard: ready";
    })
    .catch((e) => {
      const s = document.getElementById("status");
      s.textContent = "Cannot load the figures: " + e.message;
      s.className = "err";
    });
})();
)JS";
}

}  // namespace qs
