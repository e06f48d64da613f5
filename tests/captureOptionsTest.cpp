#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture/capture.hpp"
#include "capture/captureOptions.hpp"
#include "frame/keyNames.hpp"
#include "frame/scene.hpp"
#include "platform/headless/headlessPlatform.hpp"
#include "show/program.hpp"
#include "support/testOutput.hpp"

namespace vexor {
namespace {

namespace fs = std::filesystem;

struct BadCase {
  std::vector<std::string> arguments;
  std::string named;  // what the one-line message must name
};

// Every bad option or value ends the run before it starts: one line on stderr that names it,
// status 2, and no file anywhere.
TEST(CaptureOptions, ABadOptionOrValueGetsOneLineNamingItAndStatusTwo) {
  const fs::path folder = testing::testOutputFolder() / "capture-bad-options";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string file = (folder / "out.png").string();
  const std::string missingFolder = (folder / "no-such-folder" / "x.txt").string();
  const BadCase cases[] = {
      {{"--gift", "a.gif", "--until", "end"}, "unknown option \"--gift\""},
      {{"stray", "--until", "end"}, "\"stray\""},
      {{"--until"}, "--until needs WHEN"},
      {{"--until", "--quiet"}, "--until needs WHEN"},
      {{"--until", "step:0"}, "--until \"step:0\""},
      {{"--until", "pass:two"}, "--until \"pass:two\""},
      {{"--until", "scene:mainLoop"}, "--until \"scene:mainLoop\""},
      {{"--until", "time:-1"}, "--until \"time:-1\""},
      {{"--until", "time:1e3"}, "--until \"time:1e3\""},
      {{"--until", "later"}, "--until \"later\""},
      {{"--until", "end", "--until", "end"}, "--until is given twice"},
      {{"--clock", "86400", "--until", "end"}, "--clock \"86400\""},
      {{"--clock", "12.345", "--until", "end"}, "--clock \"12.345\""},
      {{"--clock", "noon", "--until", "end"}, "--clock \"noon\""},
      {{"--esc", "step:9", "--esc-mods", "shift,meta", "--until", "end"}, "--esc-mods \"shift,meta\""},
      {{"--esc-mods", "shift", "--until", "end"}, "--esc-mods needs --esc"},
      {{"--key", "step:5:hyper", "--until", "end"}, "--key \"step:5:hyper\""},
      {{"--key", "step:5", "--until", "end"}, "--key \"step:5\""},
      {{"--snap", "pass:2", "--until", "end"}, "--snap \"pass:2\""},
      {{"--snap", "end:", "--until", "end"}, "--snap \"end:\""},
      {{"--scale", "0", "--until", "end"}, "--scale \"0\""},
      {{"--scale", "11", "--until", "end"}, "--scale \"11\""},
      {{"--gif", file, "--gif", file, "--until", "end"}, "--gif is given twice"},
      {{"--wav", file, "--snap", "end:" + file, "--until", "end"}, "--wav " + file},
      {{"--quiet=yes", "--until", "end"}, "--quiet takes no value"},
      {{"--text", missingFolder, "--until", "step:1"}, "--text"},
      {{"--size", "80x25", "--until", "end"}, "--size needs --ans-movie"},
      {{"--baud", "9600", "--until", "end"}, "--baud needs --ans-movie"},
      {{"--ans-movie", file, "--size", "80x0", "--until", "end"}, "--size \"80x0\""},
      {{"--ans-movie", file, "--size", "80", "--until", "end"}, "--size \"80\""},
      {{"--ans-movie", file, "--baud", "10", "--until", "end"}, "--baud \"10\""},
      {{"--ans", file, "--ans-movie", file, "--until", "end"}, "--ans-movie " + file},
      // The show never ends by itself, so a run needs a stop or an Esc the show takes.
      {{}, "--until"},
      {{"--esc", "step:9", "--esc-mods", "numlock"}, "--until"},
  };
  for (const BadCase& bad : cases) {
    std::ostringstream out, err;
    const int status = runCapture(bad.arguments, out, err);
    const std::string message = err.str();
    SCOPED_TRACE(message);
    EXPECT_EQ(status, 2);
    EXPECT_EQ(message.rfind("vexor-capture: ", 0), 0u);
    EXPECT_NE(message.find(bad.named), std::string::npos);
    EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line";
    EXPECT_EQ(out.str(), "");
    EXPECT_TRUE(fs::is_empty(folder)) << "nothing written";
  }
}

// A command line run in a sandbox folder that holds a folder, a link to it, a file with a second
// hard link and a link to a name not made yet. In the arguments {dir} stands for the folder's
// absolute path and {rel} for the same folder spelled relative to the working folder.
struct SandboxCase {
  std::vector<std::string> arguments;
  int status;
  std::string named;           // what the one line on stderr holds; "" for a silent run
  std::set<std::string> made;  // the files the run leaves, beside the sandbox's own
};

class SandboxLine {
 public:
  SandboxLine() : folder_(testing::testOutputFolder() / "capture-sandbox-lines") {}

