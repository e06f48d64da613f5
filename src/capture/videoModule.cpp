#include "capture/videoModule.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vexor {
namespace {

// The folder of the running program, its links resolved, or empty if /proc cannot tell.
std::filesystem::path programFolder() {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return {};
  return program.parent_path();
}

// The bytes an ELF file's headers say it holds: its program header table, the file contents of
// each segment and its section header table; 0 if the file is too short for its own header.
template <typename Header, typename ProgramHeader>
std::uint64_t describedSize(int descriptor) {
  Header header{};
  if (::pread(descriptor, &header, sizeof header, 0) != static_cast<ssize_t>(sizeof header)) return 0;
  std::uint64_t end = sizeof header;
  if (header.e_phentsize != sizeof(ProgramHeader)) return end;  // not ours: dlopen says why
  end = std::max<std::uint64_t>(end, header.e_phoff + std::uint64_t{header.e_phnum} * header.e_phentsize);
  end = std::max<std::uint64_t>(end, header.e_shoff + std::uint64_t{header.e_shnum} * header.e_shentsize);
  for (std::uint16_t i = 0; i < header.e_phnum; ++i) {
    ProgramHeader segment{};
    const auto at = static_cast<off_t>(header.e_phoff + std::uint64_t{i} * sizeof segment);
    if (::pread(descriptor, &segment, sizeof segment, at) != static_cast<ssize_t>(sizeof segment)) break;
    if (segment.p_type == PT_LOAD || segment.p_type == PT_DYNAMIC)
      end = std::max<std::uint64_t>(end, segment.p_offset + segment.p_filesz);
  }
  return end;
}

// A module cut short (a copy or an unpacking broken off) would be mapped by the dynamic loader
// all the same, and the first touch of a page past its end would kill the program with SIGBUS.
// So the file is measured first against what its ELF headers describe, as a linker or readelf
// would find it truncated; a file that is no ELF at all is left to dlopen's own message.
Status checkWholeModule(const std::string& path) {
  // Without waiting: a FIFO in the module's place would hold the open (and dlopen's) for ever.
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (descriptor < 0) return Error{"cannot load the video module: " + path + ": " + std::strerror(errno)};
  struct stat info {};
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(descriptor);
    return Error{"cannot load the video module: " + path + " is not a regular file"};
  }
  unsigned char ident[EI_NIDENT] = {};
  const bool isElf = ::pread(descriptor, ident, sizeof ident, 0) == static_cast<ssize_t>(sizeof ident) &&
                     std::memcmp(ident, ELFMAG, SELFMAG) == 0;
  std::uint64_t described = 0;
  if (isElf && ident[EI_CLASS] == ELFCLASS64) described = describedSize<Elf64_Ehdr, Elf64_Phdr>(descriptor);
  if (isElf && ident[EI_CLASS] == ELFCLASS32) described = describedSize<Elf32_Ehdr, Elf32_Phdr>(descriptor);
  ::close(descriptor);
  const auto size = static_cast<std::uint64_t>(info.st_size);
  // Too short for its own header, the file gets dlopen's "file too short".
  if (described <= size) return {};
  return Error{"cannot load the video module: " + path + " is cut short: its ELF headers describe " +
               std::to_string(described) + " bytes, the file holds " + std::to_string(size)};
}

Result<const VideoModule*> loadVideoModule() {
  const std::vector<std::string> candidates = videoModuleCandidates();
  if (candidates.empty()) return Error{"cannot load the video module: the program's folder is unknown"};
  std::error_code failed;
  for (const std::string& candidate : candidates) {
    if (!std::filesystem::exists(candidate, failed)) continue;
    VEXOR_TRY(checkWholeModule(candidate));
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
