#pragma once

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture/capture.hpp"
#include "support/testOutput.hpp"

namespace vexor::testing {

// A test of runs of vexor-capture in-process, with their files in a folder of the test's own
// (PREFIX-NAME under the build's test output folder, a parameterised name's '/' made '-') that
// starts empty, and what the last run wrote to its error stream.
class CaptureRunTest : public ::testing::Test {
 protected:
  explicit CaptureRunTest(const std::string& prefix) {
    std::string name = prefix + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name) {
      if (c == '/') c = '-';
    }
    folder_ = testOutputFolder() / name;
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }

  const std::filesystem::path& folder() const { return folder_; }
  std::string file(const std::string& name) const { return (folder_ / name).string(); }

  // The names of the files in the folder, temporaries included.
  std::set<std::string> written() const {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_))
      names.insert(entry.path().filename().string());
    return names;
  }

  int capture(const std::vector<std::string>& arguments, const CaptureEnvironment& environment = {}) {
    std::ostringstream out, err;
    const int status = runCapture(arguments, out, err, environment);
    err_ = err.str();
    return status;
  }
  const std::string& err() const { return err_; }

 private:
  std::filesystem::path folder_;
  std::string err_;
};

}  // namespace vexor::testing
