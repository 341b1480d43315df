// The typed bet fields: text typed into a whole-number field, confirmed, and read as a bet that the table
// holds between 1 and the balance.
#include <climits>

#include "engine/GameObject.h"
#include "engine/World.h"
#include "engine/ui/InputField.h"
#include "fuzz/FuzzSupport.h"
#include "kit/BetMath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace q;
    fuzz::Quiet();
    if (size < 4) return 0;
    // The first four bytes are the balance, the rest is typed.
    int32_t balance =
        static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24);
    std::string typed(reinterpret_cast<const char*>(data + 4), size - 4);

    World::Clear();
    auto* obj = GameObject::Create("InputBetAmount");
    auto* field = obj->AddComponent<InputField>();
    field->contentType = InputField::ContentType::IntegerNumber;
    field->characterLimit = 9;
    int32_t bet = 0;
    bool ended = false;
    field->onEndEdit.Add([&](const std::string& text) {
        ended = true;
        int32_t n = 0;
        bet = ParseWholeNumber(text, n) ? ClampBet(n, balance) : ClampBet(ReadBet(text), balance);
    });
    field->SetTextAndEndEdit(typed);
    FUZZ_CHECK(ended);
    if (balance >= 1) FUZZ_CHECK(bet >= 1 && bet <= balance);
    int32_t n = 0;
    if (ParseWholeNumber(typed, n)) FUZZ_CHECK(n >= 0);
    World::Clear();
    return 0;
}
