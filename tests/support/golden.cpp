/*
 * Checks a picture against a stored reference in order of growing detail: the reference can be
 * read, the sizes agree, the palettes agree, the pixels agree. The first check that fails writes
 * the actual picture out and returns at once with a message. The size check has to come before the
 * pixel loop, which uses the actual picture's width and height to index both pictures. A screen
 * takes the same path once it is turned into an image.
 */
#include "support/golden.hpp"

#include <filesystem>

#include "files/pngFile.hpp"
#include "picture/screenImage.hpp"
#include "support/testOutput.hpp"

namespace vexor::testing {

::testing::AssertionResult matchesGolden(const IndexedImage& actual, const std::string& group,
                                         const std::string& name) {
  const std::filesystem::path folder =
      std::filesystem::path(VEXOR_TEST_DATA_DIR) / (group + "_data") / "expected";
  const std::string expectedPath = (folder / (name + ".png")).string();
  const std::filesystem::path actualFolder = testOutputFolder() / (group + "_data");
  const std::string actualPath = (actualFolder / (name + "-ACTUAL.png")).string();
  auto writeActual = [&] {
    std::filesystem::create_directories(actualFolder);
    // The comparison fails anyway; the picture is only there to look at.
    static_cast<void>(writePng(actualPath, actual));
  };
  const auto expected = readPng(expectedPath);
  if (!expected) {
    writeActual();
    return ::testing::AssertionFailure()
           << "no reference picture (" << expected.error().message << "); wrote " << actualPath;
  }
  if (expected->width != actual.width || expected->height != actual.height) {
    writeActual();
    return ::testing::AssertionFailure()
           << "size " << actual.width << " x " << actual.height << " differs from " << expected->width
           << " x " << expected->height << "; wrote " << actualPath;
  }
  // The loop runs over the actual picture's entries, so a reference with fewer fails at the first
  // index it lacks, while extra entries at the reference's end are ignored.
  for (int i = 0; i < actual.paletteSize; ++i) {
    if (i >= expected->paletteSize ||
        expected->palette[static_cast<std::size_t>(i)] != actual.palette[static_cast<std::size_t>(i)]) {
      writeActual();
      return ::testing::AssertionFailure() << "palette entry " << i << " differs; wrote " << actualPath;
    }
  }
  for (int y = 0; y < actual.height; ++y) {
    for (int x = 0; x < actual.width; ++x) {
      if (expected->at(x, y) != actual.at(x, y)) {
        writeActual();
        return ::testing::AssertionFailure()
               << "pixel (" << x << ", " << y << ") is " << int{actual.at(x, y)} << ", the reference has "
               << int{expected->at(x, y)} << "; wrote " << actualPath;
      }
    }
  }
  // A match clears away the picture an earlier failing run may have left; removing a file that
  // isn't there is no error.
  std::filesystem::remove(actualPath);
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult screenMatchesGolden(const Screen& screen, const std::string& group,
                                               const std::string& name) {
  return matchesGolden(screenImage(screen), group, name);
}

}  // namespace vexor::testing
