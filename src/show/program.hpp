#pragma once

#include <string>

#include "animation/animation.hpp"
#include "effects/titleEffects.hpp"
#include "frame/platform.hpp"
#include "frame/runObserver.hpp"
#include "frame/screenServices.hpp"
#include "frame/settings.hpp"
#include "messages/exitScreen.hpp"
#include "messages/messageTicker.hpp"
#include "show/runOutcome.hpp"

namespace vexor {

// One run of the show: everything that lives for the whole run, made fresh for it, so that two
// runs never share a value.
class Program {
 public:
  // A run on this platform, reported to this observer as it goes.
  Program(Platform& platform, RunObserver& observer, const Settings& startValues = builtInSettings);

  // Runs start-up and the scenes and returns the outcome: status 0 and finished after the exit
  // sequence or the mode check, the status asked for after an end asked for, 1 and failed after a
  // run-time error (its message goes to stderr). The platform and then the observer learn of the
  // end first.
  RunOutcome run();

  ScreenServices& services() { return services_; }
  const Settings& settings() const { return settings_; }
  const std::string& title() const { return title_; }
  const TitleEffects& effects() const { return effects_; }
  const MessageTicker& ticker() const { return ticker_; }
  const Animation& animation() const { return animation_; }

 private:
  void startUp();
  void runScenes();
  void step() { services_.beginStep(); }

  Platform& platform_;
  RunObserver& observer_;
  const Settings startValues_;
  ScreenServices services_;
  Settings settings_;
  std::string title_;
  TitleEffects effects_;
  MessageTicker ticker_;
  ExitScreen exitScreen_;
  Animation animation_;
};

// Runs the show once on a platform, unwatched, and returns its outcome.
RunOutcome run(Platform& platform);
// Runs the show once on a platform with an observer beside it and returns its outcome.
RunOutcome run(Platform& platform, RunObserver& observer);

}  // namespace vexor
