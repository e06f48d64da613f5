#pragma once

#include <cstddef>
#include <cstdint>

#include "picture/indexedImage.hpp"

// The colours of a GIF as its planner and its writer both count them: by value (0xRRGGBB), since
// two palette indices of one colour are one colour in the file.

namespace vexor {

// At most this many colours go into the global table, so that one index is left for the
// transparent pixels of every frame that uses it.
constexpr std::size_t maxGlobalColours = 255;

// An image's colour at an index; black past its palette.
inline Rgb8 colourOf(const IndexedImage& image, std::uint8_t index) {
  return index < image.paletteSize ? image.palette[index] : Rgb8{};
}

inline std::uint32_t packedColour(Rgb8 colour) {
  return static_cast<std::uint32_t>(colour.red << 16 | colour.green << 8 | colour.blue);
}

inline Rgb8 unpackedColour(std::uint32_t colour) {
  return {static_cast<std::uint8_t>(colour >> 16), static_cast<std::uint8_t>(colour >> 8),
          static_cast<std::uint8_t>(colour)};
}

}  // namespace vexor
