#pragma once

#include <string>
#include <vector>

#include "capture/recorderOutput.hpp"
#include "picture/picturePipeline.hpp"
#include "platform/terminal/blockPicture.hpp"
#include "platform/terminal/cellPicture.hpp"
#include "platform/terminal/cellWriter.hpp"

namespace vexor {

// The run as a board's display-file movie: the 16-colour code-page-437 stream that the terminal
// form sends a caller of `columns` x `rows` on a line of `baud` bits a second (ten bits a byte),
// so that a display-file player at that speed shows each picture at its show time; the pictures
// the line would not have taken in time are left out, as a caller's line drops them. It ends on
// the listing, drawn as a display file draws it, and a SAUCE record.
class AnsMovie final : public RecorderOutput {
 public:
  AnsMovie(std::string path, int columns, int rows, long baud);

  void presented(const Refresh& refresh) override;
  void finish(const ShowRun& run, OutputFailures& failures) override;

 private:
  void picture(const Screen& screen);

  std::string path_;
  int columns_;
  int rows_;
  double bytesPerTick_;
  CellFit fit_;
  CellWriter writer_;
  PicturePipeline pipeline_;
  CellPicture cells_;
  std::string stream_;
  ShowTicks lastPictureAt_ = 0;
  bool pictureShown_ = false;
};

}  // namespace vexor
