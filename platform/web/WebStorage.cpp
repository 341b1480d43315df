#include <emscripten.h>

#include <climits>
#include <cmath>

#include "engine/Prefs.h"
#include "platform/web/WebPlatform.h"

namespace q {
namespace {
// kind: 'i' an integer, 's' a text, 'd' the key went.
// clang-format off
EM_JS(void, quintaro_mirror_change, (const char* key, int kind, int number, const char* text), {
    if (Module.quintaroMirrorChange)
        Module.quintaroMirrorChange(UTF8ToString(key), String.fromCharCode(kind), kind === 115 ? UTF8ToString(text) : number);
});
// clang-format on
// clang-format off
EM_JS(void, quintaro_mirror_restore, (), {
    if (Module.quintaroMirrorRestore) Module.quintaroMirrorRestore();
});
// clang-format on
}  // namespace

// The runtime (web_runtime.js) mounts the data folder on IndexedDB and reads it back before main() starts;
// a test page names a folder of its own, so its runs never touch a player's coins.
std::string WebDataDir() { return "/quintaro"; }

void ScheduleWebStorageSync() {
    // clang-format off
    EM_ASM({ if (Module.quintaroScheduleSync) Module.quintaroScheduleSync(); });
    // clang-format on
}

void MirrorWebPrefsChange(const std::string& key, const std::optional<Prefs::StoredValue>& value) {
    if (!value)
        quintaro_mirror_change(key.c_str(), 'd', 0, "");
    else if (auto* n = std::get_if<int>(&*value))
        quintaro_mirror_change(key.c_str(), 'i', *n, "");
    else
        quintaro_mirror_change(key.c_str(), 's', 0, std::get<std::string>(*value).c_str());
}

void RestoreWebPrefsMirror() { quintaro_mirror_restore(); }

}  // namespace q

// One change the mirror kept that the data folder may not hold yet (a page closed right after it). The
// runtime checks the shape of what it read; the value is checked again here.
extern "C" EMSCRIPTEN_KEEPALIVE void quintaro_web_restore_pref(const char* key, int kind, double number,
                                                               const char* text) {
    using q::Prefs;
    if (!key || !*key) return;
    if (kind == 'i' && std::isfinite(number) && number == std::trunc(number) && number >= INT_MIN && number <= INT_MAX)
        Prefs::SetInt(key, static_cast<int>(number));
    else if (kind == 's' && text)
        Prefs::SetString(key, text);
    else if (kind == 'd')
        Prefs::DeleteKey(key);
}
