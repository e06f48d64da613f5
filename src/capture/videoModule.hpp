#pragma once

#include <string>
#include <vector>

#include "capture/videoEncoder.hpp"
#include "frame/result.hpp"

namespace vexor {

// Where vexor-capture looks for its video module, in order: the installed layout's library folder
// relative to the program's own folder, then the program's own folder (the build tree).
std::vector<std::string> videoModuleCandidates();

// The video module, loaded at the first call and kept for the rest of the run; a missing or broken
// module is an error that says which file it is.
Result<const VideoModule*> videoModule();

}  // namespace vexor
