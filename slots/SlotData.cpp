/*
 * Turns the JSON description of a slot game into checked plain data and then copies a machine's
 * part of that data into a live CustomSlot. Reading goes top down, and the first field that does
 * not fit ends it with a message, so the later steps can rely on what the earlier ones checked. In
 * this data symbols are referred to by name only, and those names are compared with the symbol
 * list while reading. ApplyTo then turns the names into pointers to symbols that the slot owns,
 * which is why it creates the symbols before anything else that mentions them.
 */
#include "slots/SlotData.h"

#include <climits>
#include <cstdint>
#include <map>

#include "engine/JsonFields.h"

namespace q {
namespace {

constexpr auto kRequired = JsonField::Required;

// Reads one play mode into the SlotMode held by `out`. The two eases and the mode's name are not
// read here, so they stay as `out` already had them. Swaps are kept as name pairs, because the
// symbol list is not known at this point; Machine checks the names afterwards.
bool Mode(const JsonField& j, SlotModeData& out) {
    if (!j.Object(kRequired)) return false;
    SlotMode& m = out.mode;
    if (!j["spinMode"].Enum<SpinMode>(m.spinMode, {{"AutoStop", SpinMode::AutoStop},
                                                   {"ManualStopAll", SpinMode::ManualStopAll},
                                                   {"ManualStopOne", SpinMode::ManualStopOne}}))
        return false;
    // The speed and the stop time have lower limits above zero, while the other times may be 0.
    if (!j["forcePlay"].Bool(m.forcePlay) || !j["costPerLine"].Int(m.costPerLine, 0, 1000000) ||
        !j["autoStopTime"].Number(m.autoStopTime, 0, 30) || !j["spinStartDelay"].Number(m.spinStartDelay, 0, 10) ||
        !j["spinStopDelay"].Number(m.spinStopDelay, 0, 10) || !j["reelMaxSpeed"].Number(m.reelMaxSpeed, 1, 100000) ||
        !j["reelAccelerateTime"].Number(m.reelAccelerateTime, 0, 10) ||
        !j["reelStopTime"].Number(m.reelStopTime, 0.01, 10) || !j["reelStopDistance"].Int(m.reelStopDistance, 0, 100))
        return false;
    auto sw = j["swaps"];
    if (!sw.List(0, SIZE_MAX, "expected a list of [from, to] pairs")) return false;
    for (size_t i = 0; i < sw.size(); ++i) {
        const auto& p = *sw[i];
        // The type tests come first because get<std::string>() throws on a value that is not a
        // string; a bad pair thus ends as a message and not as an exception.
        if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string())
            return sw[i].Fail("expected [from, to], got " + p.dump());
        out.swaps.emplace_back(p[0].get<std::string>(), p[1].get<std::string>());
    }
    return true;
}

// Reads one machine. The order matters: the reel and row counts limit the strips and lines further
// down, and the symbol names must be collected before the default symbol, the strips and the mode
// swaps can be checked against them.
bool Machine(const JsonField& j, SlotMachineData& out) {
    if (!j.Object(kRequired)) return false;
    if (!j["reels"].Int(out.reels, 1, 9) || !j["rows"].Int(out.rows, 1, 9) ||
        !j["symbolsPerReel"].Int(out.symbolsPerReel, 1, 1000))
        return false;
    auto syms = j["symbols"];
    if (!syms.List(1, SIZE_MAX, "expected a non-empty list of symbols", kRequired)) return false;
    // Used as a set: only the presence of a key counts, never the 1 stored with it.
    std::map<std::string, int> names;
    for (size_t i = 0; i < syms.size(); ++i) {
        const auto s = syms[i];
        if (!s.Object(kRequired)) return false;
        SlotSymbolData d;
        if (!s["name"].Text(d.name, kRequired) || !s["sprite"].Text(d.sprite, kRequired) ||
            !s["pays"].Text(d.pays, kRequired) || !s["talk"].Text(d.talk))
            return false;
        std::vector<int32_t> pays;
        // The parsed numbers serve only this check and are then dropped; the text itself is what
        // the data keeps and what ApplyTo hands to the Symbol.
        if (!ParseNumberList(d.pays, pays)) return s["pays"].Fail("expected whole numbers separated by commas");
        for (int32_t p : pays)
            if (p < 0) return s["pays"].Fail("pays cannot be negative");
        if (!s["payType"].Enum<PayType>(d.payType, {{"Normal", PayType::Normal},
                                                    {"FreesSpin", PayType::FreesSpin},
                                                    {"Bonus", PayType::Bonus},
                                                    {"Custom", PayType::Custom}}) ||
            !s["matchType"].Enum<MatchType>(d.matchType, {{"Normal", MatchType::Normal},
                                                          {"Wild", MatchType::Wild},
                                                          {"Scatter", MatchType::Scatter},
                                                          {"Custom", MatchType::Custom}}) ||
            !s["frequency"].Number(d.frequency, 0, 1e6))
            return false;
        // Everything else refers to a symbol by its name, so two symbols sharing one would make
        // those references ambiguous.
        if (names.count(d.name)) return s["name"].Fail("symbol '" + d.name + "' appears twice");
        names[d.name] = 1;
        out.symbols.push_back(std::move(d));
    }
    auto defaultSymbol = j["defaultSymbol"];
    if (!defaultSymbol.Text(out.defaultSymbol, kRequired)) return false;
    if (!names.count(out.defaultSymbol)) return defaultSymbol.Fail("no symbol named '" + out.defaultSymbol + "'");
    auto strips = j["strips"];
    const auto reels = static_cast<size_t>(out.reels);
    // Minimum and maximum are the same, so the count must match exactly: with 5 reels, 4 or 6
    // strips are refused. ApplyTo sizes the slot's reels from this list and relies on the match
    // with reelLength.
    if (!strips.List(reels, reels, "expected one strip per reel (" + std::to_string(out.reels) + ")", kRequired))
        return false;
    for (size_t i = 0; i < strips.size(); ++i) {
        const auto s = strips[i];
        // Strips may differ in length from one another; symbolsPerReel is only the upper limit.
        if (!s.List(1, static_cast<size_t>(out.symbolsPerReel),
                    "expected 1 to " + std::to_string(out.symbolsPerReel) + " symbol names"))
            return false;
        std::vector<std::string> strip;
        for (size_t k = 0; k < s.size(); ++k) {
            const auto& name = *s[k];
            if (!name.is_string() || !names.count(name.get<std::string>()))
                return s[k].Fail("no symbol named " + name.dump());
            strip.push_back(name.get<std::string>());
        }
        out.strips.push_back(std::move(strip));
    }
    auto lines = j["lines"];
    if (!lines.List(1, SIZE_MAX, "expected a non-empty list of lines", kRequired)) return false;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto l = lines[i];
        if (!l.Object(kRequired)) return false;
        SlotLineData d;
        // Rows count from 0, so a machine with 3 rows accepts 0 to 2. The hidden rows of
        // SlotConfig are not part of this number.
        if (!l["row"].Int(d.row, 0, out.rows - 1, kRequired) || !l["path"].Text(d.path)) return false;
        std::vector<int32_t> steps;
        if (!ParseNumberList(d.path, steps)) return l["path"].Fail("expected whole row steps separated by commas");
        if (!l["loop"].Enum<LoopMode>(d.loop, {{"Stay", LoopMode::Stay},
                                               {"Continue", LoopMode::Continue},
                                               {"Loop", LoopMode::Loop},
                                               {"PingPong", LoopMode::PingPong}}))
            return false;
        out.lines.push_back(d);
    }
    auto modes = j["modes"];
    if (!modes.Object()) return false;
    const std::pair<const char*, SlotModeData*> list[] = {
        {"default", &out.defaultMode}, {"freeSpin", &out.freeSpinMode}, {"bonus", &out.bonusMode}};
    for (auto& [key, target] : list) {
        auto mode = modes[key];
        // A mode that is not given leaves its target as it was.
        if (!mode.present()) continue;
        if (!Mode(mode, *target)) return false;
        for (auto& [a, b] : target->swaps)
            if (!names.count(a) || !names.count(b))
                return mode["swaps"].Fail("no symbol named '" + (names.count(a) ? b : a) + "'");
    }
    return true;
}

