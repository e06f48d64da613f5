// Random command lines for vexor-capture, each run in a sandbox folder of special files: a link
// to a file, a link to a folder, a dangling link, a device, a FIFO with a reader, a folder, a
// missing folder and (as root) a full disk, under names that a URL parser or a shell would read
// otherwise (colons, pipes, percent signs, question marks, hashes, spaces, a leading dash). Every
// run must end by itself with one of the documented statuses, say what went wrong in whole lines
// that name the program, and leave only the files it was asked for: a refused line changes
// nothing, no temporary is ever left, and no link, device or FIFO is replaced. Some runs get a
// signal whose default ends the program at a random moment, and must end by it and leave no
// temporary; some videos are made by a copy of the program whose video module is cut short, which
// must be one line and status 1, never a crash.
//
// vexor_capture_fuzz PROGRAM FOLDER [--cases N] [--seed S] [--verbose]
// The seed is printed first; the same seed and count give the same command lines. --verbose
// shows what every run said on stderr.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr int caseSeconds = 60;

// A command line and the file names it gave, as the run's folder sees them.
struct CommandLine {
  std::vector<std::string> arguments;
  std::vector<std::string> files;
  bool asksForHelp = false;
  bool video = false;
};

// A signal sent to a run after a delay; none when `number` is 0.
struct SentSignal {
  int number = 0;
  int afterMilliseconds = 0;
};

// The signals whose default action ends the program, besides SIGKILL.
std::vector<int> endingSignals() {
  std::vector<int> signals = {SIGINT,  SIGTERM, SIGHUP,  SIGPIPE,   SIGQUIT, SIGUSR1, SIGUSR2,
                              SIGALRM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR};
  for (int number = SIGRTMIN; number <= SIGRTMAX; number += 5)
    signals.push_back(number);
  return signals;
}

// What a run did.
struct Outcome {
  bool ended = false;
  int waitStatus = 0;
  std::string err;
};

// Picks the parts of a command line: mostly good ones, so that runs happen, with bad ones among
// them.
class LineMaker {
 public:
  LineMaker(std::uint64_t seed, std::vector<std::string> files) : random_(seed), files_(std::move(files)) {}

  CommandLine make() {
    CommandLine line;
    if (chance(0.8)) add(line, {"--clock", pick({"36000", "0", "86399.99"}, {"12.345", "noon"})});
    if (chance(0.85)) add(line, {"--until", moment()});
    const int count = between(0, 4);
    for (int i = 0; i < count; ++i)
      option(line);
    if (chance(0.9)) add(line, {"--quiet"});
    // The options in any order, and now and then an option apart from its value.
    std::shuffle(groups_.begin(), groups_.end(), random_);
    for (const std::vector<std::string>& group : groups_)
      line.arguments.insert(line.arguments.end(), group.begin(), group.end());
    groups_.clear();
    if (chance(0.03)) std::shuffle(line.arguments.begin(), line.arguments.end(), random_);
    return line;
  }

 private:
  void option(CommandLine& line) {
    switch (between(0, 15)) {
      case 0:
        return add(line, {"--esc", moment()});
      case 1:
        return add(line, {"--esc-mods", pick({"", "shift", "ctrl,alt", "numlock"}, {"meta"})});
      case 2:
        return add(line, {"--key", moment() + ":" + pick({"a", "esc", "up", "f12", "ESC"}, {"hyper", "\n"})});
      case 3:
        return file(line, "--snap", moment() + ":");
      case 4:
        return file(line, "--gif", "");
      case 5:
        return add(line, {"--scale", pick({"1", "2", "3"}, {"0", "11", "x"})});
      case 6:
        return file(line, "--wav", "");
      case 7:
        return file(line, "--tones", "");
      case 8:
        return file(line, "--text", "");
      case 9:
        return file(line, "--text-ansi", "");
      case 10:
        line.video = true;
        if (chance(0.7)) {
          line.files.push_back(
              pick({"v.mkv", "v.webm", "-", "null", "full/x.mkv", "pipe:1.mkv", "file:z.mkv", "x:y.mp4",
                    "a|b?c#d%20 e.webm", "-v.mkv", "c:d/v.mkv", "f.mp4", "f.mkv", "pipe:2.mkv"}));
          return add(line, {"--video", line.files.back()});
        }
        return file(line, "--video", "");
      case 11:
        return add(line, {"--fps", pick({"1", "25", "70"}, {"71", "0"})});
      case 12:
        if (!chance(0.2)) return add(line, {"--esc", moment()});
        line.asksForHelp = true;
        return add(line, {pick({"--help", "--version"})});
      case 13:
        if (!chance(0.3)) return add(line, {"--esc", moment()});
        return add(line, {pick({"--gift", "stray", "--", "--until=", "--quiet=yes", "-x", "--esc=pass:9"})});
      default:
        return add(line, {"--esc", moment()});
    }
  }

