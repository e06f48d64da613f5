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

std::optional<OutputFile> OutputFile::create(const std::string& path, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code code;
  if (fs::is_directory(path, code)) {
    error = "cannot write " + path + ": it is a folder";
    return std::nullopt;
  }
  // The temporary lies in the target's folder so that the rename never crosses file systems.
  const fs::path target(path);
  const std::string name = target.filename().string();
  std::string pattern = (target.parent_path() / ("." + name + ".partial-XXXXXX")).string();
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  const int descriptor = ::mkstemp(buffer.data());
  if (descriptor < 0) {
    error = "cannot write " + path + ": " + systemError();
    return std::nullopt;
  }
  ::close(descriptor);
  return OutputFile(path, buffer.data());
}

std::optional<std::string> OutputFile::commit() {
  // mkstemp makes the file private; give it what the user's umask gives any new file.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  if (::chmod(temporary_.c_str(), 0666 & ~mask) != 0 || std::rename(temporary_.c_str(), path_.c_str()) != 0) {
    return "cannot write " + path_ + ": " + systemError();
  }
  temporary_.clear();
  return std::nullopt;
}

std::optional<std::string> writeWholeFile(const std::string& path, const std::string& contents) {
  std::string error;
  std::optional<OutputFile> file = OutputFile::create(path, error);
  if (!file) return error;
  {
    std::ofstream out(file->temporaryPath(), std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    out.close();
    if (!out) return "cannot write " + path + ": " + systemError();
  }
  return file->commit();
}

std::optional<std::string> checkWritable(const std::string& path) {
  std::string error;
  if (!OutputFile::create(path, error)) return error;
  return std::nullopt;
}

}  // namespace vexor
