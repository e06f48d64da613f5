#include "messages/exitScreen.hpp"

namespace vexor {
namespace {

// Only two of the colour codes act on the closing lines; the others would be printed as they are.
constexpr char whiteCode = '\\';
constexpr char darkGreyCode = '{';
constexpr Number white = 15;
constexpr Number darkGrey = 8;
constexpr Number fullRed = 63;
constexpr Number firstFadeLevel = 62;
constexpr Number lastFadeLevel = 10;
constexpr Number closingLines = 13;

}  // namespace

void ExitScreen::runExitSequence() {
  services.markScene(Scene::runExitSequence);
  // Esc in the first steps of start-up, before the switch to the graphics screen, finds the text
  // screen the program was started from: there is nothing to flood there, so the sequence goes
  // straight on to the listing instead of failing on the fill.
  if (services.screen().isGraphics()) floodAndFade();
  step();
  services.clearScreen();
  // Through the 80-column mode 2, so that the text screen has 80 columns rather than 40.
  step();
  services.setScreenMode(2);
  step();
  services.setScreenMode(0);
  // The ticker has taken lines 1 to lineCount; what is left of lines 1-11 is skipped, so the
  // next read is line 12 whenever Esc came.
  countLoop(skipCount_, ticker_.lineCount(), MessageTicker::tickerLines - 1, 1, [this] {
    step();
    discardLine_ = services.nextMessageLine();
  });
  step();
  services.clearScreen();
  countLoop(closingLineNo_, 1, closingLines, 1, [this] { printClosingLine(); });
  step();
  services.printText("", LineEnd::yes);
  step();
  services.printText("", LineEnd::yes);
  step();
  services.endProgram();
}

void ExitScreen::floodAndFade() {
  // The whole screen in one attribute, so that a single palette entry fades all of it. The
  // corner (320, 200) lies off the screen and is not drawn.
  step();
  services.fillBox(0, 0, 320, 200, fadeColour);
  step();
  services.setPalette(fadeColour, fullRed);
  // Each palette change waits for a refresh, so every one of the 54 levels is seen.
  countLoop(fadeLevel_, firstFadeLevel, lastFadeLevel, -1, [this] {
    step();
    services.setPalette(fadeColour, fadeLevel_);
  });
}

void ExitScreen::printClosingLine() {
  step();
  closingLine_ = services.nextMessageLine();
  step();
  lineLength_ = static_cast<Number>(closingLine_.size());
  countLoop(characterPos_, 1, lineLength_, 1, [this] {
    step();
    character_ = closingLine_[static_cast<std::size_t>(roundToInteger(characterPos_ - 1))];
    step();
    if (character_ == whiteCode) {
      step();
      services.setTextColour(white);
    } else if (character_ == darkGreyCode) {
      step();
      services.setTextColour(darkGrey);
    } else {
      step();
      services.printText(std::string_view(&character_, 1), LineEnd::no);
    }
  });
  step();
  services.printText("", LineEnd::yes);
}

}  // namespace vexor
