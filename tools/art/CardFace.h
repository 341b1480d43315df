#pragma once
// Full playing-card faces for the video poker set, laid out from the shared card parts (suit symbols, court
// figures, the display font for the indices).
#include <map>
#include <string>

#include "SvgTemplate.h"

struct CardFaceStyle {
    int width = 250, height = 350;
    std::string fontFile;
    struct Suit {
        std::string svg;  // the suit symbol, a complete SVG with a viewBox
        std::string ink;  // colour of the indices
        Vars courtVars;   // palette for the court figures of this suit
    };
    std::map<char, Suit> suits;             // by suit letter
    std::map<int, std::string> courtFiles;  // 11, 12, 13: court figure templates (upper half)
    std::string baseDir;                    // where relative paths start
};

// SVG of one face; rank 2..14, suit one of s c d h. `file` names the manifest in errors.
std::string ComposeCardFace(const CardFaceStyle& style, int rank, char suit, const std::string& file);
