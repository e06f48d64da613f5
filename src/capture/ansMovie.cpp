#include "capture/ansMovie.hpp"

#include "files/outputFile.hpp"
#include "picture/displayFile.hpp"

namespace vexor {
namespace {

// As many pictures a second as the terminal form sends at most.
constexpr ShowTicks ticksPerPicture = showTicksPerSecond / 35;
// Ten bits a byte on a serial line: the start bit, eight data bits, the stop bit.
constexpr double bitsPerByte = 10;

}  // namespace

AnsMovie::AnsMovie(std::string path, int columns, int rows, long baud)
    : path_(std::move(path)),
      columns_(columns),
      rows_(rows),
      bytesPerTick_(static_cast<double>(baud) / bitsPerByte / static_cast<double>(showTicksPerSecond)),
      fit_(fitCells(columns, rows)),
      writer_(CellColours::ansi16, GlyphEncoding::cp437, RowShifts::off),
      pipeline_(PixelLayout::argb(), PictureRows::indicesOnly),
      cells_(fit_, CellColours::ansi16) {
  writer_.restart(columns_, rows_, fit_, stream_);
}

void AnsMovie::presented(const Refresh& refresh) {
  // The text screen is drawn as text at the end, not as blocks.
  if (fit_.columns == 0 || !refresh.screen.isGraphics()) return;
  if (pictureShown_ && refresh.at - lastPictureAt_ < ticksPerPicture) return;
  // The player is still sending what came before: this picture would come late.
  if (static_cast<double>(stream_.size()) > static_cast<double>(refresh.at) * bytesPerTick_) return;
  picture(refresh.screen);
  pictureShown_ = true;
  lastPictureAt_ = refresh.at;
}

void AnsMovie::picture(const Screen& screen) {
  // A picture that shows what the player shows already costs no bytes, as on the terminal.
  const PictureChange change = pipeline_.take(screen);
  if (!change.any()) return;
  const std::vector<TerminalCell>& cells = cells_.update(pipeline_, change);
  writer_.update(cells, cells_.changedRows(), stream_);
}

void AnsMovie::finish(const ShowRun& run, OutputFailures& failures) {
  std::string body = stream_;
  int lines = rows_;
  if (!run.finalScreen.isGraphics()) {
    body += "\x1b[0m\x1b[2J\x1b[H";
    body += displayLines(run.finalScreen, lines);
  }
  if (const Status written = writeWholeFile(path_, displayFileEnd(body, columns_, lines)); !written.ok())
    failures.push_back("--ans-movie: " + written.error().message);
}

}  // namespace vexor
