#include "slots/SlotData.h"

#include <climits>
#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

namespace q {
namespace {

using json = nlohmann::json;

struct Reader {
    std::string file;
    std::string error;
    bool Fail(const std::string& field, const std::string& what) {
        if (error.empty()) error = file + ": field " + field + ": " + what;
        return false;
    }
    bool Int(const json& j, const std::string& key, const std::string& field, int32_t& out, int64_t lo, int64_t hi,
             bool required = false) {
        auto it = j.find(key);
        if (it == j.end()) return required ? Fail(field + key, "missing") : true;
        if (!it->is_number_integer() || it->get<int64_t>() < lo || it->get<int64_t>() > hi)
            return Fail(field + key, "expected a whole number from " + std::to_string(lo) + " to " +
                                         std::to_string(hi) + ", got " + it->dump());
        out = static_cast<int32_t>(it->get<int64_t>());
        return true;
    }
    bool Float(const json& j, const std::string& key, const std::string& field, float& out, double lo, double hi) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < lo || it->get<double>() > hi)
            return Fail(field + key, "expected a number from " + std::to_string(lo) + " to " + std::to_string(hi) +
                                         ", got " + it->dump());
        out = it->get<float>();
        return true;
    }
    bool Bool(const json& j, const std::string& key, const std::string& field, bool& out) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        if (!it->is_boolean()) return Fail(field + key, "expected true or false, got " + it->dump());
        out = it->get<bool>();
        return true;
    }
    bool Str(const json& j, const std::string& key, const std::string& field, std::string& out, bool required) {
        auto it = j.find(key);
        if (it == j.end()) return required ? Fail(field + key, "missing") : true;
        if (!it->is_string() || it->get<std::string>().empty())
            return Fail(field + key, "expected a non-empty string, got " + it->dump());
        out = it->get<std::string>();
        return true;
    }
    template <typename E>
    bool Enum(const json& j, const std::string& key, const std::string& field, E& out,
              const std::vector<std::pair<const char*, E>>& names) {
        auto it = j.find(key);
        if (it == j.end()) return true;
        std::string all;
        if (it->is_string())
            for (auto& [n, v] : names)
                if (it->get<std::string>() == n) {
                    out = v;
                    return true;
                }
        for (auto& [n, v] : names) all += std::string(all.empty() ? "" : ", ") + n;
        return Fail(field + key, "expected one of " + all + ", got " + it->dump());
    }

    bool Mode(const json& j, const std::string& field, SlotModeData& out) {
        if (!j.is_object()) return Fail(field, "expected an object");
        SlotMode& m = out.mode;
        if (!Enum<SpinMode>(j, "spinMode", field, m.spinMode,
                            {{"AutoStop", SpinMode::AutoStop},
                             {"ManualStopAll", SpinMode::ManualStopAll},
                             {"ManualStopOne", SpinMode::ManualStopOne}}))
            return false;
        if (!Bool(j, "forcePlay", field, m.forcePlay) || !Int(j, "costPerLine", field, m.costPerLine, 0, 1000000) ||
            !Float(j, "autoStopTime", field, m.autoStopTime, 0, 30) ||
            !Float(j, "spinStartDelay", field, m.spinStartDelay, 0, 10) ||
            !Float(j, "spinStopDelay", field, m.spinStopDelay, 0, 10) ||
            !Float(j, "reelMaxSpeed", field, m.reelMaxSpeed, 1, 100000) ||
            !Float(j, "reelAccelerateTime", field, m.reelAccelerateTime, 0, 10) ||
            !Float(j, "reelStopTime", field, m.reelStopTime, 0.01, 10) ||
            !Int(j, "reelStopDistance", field, m.reelStopDistance, 0, 100))
            return false;
        auto sw = j.find("swaps");
        if (sw != j.end()) {
            if (!sw->is_array()) return Fail(field + "swaps", "expected a list of [from, to] pairs");
            for (size_t i = 0; i < sw->size(); ++i) {
                const auto& p = (*sw)[i];
                if (!p.is_array() || p.size() != 2 || !p[0].is_string() || !p[1].is_string())
                    return Fail(field + "swaps[" + std::to_string(i) + "]", "expected [from, to], got " + p.dump());
                out.swaps.emplace_back(p[0].get<std::string>(), p[1].get<std::string>());
            }
        }
        return true;
    }

    bool Machine(const json& j, const std::string& field, SlotMachineData& out) {
        if (!j.is_object()) return Fail(field, "expected an object");
        if (!Int(j, "reels", field, out.reels, 1, 9) || !Int(j, "rows", field, out.rows, 1, 9) ||
            !Int(j, "symbolsPerReel", field, out.symbolsPerReel, 1, 1000))
            return false;
        auto syms = j.find("symbols");
        if (syms == j.end() || !syms->is_array() || syms->empty())
            return Fail(field + "symbols", "expected a non-empty list of symbols");
        std::map<std::string, int> names;
        for (size_t i = 0; i < syms->size(); ++i) {
            const auto& s = (*syms)[i];
            const std::string f = field + "symbols[" + std::to_string(i) + "].";
            if (!s.is_object()) return Fail(f, "expected an object");
            SlotSymbolData d;
            if (!Str(s, "name", f, d.name, true) || !Str(s, "sprite", f, d.sprite, true) ||
                !Str(s, "pays", f, d.pays, true) || !Str(s, "talk", f, d.talk, false))
                return false;
            std::vector<int32_t> pays;
            if (!ParseNumberList(d.pays, pays)) return Fail(f + "pays", "expected whole numbers separated by commas");
            for (int32_t p : pays)
                if (p < 0) return Fail(f + "pays", "pays cannot be negative");
            if (!Enum<PayType>(s, "payType", f, d.payType,
                               {{"Normal", PayType::Normal},
                                {"FreesSpin", PayType::FreesSpin},
                                {"Bonus", PayType::Bonus},
                                {"Custom", PayType::Custom}}) ||
                !Enum<MatchType>(s, "matchType", f, d.matchType,
                                 {{"Normal", MatchType::Normal},
                                  {"Wild", MatchType::Wild},
                                  {"Scatter", MatchType::Scatter},
                                  {"Custom", MatchType::Custom}}) ||
                !Float(s, "frequency", f, d.frequency, 0, 1e6))
                return false;
            if (names.count(d.name)) return Fail(f + "name", "symbol '" + d.name + "' appears twice");
            names[d.name] = 1;
            out.symbols.push_back(std::move(d));
        }
        if (!Str(j, "defaultSymbol", field, out.defaultSymbol, true)) return false;
        if (!names.count(out.defaultSymbol))
            return Fail(field + "defaultSymbol", "no symbol named '" + out.defaultSymbol + "'");
        auto strips = j.find("strips");
        if (strips == j.end() || !strips->is_array() || strips->size() != static_cast<size_t>(out.reels))
            return Fail(field + "strips", "expected one strip per reel (" + std::to_string(out.reels) + ")");
        for (size_t i = 0; i < strips->size(); ++i) {
            const auto& s = (*strips)[i];
            const std::string f = field + "strips[" + std::to_string(i) + "]";
            if (!s.is_array() || s.size() > static_cast<size_t>(out.symbolsPerReel) || s.empty())
                return Fail(f, "expected 1 to " + std::to_string(out.symbolsPerReel) + " symbol names");
            std::vector<std::string> strip;
            for (size_t k = 0; k < s.size(); ++k) {
                if (!s[k].is_string() || !names.count(s[k].get<std::string>()))
                    return Fail(f + "[" + std::to_string(k) + "]", "no symbol named " + s[k].dump());
                strip.push_back(s[k].get<std::string>());
            }
            out.strips.push_back(std::move(strip));
        }
        auto lines = j.find("lines");
        if (lines == j.end() || !lines->is_array() || lines->empty())
            return Fail(field + "lines", "expected a non-empty list of lines");
        for (size_t i = 0; i < lines->size(); ++i) {
            const auto& l = (*lines)[i];
            const std::string f = field + "lines[" + std::to_string(i) + "].";
            if (!l.is_object()) return Fail(f, "expected an object");
            SlotLineData d;
            if (!Int(l, "row", f, d.row, 0, out.rows - 1, true) || !Str(l, "path", f, d.path, false)) return false;
            std::vector<int32_t> steps;
            if (!ParseNumberList(d.path, steps))
                return Fail(f + "path", "expected whole row steps separated by commas");
            if (!Enum<LoopMode>(l, "loop", f, d.loop,
                                {{"Stay", LoopMode::Stay},
                                 {"Continue", LoopMode::Continue},
                                 {"Loop", LoopMode::Loop},
                                 {"PingPong", LoopMode::PingPong}}))
                return false;
            out.lines.push_back(d);
        }
        auto modes = j.find("modes");
        if (modes != j.end()) {
            if (!modes->is_object()) return Fail(field + "modes", "expected an object");
            const std::pair<const char*, SlotModeData*> list[] = {
                {"default", &out.defaultMode}, {"freeSpin", &out.freeSpinMode}, {"bonus", &out.bonusMode}};
            for (auto& [key, target] : list) {
                auto it = modes->find(key);
                if (it == modes->end()) continue;
                if (!Mode(*it, field + "modes." + key + ".", *target)) return false;
                for (auto& [a, b] : target->swaps)
                    if (!names.count(a) || !names.count(b))
                        return Fail(field + "modes." + key + ".swaps",
                                    "no symbol named '" + (names.count(a) ? b : a) + "'");
            }
        }
        return true;
    }
};

}  // namespace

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
        l.order = static_cast<int32_t>(i);
        l.row = lines[i].row;
        l._path = lines[i].path;
        l.pathLoopMode = lines[i].loop;
        slot.lines.push_back(std::move(l));
    }
    auto mode = [&](const SlotModeData& d, SlotMode& m) {
        m = d.mode;
        m.symbolSwaps.clear();
        for (auto& [a, b] : d.swaps) m.symbolSwaps.push_back({slot.FindSymbol(a), slot.FindSymbol(b)});
    };
    mode(defaultMode, slot.modes.defaultMode);
    mode(freeSpinMode, slot.modes.freeSpinMode);
    mode(bonusMode, slot.modes.bonusMode);
}

