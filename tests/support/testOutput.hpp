#pragma once

#include <filesystem>

namespace vexor::testing {

// The folder in the build tree where the tests write their files (the recorder's outputs,
// pictures that differ from their reference), so that a test run leaves the clone as it found
// it and two builds never write over each other's files.
inline std::filesystem::path testOutputFolder() {
  return VEXOR_TEST_OUTPUT_DIR;
}

}  // namespace vexor::testing
