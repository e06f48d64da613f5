#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frame/blockBuffer.hpp"
#include "frame/escTrap.hpp"
#include "frame/messageReader.hpp"
#include "frame/number.hpp"
#include "frame/platform.hpp"
#include "frame/randomGenerator.hpp"
#include "frame/runObserver.hpp"
#include "frame/scene.hpp"
#include "frame/screen.hpp"
#include "frame/toneQueue.hpp"

namespace vexor {

// Whether printText ends the line after the text.
enum class LineEnd : std::uint8_t { no, yes };

// The one service layer every scene draws, prints, sounds and reads through. It owns the model
// of the screens, the random generator, the tone queue, the message reader, the Esc trap and the
// show clock, and reaches the display, keyboard, speaker and clock only through the Platform. It
// reports the run's scenes, passes and asked-for moments to a RunObserver.
//
// Scenes pass single-precision numbers; every service that needs an integer rounds them to the
// nearest integer, ties to even. A call against a service's rules throws RuntimeError.
class ScreenServices : private EventSink {
 public:
  ScreenServices(Platform& platform, RunObserver& observer, std::vector<std::string> messageTable);

  // Screen and text.

  // Switches to mode 13 (320 x 200 x 256, default palette), 2 (640 x 200 x 2) or 0 (text, 80
  // columns when entered from an 80-column mode, 40 from a 40-column one); blanks the screen.
  void setScreenMode(Number mode);
  // The colour of the characters printed after it; in mode 13 only a foreground 0-255.
  void setTextColour(Number foreground);
  void setTextColour(Number foreground, Number background);
  // Moves the text cursor to a cell on the screen, both from 1.
  void locateCursor(Number row, Number column);
  // Prints one cell per character at the cursor; a line end then moves to column 1 of the next row.
  void printText(std::string_view text, LineEnd lineEnd);
  // Blanks the screen and puts the cursor at row 1, column 1.
  void clearScreen();

  // Drawing, in the graphics modes; pixels off the screen are not drawn.

  // A solid line, both end points included.
  void drawLine(Number x1, Number y1, Number x2, Number y2, Number colour);
  // The outline of a rectangle given by opposite corners in any order.
  void drawBox(Number x1, Number y1, Number x2, Number y2, Number colour);
  // Every pixel of a rectangle, edges included.
  void fillBox(Number x1, Number y1, Number x2, Number y2, Number colour);
  // One pixel.
  void plotPoint(Number x, Number y, Number colour);
  // A pixel's attribute, or -1 off the screen.
  Number readPoint(Number x, Number y) const;
  // A circle outline squeezed to the screen's aspect (vertical radius r x 214 / 256).
  void drawCircle(Number x, Number y, Number radius, Number colour);
  // Fills the 4-connected area around a point, bounded by the border colour and the screen edge.
  void floodFill(Number x, Number y, Number fill, Number border);
  // Copies a rectangle, corners included, into a block buffer; it must lie on the screen and fit.
  void grabBlock(Number x1, Number y1, Number x2, Number y2, BlockBuffer& buffer);
  // Draws a block with its top-left pixel at (x, y): mode 3 copies, 0 ORs, 1 ANDs, 2 copies
  // inverted, 4 XORs. The whole block must lie on the screen.
  void putBlock(Number x, Number y, const BlockBuffer& buffer, Number combineMode);
  // What grabBlock of a rectangle into `room` followed by putBlock of it at (x, y) in copy mode
  // does to the screen, done in place: the rules of both are checked, but the pixels move
  // directly (rows may overlap) and the buffer's contents are left alone.
  void moveBlock(Number x1, Number y1, Number x2, Number y2, Number x, Number y, const BlockBuffer& room);
  // Sets one palette entry to red + 256 green + 65536 blue (components 0-63; -1 keeps it), then
  // waits for the next refresh so that every palette state is seen.
  void setPalette(Number attribute, Number value);

  // Sound, time, random numbers and messages.

