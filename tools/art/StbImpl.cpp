// The stb single-header libraries, compiled once for the art tools.
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include "StbImpl.h"
