#pragma once

#include <memory>

#include "frame/screen.hpp"

namespace vexor {

// Whether two screens show the same picture, the rule of every output that skips a refresh:
// the same mode and size, and the same pixels or cells in use; in the 256-colour mode the same
// palette too. Mode 2 shows any lit pixel white and the text screen has fixed colours, so their
// palette does not count, nor does the text cursor, which is not drawn.
bool samePicture(const Screen& a, const Screen& b);

// Remembers the screen as last presented, so that a refresh that would show the same picture
// again can be skipped.
class PresentedScreen {
 public:
  PresentedScreen();
  ~PresentedScreen();
  PresentedScreen(const PresentedScreen&) = delete;
  PresentedScreen& operator=(const PresentedScreen&) = delete;

  // Whether presenting this screen would show something else than the last presented picture.
  bool differs(const Screen& screen) const { return !known_ || !samePicture(screen, *last_); }
  // Takes this screen as the one presented.
  void remember(const Screen& screen);
  // Forgets the last picture, so that the next refresh is drawn whatever it holds.
  void forget() { known_ = false; }
  // The screen last remembered.
  const Screen& last() const { return *last_; }

 private:
  // On the heap: a Screen is some 140 KiB.
  std::unique_ptr<Screen> last_;
  bool known_ = false;
};

}  // namespace vexor
