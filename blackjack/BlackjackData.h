#pragma once
// The blackjack scene's data (assets/data/blackjack.json): the card atlas, the card stock's numbers and the
// table camera.
#include <string>

#include "engine/Math.h"

namespace q {

struct BlackjackData {
    std::string atlas = "cards_bj";
    std::string paper = "Paper";
    std::string back = "Back";
    Vector2 size{2.5f, 3.5f};
    Vector2 border{0.25f, 0.25f};
    float cornerSize = 0.25f;
    int smooth = 4;
    bool twoSided = true;
    float cameraDistance = 20;  // in front of the table, looking at it
    float fieldOfView = 34;     // degrees, vertical
    float cameraHeight = -0.5f;
    float cameraX = 0;  // the table's centre, right of the deck so that eight cards fit in either hand

    // Reads and checks the file. On failure `error` names the file and the field, and `out` is untouched.
    static bool Load(const std::string& path, BlackjackData& out, std::string& error);
    static bool Parse(const std::string& text, BlackjackData& out, std::string& error);
};

}  // namespace q
