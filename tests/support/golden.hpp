#pragma once

#include <string>

#include <gtest/gtest.h>

#include "frame/screen.hpp"
#include "picture/indexedImage.hpp"

namespace vexor::testing {

// Compares a picture, pixel by pixel and palette entry by palette entry, with the reference
// tests/<group>_data/expected/<name>.png. A missing or differing reference fails the test and
// writes <name>-ACTUAL.png into <group>_data/ of the build tree's test output folder (the message
// names it), to be looked at and, if right, copied into place.
::testing::AssertionResult matchesGolden(const IndexedImage& actual, const std::string& group,
                                         const std::string& name);

// The same for the screen as a picture.
::testing::AssertionResult screenMatchesGolden(const Screen& screen, const std::string& group,
                                               const std::string& name);

}  // namespace vexor::testing
