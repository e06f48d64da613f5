#include "capture/outputFile.hpp"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace vexor {
namespace {

std::string systemError() {
  return std::strerror(errno);
}

}  // namespace

OutputFile::OutputFile(std::string path, std::string temporary)
    : path_(std::move(path)), temporary_(std::move(temporary)) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)), temporary_(std::exchange(other.temporary_, {})) {}

OutputFile::~OutputFile() {
  if (!temporary_.empty()) ::unlink(temporary_.c_str());
}

Result<OutputFile> OutputFile::create(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code code;
  if (fs::is_directory(path, code)) return Error{"cannot write " + path + ": it is a folder"};
  // The temporary lies in the target's folder so that the rename never crosses file systems.
  const fs::path target(path);
  const std::string name = target.filename().string();
  std::string pattern = (target.parent_path() / ("." + name + ".partial-XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int descriptor = ::mkstemp(buffer.data());
  if (descriptor < 0) return Error{"cannot write " + path + ": " + systemError()};
  ::close(descriptor);
  return OutputFile(path, buffer.data());
}

Status OutputFile::commit() {
  // mkstemp makes the file private; give it what the user's umask gives any new file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::chmod(temporary_.c_str(), 0666 & ~mask) != 0 || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    return Error{"cannot write " + path_ + ": " + systemError()};
  }
  temporary_.clear();
  return {};
}

Status writeWholeFile(const std::string& path, const std::string& contents) {
  Result<OutputFile> file = OutputFile::create(path);
  if (!file) return file.error();
  {
    std::ofstream out(file->temporaryPath(), std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.close();
    if (!out) return Error{"cannot write " + path + ": " + systemError()};
  }
  return file->commit();
}

Status checkWritable(const std::string& path) {
  Result<OutputFile> file = OutputFile::create(path);
  if (!file) return file.error();
  return {};
}

}  // namespace vexor
