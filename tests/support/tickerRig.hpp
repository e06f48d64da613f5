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
      : services(platform, std::move(table)), ticker(services), exitScreen(services, ticker) {
    services.setScreenMode(13);
    services.defineTrapKey(0, scanCode::escape);
    services.enableTrap();
    services.setTrapHandler([this] {
      ++exitRuns;
      lineCountAtEsc = ticker.lineCount();
      exitScreen.runExitSequence();
    });
  }

  // A plain Esc, recorded just before the next poll and so acted on at once.
  void pressEscAtNextStep() {
    platform.pressKey(When::atStep(services.stepCount() + 1), {scanCode::escape, 0});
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
