#include "platform/terminal/terminalPlatform.hpp"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <unistd.h>

#include "frame/codePage437.hpp"
#include "platform/clock/timeOfDay.hpp"

namespace vexor {
namespace {

using Clock = ShowClock::Clock;

// How long the terminal has to answer the question about itself before the program goes on
// without the answer.
constexpr auto replyWait = std::chrono::milliseconds(300);
// How long a telnet caller has to report its window and terminal type; a caller far away needs
// a round trip or two.
constexpr auto callerReplyWait = std::chrono::milliseconds(600);
// The most the byte budget saves up while nothing needs sending, in seconds of the line.
constexpr double longestSavedCredit = 0.25;
// The most inputs kept between two polls of the show.
constexpr std::size_t mostQueuedInputs = 64;
// Ten bits a byte on a serial line: the start bit, eight data bits, the stop bit.
constexpr double bitsPerByte = 10;
// A look for input that would not wait, this soon after the last poll ended, is left to the next
// poll, which is at most a picture away and ends at once for what came: at 35 pictures a second
// the program then polls once a picture rather than three times, and a key is seen no later.
constexpr auto recentPoll = std::chrono::milliseconds(2);

// The cell size in pixels, the text area in pixels, the largest sixel picture (XTSMGRAPHICS), and
// the primary device attributes; the attributes come last, so their reply says that the others
// have come if they ever will.
constexpr std::string_view terminalQuestions = "\x1b[16t\x1b[14t\x1b[?2;1S\x1b[c";

std::string variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

bool localeIsUtf8() {
  const locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
  if (locale == static_cast<locale_t>(nullptr)) return false;
  const bool utf8 = std::strcmp(nl_langinfo_l(CODESET, locale), "UTF-8") == 0;
  freelocale(locale);
  return utf8;
}

CellColours cellColoursOf(TerminalForm form) {
  switch (form) {
    case TerminalForm::truecolor:
      return CellColours::truecolor;
    case TerminalForm::xterm256:
      return CellColours::xterm256;
    default:
      return CellColours::ansi16;
  }
}

// Whether a caller's terminal type names a classic bulletin-board terminal, which takes code page
// 437 rather than UTF-8; a caller who names none is taken for one.
bool classicTerminalType(const std::string& type) {
  return type.empty() || type.find("ansi") != std::string::npos || type.find("syncterm") != std::string::npos;
}

// UTF-8 text as code page 437 bytes: ASCII as it is (the codes and line ends among it), every
// other character that the code page has as its byte, anything else as '?'.
std::string inCodePage437(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const int length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    if (length == 1) {
      out += lead < 0x80 ? static_cast<char>(lead) : '?';
      ++i;
      continue;
    }
    char32_t c = lead & (0x3F >> (length - 1));
    for (int k = 1; k < length && i + static_cast<std::size_t>(k) < text.size(); ++k)
      c = c << 6 | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
    const auto* found = std::find(codePage437.begin() + 0x80, codePage437.end(), c);
    out += found == codePage437.end() ? '?' : static_cast<char>(found - codePage437.begin());
    i += static_cast<std::size_t>(length);
  }
  return out;
}

int millisecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 1000));
}

}  // namespace

TerminalPlatform::TerminalPlatform(const TerminalOptions& options)
    : options_(options),
      session_(options_.line),
      keys_(options_.line.caller ? KeyDecoder::callerLoneEscWait : KeyDecoder::loneEscWait) {
  options_.framesPerSecond = std::max(1, options_.framesPerSecond);
  askTerminal();
  if (form_ == TerminalForm::sixel) {
    if (const std::optional<std::string> why = SixelWriter::unavailable()) {
      std::fprintf(stderr, "vexor-advert: no sixel images (%s): drawing in 24-bit colour cells instead\n",
                   why->c_str());
      form_ = TerminalForm::truecolor;
    }
  }
  if (form_ == TerminalForm::sixel) {
    sixelWriter_ = std::make_unique<SixelWriter>();
  } else {
    // A terminal of 256 colours or more is a modern one, which deletes and inserts characters; a
    // classic one of 16 may not.
    const RowShifts shifts = form_ == TerminalForm::ansi16 ? RowShifts::off : RowShifts::on;
    cellWriter_ = std::make_unique<CellWriter>(cellColoursOf(form_), encoding_, shifts);
    // Cells are reduced from the palette indices: the picture's 32-bit pixels are never read.
    pipeline_.setRows(PictureRows::indicesOnly);
  }
}

TerminalPlatform::~TerminalPlatform() = default;

