#pragma once

#include <string>

#include "effects/titleGrid.hpp"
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

  // Prints the title invisibly at the top left, samples its pixels into titleGrid and erases it.
  void captureTitle();
  // Paints the raster bars, the side bands and the red ramp, and grabs rampBlock and
  // logoBackdropBlock for the animation.
  void drawBackdrop();
  // Draws the title from titleGrid magnified onto the bars, in the title's colour.
  void drawBigLogo();
  // Repaints the big logo's pixels with one colour per screen row, from gradientColour upward.
  void recolourLogo();
  // Clears the ticker's strip from the centre outwards, with a counted wait after each column pair.
  void sweepLines();

  // The title's pixels as captureTitle sampled them: columns 0-56, rows 0-8.
  const TitleGrid& titleGrid() const { return titleGrid_; }
  // The ramp section of the left band (x 1-15, y 114-166) and the bars behind the big logo
  // (x 85-212, y 2-20), as the backdrop grabbed them for the animation.
  const BlockBuffer& rampBlock() const { return rampBlock_; }
  const BlockBuffer& logoBackdropBlock() const { return logoBackdropBlock_; }

 private:
  Number titleLength() const { return static_cast<Number>(title_.size()); }

  Settings& settings_;
  const std::string& title_;
  TitleGrid titleGrid_;
  BlockBuffer rampBlock_{1000};
  BlockBuffer logoBackdropBlock_{6000};

  // The scenes' numeric variables, kept with the scenes like every value of the show.
  char titleCharacter_ = 0;
  Number characterCode_ = 0;
  Number barColour_ = 0;
  Number barStep_ = 0;
  Number cellValue_ = 0;
  Number sweepX_ = 0;
  Number delayCounter_ = 0;
};

}  // namespace vexor
