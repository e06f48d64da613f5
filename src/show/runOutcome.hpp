#pragma once

#include <memory>

#include "frame/runEnd.hpp"
#include "frame/screen.hpp"

namespace vexor {

// What a run leaves its caller: the exit status, how the run ended and the screen it left. What
// to do with the listing (hold it in the window, print it, start again) is the caller's to decide.
struct RunOutcome {
  // 0, or 1 after a run-time error (an end asked for may carry another status).
  int status = 0;
  RunEnd end = RunEnd::finished;
  // The screen as the run left it; never null after a run.
  std::shared_ptr<const Screen> finalScreen;

  // The text screen to list: the one the exit sequence left when the show ended itself on the
  // text screen; null after an end asked for, an error, or an end on a graphics screen.
  const Screen* listing() const {
    const bool listed =
        end == RunEnd::finished && status == 0 && finalScreen && finalScreen->mode == ScreenMode::text;
    return listed ? finalScreen.get() : nullptr;
  }
};

}  // namespace vexor
