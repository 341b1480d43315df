#pragma once
// stb image reader and writer declarations (implementation in StbImpl.cpp).
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>
