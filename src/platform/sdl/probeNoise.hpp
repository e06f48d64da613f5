#pragma once

namespace vexor {

// Keeps off the terminal what libraries print while SDL probes for devices that are not there:
// ALSA's "ALSA lib ..." lines and the JACK plugin's without a sound server, libwayland's without
// XDG_RUNTIME_DIR. For its lifetime stderr goes to a file of its own; at its end every other line
// written meanwhile is passed on to stderr, so that no real error is lost.
class ProbeNoiseFilter {
 public:
  ProbeNoiseFilter();
  ~ProbeNoiseFilter();
  ProbeNoiseFilter(const ProbeNoiseFilter&) = delete;
  ProbeNoiseFilter& operator=(const ProbeNoiseFilter&) = delete;

 private:
  int savedStderr_ = -1;
  int capture_ = -1;
};

// Whether a line that a library wrote is noise from probing an absent device.
bool isProbeNoise(const char* line);

}  // namespace vexor
