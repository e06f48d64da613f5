#pragma once

#include <string>

#include "capture/result.hpp"

namespace vexor {

// An output file written under a temporary name beside it and renamed into place once complete,
// so that the named file is either whole or absent; an abandoned one leaves nothing behind.
class OutputFile {
 public:
  // Makes the temporary file, or says why the folder cannot take it.
  static Result<OutputFile> create(const std::string& path);

  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&&) = delete;
  OutputFile(const OutputFile&) = delete;
  ~OutputFile();

  // Where to write the contents.
  const std::string& temporaryPath() const { return temporary_; }
  // Gives the file the permissions a newly made file gets and renames it into place; on failure
  // the target stays as it was.
  Status commit();

 private:
  OutputFile(std::string path, std::string temporary);

  std::string path_;
  std::string temporary_;  // empty once committed or moved from
};

// Writes a whole file through a temporary beside it.
Status writeWholeFile(const std::string& path, const std::string& contents);

// Finds out whether a file can be made at `path`, by making and removing a temporary beside it.
Status checkWritable(const std::string& path);

}  // namespace vexor
