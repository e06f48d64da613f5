#pragma once

#include <string>

#include "frame/sceneSteps.hpp"
#include "frame/screenServices.hpp"
#include "frame/settings.hpp"

namespace vexor {

// The scenes that run once before the animation: the title capture, the backdrop, the big logo
// and the line sweep, with the state they leave for later scenes.
class TitleEffects : private SceneSteps {
 public:
  TitleEffects(ScreenServices& screenServices, Settings& settings, const std::string& title)
      : SceneSteps(screenServices), settings_(settings), title_(title) {}

  void captureTitle();
  void drawBackdrop();
  void drawBigLogo();
  void recolourLogo();
  void sweepLines();

 private:
  Settings& settings_;
  const std::string& title_;
};

}  // namespace vexor
