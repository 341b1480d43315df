#pragma once
// Captured frames to PNG files, shared by both platforms.
#include <string>

#include "engine/Platform.h"

namespace q {

// Writes 24-bit RGB; false (logged) when the image is malformed or the file cannot be written.
bool WriteRgbPNG(const CapturedImage& image, const std::string& path);

}  // namespace q
