/*
 * Quits through the current engine, if there is one, and opens the rating page only when URLRate
 * passes the address check.
 */
#include "services/QuitRateShareAds.h"

#include <algorithm>
#include <cctype>

#include "audio/SoundController.h"
#include "engine/Engine.h"
#include "engine/Log.h"

namespace q {

void QuitRateShareAds::QuitGame() {
    if (auto* e = Engine::Current()) e->Quit(0);
}

bool QuitRateShareAds::IsWebAddress(const std::string& url) {
    std::string lower(url.size(), '\0');
    std::transform(url.begin(), url.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const char* scheme : {"http://", "https://"}) {
        std::string s(scheme);
        if (lower.rfind(s, 0) == 0 && lower.size() > s.size() &&
            std::none_of(url.begin(), url.end(), [](unsigned char c) { return std::isspace(c) || std::iscntrl(c); }))
            return true;
    }
    return false;
}

void QuitRateShareAds::RateGame() {
    if (SoundController::Sound) SoundController::Sound->ClickBtn();
    if (!IsWebAddress(URLRate)) {
        Debug::LogWarning("rate: not a web address: '" + URLRate + "'");
        return;
    }
    if (auto* e = Engine::Current()) e->platform().OpenURL(URLRate);
}

}  // namespace q
