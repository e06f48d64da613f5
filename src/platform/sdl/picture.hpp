#pragma once

#include <cstdint>
#include <memory>

#include "capture/indexedImage.hpp"
#include "frame/screen.hpp"

namespace vexor {

// Where the picture goes in a window of some size, in window pixels.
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

// The screen as 32-bit 0xAARRGGBB pixels, with the palette applied now: the picture of the
// graphics screen (320 x 200, mode 2 in black and white) or of the text screen drawn with the font
// (8 x 8 pixels per cell). `pixels` holds `pitch` pixels per row.
void drawArgb(const IndexedImage& image, std::uint32_t* pixels, int pitch);

// Remembers the screen as last presented, so that a refresh that would show the same picture
// again can be skipped: same mode and size, same pixels or cells, and in the 256-colour mode the
// same palette.
class PresentedScreen {
 public:
  PresentedScreen();
  ~PresentedScreen();

  // Whether presenting this screen would show something else than the last presented picture.
  bool differs(const Screen& screen) const;
  void remember(const Screen& screen);
  // Forgets the last picture, so that the next refresh is drawn whatever it holds.
  void forget() { known_ = false; }

 private:
  std::unique_ptr<Screen> last_;
  bool known_ = false;
};

}  // namespace vexor
