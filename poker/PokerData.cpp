#include "poker/PokerData.h"

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>

#include "poker/HandEvaluator.h"

namespace q {

bool PokerData::Load(const std::string& path, PokerData& out, std::string& error) {
    std::ifstream in(path);
    if (!in) {
        error = path + ": cannot be read";
        return false;
    }
    nlohmann::json j;
    try {
        j = nlohmann::json::parse(in);
    } catch (const nlohmann::json::exception& e) {
        error = path + ": not valid JSON (" + e.what() + ")";
        return false;
    }
    if (!j.is_object()) {
        error = path + ": expected an object with the field valueOri";
        return false;
    }
    PokerData d;
    auto values = j.find("valueOri");
    if (values == j.end() || !values->is_array() || values->size() != kPayRows) {
        error = path + ": field valueOri: expected a list of " + std::to_string(kPayRows) + " multipliers";
        return false;
    }
    for (size_t i = 0; i < values->size(); ++i) {
        const auto& v = (*values)[i];
        if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > INT32_MAX) {
            error = path + ": field valueOri[" + std::to_string(i) + "]: expected a whole number from 0 to " +
                    std::to_string(INT32_MAX) + ", got " + v.dump();
            return false;
        }
        d.valueOri.push_back(static_cast<int32_t>(v.get<int64_t>()));
    }
    auto number = [&](const char* field, float& target) {
        auto it = j.find(field);
        if (it == j.end()) return true;
        if (!it->is_number() || !std::isfinite(it->get<double>()) || it->get<double>() <= 0 || it->get<double>() > 60) {
            error = path + ": field " + field + ": expected seconds above 0 and at most 60, got " + it->dump();
            return false;
        }
        target = it->get<float>();
        return true;
    };
    if (!number("time", d.time) || !number("timeDelay", d.timeDelay)) return false;
    // The result is read when the last replaced card has shown its face only if the stagger exceeds this.
    if (d.timeDelay <= d.time - 1.0f) {
        error = path + ": field timeDelay: must exceed time - 1 s (" + std::to_string(d.time - 1.0f) + ")";
        return false;
    }
    if (auto it = j.find("suitSymbols"); it != j.end()) {
        if (!it->is_array() || it->size() != 4) {
            error = path + ": field suitSymbols: expected 4 texts (spades, clubs, diamonds, hearts)";
            return false;
        }
        for (size_t i = 0; i < 4; ++i) {
            const auto& v = (*it)[i];
            if (!v.is_string() || v.get<std::string>().empty()) {
                error = path + ": field suitSymbols[" + std::to_string(i) + "]: expected a non-empty text";
                return false;
            }
            d.suitSymbols[i] = v.get<std::string>();
        }
    }
    out = std::move(d);
    return true;
}

}  // namespace q