  std::string moment() {
    return pick({"step:1", "step:2", "step:3", "step:400", "pass:1", "pass:20", "pass:60", "scene:startUp",
                 "scene:drawBackdrop", "scene:runAnimation", "scene:runExitSequence", "time:0", "time:0.0004",
                 "time:0.5", "time:2.25", "end"},
                {"pass:0", "time:-1", "step:x", "\x1b[2J", "pass:2\n", "later", "scene:bogus"});
  }

  void file(CommandLine& line, const std::string& option, const std::string& before) {
    const std::string name =
        files_[static_cast<std::size_t>(between(0, static_cast<int>(files_.size()) - 1))];
    line.files.push_back(name);
    add(line, {option, before + name});
  }

  void add(CommandLine&, std::initializer_list<std::string> words) {
    // Some values go after '=' in the same argument.
    if (words.size() == 2 && chance(0.2)) {
      groups_.push_back({*words.begin() + "=" + *(words.begin() + 1)});
      return;
    }
    groups_.emplace_back(words);
  }

  bool chance(double p) { return std::uniform_real_distribution<double>(0, 1)(random_) < p; }
  int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }
  std::string pick(std::initializer_list<const char*> choices) {
    return *(choices.begin() + between(0, static_cast<int>(choices.size()) - 1));
  }
  // A good value mostly, a bad one now and then.
  std::string pick(std::initializer_list<const char*> good, std::initializer_list<const char*> bad) {
    return chance(0.03) ? pick(bad) : pick(good);
  }

 public:
  // Now and then a signal for the run, at a moment up to a second in.
  SentSignal signal() {
    if (!chance(0.2)) return {};
    const std::vector<int> signals = endingSignals();
    // Most runs take tens of milliseconds: most signals come early.
    const int delay = chance(0.7) ? between(0, 40) : between(0, 1000);
    return {signals[static_cast<std::size_t>(between(0, static_cast<int>(signals.size()) - 1))], delay};
  }
  // Now and then, for a video, the fraction of its length that the module is cut to; -1 for the
  // whole module.
  double moduleCut() {
    if (!chance(0.4)) return -1;
    return std::uniform_real_distribution<double>(0, 1)(random_);
  }

 private:
  std::mt19937_64 random_;
  std::vector<std::string> files_;
  std::vector<std::vector<std::string>> groups_;  // the line being made, an option with its value each
};

// The sandbox: made afresh before every run.
class Sandbox {
 public:
  explicit Sandbox(fs::path folder) : folder_(std::move(folder)) {}
  ~Sandbox() {
    stopReader();
    if (fullMounted_) ::umount2((folder_ / "full").c_str(), MNT_DETACH);
  }

