#pragma once
// A slot scene's data (assets/data/slots1.json, slots2.json): the symbols and their pay tables, the reel
// strips, the pay lines, the play modes, the bet list and the bonus game's machine.
#include <cstdint>
#include <string>
#include <vector>

#include "slots/CustomSlot.h"
#include "slots/VimoShop.h"

namespace q {

struct SlotSymbolData {
    std::string name, sprite, pays, talk;
    PayType payType = PayType::Normal;
    MatchType matchType = MatchType::Normal;
    float frequency = 50;
};

struct SlotLineData {
    int32_t row = 0;
    std::string path = "0";
    LoopMode loop = LoopMode::Stay;
};

struct SlotModeData {
    SlotMode mode;
    std::vector<std::pair<std::string, std::string>> swaps;
};

struct SlotMachineData {
    int32_t reels = 5, rows = 3, symbolsPerReel = 20;
    std::vector<SlotSymbolData> symbols;
    std::string defaultSymbol;
    std::vector<std::vector<std::string>> strips;
    std::vector<SlotLineData> lines;
    SlotModeData defaultMode, freeSpinMode, bonusMode;

    // Fills a machine's symbols, strips, lines and modes (before it initialises).
    void ApplyTo(CustomSlot& slot) const;
};

// The machine's return and character as the slot-math tool printed them (a test recomputes them).
struct SlotFigures {
    bool present = false;
    double rtp = 0, baseShare = 0, freeSpinShare = 0, bonusShare = 0, hitFrequency = 0, freeSpinsEvery = 0,
           bonusEvery = 0, stdDev = 0, largestWin = 0;
    std::vector<double> rtpByLines;
};

struct SlotData {
    std::string title;
    std::vector<int32_t> bets;
    SlotFigures figures;
    SlotMachineData machine;
    SlotMachineData bonus;
    // The symbol shop (optional: a machine without one has no shop button).
    bool hasShop = false;
    std::string mascot;
    int32_t minCheatBalance = 100;
    OdalieTalk talks;
    std::vector<ShopItemData> shopItems;

    // Reads and checks the file. On failure `error` names the file and the field, and `out` is untouched.
    static bool Load(const std::string& path, SlotData& out, std::string& error);
    // The same from text already read; `name` is used in errors.
    static bool Parse(const std::string& text, const std::string& name, SlotData& out, std::string& error);
};

}  // namespace q
