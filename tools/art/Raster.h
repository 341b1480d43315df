#pragma once
// SVG to pixels (librsvg + cairo) and pixels to PNG.
#include <string>

#include "kit/AtlasDesc.h"

// Renders the document at width x height (0 = its own size). `file` names the source in errors.
AtlasImage RenderSvg(const std::string& svg, const std::string& file, int width = 0, int height = 0);

// Disabled look: saturation and alpha scaled.
void FadeImage(AtlasImage& img, float saturation, float alpha);

// Gives fully transparent pixels the colour of a nearby visible one, so filtering at run time (straight
// alpha) never pulls in black fringes.
void BleedColour(AtlasImage& img, int passes);

void WritePng(const AtlasImage& img, const std::string& path);
AtlasImage ReadPng(const std::string& path);