void TerminalPlatform::askTerminal() {
  // A caller's terminal is not the one the program's environment describes.
  TerminalTraits traits;
  if (session_.stream().telnet()) {
    traits = askCaller();
  } else if (!options_.line.caller) {
    traits = {variable("COLORTERM"), variable("TERM"), std::nullopt};
  }
  // Only a terminal on both sides can be asked: the question goes out, the answer comes in.
  if (session_.inputIsTerminal() && isatty(options_.line.output) && session_.write(terminalQuestions)) {
    const Clock::time_point deadline = Clock::now() + replyWait;
    while (!traits.deviceAttributes && inputOpen_ && Clock::now() < deadline) {
      readInput(deadline);
      for (auto input = inputs_.begin(); input != inputs_.end();) {
        if (input->kind == TerminalInput::Kind::deviceAttributes) traits.deviceAttributes = input->values;
        if (input->kind == TerminalInput::Kind::key || input->kind == TerminalInput::Kind::interrupt) {
          ++input;
          continue;
        }
        takeReplies(*input);
        input = inputs_.erase(input);
      }
    }
  }
  form_ = options_.form ? *options_.form : bestTerminalForm(traits);
  chooseEncoding(traits);
}

// Waits a little for a telnet caller to report its window and its terminal type.
TerminalTraits TerminalPlatform::askCaller() {
  TelnetProtocol& telnet = *session_.stream().telnet();
  if (options_.line.opening == TelnetProtocol::Opening::sent) {
    const Clock::time_point deadline = Clock::now() + callerReplyWait;
    while (!telnet.answered() && inputOpen_ && session_.endSignal() == 0 && Clock::now() < deadline)
      readInput(deadline);
  }
  return {"", telnet.terminalType().value_or(""), std::nullopt};
}

void TerminalPlatform::chooseEncoding(const TerminalTraits& traits) {
  if (options_.encoding) {
    encoding_ = *options_.encoding;
  } else if (form_ != TerminalForm::ansi16) {
    // The other forms need a modern terminal, which takes UTF-8.
    encoding_ = GlyphEncoding::utf8;
  } else if (session_.stream().telnet() || options_.line.caller) {
    encoding_ = classicTerminalType(traits.term) ? GlyphEncoding::cp437 : GlyphEncoding::utf8;
  } else {
    // A terminal of only 16 colours may be a classic one that takes code page 437 itself; a
    // UTF-8 locale says it is not.
    encoding_ = localeIsUtf8() ? GlyphEncoding::utf8 : GlyphEncoding::cp437;
  }
}

// The size to draw for: a telnet caller's report, else the size given, else what the terminal
// says; never more than a caller may claim.
TerminalSize TerminalPlatform::currentSize() const {
  TerminalSize size;
  const TelnetProtocol* telnet = session_.stream().telnet();
  if (telnet && telnet->window()) {
    size.columns = telnet->window()->columns;
    size.rows = telnet->window()->rows;
  } else if (options_.size) {
    size = *options_.size;
  } else {
    size = session_.size();
  }
  size.columns = std::clamp(size.columns, 1, TelnetProtocol::largestSide);
  size.rows = std::clamp(size.rows, 1, TelnetProtocol::largestSide);
  return size;
}

void TerminalPlatform::takeReplies(const TerminalInput& input) {
  if (input.values.size() != 2 || input.values[0] <= 0 || input.values[1] <= 0) return;
  const TerminalSize size = currentSize();
  if (input.kind == TerminalInput::Kind::graphicsSize) {
    largestGraphics_ = {input.values[0], input.values[1]};
  } else if (input.kind == TerminalInput::Kind::cellSize) {
    cellHeight_ = input.values[0];
    cellWidth_ = input.values[1];
  } else if (input.kind == TerminalInput::Kind::windowSize && cellWidth_ == 0) {
    cellHeight_ = input.values[0] / size.rows;
    cellWidth_ = input.values[1] / size.columns;
  } else {
    return;
  }
  refitNeeded_ = true;
}

