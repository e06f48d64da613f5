#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "capture/captureOptions.hpp"
#include "options/optionTable.hpp"
#include "programs/advertOptions.hpp"

namespace vexor {
namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
  std::ifstream file(path);
  EXPECT_TRUE(file) << path;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// The arguments of a roff request, double quotes grouping words.
std::vector<std::string> requestArguments(const std::string& line) {
  std::vector<std::string> arguments;
  std::string current;
  bool quoted = false;
  bool inWord = false;
  for (const char c : line) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (c == ' ' && !quoted) {
      if (inWord) arguments.push_back(current);
      current.clear();
      inWord = false;
    } else {
      current += c;
      inWord = true;
    }
  }
  if (inWord) arguments.push_back(current);
  return arguments;
}

// A tag line of a man page (".BI \-\-display " N"") as the reader sees it ("--display N"):
// .B and .I join their words with spaces, the alternating requests join them without.
std::string plainTag(const std::string& line) {
  const std::size_t space = line.find(' ');
  const std::string request = line.substr(0, space);
  const std::vector<std::string> words =
      requestArguments(space == std::string::npos ? std::string() : line.substr(space + 1));
  std::string text;
  for (const std::string& word : words) {
    if (!text.empty() && (request == ".B" || request == ".I")) text += ' ';
    text += word;
  }
  std::string plain;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.compare(i, 2, "\\f") == 0) {
      i += 2;  // a font change: \fB, \fI, \fR, \fP
    } else if (text.compare(i, 2, "\\-") == 0) {
      plain += '-';
      ++i;
    } else {
      plain += text[i];
    }
  }
  return plain;
}

// The options a man page describes: the tags of its items (the line after .TP) that are options.
std::set<std::string> manPageOptions(const fs::path& page) {
  std::istringstream lines(fileText(page));
  std::set<std::string> options;
  std::string previous;
  for (std::string line; std::getline(lines, line); previous = line) {
    if (previous != ".TP") continue;
    const std::string tag = plainTag(line);
    if (tag.rfind("-", 0) == 0) options.insert(tag);
  }
  return options;
}

std::set<std::string> synopses(const std::vector<OptionSyntax>& table) {
  std::set<std::string> written;
  for (const OptionSyntax& option : table)
    written.insert(optionSynopsis(option));
  return written;
}

// The text between "```text\n" + `start` and the closing fence in the README.
std::string readmeBlock(const std::string& start) {
  const std::string readme = fileText(fs::path(VEXOR_TEST_DATA_DIR).parent_path() / "README.md");
  const std::size_t at = readme.find("```text\n" + start);
  if (at == std::string::npos) return "no block starting " + start;
  const std::size_t first = at + std::string("```text\n").size();
  return readme.substr(first, readme.find("```", first) - first);
}

const fs::path manFolder = fs::path(VEXOR_TEST_DATA_DIR).parent_path() / "docs" / "man";

// Each program's man page has an item for every option of its table, written as --help writes
// it (with its value), and none for an option the table does not have.
TEST(OptionDocs, manPagesListEveryOptionOfTheTableAsHelpWritesIt) {
  EXPECT_EQ(manPageOptions(manFolder / "vexor-advert.6"), synopses(advertOptionSyntax()));
  EXPECT_EQ(manPageOptions(manFolder / "vexor-capture.1"), synopses(captureOptionSyntax()));
}

// The README shows both programs' --help as they print it.
TEST(OptionDocs, readmeShowsBothHelpTextsAsThePrograms) {
  EXPECT_EQ(readmeBlock("Usage: vexor-advert "), advertHelp());
  EXPECT_EQ(readmeBlock("Usage: vexor-capture "), captureHelp());
}

}  // namespace
}  // namespace vexor
