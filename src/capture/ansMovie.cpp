#include "capture/ansMovie.hpp"

#include "files/outputFile.hpp"
#include "picture/displayFile.hpp"
#include "picture/screenImage.hpp"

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
      writer_(CellColours::ansi16, GlyphEncoding::cp437, RowShifts::off) {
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
  const IndexedImage image = screenImage(screen);
  if (!reducer_ || reducer_->sourceWidth() != image.width || reducer_->sourceHeight() != image.height) {
    reducer_ = std::make_unique<BlockReducer>(image.width, image.height, fit_);
    painter_ = std::make_unique<CellPainter>(CellColours::ansi16, fit_.columns * fit_.rows);
    ticker_.reset();
    if (tickerNeedsText(image.width, image.height, fit_))
      ticker_ = std::make_unique<TickerText>(fit_, CellColours::ansi16);
  }
  // The ticker's letters go as text: the cells are reduced from the picture without them.
  IndexedImage source = image;
  if (ticker_ && ticker_->read(image)) {
    for (int y = 0; y < image.height; ++y) {
      if (ticker_->rewrites(y))
        ticker_->bandRow(image, y, source.pixels.data() + static_cast<std::size_t>(y) * image.width);
    }
  }
  reducer_->reduce(source, blocks_);
  // Each place keeps its cell while that looks nearly as right as the best: fewer bytes to send.
  cells_.resize(blocks_.cells.size());
  for (std::size_t i = 0; i < blocks_.cells.size(); ++i)
    cells_[i] = painter_->cellAt(static_cast<int>(i), blocks_.cells[i]);
  painter_->settle(cells_);
  if (ticker_) ticker_->writeText(cells_);
  writer_.update(cells_, stream_);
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
