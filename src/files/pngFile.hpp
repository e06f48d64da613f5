#pragma once

#include <string>

#include "frame/result.hpp"
#include "picture/indexedImage.hpp"
#include "picture/screenImage.hpp"

namespace vexor {

// Writes the picture as an 8-bit indexed PNG, whole or not at all.
Status writePng(const std::string& path, const IndexedImage& image);

// Writes the picture as an 8-bit RGBA PNG, whole or not at all.
Status writeRgbaPng(const std::string& path, const RgbaPicture& picture);

// Reads an 8-bit indexed PNG back, indices and palette as stored; an error when the file is
// missing or is not such a PNG.
Result<IndexedImage> readPng(const std::string& path);

}  // namespace vexor