bool SlotData::Parse(const std::string& text, const std::string& name, SlotData& out, std::string& error) {
    json j;
    try {
        j = json::parse(text);
    } catch (const json::exception& e) {
        error = name + ": not valid JSON (" + e.what() + ")";
        return false;
    }
    Reader r{name, {}};
    if (!j.is_object()) {
        error = name + ": expected an object with the fields title, bets, machine and bonus";
        return false;
    }
    SlotData d;
    auto fail = [&] {
        error = r.error;
        return false;
    };
    if (!r.Str(j, "title", "", d.title, true)) return fail();
    auto bets = j.find("bets");
    if (bets == j.end() || !bets->is_array() || bets->empty()) {
        r.Fail("bets", "expected a non-empty list of bets");
        return fail();
    }
    for (size_t i = 0; i < bets->size(); ++i) {
        const auto& b = (*bets)[i];
        if (!b.is_number_integer() || b.get<int64_t>() < 1 || b.get<int64_t>() > 1000000) {
            r.Fail("bets[" + std::to_string(i) + "]", "expected a whole number from 1 to 1000000, got " + b.dump());
            return fail();
        }
        d.bets.push_back(static_cast<int32_t>(b.get<int64_t>()));
    }
    auto fig = j.find("figures");
    if (fig != j.end()) {
        if (!fig->is_object()) {
            r.Fail("figures", "expected an object");
            return fail();
        }
        SlotFigures& f = d.figures;
        f.present = true;
        for (auto [key, target] :
             {std::pair{"rtp", &f.rtp}, std::pair{"baseShare", &f.baseShare},
              std::pair{"freeSpinShare", &f.freeSpinShare}, std::pair{"bonusShare", &f.bonusShare},
              std::pair{"hitFrequency", &f.hitFrequency}, std::pair{"freeSpinsEvery", &f.freeSpinsEvery},
              std::pair{"bonusEvery", &f.bonusEvery}, std::pair{"stdDev", &f.stdDev},
              std::pair{"largestWin", &f.largestWin}}) {
            auto it = fig->find(key);
            if (it == fig->end() || !it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() < 0) {
                r.Fail(std::string("figures.") + key, "expected a number of 0 or more");
                return fail();
            }
            *target = it->get<double>();
        }
        auto byLines = fig->find("rtpByLines");
        if (byLines != fig->end() && byLines->is_array())
            for (const auto& v : *byLines)
                if (v.is_number()) f.rtpByLines.push_back(v.get<double>());
    }
    auto m = j.find("machine");
    if (m == j.end()) {
        r.Fail("machine", "missing");
        return fail();
    }
    if (!r.Machine(*m, "machine.", d.machine)) return fail();
    auto b = j.find("bonus");
    if (b == j.end()) {
        r.Fail("bonus", "missing");
        return fail();
    }
    if (!r.Machine(*b, "bonus.", d.bonus)) return fail();
    auto shop = j.find("shop");
    if (shop != j.end()) {
        if (!shop->is_object()) {
            r.Fail("shop", "expected an object");
            return fail();
        }
        d.hasShop = true;
        if (!r.Str(*shop, "mascot", "shop.", d.mascot, true) ||
            !r.Int(*shop, "minCheatBalance", "shop.", d.minCheatBalance, 0, INT32_MAX))
            return fail();
        for (auto [key, target] :
             {std::pair{"welcome_EN", &d.talks.welcome_EN}, std::pair{"welcome_JP", &d.talks.welcome_JP},
              std::pair{"bought_EN", &d.talks.bought_EN}, std::pair{"bought_JP", &d.talks.bought_JP}})
            if (!r.Str(*shop, key, "shop.", *target, false)) return fail();
        auto items = shop->find("items");
        if (items == shop->end() || !items->is_array()) {
            r.Fail("shop.items", "expected a list of items");
            return fail();
        }
        for (size_t i = 0; i < items->size(); ++i) {
            const auto& it = (*items)[i];
            const std::string f = "shop.items[" + std::to_string(i) + "].";
            if (!it.is_object()) {
                r.Fail(f, "expected an object");
                return fail();
            }
            ShopItemData item;
            if (!r.Str(it, "id", f, item.id, true) || !r.Str(it, "name_EN", f, item.name_EN, true) ||
                !r.Str(it, "name_JP", f, item.name_JP, true) || !r.Str(it, "hint_EN", f, item.hint_EN, false) ||
                !r.Str(it, "hint_JP", f, item.hint_JP, false) || !r.Str(it, "sprite", f, item.sprite, true) ||
                !r.Int(it, "cost", f, item.cost, -1000000, 1000000000, true))
                return fail();
            d.shopItems.push_back(std::move(item));
        }
    }
    out = std::move(d);
    return true;
}

bool SlotData::Load(const std::string& path, SlotData& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return Parse(ss.str(), path, out, error);
}

}  // namespace q