  void prepare() {
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "real");
    fs::create_directory_symlink("real", folder_ / "link");
    std::ofstream(folder_ / "existing.gif") << "old";
    fs::create_hard_link(folder_ / "existing.gif", folder_ / "hard.gif");
    fs::create_symlink("out.gif", folder_ / "toOut.gif");
  }

  std::string expand(std::string argument) const {
    const std::pair<std::string, std::string> words[] = {{"{dir}", folder_.string()},
                                                         {"{rel}", fs::relative(folder_).string()}};
    for (const auto& [word, text] : words) {
      for (std::size_t at = argument.find(word); at != std::string::npos; at = argument.find(word))
        argument.replace(at, word.size(), text);
    }
    return argument;
  }

  // The names in the folder that the sandbox did not put there.
  std::set<std::string> made() const {
    const std::set<std::string> own = {"real", "link", "existing.gif", "hard.gif", "toOut.gif"};
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(folder_)) {
      const std::string name = fs::relative(entry.path(), folder_).string();
      if (!own.count(name)) names.insert(name);
    }
    return names;
  }

 private:
  fs::path folder_;
};

// The families of command lines that a hostile user found accepted or refused wrongly: runs that
// can never end (an Esc the show does not take, a stop that comes only after one), one file under
// two spellings, names of the longest length, and control characters in echoed arguments.
TEST(CaptureOptions, CommandLinesInASandboxGetTheirStatusOneLineAndTheirFiles) {
  const std::string longest(251, 'n');  // with ".txt", 255 bytes: the longest name a folder takes
  const SandboxCase cases[] = {
      // Runs that could never end.
      {{"--until", "end", "--text", "{dir}/t.txt"}, 2, "--until end never comes", {}},
      {{"--until", "scene:runExitSequence"}, 2, "--until scene:runExitSequence never comes", {}},
      {{"--esc", "end"}, 2, "--esc end cannot end the run", {}},
      {{"--esc", "step:1"}, 2, "--esc step:1 cannot end the run: the show takes Esc only from step:3 on", {}},
      {{"--esc", "step:2"}, 2, "--esc step:2 cannot end the run", {}},
      {{"--esc", "time:0"}, 2, "--esc time:0 cannot end the run", {}},
      {{"--esc", "time:0.0004"}, 2, "--esc time:0.0004 cannot end the run", {}},
      {{"--esc", "scene:startUp"}, 2, "--esc scene:startUp cannot end the run", {}},
      {{"--esc", "scene:runExitSequence"}, 2, "--esc scene:runExitSequence cannot end the run", {}},
      {{"--esc", "step:2", "--until", "end"}, 2, "--esc step:2 cannot end the run", {}},
      {{"--key", "step:2:esc", "--until", "end"}, 2, "--key step:2:esc cannot end the run", {}},
      {{"--key", "step:2:esc"}, 2, "--key step:2:esc cannot end the run", {}},
      {{"--key", "pass:5:a", "--key", "pass:6:enter"}, 2, "the show never ends by itself", {}},
      {{"--esc", "pass:5", "--esc-mods", "shift", "--until", "scene:runExitSequence"}, 2, "keys held", {}},
      // ... and their neighbours that end.
      {{"--esc", "step:3", "--text", "{dir}/t.txt"}, 0, "", {"t.txt"}},
      {{"--esc", "time:0.00042", "--text", "{dir}/t.txt"}, 0, "", {"t.txt"}},
      {{"--key", "pass:1:esc", "--until", "end", "--text", "{dir}/t.txt"}, 0, "", {"t.txt"}},
      {{"--key", "pass:100:esc", "--text", "{dir}/k.txt"}, 0, "", {"k.txt"}},
      {{"--esc", "scene:captureTitle", "--until", "scene:runExitSequence", "--text", "{dir}/t.txt"},
       0,
       "",
       {"t.txt"}},
      // One file under two spellings.
      {{"--until", "pass:1", "--gif", "{dir}/out.gif", "--text", "{rel}/out.gif"},
       2,
       "--text {rel}/out.gif: the same file as --gif",
       {}},
      {{"--until", "pass:1", "--gif", "{dir}/real/out.gif", "--text", "{dir}/link/out.gif"},
       2,
       "the same file as --gif",
       {}},
      {{"--until", "pass:1", "--gif", "{dir}/existing.gif", "--wav", "{dir}/hard.gif"},
       2,
       "--wav {dir}/hard.gif: the same file as --gif",
       {}},
      {{"--until", "pass:1", "--gif", "{dir}/out.gif", "--tones", "{dir}/toOut.gif"},
       2,
       "--tones {dir}/toOut.gif: the same file as --gif",
       {}},
      {{"--until", "pass:1", "--text", "-", "--text-ansi", "-"},
       2,
       "--text-ansi -: the same file as --text",
       {}},
      {{"--until", "pass:1", "--gif", "{dir}/real/a.gif", "--text", "{dir}/link/a.txt"},
       0,
       "",
       {"real/a.gif", "real/a.txt"}},
      // Names of the longest length, and one byte longer.
      {{"--until", "pass:1", "--text", "{dir}/" + longest + ".txt"}, 0, "", {longest + ".txt"}},
      {{"--until", "pass:1", "--text", "{dir}/" + longest + "x.txt"}, 2, "File name too long", {}},
      // Control characters in what the message echoes.
      {{"--until", "pass:1", "--key", "pass:2:\n"}, 2, "--key \"pass:2:\\n\": unknown key \"\\n\"", {}},
      {{"--until", "pass:\x1b[31m"}, 2, "--until \"pass:\\x1b[31m\"", {}},
      {{"--until", "pass:\xc2\x9b"}, 2, "--until \"pass:\\u009b\"", {}},
      {{"--until", "pass:1\xff"}, 2, "--until \"pass:1\\xff\"", {}},
      {{"--until", "pass:1", "--snap", "end:{dir}/none/a\rb.png"}, 2, "{dir}/none/a\\rb.png", {}},
  };
  SandboxLine sandbox;
  for (const SandboxCase& line : cases) {
    sandbox.prepare();
    // Quiet: a run that takes more than a second on a busy machine would show its progress.
    std::vector<std::string> arguments = {"--clock", "36000", "--quiet"};
    std::string shown;
    for (const std::string& argument : line.arguments) {
      arguments.push_back(sandbox.expand(argument));
      shown += " " + arguments.back();
    }
    SCOPED_TRACE(shown);
    std::ostringstream out, err;
    EXPECT_EQ(runCapture(arguments, out, err), line.status);
    const std::string message = err.str();
    if (line.named.empty()) {
      EXPECT_EQ(message, "");
    } else {
      EXPECT_EQ(message.rfind("vexor-capture: ", 0), 0u) << message;
      EXPECT_NE(message.find(sandbox.expand(line.named)), std::string::npos) << message;
      EXPECT_EQ(message.find('\n'), message.size() - 1) << "one line: " << message;
    }
    std::set<std::string> made;
    for (const std::string& name : line.made)
      made.insert(name);
    EXPECT_EQ(sandbox.made(), made);
  }
}

