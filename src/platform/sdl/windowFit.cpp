#include "platform/sdl/windowFit.hpp"

#include <algorithm>
#include <cstdint>

namespace vexor {

WindowPlace fitWindow(int width, int height, const DesktopArea& usable, const FrameBorders& borders) {
  const int roomWidth = std::max(1, usable.width - borders.left - borders.right);
  const int roomHeight = std::max(1, usable.height - borders.top - borders.bottom);
  WindowPlace place;
  place.contents.width = width;
  place.contents.height = height;
  if (width > roomWidth || height > roomHeight) {
    place.shrunk = true;
    // The side that runs out of room first sets the size; the other keeps the asked shape,
    // rounded down so that it fits too.
    const auto w = static_cast<std::int64_t>(width);
    const auto h = static_cast<std::int64_t>(height);
    if (w * roomHeight > h * roomWidth) {
      place.contents.width = roomWidth;
      place.contents.height = std::max<int>(1, static_cast<int>(h * roomWidth / w));
    } else {
      place.contents.height = roomHeight;
      place.contents.width = std::max<int>(1, static_cast<int>(w * roomHeight / h));
    }
  }
  place.contents.x = usable.x + borders.left + (roomWidth - place.contents.width) / 2;
  place.contents.y = usable.y + borders.top + (roomHeight - place.contents.height) / 2;
  return place;
}

}  // namespace vexor
