#include <emscripten.h>

#include "platform/web/WebPlatform.h"

namespace q {

// The runtime (web_runtime.js) mounts this folder on IndexedDB and reads it back before main() starts.
std::string WebDataDir() { return "/quintaro"; }

void ScheduleWebStorageSync() {
    EM_ASM({ if (Module.quintaroScheduleSync) Module.quintaroScheduleSync(); });
}

}  // namespace q
