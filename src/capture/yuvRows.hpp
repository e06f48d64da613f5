#pragma once

#include <cstdint>

#include "capture/videoEncoder.hpp"
#include "picture/scaler.hpp"

namespace vexor {

// The rows `changed` of a video frame of 32-bit pixels (0xXXRRGGBB, `width` to a row, `height`
// rows) in 4:2:0, as the encoder takes them: a luma sample per pixel, and a chroma pair per 2 x 2
// block from the block's mean colour, which places chroma at the centre of its block (the stream
// says so). The band is widened to whole pairs of rows; no rows give an empty band.
void yuvRows(const std::uint32_t* frame, int width, int height, const RowBand& changed, YuvRows& out);

}  // namespace vexor
