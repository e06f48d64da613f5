#pragma once

#include <optional>
#include <string>

#include "picture/indexedImage.hpp"

namespace vexor {

// Writes the picture as an 8-bit indexed PNG; returns an error message on failure.
std::optional<std::string> writePng(const std::string& path, const IndexedImage& image);

// Reads an 8-bit indexed PNG back, indices and palette as stored; nullopt when the file is
// missing or is not such a PNG (the message says why).
std::optional<IndexedImage> readPng(const std::string& path, std::string* error = nullptr);

}  // namespace vexor
