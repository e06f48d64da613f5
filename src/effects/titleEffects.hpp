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

  // The ramp section of the left band (x 1-15, y 114-166) and the bars behind the big logo
  // (x 85-212, y 2-20), as the backdrop grabbed them for the animation.
  const BlockBuffer& rampBlock() const { return rampBlock_; }
  const BlockBuffer& logoBackdropBlock() const { return logoBackdropBlock_; }

 private:
  Settings& settings_;
  const std::string& title_;
  BlockBuffer rampBlock_{1000};
  BlockBuffer logoBackdropBlock_{6000};
};

}  // namespace vexor
