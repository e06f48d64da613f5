/*
 * Finds, reads and rewrites the settings file. Its path comes from the environment, and an empty
 * path means there is nowhere to keep settings: loading then gives empty text, while remembering
 * fails with an error. Remembering loads the file afresh, merges the desktop's state into that
 * text and commits the result as its last step.
 */
#include "programs/advertSettings.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <sys/stat.h>

#include "files/outputFile.hpp"

namespace vexor {
namespace {

namespace fs = std::filesystem;

constexpr const char* settingsName = "vexor-advert/vexor-advert.conf";

// A variable that names an absolute folder; relative ones are ignored, as the XDG rules say.
std::string absoluteFolder(const char* variable) {
  const char* value = std::getenv(variable);
  // An empty variable fails here too, since its first character is the terminating zero.
  if (!value || value[0] != '/') return {};
  return value;
}

}  // namespace

std::string advertSettingsPath() {
  if (const std::string config = absoluteFolder("XDG_CONFIG_HOME"); !config.empty())
    return (fs::path(config) / settingsName).string();
  if (const std::string home = absoluteFolder("HOME"); !home.empty())
    return (fs::path(home) / ".config" / settingsName).string();
  return {};
}

Result<SettingsText> loadAdvertSettings(const std::string& path) {
  SettingsText settings{path, {}};
  if (path.empty()) return settings;
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  // Only a missing file counts as empty; other status failures go on to the open below, which
  // reports them.
  if (status.type() == fs::file_type::not_found) return settings;
  if (status.type() == fs::file_type::directory) return Error{"cannot read " + path + ": it is a folder"};
  std::ifstream file(path, std::ios::binary);
  if (!file) return Error{"cannot read " + path + ": " + std::strerror(errno)};
  settings.text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  if (file.bad()) return Error{"cannot read " + path + ": " + std::strerror(errno)};
  return settings;
}

Status rememberDesktop(const std::string& path, const DesktopState& state) {
  if (path.empty())
    return Error{"cannot remember the settings: neither XDG_CONFIG_HOME nor HOME names a folder"};
  std::error_code error;
  fs::create_directories(fs::path(path).parent_path(), error);
  if (error) return Error{"cannot make the folder of " + path + ": " + error.message()};
  // The file as it is now: the user may have changed it while the show ran.
  const Result<SettingsText> now = loadAdvertSettings(path);
  // Going on without the old text would replace the user's lines and comments with the remembered
  // ones alone.
  if (!now) return now.error();
  struct stat before {};
  // Without a file the mode stays 0, so `existed` guards its use below; the mask drops the file
  // type, so 0100600 gives 0600.
  const bool existed = ::stat(path.c_str(), &before) == 0;
  Result<OutputFile> file = OutputFile::create(path);
  if (!file) return file.error();
  // A private settings file stays private.
  if (existed && file->kind() == OutputFile::Kind::replaced &&
      ::fchmod(::fileno(file->stream()), before.st_mode & 07777) != 0)
    return Error{"cannot write " + path + ": " + std::strerror(errno)};
  VEXOR_TRY(file->write(rememberedSettings(now->text, state)));
  // Reached only once the mode is set and the text written.
  return file->commit();
}

}  // namespace vexor
