#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture/capture.hpp"
#include "frame/keyNames.hpp"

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
  const fs::path folder = fs::path(::testing::TempDir()) / "capture-bad-options";
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string file = (folder / "out.png").string();
  const std::string missingFolder = (folder / "no-such-folder" / "x.txt").string();
  const BadCase cases[] = {
      {{"--gift", "a.gif", "--until", "end"}, "unknown option --gift"},
      {{"stray", "--until", "end"}, "\"stray\""},
      {{"--until"}, "--until needs WHEN"},
      {{"--until", "--quiet"}, "--until needs WHEN"},
      {{"--until", "step:0"}, "--until step:0"},
      {{"--until", "pass:two"}, "--until pass:two"},
      {{"--until", "scene:mainLoop"}, "--until scene:mainLoop"},
      {{"--until", "time:-1"}, "--until time:-1"},
      {{"--until", "time:1e3"}, "--until time:1e3"},
      {{"--until", "later"}, "--until later"},
      {{"--until", "end", "--until", "end"}, "--until is given twice"},
      {{"--clock", "86400", "--until", "end"}, "--clock 86400"},
      {{"--clock", "12.345", "--until", "end"}, "--clock 12.345"},
      {{"--clock", "noon", "--until", "end"}, "--clock noon"},
      {{"--esc", "step:9", "--esc-mods", "shift,meta", "--until", "end"}, "--esc-mods shift,meta"},
      {{"--esc-mods", "shift", "--until", "end"}, "--esc-mods needs --esc"},
      {{"--key", "step:5:hyper", "--until", "end"}, "--key step:5:hyper"},
      {{"--key", "step:5", "--until", "end"}, "--key step:5"},
      {{"--snap", "pass:2", "--until", "end"}, "--snap pass:2"},
      {{"--snap", "end:", "--until", "end"}, "--snap end:"},
      {{"--scale", "0", "--until", "end"}, "--scale 0"},
      {{"--scale", "11", "--until", "end"}, "--scale 11"},
      {{"--gif", file, "--gif", file, "--until", "end"}, "--gif is given twice"},
      {{"--wav", file, "--snap", "end:" + file, "--until", "end"}, "--wav " + file},
      {{"--quiet=yes", "--until", "end"}, "--quiet takes no value"},
      {{"--text", missingFolder, "--until", "step:1"}, "--text"},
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