  void makeOnce() {
    // A run that was killed may have left its disk mounted.
    ::umount2((folder_ / "full").c_str(), MNT_DETACH);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    const bool root = ::geteuid() == 0;
    if (root && ::mknod((folder_ / "null").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0) {
      throw std::runtime_error("mknod failed");
    }
    if (!root) fs::create_symlink("/dev/null", folder_ / "null");
    ::mkfifo((folder_ / "fifo").c_str(), 0644);
    fs::create_directory(folder_ / "full");
    fullMounted_ = root && ::mount("tmpfs", (folder_ / "full").c_str(), "tmpfs", 0, "size=64k") == 0;
    if (!fullMounted_) std::cout << "no full disk in the sandbox (it needs root and a tmpfs)\n";
    startReader();
  }

  // The ordinary files, made again before every run.
  void reset() {
    for (const auto& entry : fs::directory_iterator(folder_)) {
      const std::string name = entry.path().filename().string();
      if (name != "null" && name != "fifo" && name != "full") fs::remove_all(entry.path());
    }
    fs::create_directory(folder_ / "sub");
    std::ofstream(folder_ / "existing.txt") << "old\n";
    fs::create_symlink("existing.txt", folder_ / "link.txt");
    fs::create_symlink("sub", folder_ / "dirlink");
    fs::create_symlink("sub/new.txt", folder_ / "dangling");
    fs::create_directory(folder_ / "c:d");
    // The FIFO under names a URL parser would take for a protocol, and an MP4 that cannot seek.
    fs::create_symlink("fifo", folder_ / "pipe:2.mkv");
    fs::create_symlink("fifo", folder_ / "f.mp4");
    fs::create_symlink("fifo", folder_ / "f.mkv");
    if (fullMounted_) {
      for (const auto& entry : fs::directory_iterator(folder_ / "full"))
        fs::remove_all(entry.path());
      std::ofstream fill(folder_ / "full" / "fill", std::ios::binary);
      const std::string block(1024, 'x');
      for (int i = 0; i < 128 && fill.write(block.data(), static_cast<std::streamsize>(block.size())); ++i) {
      }
    }
  }

  const fs::path& folder() const { return folder_; }

 private:
  // The FIFO always has a reader, so that a run that writes to it never waits.
  void startReader() {
    reader_ = std::thread([this] {
      while (!stopping_) {
        const int descriptor = ::open((folder_ / "fifo").c_str(), O_RDONLY);
        if (descriptor < 0) return;
        char buffer[65536];
        while (::read(descriptor, buffer, sizeof buffer) > 0) {
        }
        ::close(descriptor);
      }
    });
  }
  void stopReader() {
    if (!reader_.joinable()) return;
    stopping_ = true;
    // The reader waits for a writer: be one, once.
    const int descriptor = ::open((folder_ / "fifo").c_str(), O_WRONLY | O_NONBLOCK);
    if (descriptor >= 0) ::close(descriptor);
    reader_.join();
  }

  fs::path folder_;
  bool fullMounted_ = false;
  std::thread reader_;
  std::atomic<bool> stopping_{false};
};

// What the folder holds: each entry's type, and a regular file's size and contents.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
  std::map<std::string, std::string> entries;
  for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
    const fs::path relative = it->path().lexically_relative(folder);
    const fs::file_status status = it->symlink_status();
    std::string description;
    switch (status.type()) {
      case fs::file_type::regular: {
        std::ifstream in(it->path(), std::ios::binary);
        const std::string contents{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        description = "file " + std::to_string(contents.size()) + " " +
                      std::to_string(std::hash<std::string>()(contents));
        break;
      }
      case fs::file_type::symlink:
        description = "link " + fs::read_symlink(it->path()).string();
        break;
      case fs::file_type::directory:
        description = "folder";
        break;
      default:
        description = "special " + std::to_string(static_cast<int>(status.type()));
    }
    entries[relative.string()] = description;
  }
  return entries;
}

