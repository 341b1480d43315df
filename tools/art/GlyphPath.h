#pragma once
// Text turned into SVG path data from an explicit font file, so card indices and the logo never depend on the
// fonts installed where the art is rendered, and the SVG sources stay free of <text>.
#include <string>

struct GlyphBox {
    double x = 0, y = 0, w = 0, h = 0;
};

// Path data of `text` set in the font: scaled so the capital height fills the box height (less when the
// text would be wider than the box), centred in the box. `tracking` is extra space between letters in
// capital heights.
std::string GlyphPathData(const std::string& fontFile, const std::string& text, GlyphBox box, double tracking,
                          const std::string& file);
