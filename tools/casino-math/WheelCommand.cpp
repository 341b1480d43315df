// wheel: the expected coins of one paid spin of the lucky wheel, from the game's wheel.json.
#include <fstream>
#include <nlohmann/json.hpp>

#include "Commands.h"
#include "casinomath/Wheel.h"

namespace casinomath_tool {

// Each field is checked for presence and type before it is read. spinCost is set only at the very
// end, but `prizes` may hold the entries before the bad one when this returns false.
bool LoadWheel(const std::string& file, double& spinCost, std::vector<cm::WheelPrize>& prizes, std::string& error) {
    std::ifstream in(file);
    auto doc = nlohmann::json::parse(in, nullptr, false);
    // The comma operator sets the message and then returns false in the same statement.
    if (!in || doc.is_discarded() || !doc.is_object()) return error = file + ": not a readable JSON file", false;
    if (!doc.contains("spinCost") || !doc["spinCost"].is_number())
        return error = file + ": spinCost: missing or not a number", false;
    if (!doc.contains("prizes") || !doc["prizes"].is_array())
        return error = file + ": prizes: missing or not a list", false;
    prizes.clear();
    for (size_t i = 0; i < doc["prizes"].size(); ++i) {
        // The index in the message counts from 0, so prizes[2] is the third entry.
        const auto& p = doc["prizes"][i];
        if (!p.is_object() || !p.contains("coins") || !p["coins"].is_number() || !p.contains("weight") ||
            !p["weight"].is_number())
            return error = file + ": prizes[" + std::to_string(i) + "]: needs numbers coins and weight", false;
        // The label is optional and stays empty when absent.
        prizes.push_back({p.value("label", std::string()), p["coins"].get<double>(), p["weight"].get<double>()});
    }
    spinCost = doc["spinCost"].get<double>();
    return true;
}

int RunWheel(int argc, char** argv) {
    const char* self = "wheel";
    // argv[0] is the subcommand's name, so exactly one real argument makes a count of 2.
    if (argc != 2) return Fail(self, "usage: casino-math wheel FILE (the game's wheel.json)", 2);
    const std::string file = argv[1];
    std::vector<cm::WheelPrize> prizes;
    double spinCost = 0;
    std::string error;
    if (!LoadWheel(file, spinCost, prizes, error)) return Fail(self, error, 1);
    cm::WheelReport r;
    // The analysis does not know the file, so its name is added here. LoadWheel's messages already
    // carry it.
    if (!cm::AnalyseWheel(prizes, spinCost, r, error)) return Fail(self, file + ": " + error, 1);
    std::printf("expected value %.4f coins per paid spin of %g coins (return %.4f %%)\n\n", r.expectedCoins, r.spinCost,
                r.returnRate * 100);
    // The chances are in the order of the prizes, so one index serves both.
    for (size_t i = 0; i < prizes.size(); ++i)
        std::printf("%2zu  %-10s %8g coins  chance %8.4f %%\n", i, prizes[i].label.c_str(), prizes[i].coins,
                    r.chance[i] * 100);
    return 0;
}

}  // namespace casinomath_tool