Outcome run(const std::string& program, const fs::path& folder, const std::vector<std::string>& arguments,
            SentSignal sent) {
  int pipeEnds[2];
  if (::pipe(pipeEnds) != 0) throw std::runtime_error("no pipe");
  const pid_t child = ::fork();
  if (child == 0) {
    // A signal such as SIGQUIT would leave a core file.
    const rlimit noCore{};
    ::setrlimit(RLIMIT_CORE, &noCore);
    ::dup2(pipeEnds[1], STDERR_FILENO);
    const int out =
        ::open((folder.parent_path() / "fuzz-stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::dup2(out, STDOUT_FILENO);
    if (::chdir(folder.c_str()) != 0) ::_exit(126);
    std::vector<std::string> copies = arguments;
    std::vector<char*> argv = {const_cast<char*>(program.c_str())};
    for (std::string& argument : copies)
      argv.push_back(argument.data());
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
  ::close(pipeEnds[1]);
  Outcome outcome;
  const auto start = std::chrono::steady_clock::now();
  const auto deadline = start + std::chrono::seconds(caseSeconds);
  const auto signalAt = start + std::chrono::milliseconds(sent.afterMilliseconds);
  bool signalled = sent.number == 0;
  char buffer[4096];
  while (true) {
    pollfd watched{pipeEnds[0], POLLIN, 0};
    const auto now = std::chrono::steady_clock::now();
    if (!signalled && now >= signalAt) {
      ::kill(child, sent.number);
      signalled = true;
    }
    const auto until = signalled ? deadline : std::min(deadline, signalAt);
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - now);
    if (left.count() <= 0 && signalled) break;
    const int ready = ::poll(&watched, 1, static_cast<int>(std::max<std::int64_t>(left.count(), 0)));
    if (ready == 0) {
      if (signalled) break;
      continue;
    }
    const ssize_t got = ::read(pipeEnds[0], buffer, sizeof buffer);
    if (got <= 0) {
      outcome.ended = true;
      break;
    }
    outcome.err.append(buffer, static_cast<std::size_t>(got));
  }
  if (!outcome.ended) ::kill(child, SIGKILL);
  ::waitpid(child, &outcome.waitStatus, 0);
  ::close(pipeEnds[0]);
  return outcome;
}

std::string shellQuoted(const std::vector<std::string>& arguments) {
  std::string line;
  for (const std::string& argument : arguments) {
    line += " $'";
    for (const unsigned char c : argument) {
      if (c == '\'' || c == '\\') {
        line += '\\';
        line += static_cast<char>(c);
      } else if (c < 0x20 || c >= 0x7F) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
        line += escaped;
      } else {
        line += static_cast<char>(c);
      }
    }
    line += "'";
  }
  return line;
}

// The sandbox entry a named file writes, links followed; empty for standard output and for a
// name outside the sandbox.
std::string writtenEntry(const fs::path& folder, const std::string& name) {
  if (name == "-" || name.empty()) return {};
  fs::path current = folder / name;
  std::error_code code;
  for (int hop = 0; hop < 40 && fs::is_symlink(current, code); ++hop) {
    const fs::path next = fs::read_symlink(current, code);
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  const fs::path resolved = fs::weakly_canonical(current, code);
  const fs::path relative = fs::relative(resolved, fs::canonical(folder), code);
  if (code || relative.empty() || *relative.begin() == "..") return {};
  return relative.string();
}

// The faults of one run; empty when it behaved.
// What a run that a signal ended may leave: no temporary, nothing removed, nothing written that
// was not asked for.
std::vector<std::string> faultsOfSignalled(const CommandLine& line, const fs::path& folder,
                                           const std::map<std::string, std::string>& before) {
  std::vector<std::string> faults;
  std::set<std::string> allowed;
  for (const std::string& name : line.files)
    allowed.insert(writtenEntry(folder, name));
  const std::map<std::string, std::string> after = snapshot(folder);
  for (const auto& [name, description] : after) {
    if (fs::path(name).filename().string().rfind(".vexor-", 0) == 0)
      faults.push_back("a temporary left by the signal: " + name);
    const auto old = before.find(name);
    if ((old == before.end() || old->second != description) && !allowed.count(name))
      faults.push_back("the signalled run wrote " + name + ", which it was not asked for");
  }
  for (const auto& [name, description] : before) {
    if (!after.count(name)) faults.push_back("removed " + name);
  }
  return faults;
}

std::vector<std::string> faultsOf(const CommandLine& line, const Outcome& outcome, const fs::path& folder,
                                  const std::map<std::string, std::string>& before, SentSignal sent) {
  std::vector<std::string> faults;
  if (!outcome.ended) return {"did not end within " + std::to_string(caseSeconds) + " s"};
  if (!WIFEXITED(outcome.waitStatus)) {
    const int number = WTERMSIG(outcome.waitStatus);
    if (number != sent.number) return {"ended by signal " + std::to_string(number)};
    return faultsOfSignalled(line, folder, before);
  }
  const int status = WEXITSTATUS(outcome.waitStatus);
  if (status < 0 || status > 3) faults.push_back("status " + std::to_string(status));
  std::vector<std::string> lines;
  std::istringstream err(outcome.err);
  for (std::string text; std::getline(err, text);)
    lines.push_back(text);
  if (!outcome.err.empty() && outcome.err.back() != '\n') faults.push_back("stderr does not end a line");
  for (const std::string& text : lines) {
    if (text.rfind("vexor-capture: ", 0) != 0) faults.push_back("a line without the program's name: " + text);
    for (const unsigned char c : text) {
      if (c < 0x20 || c == 0x7F) faults.push_back("a control character on stderr");
    }
  }
  std::size_t progressLines = 0;
  for (const std::string& text : lines)
    progressLines += text.find(": show time ") != std::string::npos;
  if (status == 2 && lines.size() != 1)
    faults.push_back("a refused line gives one line, not " + std::to_string(lines.size()));
  if (status == 0 && lines.size() != progressLines) faults.push_back("status 0 with an error line");
  if ((status == 1 || status == 3) && lines.size() == progressLines)
    faults.push_back("a failure without a line");

  const std::map<std::string, std::string> after = snapshot(folder);
  std::set<std::string> allowed;
  for (const std::string& name : line.files) {
    const std::string entry = writtenEntry(folder, name);
    if (!entry.empty()) allowed.insert(entry);
  }
  for (const auto& [name, description] : after) {
    if (fs::path(name).filename().string().rfind(".vexor-", 0) == 0)
      faults.push_back("a temporary left: " + name);
    const auto old = before.find(name);
    if (old != before.end() && old->second == description) continue;
    if (old != before.end() && old->second.substr(0, 4) != description.substr(0, 4)) {
      faults.push_back(name + " was a " + old->second.substr(0, 4) + " and is a " + description.substr(0, 4));
    } else if (status == 2 || line.asksForHelp) {
      faults.push_back("a refused line or --help changed " + name);
    } else if (!allowed.count(name)) {
      faults.push_back("wrote " + name + ", which it was not asked for");
    }
  }
  for (const auto& [name, description] : before) {
    if (!after.count(name)) faults.push_back("removed " + name);
  }
  if (status == 0 && !line.asksForHelp) {
    for (const std::string& entry : allowed) {
      const auto found = after.find(entry);
      const bool special = before.count(entry) && before.at(entry).rfind("special", 0) == 0;
      if (!special && (found == after.end() || found->second.rfind("file", 0) != 0)) {
        faults.push_back("status 0 without the file " + entry);
      }
    }
  }
  return faults;
}

std::vector<std::string> fileNames(const fs::path& folder) {
  return {"out.png", "out.gif", "a.txt", "./a.txt", (folder / "a.txt").string(), "existing.txt", "link.txt",
          "dirlink/b.txt", "sub/b.txt", "sub", "dangling", "missing/x.txt", "null", "fifo", "-", "full/x.gif",
          "full/x.txt", "v.mkv", "v.avi", std::string(251, 'n') + ".txt", std::string(252, 'n') + ".txt",
          "new\nline.txt",
          // Names that a URL parser, a shell or an option parser would read otherwise.
          "pipe:1.gif", "file:z.txt", "c:d/x.txt", "a|b.wav", "q?x.png", "h#x.txt", "p%20.gif", "sp ace.txt",
          "-lead.txt", "pipe:2.mkv", "pipe:1.mkv"};
}

// A copy of the program beside a copy of its video module cut to `fraction` of its length, as a
// copy broken off would leave it; the copy's path.
std::string programWithCutModule(const std::string& program, const fs::path& folder, double fraction) {
  const fs::path bin = folder / "cut-module" / "bin";
  fs::create_directories(bin);
  const fs::path copy = bin / fs::path(program).filename();
  if (!fs::exists(copy)) fs::copy_file(program, copy);
  std::ifstream in(fs::path(program).parent_path() / "vexor-video.so", std::ios::binary);
  const std::string module{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::ofstream(bin / "vexor-video.so", std::ios::binary | std::ios::trunc)
      << module.substr(0, static_cast<std::size_t>(fraction * static_cast<double>(module.size())));
  return copy.string();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: vexor_capture_fuzz PROGRAM FOLDER [--cases N] [--seed S] [--verbose]\n";
    return 2;
  }
  const std::string program = fs::absolute(argv[1]).string();
  const fs::path folder = fs::absolute(argv[2]) / "sandbox";
  int cases = 200;
  std::uint64_t seed = std::random_device()();
  bool verbose = false;
  for (int i = 3; i < argc; ++i) {
    if (std::strcmp(argv[i], "--verbose") == 0) verbose = true;
    if (i + 1 < argc && std::strcmp(argv[i], "--cases") == 0) cases = std::stoi(argv[++i]);
    if (i + 1 < argc && std::strcmp(argv[i], "--seed") == 0) seed = std::stoull(argv[++i]);
  }
  std::cout << "seed " << seed << ", " << cases << " cases (replay: --seed " << seed << " --cases " << cases
            << ")" << std::endl;
  Sandbox sandbox(folder);
  sandbox.makeOnce();
  // The copy with a cut module is made afresh from this program at its first use.
  fs::remove_all(folder.parent_path() / "cut-module");
  LineMaker maker(seed, fileNames(folder));
  std::map<int, int> statuses;
  int signalled = 0;
  int cutModules = 0;
  for (int index = 0; index < cases; ++index) {
    const CommandLine line = maker.make();
    const SentSignal sent = maker.signal();
    const double cut = line.video ? maker.moduleCut() : -1;
    sandbox.reset();
    const auto before = snapshot(folder);
    const std::string runProgram =
        cut >= 0 ? programWithCutModule(program, folder.parent_path(), cut) : program;
    const Outcome outcome = run(runProgram, folder, line.arguments, sent);
    std::vector<std::string> faults = faultsOf(line, outcome, folder, before, sent);
    if (cut >= 0 && WIFEXITED(outcome.waitStatus) && WEXITSTATUS(outcome.waitStatus) == 0 &&
        !line.asksForHelp) {
      faults.push_back("a video with a module cut short to " + std::to_string(cut) +
                       " of it ended with status 0");
    }
    if (WIFEXITED(outcome.waitStatus)) ++statuses[WEXITSTATUS(outcome.waitStatus)];
    if (WIFSIGNALED(outcome.waitStatus)) ++signalled;
    if (cut >= 0) ++cutModules;
    if (verbose) std::cout << outcome.err;
    if (faults.empty()) continue;
    std::cout << "case " << index << ": (cd " << folder.string() << " && " << runProgram
              << shellQuoted(line.arguments) << ")\n";
    if (sent.number != 0)
      std::cout << "  signal " << sent.number << " after " << sent.afterMilliseconds << " ms\n";
    if (cut >= 0) std::cout << "  the video module cut to " << cut << " of its length\n";
    std::cout << "  status " << (WIFEXITED(outcome.waitStatus) ? WEXITSTATUS(outcome.waitStatus) : -1)
              << ", stderr:\n"
              << outcome.err;
    for (const std::string& fault : faults)
      std::cout << "  fault: " << fault << '\n';
    std::cout << "replay: --seed " << seed << " --cases " << index + 1 << std::endl;
    return 1;
  }
  std::cout << "every case behaved; statuses:";
  for (const auto& [status, count] : statuses)
    std::cout << " " << status << " x" << count;
  std::cout << "; " << signalled << " ended by a signal sent, " << cutModules << " with a module cut short"
            << std::endl;
  return 0;
}
