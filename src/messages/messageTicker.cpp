#include "messages/messageTicker.hpp"

namespace vexor {
namespace {

// The position (1-15) of a character in colourCodes, or 0 if it is no code or empty.
Number colourCodeNumber(std::string_view character) {
  if (character.size() != 1) return 0;
  const std::size_t at = colourCodes.find(character.front());
  return at == std::string_view::npos ? 0 : static_cast<Number>(at + 1);
}

}  // namespace

void MessageTicker::startMessageTicker() {
  // One action for the Esc poll: the exit screen must never see line 1 taken but not counted.
  step();
  messageLine_ = services.nextMessageLine();
  tickerBlock_ = BlockBuffer(tickerBlockElements);
  charPos_ = 1;
  lineCount_ = 1;
  scrollColumn_ = tickerBand::firstScrollColumn;
}

void MessageTicker::renderMessageStep() {
  // The band from scrollColumn to the right end moves one pixel left: a grab of it into the
  // ticker block and a put one pixel further left. The column x = 311 is grabbed but not
  // overwritten, so it repeats leftwards until the next glyph covers it. Since nothing changes
  // the screen between the two, the pair is one move in place, made at the put's step; the
  // grab's step keeps its poll.
  step();
  step();
  scrollColumn_ = scrollColumn_ - 1;
  step();
  services.moveBlock(scrollColumn_ + 1, tickerBand::top, tickerBand::rightX, tickerBand::bottom,
                     scrollColumn_, tickerBand::top, tickerBlock_);
  // Eight shifts move a character one whole cell, and then the next one is due.
  step();
  if (scrollColumn_ < tickerBand::leftX) {
    step();
    scrollColumn_ = tickerBand::wrapToColumn;
    step();
    printDue_ = true;
  }
  step();
  if (!printDue_) return;
  step();
  services.locateCursor(tickerBand::entryRow, tickerBand::entryColumn);
  // Codes, and the nothing that an empty line gives, use up no print slot.
  for (;;) {
    takeCharacter();
    step();
    if (!messageChar_.empty() && colourCodeNumber(messageChar_) == 0) break;
  }
  step();
  services.setTextColour(messageColour_);
  step();
  services.printText(messageChar_, LineEnd::no);
  step();
  printDue_ = false;
}

void MessageTicker::takeCharacter() {
  step();
  const auto index = static_cast<std::size_t>(roundToInteger(charPos_ - 1));
  messageChar_ = index < messageLine_.size() ? messageLine_.substr(index, 1) : std::string_view{};
  step();
  charPos_ = charPos_ + 1;
  // The test uses the length of the line the character came from; the character stays the one
  // to handle even when the line is advanced under it.
  step();
  if (charPos_ > static_cast<Number>(messageLine_.size())) {
    step();
    advanceLine();
  }
  step();
  if (const Number code = colourCodeNumber(messageChar_); code != 0) {
    step();
    messageColour_ = code;
  }
}

void MessageTicker::advanceLine() {
  // One action for the Esc poll: counting the line, the rewind and the read of the next line
  // happen together, so the exit screen's skip always lands on line 12.
  charPos_ = 1;
  lineCount_ = lineCount_ + 1;
  if (lineCount_ > tickerLines) {
    lineCount_ = 1;
    services.rewindMessages();
  }
  messageLine_ = services.nextMessageLine();
}

}  // namespace vexor
