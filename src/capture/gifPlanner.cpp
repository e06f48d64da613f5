#include "capture/gifPlanner.hpp"

#include <algorithm>
#include <bitset>
#include <utility>

#include "capture/gifColours.hpp"

namespace vexor {

bool needsFullColumns(const IndexedImage& image) {
  if (image.width <= 320) return false;
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x + 1 < image.width; x += 2) {
      if (colourOf(image, image.at(x, y)) != colourOf(image, image.at(x + 1, y))) return true;
    }
  }
  return false;
}

struct GifPlanner::Covered {
  std::bitset<maxGlobalColours> colours;
  std::uint64_t frames;
  bool narrow = true;
};

void GifPlanner::frame(const IndexedImage& image) {
  fullColumns_ = fullColumns_ || needsFullColumns(image);
  const PictureChange change = picture_.take(image);
  const std::vector<std::uint32_t> drawn = drawnColours(change);
  if (!drawn.empty()) ++framesByColours_[drawn];
}

// The colours, sorted and each once, of the pixels that show another colour than in the frame
// before, as the writer finds them; only the rows the picture says changed are looked at.
std::vector<std::uint32_t> GifPlanner::drawnColours(const PictureChange& change) const {
  std::array<bool, 256> drawn{};
  const auto width = static_cast<std::size_t>(picture_.width());
  const std::uint8_t* indices = picture_.image().pixels.data();
  for (int y = change.rows.first; y < change.rows.first + change.rows.count; ++y) {
    if (!picture_.rowChanged(y)) continue;
    const std::uint8_t* row = indices + static_cast<std::size_t>(y) * width;
    const std::uint32_t* now = picture_.row(y);
    const std::uint32_t* before = change.whole ? nullptr : picture_.previousRow(y);
    for (std::size_t x = 0; x < width; ++x) {
      if (!before || now[x] != before[x]) drawn[row[x]] = true;
    }
  }
  const ColourTable& colours = picture_.colours();
  std::vector<std::uint32_t> drawnColours;
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    if (drawn[i]) drawnColours.push_back(colours[i]);
  }
  std::sort(drawnColours.begin(), drawnColours.end());
  drawnColours.erase(std::unique(drawnColours.begin(), drawnColours.end()), drawnColours.end());
  return drawnColours;
}

GifPlan GifPlanner::plan(int scale) const {
  GifPlan plan;
  plan.layout = GifLayout::forColumns(fullColumns_ ? 640 : 320, scale);
  for (const std::uint32_t colour : globalColours())
    plan.globalColours.push_back(unpackedColour(colour));
  return plan;
}

// The colours of the global table in the order of their indices: the ones the most frames draw,
// placed so that the most frames start with narrow codes.
std::vector<std::uint32_t> GifPlanner::globalColours() const {
  const std::vector<Ranked> ranked = rankedColours();
  std::vector<Covered> covered = coveredFrames(ranked);
  return orderFromTheEnd(ranked, covered);
}

// Every colour drawn, the most frames first (then the lower colour), as many as the table holds.
std::vector<GifPlanner::Ranked> GifPlanner::rankedColours() const {
  std::map<std::uint32_t, std::uint64_t> framesByColour;
  for (const auto& [colours, frames] : framesByColours_) {
    for (const std::uint32_t colour : colours)
      framesByColour[colour] += frames;
  }
  std::vector<Ranked> ranked;
  for (const auto& [colour, frames] : framesByColour)
    ranked.push_back({frames, colour});
  std::sort(ranked.begin(), ranked.end(), [](const Ranked& a, const Ranked& b) {
    return a.frames != b.frames ? a.frames > b.frames : a.colour < b.colour;
  });
  ranked.resize(std::min(ranked.size(), maxGlobalColours));
  return ranked;
}

// The frames whose colours are all kept, each as the set of its colours' ranks: the only ones the
// order of the table can make narrower.
std::vector<GifPlanner::Covered> GifPlanner::coveredFrames(const std::vector<Ranked>& ranked) const {
  std::map<std::uint32_t, std::size_t> rankOf;
  for (std::size_t i = 0; i < ranked.size(); ++i)
    rankOf[ranked[i].colour] = i;
  std::vector<Covered> covered;
  for (const auto& [colours, frames] : framesByColours_) {
    Covered entry{{}, frames};
    bool all = true;
    for (const std::uint32_t colour : colours) {
      const auto found = rankOf.find(colour);
      if (found == rankOf.end()) {
        all = false;
        break;
      }
      entry.colours.set(found->second);
    }
    if (all) covered.push_back(entry);
  }
  return covered;
}

// A frame's codes start as wide as its highest index needs. So the table is filled from its end:
// the colour whose high index makes the fewest frames wider goes last, then the next, each time
// counting only the frames that all the colours still to place would keep narrow.
std::vector<std::uint32_t> GifPlanner::orderFromTheEnd(const std::vector<Ranked>& ranked,
                                                       std::vector<Covered>& covered) {
  std::vector<std::uint32_t> order(ranked.size());
  std::vector<bool> placed(ranked.size());
  for (std::size_t position = ranked.size(); position-- > 0;) {
    std::vector<std::uint64_t> widened(ranked.size());
    for (const Covered& entry : covered) {
      if (!entry.narrow) continue;
      for (std::size_t rank = 0; rank < ranked.size(); ++rank) {
        if (entry.colours.test(rank)) widened[rank] += entry.frames;
      }
    }
    // Fewest frames widened; then the least drawn colour, which the ranking lists later.
    std::size_t chosen = ranked.size();
    for (std::size_t rank = ranked.size(); rank-- > 0;) {
      if (!placed[rank] && (chosen == ranked.size() || widened[rank] < widened[chosen])) chosen = rank;
    }
    placed[chosen] = true;
    order[position] = ranked[chosen].colour;
    for (Covered& entry : covered) {
      if (entry.colours.test(chosen)) entry.narrow = false;
    }
  }
  return order;
}

}  // namespace vexor
