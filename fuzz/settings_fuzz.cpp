// The settings reader: the settings file and the key=value overrides, and the typed reads after them.
#include "engine/Settings.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace q;
    fuzz::Quiet();
    Settings::Clear();
    Settings::LoadFile(fuzz::WriteScratch(data, size, ".json"));
    Settings::ApplyOverride(std::string(reinterpret_cast<const char*>(data), size));
    for (const auto& [key, value] : Settings::All()) {
        Settings::GetInt(key, 0);
        Settings::GetDouble(key, 0);
        Settings::GetBool(key, false);
    }
    // Whatever a value holds, the log quotes only a short cut of it.
    for (const auto& line : Debug::Lines()) FUZZ_CHECK(line.text.size() < 1000);
    return 0;
}
