#pragma once
// The share button: a picture of the screen as drawn in the frame of the press, with the balance in the message.
#include <string>

#include "engine/Behaviour.h"

namespace q {

class ShareScreenShot : public Behaviour {
public:
    static constexpr const char* kFileName = "shared img.png";

    std::string shareScore;
    std::string subject = "Quintaro- Best Casino Game";
    std::string URLShare;

    void ButtonShare();
    static std::string Message(const std::string& score, const std::string& url);
    static constexpr const char* kMessage = "I'm playing Quintaro! My total coins: {coins}. Play here: {link}";
    // Where the picture goes: the temporary cache folder.
    static std::string PicturePath();

private:
    Routine TakeScreenshotAndShare();
};

}  // namespace q
