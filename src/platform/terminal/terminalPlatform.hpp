#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frame/platform.hpp"
#include "picture/picturePipeline.hpp"
#include "platform/clock/showClock.hpp"
#include "platform/terminal/blockPicture.hpp"
#include "platform/terminal/cellPicture.hpp"
#include "platform/terminal/cellWriter.hpp"
#include "platform/terminal/keyDecoder.hpp"
#include "platform/terminal/sixelWriter.hpp"
#include "platform/terminal/terminalForm.hpp"
#include "platform/terminal/terminalSession.hpp"

namespace vexor {

// How the show is to be drawn in the terminal.
struct TerminalOptions {
  // The form to draw in; none chooses the best the terminal offers.
  std::optional<TerminalForm> form;
  // At most this many pictures a second.
  int framesPerSecond = 35;
  // The line's speed in bits per second (ten bits a byte, as a serial line sends them), under
  // which pictures are dropped; 0 for no limit.
  long baud = 0;
  // The terminal's bell at every tone of the speaker.
  bool bell = false;
  // Where the terminal is and what is spoken on its line.
  TerminalLine line;
  // The size of a terminal that cannot tell it (a pipe, a socket, a door), when given; a telnet
  // caller's own report wins over it.
  std::optional<TerminalSize> size;
  // After this many seconds the show ends as an Esc ends it, with the fade and the listing; 0 for
  // no limit.
  long timeLimitSeconds = 0;
  // How the characters are sent, when the line says (a door's ANSI is code page 437); else chosen
  // from the form and the terminal.
  std::optional<GlyphEncoding> encoding;
};

// The show in the user's terminal: text-mode graphics or sixel images, keys in raw mode, the
// bell for the speaker, on the wall clock. Pictures that would fall behind the show's time, come
// faster than the frame rate cap or exceed the line's budget are dropped; the show's time never
// waits for them.
class TerminalPlatform : public Platform {
 public:
  // Takes the terminal over and chooses the form, asking the terminal about itself where it is
  // one.
  explicit TerminalPlatform(const TerminalOptions& options);
  ~TerminalPlatform() override;

  double timeOfDayAtStart() override;
  void waitUntil(ShowTicks at) override;
  void present(const Screen& screen, ShowTicks at) override;
  void pumpEvents(EventSink& sink) override;
  void queueTone(const Tone& tone) override;

  // Gives the terminal back; the destructor does it too.
  void restoreTerminal() { session_.restore(); }
  // Sends the listing (UTF-8) after the terminal has been given back, on a line that is not the
  // program's standard output or needs its new lines as CR LF; in code page 437 to a terminal
  // that takes the picture so.
  void writeAfterShow(const std::string& text);
  // The bytes the terminal's output has taken so far (the line's own count, for a benchmark to
  // tell what each refresh sent).
  std::uint64_t bytesSent() const { return session_.stream().bytesSent(); }

 private:
  void askTerminal();
  TerminalTraits askCaller();
  void chooseEncoding(const TerminalTraits& traits);
  TerminalSize currentSize() const;
  void readInput(KeyDecoder::Clock::time_point deadline);
  void inputEnded();
  void followJobControl(ShowClock::Clock::time_point lastAwake);
  bool stopAsked(const KeyPress& key) const;
  void checkTimeLimit(EventSink& sink);
  void takeReplies(const TerminalInput& input);
  void refit(std::string& out);
  bool belowFrameRate(ShowTicks at) const;
  ShowTicks nextPictureAt(ShowTicks at) const;
  bool pictureDue(ShowTicks at);
  void picture(const PictureChange& change, std::string& out);
  void ringBells(ShowTicks at, std::string& out);
  void send(const std::string& out);

  TerminalOptions options_;
  TerminalSession session_;
  ShowClock clock_;
  KeyDecoder keys_;
  std::vector<TerminalInput> inputs_;
  TerminalForm form_ = TerminalForm::ansi16;
  GlyphEncoding encoding_ = GlyphEncoding::utf8;
  TerminalSize size_;
  int cellWidth_ = 0;
  int cellHeight_ = 0;
  // The largest sixel picture the terminal said it shows; xterm's default where it did not say.
  GraphicsSize largestGraphics_;
  bool refitNeeded_ = true;
  std::unique_ptr<CellWriter> cellWriter_;
  std::unique_ptr<SixelWriter> sixelWriter_;
  // The cells of the picture, made anew at each fit.
  std::unique_ptr<CellPicture> cells_;
  PicturePipeline pipeline_;
  // The bytes of the refresh being made, kept for their room.
  std::string refreshBytes_;
  bool pictureShown_ = false;
  ShowTicks lastPictureAt_ = 0;
  double byteCredit_ = 0;
  ShowClock::Clock::time_point creditAt_{};
  std::deque<ShowTicks> bells_;
  // When the last poll for input ended.
  ShowClock::Clock::time_point lastPolled_{};
  bool inputOpen_ = true;
  // The input of a line that is not a terminal ended: the caller has gone, unless an Esc came
  // first on a plain pipe, whose fade and listing still go out.
  bool callerHungUp_ = false;
  bool escTaken_ = false;
  bool terminalGone_ = false;
  bool endAsked_ = false;
};

}  // namespace vexor