// Waits until `deadline` for input, room for output that waits, or a signal; decodes what came
// and sends what the output takes.
void TerminalPlatform::readInput(Clock::time_point deadline) {
  TerminalStream& stream = session_.stream();
  pollfd waits[3] = {{session_.signalDescriptor(), POLLIN, 0}, {-1, POLLIN, 0}, {-1, POLLOUT, 0}};
  if (inputOpen_) waits[1].fd = stream.inputDescriptor();
  if (stream.waiting()) waits[2].fd = stream.outputDescriptor();
  const Clock::time_point waitStarted = Clock::now();
  bool ready = false;
  if (deadline > waitStarted || waitStarted - lastPolled_ >= recentPoll) {
    ready = poll(waits, 3, millisecondsUntil(deadline)) > 0;
    lastPolled_ = Clock::now();
  }
  if (ready && waits[0].revents) session_.drainSignals();
  followJobControl(waitStarted);
  if (ready && waits[2].revents) stream.flush();
  if (ready && waits[1].revents) {
    std::string data;
    const TerminalStream::Input got = stream.read(data);
    if (!data.empty()) keys_.feed(data.data(), data.size(), Clock::now());
    if (got == TerminalStream::Input::ended) inputEnded();
  }
  if (stream.telnet() && stream.telnet()->takeWindowChange()) refitNeeded_ = true;
  // A flood of keys (a caller pasting, or worse) is taken a bounded number at a time: the show
  // reacts to Esc, which is never dropped, and Ctrl+C; the other keys past the bound are.
  for (TerminalInput& input : keys_.take(Clock::now())) {
    const bool plainKey = input.kind == TerminalInput::Kind::key && input.key.scanCode != scanCode::escape;
    if (!plainKey || inputs_.size() < mostQueuedInputs) inputs_.push_back(std::move(input));
  }
}

// SIGTSTP gives the terminal back and stops the program; once continued (after that stop, or
// after a SIGSTOP that no handler sees, which came at the latest while the program last waited)
// it takes the terminal again, draws the whole picture anew, and moves the show's clock on by the
// time stopped, so that the show goes on from where it was.
void TerminalPlatform::followJobControl(Clock::time_point lastAwake) {
  Clock::time_point stoppedAt = lastAwake;
  bool continued = session_.takeContinued();
  if (session_.takeStop()) {
    stoppedAt = Clock::now();
    session_.stopHere();
    session_.takeContinued();
    continued = true;
  }
  if (!continued) return;
  session_.takeBack();
  refitNeeded_ = true;
  clock_.delay(Clock::now() - stoppedAt);
}

// Ctrl+Z, which raw mode hands over as a key, stops the program as it would in cooked mode; a
// caller over the network cannot stop the program that serves it.
bool TerminalPlatform::stopAsked(const KeyPress& key) const {
  if (key.scanCode != scanCode::z || key.state != keyState::ctrl) return false;
  return session_.inputIsTerminal() && !session_.stream().telnet() && !options_.line.caller;
}

// The end of the input, or a terminal that hung up. On a line that is not a terminal, the caller
// has gone.
void TerminalPlatform::inputEnded() {
  inputOpen_ = false;
  keys_.endOfInput();
  if (!session_.inputIsTerminal()) callerHungUp_ = true;
}

void TerminalPlatform::writeAfterShow(const std::string& text) {
  session_.writeAfterShow(encoding_ == GlyphEncoding::cp437 ? inCodePage437(text) : text);
}

double TerminalPlatform::timeOfDayAtStart() {
  return localTimeOfDay();
}

// A refresh whose picture the frame rate drops is not woken for on its own: its wait goes on to
// the time of the next picture, and ends as soon as a key or a reply comes, which the show then
// takes at this refresh, a little before its time; no picture in between shows the difference.
// At 35 pictures a second the program then wakes 35 times a second rather than 70.
void TerminalPlatform::waitUntil(ShowTicks at) {
  clock_.startIfNeeded();
  const bool dropped = belowFrameRate(at);
  const Clock::time_point target = clock_.wallTimeOf(dropped ? nextPictureAt(at) : at);
  while (Clock::now() < target && !endAsked_ && session_.endSignal() == 0) {
    if (dropped && !inputs_.empty()) return;
    Clock::time_point until = target;
    if (const auto esc = keys_.escDeadline()) until = std::min(until, *esc);
    readInput(until);
  }
}

bool TerminalPlatform::belowFrameRate(ShowTicks at) const {
  return pictureShown_ &&
         (at - lastPictureAt_) * static_cast<ShowTicks>(options_.framesPerSecond) < showTicksPerSecond;
}

ShowTicks TerminalPlatform::nextPictureAt(ShowTicks at) const {
  const auto framesPerSecond = static_cast<ShowTicks>(options_.framesPerSecond);
  const ShowTicks earliest =
      std::max(at, lastPictureAt_ + (showTicksPerSecond + framesPerSecond - 1) / framesPerSecond);
  return (earliest + showTicksPerRefresh - 1) / showTicksPerRefresh * showTicksPerRefresh;
}