// Fills a local SlotData and moves it to `out` only at the very end, so a failed read leaves the
// caller's data untouched.
bool Read(JsonFile& file, SlotData& out) {
    auto root = file.Root();
    if (!root->is_object()) return file.Fail("expected an object with the fields title, bets, machine and bonus");
    SlotData d;
    if (!root["title"].Text(d.title, kRequired)) return false;
    auto bets = root["bets"];
    if (!bets.List(1, SIZE_MAX, "expected a non-empty list of bets", kRequired)) return false;
    for (size_t i = 0; i < bets.size(); ++i) {
        int32_t bet = 0;
        if (!bets[i].Int(bet, 1, 1000000)) return false;
        d.bets.push_back(bet);
    }
    // The figures may be left out as a whole, but once the object is there each of the nine
    // numbers in the loop below is required.
    if (auto fig = root["figures"]; fig.present()) {
        if (!fig.Object()) return false;
        SlotFigures& f = d.figures;
        f.present = true;
        // The braced list needs one common pair type, so a figure added here must have the same
        // type as the others.
        for (auto [key, target] :
             {std::pair{"rtp", &f.rtp}, std::pair{"baseShare", &f.baseShare},
              std::pair{"freeSpinShare", &f.freeSpinShare}, std::pair{"bonusShare", &f.bonusShare},
              std::pair{"hitFrequency", &f.hitFrequency}, std::pair{"freeSpinsEvery", &f.freeSpinsEvery},
              std::pair{"bonusEvery", &f.bonusEvery}, std::pair{"stdDev", &f.stdDev},
              std::pair{"largestWin", &f.largestWin}})
            if (!fig[key].Number(*target, 0, 1e9, kRequired)) return false;
        auto byLines = fig["rtpByLines"];
        if (!byLines.List(0, 100, "expected a list of returns, one per line count")) return false;
        for (size_t i = 0; i < byLines.size(); ++i) {
            double v = 0;
            if (!byLines[i].Number(v, 0, 1e9)) return false;
            f.rtpByLines.push_back(v);
        }
    }
    // Both machines are required. This "bonus" is a complete machine with its own symbols and
    // strips, separate from the "bonus" play mode inside a machine.
    if (!Machine(root["machine"], d.machine) || !Machine(root["bonus"], d.bonus)) return false;
    // A game without a shop simply keeps its hasShop value. With one, the items list has to be
    // there but may be empty.
    if (auto shop = root["shop"]; shop.present()) {
        if (!shop.Object()) return false;
        d.hasShop = true;
        if (!shop["mascot"].Text(d.mascot, kRequired) || !shop["minCheatBalance"].Int(d.minCheatBalance, 0, INT32_MAX))
            return false;
        for (auto [key, target] :
             {std::pair{"welcome_EN", &d.talks.welcome_EN}, std::pair{"welcome_JP", &d.talks.welcome_JP},
              std::pair{"bought_EN", &d.talks.bought_EN}, std::pair{"bought_JP", &d.talks.bought_JP}})
            if (!shop[key].Text(*target)) return false;
        auto items = shop["items"];
        if (!items.List(0, SIZE_MAX, "expected a list of items", kRequired)) return false;
        for (size_t i = 0; i < items.size(); ++i) {
            const auto it = items[i];
            if (!it.Object(kRequired)) return false;
            ShopItemData item;
            if (!it["id"].Text(item.id, kRequired) || !it["name_EN"].Text(item.name_EN, kRequired) ||
                !it["name_JP"].Text(item.name_JP, kRequired) || !it["hint_EN"].Text(item.hint_EN) ||
                !it["hint_JP"].Text(item.hint_JP) || !it["sprite"].Text(item.sprite, kRequired) ||
                !it["cost"].Int(item.cost, -1000000, 1000000000, kRequired))
                return false;
            d.shopItems.push_back(std::move(item));
        }
    }
    out = std::move(d);
    return true;
}

}  // namespace

