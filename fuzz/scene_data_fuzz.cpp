// Every scene data file loader on the same bytes: video poker, blackjack, both slot machines, the card
// atlases, the lucky wheel and the help pages. A loader either takes the file or names what is wrong.
#include "blackjack/BlackjackData.h"
#include "blackjack/CardAtlas.h"
#include "fuzz/FuzzSupport.h"
#include "poker/PokerData.h"
#include "services/LuckyWheelPanel.h"
#include "shell/HomeHub.h"
#include "slots/SlotData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace q;
    fuzz::Quiet();
    std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz::WriteScratch(data, size, ".json");
    std::string error;

    PokerData poker;
    if (!PokerData::Load(path, poker, error)) FUZZ_CHECK(!error.empty());
    error.clear();
    BlackjackData blackjack;
    if (!BlackjackData::Parse(text, blackjack, error)) FUZZ_CHECK(!error.empty());
    error.clear();
    SlotData slots;
    if (!SlotData::Parse(text, "slots1.json", slots, error)) FUZZ_CHECK(!error.empty());
    error.clear();
    CardAtlas atlas;
    if (!atlas.LoadFromJson(text, error)) FUZZ_CHECK(!error.empty());
    error.clear();
    WheelData wheel;
    if (!LoadWheelData(path, wheel, error)) FUZZ_CHECK(!error.empty());
    error.clear();
    LoadHelpPages(path, error);
    return 0;
}
