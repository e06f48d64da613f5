#pragma once

#include "capture/captureOptions.hpp"
#include "capture/recorderOutput.hpp"

namespace vexor {

// One --snap: the screen at its moment as an indexed PNG at the recording's --scale.
class SnapOutput final : public RecorderOutput {
 public:
  SnapOutput(const ScriptedSnap& snap, int scale) : snap_(snap), scale_(scale) {}

  void script(ScriptedShow& show, OutputFailures& failures) override;
  void finish(const ShowRun&, OutputFailures&) override {}

 private:
  const ScriptedSnap& snap_;
  int scale_;
};

}  // namespace vexor
