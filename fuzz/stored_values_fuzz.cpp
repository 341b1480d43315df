// The stored-value readers: reward timer ticks, claim dates and integers, read straight and through a real
// store (text and blob values of every shape, as a damaged or foreign file would hold them).
#include <climits>
#include <filesystem>
#include <string>

#include "engine/Prefs.h"
#include "fuzz/FuzzSupport.h"
#include "services/RewardTimer.h"
#include "services/TimeManager.h"

namespace {
void OpenStore() {
    static bool open = [] {
        auto dir = std::filesystem::temp_directory_path() / ("quintaro-fuzz-store-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        std::atexit([] {
            q::Prefs::Close();
            std::error_code ec;
            std::filesystem::remove_all(
                std::filesystem::temp_directory_path() / ("quintaro-fuzz-store-" + std::to_string(::getpid())), ec);
        });
        q::Prefs::Open((dir / "prefs.sqlite3").string());
        return true;
    }();
    (void)open;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace q;
    fuzz::Quiet();
    OpenStore();
    std::string text(reinterpret_cast<const char*>(data), size);

    auto number = Prefs::NumberFromText(text);
    if (number && text.size() <= 9 && text.find_first_not_of("0123456789") == std::string::npos)
        FUZZ_CHECK(*number == std::stoi(text));

    if (auto moment = RewardTimer::Parse(text)) {
        auto again = RewardTimer::Parse(std::to_string(moment->ToBinary()));
        FUZZ_CHECK(again && again->ToBinary() == moment->ToBinary());
    }
    TimeManager::ParseDateTime(text);

    // Through the store: text reads as its number (or as absent), a blob never as a number.
    Prefs::SetString("fuzz.text", text);
    auto stored = Prefs::TryGetInt("fuzz.text");
    FUZZ_CHECK(stored == number);
    FUZZ_CHECK(Prefs::GetString("fuzz.text") == text);
    Prefs::SetInt("fuzz.int", number.value_or(INT_MIN));
    FUZZ_CHECK(Prefs::GetInt("fuzz.int") == number.value_or(INT_MIN));
    return 0;
}
