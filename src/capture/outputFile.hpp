#pragma once

#include <optional>
#include <string>

namespace vexor {

// An output file written under a temporary name beside it and renamed into place once complete,
// so that the named file is either whole or absent; an abandoned one leaves nothing behind.
class OutputFile {
 public:
  // Makes the temporary file; nullopt, with the reason in `error`, when the folder cannot take it.
  static std::optional<OutputFile> create(const std::string& path, std::string& error);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;
  ~OutputFile();

  // Where to write the contents.
  const std::string& temporaryPath() const { return temporary_; }
  // Gives the file the permissions a newly made file gets and renames it into place; returns an
  // error message on failure, leaving the target as it was.
  std::optional<std::string> commit();

 private:
  OutputFile(std::string path, std::string temporary);

  std::string path_;
  std::string temporary_;  // empty once committed or moved from
};

// Writes a whole file through a temporary beside it; returns an error message on failure.
std::optional<std::string> writeWholeFile(const std::string& path, const std::string& contents);

// Reports whether a file can be made at `path`, by making and removing a temporary beside it;
// an error message if not.
std::optional<std::string> checkWritable(const std::string& path);

}  // namespace vexor
