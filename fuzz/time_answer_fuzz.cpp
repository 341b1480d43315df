// The trusted time service's answer (a plain-text report whose third line carries the time) and the date
// formats it may use.
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "services/TimeManager.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace q;
    fuzz::Quiet();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    TimeManager::ParseServiceAnswer(text);
    if (auto moment = TimeManager::ParseDateTime(text)) {
        // What is read can be written and read back as the same second.
        auto again = TimeManager::ParseDateTime(TimeManager::FormatDateTime(*moment));
        FUZZ_CHECK(again.has_value());
        FUZZ_CHECK(TimeManager::FormatDateTime(*again) == TimeManager::FormatDateTime(*moment));
        // So can the next claim a moment gives (a day on), even from the last day of the year 9999.
        DateTime nextClaim = *moment + TimeSpan{TimeSpan::TicksPerDay};
        if (moment->ticks <= DateTime::MaxTicks)
            FUZZ_CHECK(TimeManager::ParseDateTime(TimeManager::FormatDateTime(nextClaim)));
    }
    return 0;
}