// Replaces the slot's symbols, strips, lines and modes. Clearing the reels also destroys the
// holders they own, so this has to run before BuildHolders makes them. Clearing the symbols
// invalidates earlier Symbol pointers, hence the default symbol, strips and swaps are all looked
// up anew below.
void SlotMachineData::ApplyTo(CustomSlot& slot) const {
    slot.config.reelLength = reels;
    slot.config.rows = rows;
    slot.config.symbolsPerReel = symbolsPerReel;
    slot.symbols.clear();
    for (const auto& d : symbols) {
        auto s = std::make_unique<Symbol>();
        s->name = d.name;
        s->sprite = d.sprite;
        s->_pays = d.pays;
        s->payType = d.payType;
        s->matchType = d.matchType;
        s->frequency = d.frequency;
        s->talk = d.talk;
        // Called once all fields are set, so that it sees the complete symbol.
        s->Validate();
        slot.symbols.push_back(std::move(s));
    }
    slot.defaultSymbol = slot.FindSymbol(defaultSymbol);
    slot.reels.clear();
    slot.reels.resize(strips.size());
    for (size_t i = 0; i < strips.size(); ++i)
        for (const auto& n : strips[i]) slot.reels[i].symbols.push_back(slot.FindSymbol(n));
    slot.lines.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        Line l;
        // The slot switches lines on from the front (the first `activeLines` are on), so the order
        // in the data decides which lines come first.
        l.order = static_cast<int32_t>(i);
        l.row = lines[i].row;
        l._path = lines[i].path;
        l.pathLoopMode = lines[i].loop;
        slot.lines.push_back(std::move(l));
    }
    auto mode = [&](const SlotModeData& d, SlotMode& m) {
        // Copies the whole mode, then rebuilds the swaps from the name pairs, so that they point
        // to this slot's own symbols. Assigning in place keeps the address of each mode, so a
        // pointer such as modes.current stays valid.
        m = d.mode;
        m.symbolSwaps.clear();
        for (auto& [a, b] : d.swaps) m.symbolSwaps.push_back({slot.FindSymbol(a), slot.FindSymbol(b)});
    };
    mode(defaultMode, slot.modes.defaultMode);
    mode(freeSpinMode, slot.modes.freeSpinMode);
    mode(bonusMode, slot.modes.bonusMode);
}

// Reads from text already in memory. `error` is written only on failure, and `out` only on
// success.
bool SlotData::Parse(const std::string& text, const std::string& name, SlotData& out, std::string& error) {
    JsonFile file(name);
    if (file.Parse(text) && Read(file, out)) return true;
    error = file.error();
    return false;
}

// Same contract as Parse, with the text coming from the file at `path`; Read is not reached if
// loading fails.
bool SlotData::Load(const std::string& path, SlotData& out, std::string& error) {
    JsonFile file(path);
    if (file.Load() && Read(file, out)) return true;
    error = file.error();
    return false;
}

}  // namespace q
