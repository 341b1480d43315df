// The server's request bodies, every endpoint's reader: a refusal names a field and answers 400; what is read
// keeps to the rules it was read by.
#include <string_view>

#include "fuzz/FuzzSupport.h"
#include "server/Requests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace qs;
    std::string_view body(reinterpret_cast<const char*>(data), size);
    Refusal why;
    const auto refusedWell = [&] {
        FUZZ_CHECK(why.status == 400 && !why.message.empty());
        why = Refusal{};
    };
    std::string name;
    if (ParseName(body, name, why))
        FUZZ_CHECK(!name.empty() && name.size() <= 16 && name.front() != ' ' && name.back() != ' ');
    else
        refusedWell();
    ScoreRequest score;
    if (ParseScore(body, score, why))
        FUZZ_CHECK(score.score >= 0 && !score.submitId.empty() && score.board.size() <= 64);
    else
        refusedWell();
    AchievementRequest achievement;
    if (ParseAchievement(body, achievement, why))
        FUZZ_CHECK(achievement.achievement.progress >= 0 && achievement.achievement.progress <= 100);
    else
        refusedWell();
    EventBatch batch;
    if (ParseEvents(body, batch, why)) {
        FUZZ_CHECK(batch.events.size() <= kMaxEventsPerBatch);
        for (const Event& e : batch.events) FUZZ_CHECK(e.name != "round" || (e.game && e.stake && *e.stake >= 0));
    } else {
        refusedWell();
    }
    TransferRequest transfer;
    if (ParseTransfer(body, transfer, why))
        FUZZ_CHECK(transfer.coins >= 0 && transfer.achievements.size() <= 64);
    else
        refusedWell();
    if (!ParseEmptyObject(body, why)) refusedWell();
    if (auto code = NormalizeTransferCode(body)) FUZZ_CHECK(NormalizeTransferCode(*code) == code);
    if (auto ms = ParseIsoTime(body)) {
        // A time read can be written and read back as the same moment (to the millisecond).
        if (*ms > -62135596800000 && *ms < 253402300799000) FUZZ_CHECK(ParseIsoTime(IsoTime(*ms * 1000)) == ms);
    }
    return 0;
}
