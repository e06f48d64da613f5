#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "frame/programEnd.hpp"
#include "frame/screenServices.hpp"
#include "messages/exitScreen.hpp"
#include "messages/messageTable.hpp"
#include "messages/messageTicker.hpp"
#include "platform/headless/headlessPlatform.hpp"

namespace vexor::testing {

// The ticker and the exit screen on a headless service layer in the 320 x 200 mode, with the Esc
// trap armed and handled as the program arms it, but without the scenes around them.
struct TickerRig {
  explicit TickerRig(std::vector<std::string> table = messageTable())
      : services(platform, platform, std::move(table)), ticker(services), exitScreen(services, ticker) {
    services.setScreenMode(13);
    services.defineTrapKey(0, scanCode::escape);
    services.enableTrap();
    services.setTrapHandler([this] {
      ++exitRuns;
      lineCountAtEsc = ticker.lineCount();
      exitScreen.runExitSequence();
    });
  }

  // A plain Esc just before poll n. Like every script it must be set before the first poll,
  // since the service layer asks the platform for its next moment only when it attends to it.
  void pressEscAtStep(std::uint64_t n) { platform.pressKey(When::atStep(n), {scanCode::escape, 0}); }

  // The polls that the start and `renders` ticker steps take on the real table; the same rig
  // always takes the same number, so a second rig can script a press inside the next step.
  static std::uint64_t pollsAfter(int renders) {
    TickerRig probe;
    probe.ticker.startMessageTicker();
    probe.renderSteps(renders);
    return probe.services.stepCount();
  }

  // Runs part of the show; returns the exit status if the program ended inside it.
  std::optional<int> run(const std::function<void()>& part) {
    try {
      part();
    } catch (const ProgramEnd& end) {
      return end.status;
    }
    return std::nullopt;
  }

  void renderSteps(int count) {
    for (int i = 0; i < count; ++i)
      ticker.renderMessageStep();
  }

  HeadlessPlatform platform{43200};
  ScreenServices services;
  MessageTicker ticker;
  ExitScreen exitScreen;
  int exitRuns = 0;
  Number lineCountAtEsc = -1;
};

}  // namespace vexor::testing
