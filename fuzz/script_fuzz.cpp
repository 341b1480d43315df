// The script parser: a scripted run's file, read with every command the game registers.
#include "app/ScriptCommandList.h"
#include "engine/Engine.h"
#include "engine/script/ScriptRunner.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Platforms.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace q;
    fuzz::Quiet();
    static auto platform = [] {
        RegisterAllScriptCommands();
        return CreateHeadlessPlatform();
    }();
    Engine engine(*platform);
    ScriptRunner runner(engine);
    if (!runner.Load(fuzz::WriteScratch(data, size, ".script"))) FUZZ_CHECK(!runner.error().empty());
    return 0;
}
