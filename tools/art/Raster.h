#pragma once
// SVG to pixels (librsvg + cairo) and pixels to PNG or JPEG.
#include <string>

#include "kit/AtlasDesc.h"

// Renders the document at width x height (0 = its own size). `file` names the source in errors.
AtlasImage RenderSvg(const std::string& svg, const std::string& file, int width = 0, int height = 0);

// Disabled look: saturation and alpha scaled.
void FadeImage(AtlasImage& img, float saturation, float alpha);

// Gives fully transparent pixels the colour of a nearby visible one, so filtering at run time (straight
// alpha) never pulls in black fringes.
void BleedColour(AtlasImage& img, int passes);

// Lossless PNG at the highest compression; RGB when every pixel is opaque.
void WritePng(const AtlasImage& img, const std::string& path);
// Up to 256 colours with alpha (libimagequant), as a palette PNG. When that cannot keep at least
// `minQuality` (0..100, libimagequant's scale; 100 = no visible loss) the image is written losslessly.
// Returns the quality reached, or -1 for the lossless fallback.
int WriteQuantisedPng(const AtlasImage& img, const std::string& path, int minQuality);
// Baseline JPEG (4:2:0 below quality 90); the image must be opaque.
void WriteJpeg(const AtlasImage& img, const std::string& path, int quality);
bool IsOpaque(const AtlasImage& img);
// PNG or JPEG, as RGBA.
AtlasImage ReadImage(const std::string& path);
