/*
 * Finds where the user's pictures belong and saves a pair of PNGs there without replacing a file
 * that exists. screenshotFolder() asks xdg-user-dir through a child process and falls back on the
 * home folder; its result is meant as the folder for writeScreenshot(). That function claims both
 * names as empty files first, then writes the pictures over them, and takes both names away again
 * if either step fails. Errors travel back as the returned line of text, not as exceptions or a
 * status.
 */
#include "programs/screenshotFiles.hpp"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <pwd.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/pngFile.hpp"

extern char** environ;

namespace vexor {
namespace {

// Only an absolute path counts, so a relative answer from the environment or from xdg-user-dir is
// refused and cannot depend on the working directory.
bool isFolder(const std::string& path) {
  struct stat status {};
  return !path.empty() && path.front() == '/' && stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// What `xdg-user-dir PICTURES` prints, run directly (never through a shell) with its errors
// dropped; "" when it is not installed, fails or prints nothing.
std::string xdgPicturesFolder() {
  int output[2];
  // Both pipe ends close on exec; the child keeps only the copy that adddup2 puts on its standard
  // output.
  if (pipe2(output, O_CLOEXEC) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  char program[] = "xdg-user-dir";
  char which[] = "PICTURES";
  char* arguments[] = {program, which, nullptr};
  pid_t child = 0;
  const int spawned = posix_spawnp(&child, program, &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end has to go before the loop below, or read() would wait for
  // an end of file that cannot come.
  close(output[1]);
  std::string text;
  if (spawned == 0) {
    char buffer[512];
    ssize_t got = 0;
    // Reading goes on after the text has reached 4096 bytes, so that a child with much to say does
    // not block on a full pipe and hang waitpid().
    while ((got = read(output[0], buffer, sizeof buffer)) > 0 || (got < 0 && errno == EINTR))
      if (got > 0 && text.size() < 4096) text.append(buffer, static_cast<std::size_t>(got));
  }
  close(output[0]);
  if (spawned != 0) return {};
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return {};
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
    text.pop_back();
  return text;
}

std::string homeFolder() {
  if (const char* home = std::getenv("HOME"); home && isFolder(home)) return home;
  if (const passwd* user = getpwuid(getuid()); user && user->pw_dir && isFolder(user->pw_dir))
    return user->pw_dir;
  return {};
}

// Takes the name for this program alone (the file is made empty, or the name is refused when
// something is there already), so that no other run's file is ever written over.
bool claimed(const std::string& path) {
  // O_EXCL makes the check and the creation one step. On failure errno is left as open() set it,
  // since writeScreenshot() tells a taken name from a real error by it.
  const int file = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (file < 0) return false;
  close(file);
  return true;
}

std::string sizeText(int width, int height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

std::string screenshotFolder() {
  const std::string pictures = xdgPicturesFolder();
  if (isFolder(pictures)) return pictures;
  return homeFolder();
}

std::string writeScreenshot(const ScreenPictures& pictures, const std::string& folder, std::time_t now) {
  if (folder.empty()) return "the screen could not be saved: no pictures folder and no home folder";
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y-%m-%d-%H%M%S", &local);
  const std::string stem = folder + "/vexor-advert-" + stamp;
  constexpr int mostTries = 100;
  for (int n = 1; n <= mostTries; ++n) {
    std::string suffix;
    if (n > 1) {
      suffix = '-';
      suffix += std::to_string(n);
    }
    const std::string screenPath = stem + suffix + ".png";
    const std::string shownPath = stem + suffix + "-shown.png";
    if (!claimed(screenPath)) {
      if (errno == EEXIST) continue;
      return "the screen could not be saved in " + folder + ": " + std::strerror(errno);
    }
    if (!claimed(shownPath)) {
      // unlink() may change errno, so the reason is kept first. The first name is given up too, so
      // that both pictures carry the same suffix: if only the "-shown" name is taken, the pair
      // moves on to "-2".
      const int why = errno;
      unlink(screenPath.c_str());
      if (why == EEXIST) continue;
      return "the screen could not be saved in " + folder + ": " + std::strerror(why);
    }
    Status written = writePng(screenPath, pictures.screen);
    if (written.ok()) written = writeRgbaPng(shownPath, pictures.shown);
    if (!written.ok()) {
      unlink(screenPath.c_str());
      unlink(shownPath.c_str());
      return "the screen could not be saved: " + written.error().message;
    }
    return "saved the screen as " + screenPath + " (" +
           sizeText(pictures.screen.width, pictures.screen.height) + ") and " + shownPath + " (" +
           sizeText(pictures.shown.width, pictures.shown.height) + ", as shown)";
  }
  return "the screen could not be saved in " + folder + ": every name for this second is taken";
}

}  // namespace vexor
