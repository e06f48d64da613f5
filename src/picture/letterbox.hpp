#pragma once

namespace vexor {

// Where the picture goes in an output of some size, in output pixels.
struct PictureRect {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  friend bool operator==(const PictureRect&, const PictureRect&) = default;
};

// The largest 4:3 rectangle that fits the output, centred: the 320 x 200 screen shows its pixels
// 5 wide to 6 tall, as a monitor of its day did, with black bars on the longer sides.
PictureRect letterbox(int outputWidth, int outputHeight);

}  // namespace vexor
