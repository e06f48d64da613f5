#pragma once

#include <cstdint>
#include <vector>

#include "frame/screen.hpp"

namespace vexor {

// Whether two screens show the same picture, the rule of every output that skips a refresh:
// the same mode and size, and the same pixels or cells in use; in the 256-colour mode the same
// palette too. Mode 2 shows any lit pixel white and the text screen has fixed colours, so their
// palette does not count, nor does the text cursor, which is not drawn.
bool samePicture(const Screen& a, const Screen& b);

// Remembers the screen as last presented, so that a refresh that would show the same picture
// again can be skipped. It keeps only what samePicture compares: the pixels or cells in use, not
// a whole Screen (some 140 KiB, most of it unused in the 320 x 200 mode).
class PresentedScreen {
 public:
  // Whether presenting this screen would show something else than the last presented picture.
  bool differs(const Screen& screen) const;
  // Takes this screen as the one presented.
  void remember(const Screen& screen);
  // Forgets the last picture, so that the next refresh is drawn whatever it holds.
  void forget() { known_ = false; }

 private:
  bool known_ = false;
  ScreenMode mode_ = ScreenMode::text;
  int width_ = 0;
  int height_ = 0;
  int columns_ = 0;
  Palette palette_{};
  std::vector<std::uint8_t> pixels_;
  std::vector<TextCell> cells_;
};

}  // namespace vexor
