#pragma once

#include <cstdint>
#include <vector>

#include "capture/videoEncoder.hpp"
#include "picture/scaler.hpp"

namespace vexor {

// Turns the rows `changed` of a video frame of 32-bit pixels (0xXXRRGGBB, `width` to a row, `height`
// rows) into 4:2:0, as the encoder takes them: a luma sample per pixel, and a chroma pair per 2 x 2
// block from the block's mean colour, which places chroma at the centre of its block (the stream
// says so). The band is widened to whole pairs of rows; no rows give an empty band.
class YuvConverter {
 public:
  void convert(const std::uint32_t* frame, int width, int height, const RowBand& changed, YuvRows& out);

 private:
  std::vector<bool> sameAsAbove_;  // by row of the band: whether its pixels are the row above's
};

}  // namespace vexor