  // Queues a square-wave tone (Hz, clock ticks of 1/18.2 s); waits while two earlier ones are queued.
  void playTone(Number frequencyHz, Number durationTicks);
  // Seconds since midnight, in steps of 1/100 s.
  Number readTimer() const;
  // Reseeds the random generator.
  void seedRandom(double seed);
  // The next random number, 0 <= r < 1.
  Number nextRandom();
  // The next line of the message table; reading past the last line is an error.
  std::string_view nextMessageLine();
  // Goes back to the message table's first line.
  void rewindMessages();
  // Ends the program with status 0, as a show that ended itself; does not return.
  [[noreturn]] void endProgram();

  // The Esc trap.

  // The shift-state flags and scan code the trap watches.
  void defineTrapKey(Number flags, Number code);
  // From now on a matching key press is recorded.
  void enableTrap();
  // The operation that runs, on top of whatever scene is active, when the trap fires.
  void setTrapHandler(std::function<void()> handler);

  // The show clock and the ways out.

  // Begins the next step of a scene; called before every one. Advances the show clock by one
  // step; when a refresh is due, presents it and takes the key presses that arrived; when the
  // observer's moment has come, reports it; and if an Esc press has been taken and the trap is
  // not held, holds the trap and runs its handler. Nothing returns to the interrupted step.
  void beginStep() {
    ++stepCount_;
    ticks_ += showTicksPerStep;
    if (ticks_ >= attentionTicks_ || stepCount_ >= attentionStep_) attend();
    if (trap_.state() == EscTrap::State::fired) fireTrap();
  }
  // Begins `count` steps in a row with nothing between them. When none of them is due to present,
  // report or fire the trap, they are one advance of the clock.
  void beginSteps(std::uint64_t count) {
    const ShowTicks ticks = ticks_ + count * showTicksPerStep;
    if (stepCount_ + count < attentionStep_ && ticks < attentionTicks_ &&
        trap_.state() != EscTrap::State::fired) {
      stepCount_ += count;
      ticks_ = ticks;
      return;
    }
    for (std::uint64_t i = 0; i < count; ++i)
      beginStep();
  }

  // Reports the start of a scene to the observer.
  void markScene(Scene scene);
  // Counts the next main-loop pass (from 1) and reports its start to the observer.
  void beginPass();

  // What the frame, the recorder and the tests read.
  const Screen& screen() const { return screen_; }
  std::uint64_t stepCount() const { return stepCount_; }
  ShowTicks showTicks() const { return ticks_; }
  EscTrap::State trapState() const { return trap_.state(); }
  std::size_t nextMessageLineNumber() const { return messages_.nextLineNumber(); }
  const RandomGenerator& random() const { return random_; }

 private:
  bool keyPressed(const KeyPress& key) override;
  void requestEnd(int status) override;

  void attend();
  void present();
  void fireTrap();
  void moveClockTo(ShowTicks ticks);
  void report(Mark mark);
  void planAttention();

  struct Rectangle {
    int left;
    int top;
    int width;
    int height;
  };
  Rectangle grabRectangle(Number x1, Number y1, Number x2, Number y2, const BlockBuffer& buffer,
                          const char* service) const;
  void requireBlockOnScreen(int left, int top, int width, int height, const char* service) const;

  void requireGraphics(const char* service) const;
  std::uint8_t colourArgument(Number colour, const char* service) const;
  int coordinate(Number value, const char* service) const;
  void printCharacter(std::uint8_t character);
  void newLine();

  Platform& platform_;
  RunObserver& observer_;
  Screen screen_;
  RandomGenerator random_;
  ToneQueue tones_;
  MessageReader messages_;
  EscTrap trap_;
  std::function<void()> trapHandler_;
  double timeOfDayAtStart_ = 0;

  std::uint64_t stepCount_ = 0;
  std::uint64_t pass_ = 0;
  Scene scene_ = Scene::startUp;
  ShowTicks ticks_ = 0;
  ShowTicks nextRefreshTicks_ = 0;
  ShowTicks attentionTicks_ = 0;
  std::uint64_t attentionStep_ = 0;
  Wake wake_;
  std::optional<int> endRequest_;
};

}  // namespace vexor
