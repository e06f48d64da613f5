#pragma once

#include <string_view>

#include "frame/blockBuffer.hpp"
#include "frame/sceneSteps.hpp"
#include "frame/screenServices.hpp"

namespace vexor {

// The fifteen markup characters; the one at position k (from 1) selects colour attribute k for
// the characters after it and is never shown.
constexpr std::string_view colourCodes = "@$%^&[]{}*|~<>\\";

// Where the ticker draws on the 320 x 200 screen, for what reads it back from a picture: each
// character enters as an 8 x 8 glyph printed in text cell (24, 39), covering x 304-311 and
// y 184-191; the band from y 180 to 199 moves left a pixel a step, from the scroll column to its
// right end at x 311. The scroll column runs from 16 down to 8 and then back to 15, so left of
// x 16 the band is not moved every step, and nothing left of x 8 ever moves.
namespace tickerBand {
constexpr int screenWidth = 320;
constexpr int screenHeight = 200;
constexpr int glyphSize = 8;
constexpr int entryRow = 24;
constexpr int entryColumn = 39;
constexpr int letterTop = (entryRow - 1) * glyphSize;
constexpr int entryX = (entryColumn - 1) * glyphSize;
constexpr int top = 180;
constexpr int bottom = 199;
constexpr int rightX = 311;
constexpr int firstScrollColumn = 16;
constexpr int leftX = 8;
constexpr int wrapToColumn = 15;
}  // namespace tickerBand

// The colour ticker along the bottom of the screen: the message lines enter one character at a
// time at the right end of the band and move left one pixel per step.
class MessageTicker : private SceneSteps {
 public:
  // The lines the ticker runs through before it goes back to the first.
  static constexpr Number tickerLines = 11;
  // Four-byte elements of tickerBlock: room for the widest shift, 304 x 20 pixels.
  static constexpr std::size_t tickerBlockElements = 2497;

  explicit MessageTicker(ScreenServices& screenServices) : SceneSteps(screenServices) {}

  // Takes the first message line and makes the block buffer; run once, before the main loop.
  void startMessageTicker();
  // Shifts the band one pixel to the left and, every eighth call, prints the next character at
  // its right end.
  void renderMessageStep();

  // The number (1-11) of the message line the ticker holds; 0 before it starts.
  Number lineCount() const { return lineCount_; }

  // What the tests read.
  std::string_view messageLine() const { return messageLine_; }
  Number charPos() const { return charPos_; }
  std::string_view messageChar() const { return messageChar_; }
  Number messageColour() const { return messageColour_; }
  Number scrollColumn() const { return scrollColumn_; }
  const BlockBuffer& tickerBlock() const { return tickerBlock_; }

 private:
  void takeCharacter();
  void advanceLine();

  std::string_view messageLine_;
  Number charPos_ = 0;
  Number lineCount_ = 0;
  // One character of the table's own storage, which lives for the whole run, so it stays valid
  // when messageLine_ moves on; empty when it was taken from an empty line.
  std::string_view messageChar_;
  Number messageColour_ = 0;
  Number scrollColumn_ = 0;
  bool printDue_ = false;
  BlockBuffer tickerBlock_;
};

}  // namespace vexor
