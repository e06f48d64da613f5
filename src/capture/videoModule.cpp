#include "capture/videoModule.hpp"

#include <filesystem>
#include <system_error>

#include <dlfcn.h>

namespace vexor {
namespace {

// The folder of the running program, its links resolved, or empty if /proc cannot tell.
std::filesystem::path programFolder() {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return {};
  return program.parent_path();
}

Result<const VideoModule*> loadVideoModule() {
  const std::vector<std::string> candidates = videoModuleCandidates();
  if (candidates.empty()) return Error{"cannot load the video module: the program's folder is unknown"};
  std::error_code failed;
  for (const std::string& candidate : candidates) {
    if (!std::filesystem::exists(candidate, failed)) continue;
    // Bound at once, so that a module whose libraries are missing fails here, not mid-video.
    void* handle = dlopen(candidate.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) return Error{std::string("cannot load the video module: ") + dlerror()};
    auto entry = reinterpret_cast<VideoModuleEntry>(dlsym(handle, videoModuleEntryName));
    const VideoModule* module = entry ? entry() : nullptr;
    if (!module) {
      return Error{"cannot load the video module: " + candidate + " is not this vexor-capture's (no " +
                   videoModuleEntryName + ")"};
    }
    // The module stays loaded until the program ends: its encoders may live until then.
    return module;
  }
  return Error{"cannot load the video module: " + candidates.front() + " is missing"};
}

}  // namespace

std::vector<std::string> videoModuleCandidates() {
  const std::filesystem::path folder = programFolder();
  if (folder.empty()) return {};
  return {(folder / VEXOR_VIDEO_MODULE_FROM_PROGRAM / videoModuleFileName).lexically_normal().string(),
          (folder / videoModuleFileName).string()};
}

Result<const VideoModule*> videoModule() {
  static const Result<const VideoModule*> loaded = loadVideoModule();
  return loaded;
}

}  // namespace vexor
