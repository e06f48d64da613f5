#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/screenServices.hpp"
#include "platform/headless/headlessPlatform.hpp"

namespace vexor::testing {

// A service layer on the headless platform, switched to the 320 x 200 mode.
class ServicesTest : public ::testing::Test {
 protected:
  explicit ServicesTest(std::vector<std::string> table = {})
      : services(platform, platform, std::move(table)) {
    services.setScreenMode(13);
  }

  const Screen& screen() const { return services.screen(); }
  int pixel(int x, int y) const { return screen().pixel(x, y); }
  // How many pixels of the screen hold this attribute.
  int countOf(int colour) const {
    int count = 0;
    for (int i = 0; i < screen().width * screen().height; ++i)
      count += screen().pixels[i] == colour;
    return count;
  }

  HeadlessPlatform platform{43200.25};
  ScreenServices services;
};

}  // namespace vexor::testing