bool TerminalPlatform::pictureDue(ShowTicks at) {
  if (belowFrameRate(at)) return false;
  const Clock::time_point now = Clock::now();
  // A picture that comes when the next refresh is already due is dropped: the terminal never
  // holds the show up.
  if (now > clock_.wallTimeOf(at + showTicksPerRefresh)) return false;
  if (options_.baud > 0) {
    const double bytesPerSecond = static_cast<double>(options_.baud) / bitsPerByte;
    if (creditAt_ != Clock::time_point{}) {
      byteCredit_ += std::chrono::duration<double>(now - creditAt_).count() * bytesPerSecond;
      byteCredit_ = std::min(byteCredit_, bytesPerSecond * longestSavedCredit);
    }
    creditAt_ = now;
    if (byteCredit_ < 0) return false;
  }
  return true;
}

void TerminalPlatform::present(const Screen& screen, ShowTicks at) {
  clock_.startIfNeeded();
  if (terminalGone_ || endAsked_ || session_.endSignal() != 0) return;
  if (session_.takeResize()) refitNeeded_ = true;
  std::string& out = refreshBytes_;
  out.clear();
  ringBells(at, out);
  // While the output has not taken the last picture, the next ones are dropped.
  if (!session_.backedUp() && pictureDue(at)) {
    if (refitNeeded_) refit(out);
    // A refresh that shows what the terminal shows already costs neither work nor bytes.
    const PictureChange change = pipeline_.take(screen);
    if (change.any()) picture(change, out);
    pictureShown_ = true;
    lastPictureAt_ = at;
  }
  send(out);
}

void TerminalPlatform::refit(std::string& out) {
  refitNeeded_ = false;
  pipeline_.forget();
  size_ = currentSize();
  if (cellWidth_ == 0 && size_.pixelWidth > 0 && size_.pixelHeight > 0) {
    cellWidth_ = size_.pixelWidth / size_.columns;
    cellHeight_ = size_.pixelHeight / size_.rows;
  }
  if (sixelWriter_) {
    sixelWriter_->restart(size_.columns, size_.rows, cellWidth_, cellHeight_, largestGraphics_, out);
  } else {
    cellWriter_->restart(size_.columns, size_.rows, fitCells(size_.columns, size_.rows), out);
    cells_.reset();
  }
}

void TerminalPlatform::picture(const PictureChange& change, std::string& out) {
  if (sixelWriter_) {
    sixelWriter_->update(pipeline_, change, out);
    return;
  }
  const CellFit& fit = cellWriter_->fit();
  if (fit.columns == 0) return;
  if (!cells_) cells_ = std::make_unique<CellPicture>(fit, cellWriter_->form());
  cellWriter_->update(cells_->update(pipeline_, change), out);
}

void TerminalPlatform::ringBells(ShowTicks at, std::string& out) {
  while (!bells_.empty() && bells_.front() <= at) {
    out += '\a';
    bells_.pop_front();
  }
}

void TerminalPlatform::send(const std::string& out) {
  if (out.empty()) return;
  if (!session_.write(out)) {
    terminalGone_ = true;
    return;
  }
  byteCredit_ -= static_cast<double>(out.size());
}

void TerminalPlatform::pumpEvents(EventSink& sink) {
  readInput(Clock::now());
  std::vector<TerminalInput> inputs;
  inputs.swap(inputs_);
  for (const TerminalInput& input : inputs) {
    switch (input.kind) {
      case TerminalInput::Kind::key:
        if (stopAsked(input.key)) {
          raise(SIGTSTP);
          break;
        }
        if (input.key == KeyPress{scanCode::escape, 0}) escTaken_ = true;
        sink.keyPressed(input.key);
        break;
      case TerminalInput::Kind::interrupt:
        endAsked_ = true;
        break;
      default:
        takeReplies(input);
        break;
    }
  }
  checkTimeLimit(sink);
  // On a caller's line the end of the input is always a hang-up; on a pipe, an Esc that came
  // before it still plays out, so that a script's Esc gets its fade and listing.
  if (callerHungUp_ && (!escTaken_ || options_.line.caller)) {
    session_.callerGone();
    endAsked_ = true;
  }
  if (session_.endSignal() != 0 || terminalGone_) endAsked_ = true;
  if (endAsked_) sink.requestEnd(0);
}

// At the time limit the show ends as a plain Esc ends it.
void TerminalPlatform::checkTimeLimit(EventSink& sink) {
  if (options_.timeLimitSeconds <= 0 || escTaken_) return;
  clock_.startIfNeeded();
  if (Clock::now() < clock_.wallTimeOf(0) + std::chrono::seconds(options_.timeLimitSeconds)) return;
  escTaken_ = true;
  sink.keyPressed(KeyPress{scanCode::escape, 0});
}

void TerminalPlatform::queueTone(const Tone& tone) {
  if (options_.bell) bells_.push_back(tone.start);
}

}  // namespace vexor
