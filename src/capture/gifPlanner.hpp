#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "picture/indexedImage.hpp"
#include "picture/picturePipeline.hpp"

namespace vexor {

// The GIF's logical screen: every picture is drawn onto a base raster, then scaled as a snap is
// (n times across and 1.2 n down from n = 2 on). The base is the 320 x 200 graphics screen; when
// the run shows 640 columns of detail it is 640 x 400 instead, the graphics screen doubled both
// ways and the 640 x 200 pictures doubled down, so that both keep the shape of the screen.
struct GifLayout {
  int baseWidth = 320;
  int baseHeight = 200;
  int scale = 1;

  static GifLayout forColumns(int columns, int scale) {
    return columns > 320 ? GifLayout{640, 400, scale} : GifLayout{320, 200, scale};
  }
  int width() const { return baseWidth * scale; }
  int height() const { return scale <= 1 ? baseHeight : baseHeight * scale * 6 / 5; }
};

// Whether a picture holds detail in all of 640 columns, so that drawing it on a 320-wide base
// would lose some (a blank text screen holds none).
bool needsFullColumns(const IndexedImage& image);

// What a planning run learns about a run's GIF: the raster it needs and the colours worth a
// global colour table, the ones that the most frames draw, at most 255 so that one entry is left
// for the transparent pixels.
struct GifPlan {
  GifLayout layout;
  std::vector<Rgb8> globalColours;
};

// Watches the frames of a planning run: whether any needs all 640 columns, and which colours the
// pixels that change in each frame turn to.
class GifPlanner {
 public:
  // Each frame as the sampler hands it on.
  void frame(const IndexedImage& image);
  // The plan for a GIF at this scale.
  GifPlan plan(int scale) const;

 private:
  // A colour worth the global table and the number of frames that draw it.
  struct Ranked {
    std::uint64_t frames;
    std::uint32_t colour;
  };
  // A frame's set of colours, all of them kept, as the ranks of its colours.
  struct Covered;

  std::vector<std::uint32_t> drawnColours(const PictureChange& change) const;
  std::vector<std::uint32_t> globalColours() const;
  std::vector<Ranked> rankedColours() const;
  std::vector<Covered> coveredFrames(const std::vector<Ranked>& ranked) const;
  static std::vector<std::uint32_t> orderFromTheEnd(const std::vector<Ranked>& ranked,
                                                    std::vector<Covered>& covered);

  bool fullColumns_ = false;
  // How many frames draw each set of colours (as 0xRRGGBB, sorted).
  std::map<std::vector<std::uint32_t>, std::uint64_t> framesByColours_;
  // The frames as the writer will see them: what changed from one to the next, by colour.
  PicturePipeline picture_{PixelLayout::rgb()};
};

}  // namespace vexor
