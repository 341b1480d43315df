#pragma once
// Every command a scripted run can use, registered in one place for the program, the fuzzers and the
// benchmarks alike, so no list of them can drift from another.

namespace q {

void RegisterAllScriptCommands();

}  // namespace q