// The moments at which the options assume an Esc can end the run are the ones at which the show
// takes it: checked against the show itself, an Esc pressed and the run stopped at each moment.
TEST(CaptureOptions, EscTakenWhereTheShowTakesIt) {
  const When moments[] = {When::atStep(1),
                          When::atStep(2),
                          When::atStep(3),
                          When::atStep(4),
                          When::atTicks(0),
                          When::atTicks(7),
                          When::atTicks(14),
                          When::atTicks(15),
                          When::atTicks(21),
                          When::atPass(1),
                          When::atScene(Scene::startUp),
                          When::atScene(Scene::captureTitle),
                          When::atScene(Scene::drawBackdrop),
                          When::atScene(Scene::runAnimation)};
  for (const When& when : moments) {
    HeadlessPlatform platform(36000);
    platform.pressKey(when, {scanCode::escape, 0});
    platform.endRunAt(when);
    Program program(platform, platform);
    program.run();
    SCOPED_TRACE(::testing::Message() << "kind " << int(when.kind) << " number " << when.number << " ticks "
                                      << when.ticks << " scene " << int(when.scene));
    EXPECT_EQ(escTakenAt(when).ok(), platform.consumedKeys() == 1);
  }
}

TEST(CaptureOptions, HelpListsEveryOptionAndEveryKindOfMoment) {
  std::ostringstream out, err;
  EXPECT_EQ(runCapture({"--help"}, out, err), 0);
  EXPECT_EQ(err.str(), "");
  const std::string help = out.str();
  for (const char* word : {"--clock",
                           "--esc ",
                           "--esc-mods",
                           "--key",
                           "--snap",
                           "--until",
                           "--gif",
                           "--scale",
                           "--wav",
                           "--tones",
                           "--text ",
                           "--text-ansi",
                           "--quiet",
                           "--help",
                           "--version",
                           "step:N",
                           "pass:N",
                           "scene:NAME",
                           "time:SECONDS",
                           "end",
                           "runExitSequence",
                           "640 x 400",
                           "pass,step,show_seconds,frequency_hz,duration_ticks"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
}

// The list of scene names that follows "the scene NAME:" in a text, up to the next moment
// ("time:"), with its line breaks and indents taken as single spaces.
std::string sceneListIn(const std::string& text) {
  const std::string lead = "the scene NAME: ";
  const std::size_t start = text.find(lead);
  if (start == std::string::npos) return "(no scene list)";
  const std::size_t end = text.find("time:", start);
  std::string list;
  for (const char c : text.substr(start + lead.size(), end - start - lead.size())) {
    const bool blank = c == ' ' || c == '\n';
    if (!blank) list += c;
    if (blank && !list.empty() && list.back() != ' ') list += ' ';
  }
  while (!list.empty() && list.back() == ' ')
    list.pop_back();
  return list;
}

// The help and the README's copy of it name the scenes as the show does, all of them, in order.
TEST(CaptureOptions, HelpAndReadmeNameTheScenesAsTheShowDoes) {
  std::string names;
  for (const Scene scene : allScenes)
    names += (names.empty() ? "" : ", ") + std::string(sceneName(scene));
  std::ostringstream help, err;
  ASSERT_EQ(runCapture({"--help"}, help, err), 0);
  EXPECT_EQ(sceneListIn(help.str()), names);
  std::ifstream readmeFile(fs::path(VEXOR_TEST_DATA_DIR).parent_path() / "README.md");
  ASSERT_TRUE(readmeFile) << "README.md beside tests/";
  const std::string readme((std::istreambuf_iterator<char>(readmeFile)), std::istreambuf_iterator<char>());
  EXPECT_EQ(sceneListIn(readme), names);
  // Every name is one that --until takes and reaches; Esc on the first pass brings the last scene.
  for (const Scene scene : allScenes) {
    const std::string moment = "scene:" + std::string(sceneName(scene));
    std::vector<std::string> arguments = {"--clock", "0", "--until", moment, "--quiet"};
    if (scene == Scene::runExitSequence) arguments.insert(arguments.end(), {"--esc", "pass:1"});
    std::ostringstream out, error;
    EXPECT_EQ(runCapture(arguments, out, error), 0) << moment << ": " << error.str();
  }
}

std::string readmeText() {
  std::ifstream readmeFile(fs::path(VEXOR_TEST_DATA_DIR).parent_path() / "README.md");
  return {std::istreambuf_iterator<char>(readmeFile), std::istreambuf_iterator<char>()};
}

// A plain Esc from --key ends the run as --esc does, with the same listing; the help says so, and
// the README shows the help as the program prints it.
TEST(CaptureOptions, AnEscFromKeyEndsTheRunAsEscDoesAndTheHelpAndReadmeSaySo) {
  const fs::path folder = testing::testOutputFolder() / "capture-key-esc";
  fs::remove_all(folder);
  fs::create_directories(folder);
  std::string listings[2];
  const std::string presses[2][2] = {{"--key", "pass:100:esc"}, {"--esc", "pass:100"}};
  for (int i = 0; i < 2; ++i) {
    const std::string text = (folder / ("listing-" + std::to_string(i) + ".txt")).string();
    std::ostringstream out, err;
    EXPECT_EQ(
        runCapture({"--clock", "100", presses[i][0], presses[i][1], "--text", text, "--quiet"}, out, err), 0)
        << err.str();
    std::ifstream in(text);
    listings[i].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  EXPECT_NE(listings[0].find("VEXOR"), std::string::npos) << "the listing after the Esc: " << listings[0];
  EXPECT_EQ(listings[0], listings[1]);

  std::ostringstream help, err;
  ASSERT_EQ(runCapture({"--help"}, help, err), 0);
  EXPECT_NE(help.str().find("or --key WHEN:esc."), std::string::npos);
  const std::string readme = readmeText();
  const std::size_t start = readme.find("```text\nUsage: vexor-capture ");
  ASSERT_NE(start, std::string::npos) << "no copy of vexor-capture --help in the README";
  const std::size_t first = start + std::string("```text\n").size();
  EXPECT_EQ(readme.substr(first, readme.find("```", first) - first), help.str());
}

TEST(CaptureOptions, VersionPrintsTheProjectsVersionAndRunsNothing) {
  // Checked against CMake's own number, so the header cannot fall out of step with project().
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--version"}, {"--version", "--snap", "end:never-written.png"}}) {
    std::ostringstream out, err;
    EXPECT_EQ(runCapture(arguments, out, err), 0);
    EXPECT_EQ(out.str(), std::string("vexor-capture ") + VEXOR_PROJECT_VERSION + "\n");
    EXPECT_EQ(err.str(), "");
  }
  EXPECT_FALSE(fs::exists("never-written.png"));
}

TEST(KeyNames, GiveTheSetOneScanCodes) {
  // The arrows and the editing block with the extended-key prefix, as the desktop's keyboard
  // reports them.
  const std::pair<const char*, int> keys[] = {
      {"esc", 1},         {"1", 2},           {"9", 10},          {"0", 11},
      {"backspace", 14},  {"tab", 15},        {"q", 16},          {"p", 25},
      {"enter", 28},      {"a", 30},          {"l", 38},          {"z", 44},
      {"m", 50},          {"space", 57},      {"f1", 59},         {"F10", 68},
      {"f11", 87},        {"f12", 88},        {"A", 30},          {"Enter", 28},
      {"minus", 12},      {"equals", 13},     {"comma", 51},      {"slash", 53},
      {"up", 0xE048},     {"left", 0xE04B},   {"right", 0xE04D},  {"down", 0xE050},
      {"home", 0xE047},   {"end", 0xE04F},    {"pageup", 0xE049}, {"pagedown", 0xE051},
      {"insert", 0xE052}, {"delete", 0xE053},
  };
  for (const auto& [name, code] : keys)
    EXPECT_EQ(scanCodeOfKey(name), code) << name;
  for (const char* unknown : {"", "f0", "f13", "f01", "shiftx", "10", "ä"})
    EXPECT_EQ(scanCodeOfKey(unknown), std::nullopt) << unknown;
}

TEST(KeyNames, NameEveryKeyOnceWithACodeOfItsOwn) {
  for (std::size_t i = 0; i < keyNames.size(); ++i) {
    EXPECT_EQ(scanCodeOfKey(keyNames[i].name), keyNames[i].scanCode) << keyNames[i].name;
    EXPECT_NE(keyNames[i].scanCode, scanCode::unlisted) << keyNames[i].name;
    for (std::size_t j = 0; j < i; ++j) {
      EXPECT_NE(keyNames[i].name, keyNames[j].name);
      EXPECT_NE(keyNames[i].scanCode, keyNames[j].scanCode)
          << keyNames[i].name << " and " << keyNames[j].name;
    }
  }
  EXPECT_EQ(knownKeyNames(),
            "a-z, 0-9, f1-f12, esc, minus, equals, backspace, tab, enter, space, home, up, pageup, left, "
            "right, end, down, pagedown, insert, delete, comma, period, slash");
}

}  // namespace
}  // namespace vexor
