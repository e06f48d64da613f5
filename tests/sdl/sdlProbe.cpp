// The window tests' eyes and ears: reads a screenshot of the virtual screen or the samples that
// SDL's disk audio driver wrote, and compares them with what the show must look and sound like.
// The reference comes from the same show run headless, so the checks follow the show's own
// timing; the colours checked are the fixed ones of the backdrop and the playfield.
//
//   vexor_sdl_probe listing                    the listing Esc leaves, on stdout
//   vexor_sdl_probe picture SHOT.ppm X Y W H   the show's picture in that area of the shot
//   vexor_sdl_probe picture|red SHOT X Y W H MODE   the same for a --scale MODE other than sharp
//   vexor_sdl_probe red SHOT.ppm X Y W H       the area is one pure red (the Esc fade)
//   vexor_sdl_probe drawn SHOT.ppm X Y W H     something in the area is not black
//   vexor_sdl_probe hint SHOT.ppm X Y W H      a refused Esc's hint is in the area, the show's
//                                              backdrop and playfield untouched around it
//   vexor_sdl_probe nohint SHOT.ppm X Y W H    the same, with no pixel of the hint left
//   vexor_sdl_probe pixels SHOT.ppm X Y W H MODE
//                                              the listing Esc leaves, scaled in the --scale MODE:
//                                              black bars around it, and every source column and
//                                              row as many screen pixels wide in full as the mode
//                                              promises, with the blended ones between them
//   vexor_sdl_probe tones FILE --count         the number of tones in a raw 44.1 kHz mono S16 file
//   vexor_sdl_probe silent FILE FROM TO        bytes FROM to TO of that file are all silence
//   vexor_sdl_probe tones FILE RATE            the rebound tones in it, with RATE the samples per
//                                              second of wall clock that the file grew by

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "frame/palette.hpp"
#include "picture/indexedImage.hpp"
#include "picture/letterbox.hpp"
#include "picture/scaler.hpp"
#include "picture/screenImage.hpp"
#include "picture/textListing.hpp"
#include "platform/headless/headlessPlatform.hpp"
#include "platform/sdl/overlay.hpp"
#include "show/program.hpp"

namespace vexor {
namespace {

constexpr int sampleRateHz = 44100;

// The show run headless with Esc pressed on pass `pass` of its main loop.
struct ReferenceRun {
  explicit ReferenceRun(std::uint64_t pass) : program(platform, platform) {
    platform.at(When::atPass(pass), [this](const Moment&, const Screen&, EventSink& sink) {
      reachedPass = true;
      sink.keyPressed({scanCode::escape, 0});
    });
    // Should the show never reach that pass or never end, the run still stops.
    platform.endRunAt(When::atTicks(showTicksPerSecond * 120));
    program.run();
  }
  HeadlessPlatform platform{43200};
  Program program;
  bool reachedPass = false;
};

// A screenshot as ImageMagick writes it for a .ppm name: binary P6, 8 bits per component.
struct Shot {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgb;

  Rgb8 at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + x) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

std::optional<Shot> readShot(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int maxValue = 0;
  Shot shot;
  in >> magic >> shot.width >> shot.height >> maxValue;
  if (!in || magic != "P6" || maxValue != 255 || shot.width <= 0 || shot.height <= 0) return std::nullopt;
  in.get();
  shot.rgb.resize(static_cast<std::size_t>(shot.width) * shot.height * 3);
  in.read(reinterpret_cast<char*>(shot.rgb.data()), static_cast<std::streamsize>(shot.rgb.size()));
  if (!in) return std::nullopt;
  return shot;
}

std::string text(const Rgb8& colour) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return buffer;
}

Rgb8 shown(const Rgb6& colour) {
  return {to8Bit(colour.red), to8Bit(colour.green), to8Bit(colour.blue)};
}

Rgb8 defaultColour(int attribute) {
  return shown(defaultPalette()[static_cast<std::size_t>(attribute)]);
}

Rgb8 pureRed(int level) {
  return {to8Bit(static_cast<std::uint8_t>(level)), 0, 0};
}

// The area of the shot that the window covers, and the picture inside it.
struct Area {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  PictureRect picture;

  // The window pixel at the middle of screen pixel (sx, sy) of the 320 x 200 screen.
  int shotX(int sx) const { return x + picture.x + static_cast<int>((sx + 0.5) * picture.width / 320); }
  int shotY(int sy) const { return y + picture.y + static_cast<int>((sy + 0.5) * picture.height / 200); }
};

std::optional<Area> areaOf(char** argv, const Shot& shot, ScaleMode mode) {
  Area area{std::atoi(argv[0]), std::atoi(argv[1]), std::atoi(argv[2]), std::atoi(argv[3]), {}};
  if (area.width <= 0 || area.height <= 0 || area.x < 0 || area.y < 0 || area.x + area.width > shot.width ||
      area.y + area.height > shot.height) {
    return std::nullopt;
  }
  area.picture = scaledRect(mode, 320, 200, area.width, area.height);
  return area;
}

class PictureCheck {
 public:
  PictureCheck(const Shot& shot, const Area& area) : shot_(shot), area_(area) {}

  void expect(int sx, int sy, const Rgb8& colour, const char* what) {
    const Rgb8 seen = shot_.at(area_.shotX(sx), area_.shotY(sy));
    if (seen == colour) return;
    failures_ << what << " at screen (" << sx << ", " << sy << "): " << text(seen) << " instead of "
              << text(colour) << "\n";
  }

  void expectShotPixel(int x, int y, bool black, const char* what) {
    const Rgb8 seen = shot_.at(x, y);
    if ((seen == Rgb8{}) == black) return;
    failures_ << what << " at shot (" << x << ", " << y << "): " << text(seen) << "\n";
  }

  void fail(const std::string& what) { failures_ << what << "\n"; }
  const Shot& shot() const { return shot_; }
  const Area& area() const { return area_; }

  int report() const {
    const std::string failures = failures_.str();
    if (failures.empty()) return 0;
    std::cout << failures;
    return 1;
  }

 private:
  const Shot& shot_;
  const Area& area_;
  std::ostringstream failures_;
};

// The colour of raster bar row y: 20 up to 26 and back, every 12 rows.
int barAttribute(int y) {
  const int t = (y - 1) % 12;
  return t <= 6 ? 20 + t : 32 - t;
}

void checkLetterbox(PictureCheck& check) {
  const Area& area = check.area();
  const PictureRect& picture = area.picture;
  // Black bars beside (or above and below) the picture, across their whole width.
  for (int y = area.y; y < area.y + area.height; y += 7) {
    for (int x = area.x; x < area.x + picture.x; ++x)
      check.expectShotPixel(x, y, true, "the left bar is not black");
    for (int x = area.x + picture.x + picture.width; x < area.x + area.width; ++x)
      check.expectShotPixel(x, y, true, "the right bar is not black");
  }
  for (int x = area.x; x < area.x + area.width; x += 7) {
    for (int y = area.y; y < area.y + picture.y; ++y)
      check.expectShotPixel(x, y, true, "the top bar is not black");
    for (int y = area.y + picture.y + picture.height; y < area.y + area.height; ++y)
      check.expectShotPixel(x, y, true, "the bottom bar is not black");
  }
  // Screen column 0 is never drawn and column 1 starts the bars, so the first lit window column
  // on a bar row shows where the picture's left edge is; column 319 is lit to the right edge.
  const int row = area.shotY(22);
  const int columnOne = area.x + picture.x + (picture.width + 319) / 320;
  int firstLit = -1;
  for (int x = area.x; x < area.x + area.width && firstLit < 0; ++x) {
    if (!(check.shot().at(x, row) == Rgb8{})) firstLit = x;
  }
  if (std::abs(firstLit - columnOne) > 1) {
    check.fail("the picture's column 1 starts at x " + std::to_string(firstLit) + " instead of " +
               std::to_string(columnOne));
  }
  check.expectShotPixel(area.x + picture.x + picture.width - 1, row, false,
                        "the picture's last column is black");
}

void checkBackdrop(PictureCheck& check) {
  // The bars between the logo and the playfield and between the playfield and the ticker run
  // across the whole width, unchanged by anything that moves.
  for (int y : {21, 22, 23, 24, 176, 177, 178, 179}) {
    for (int x : {1, 8, 20, 100, 160, 240, 300, 311, 319})
      check.expect(x, y, defaultColour(barAttribute(y)), "bar");
  }
  // The side bands in dark red, above the rows where the ramp sections slide.
  for (int y : {25, 28, 33}) {
    for (int x : {1, 8, 15, 305, 312, 319})
      check.expect(x, y, pureRed(30), "side band");
  }
}

void checkPlayfield(PictureCheck& check) {
  const Rgb8 frame = defaultColour(40);
  const Rgb8 ring = pureRed(40);
  for (int along : {60, 100, 140}) {
    check.expect(25, along, frame, "outer frame");
    check.expect(295, along, frame, "outer frame");
    check.expect(30, along, frame, "inner frame");
    check.expect(290, along, frame, "inner frame");
    for (int across : {26, 27, 28, 29}) {
      check.expect(across, along, ring, "ring");
      check.expect(320 - across, along, ring, "ring");
    }
  }
  for (int along : {60, 160, 260}) {
    check.expect(along, 25, frame, "outer frame");
    check.expect(along, 175, frame, "outer frame");
    check.expect(along, 30, frame, "inner frame");
    check.expect(along, 170, frame, "inner frame");
    for (int across : {26, 27, 28, 29}) {
      check.expect(along, across, ring, "ring");
      check.expect(along, 200 - across, ring, "ring");
    }
  }
  // The interior shows the field colour everywhere but under the ball: every sampled point that
  // differs must lie within one ball block (23 x 23 pixels), and the ball must be somewhere.
  const Rgb8 field = defaultColour(201);
  int left = 320, right = -1, top = 200, bottom = -1;
  for (int y = 31; y <= 169; y += 4) {
    for (int x = 31; x <= 289; x += 4) {
      if (check.shot().at(check.area().shotX(x), check.area().shotY(y)) == field) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  if (right < 0) {
    check.fail("no ball in the playfield");
  } else if (right - left >= 23 || bottom - top >= 23) {
    check.fail("the interior differs from the field colour " + text(field) + " over x " +
               std::to_string(left) + "-" + std::to_string(right) + ", y " + std::to_string(top) + "-" +
               std::to_string(bottom) + ", more than one ball");
  }
}

int checkPicture(const Shot& shot, const Area& area) {
  PictureCheck check(shot, area);
  checkLetterbox(check);
  checkBackdrop(check);
  checkPlayfield(check);
  return check.report();
}

// The refused Esc's hint is on the screen in the area (some of its pixels, in a colour the show
// never has), and the show's own picture around it is untouched: its backdrop and playfield.
int checkHint(const Shot& shot, const Area& area, bool expected) {
  const Rgb8 hint{static_cast<std::uint8_t>(hintOverlayColour >> 16),
                  static_cast<std::uint8_t>(hintOverlayColour >> 8),
                  static_cast<std::uint8_t>(hintOverlayColour)};
  int lit = 0;
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x)
      if (shot.at(x, y) == hint) ++lit;
  PictureCheck check(shot, area);
  checkBackdrop(check);
  checkPlayfield(check);
  constexpr int fewestLit = 50;
  if (expected && lit < fewestLit) check.fail("no hint: " + std::to_string(lit) + " pixels in its colour");
  if (!expected && lit > 0)
    check.fail("the hint is still there: " + std::to_string(lit) + " pixels in its colour");
  std::cout << lit << " pixels of the hint\n";
  return check.report();
}

// Something is drawn in the area: the show has presented a frame (and armed its Esc trap, which
// it does in its first steps).
int checkDrawn(const Shot& shot, const Area& area) {
  for (int y = area.y; y < area.y + area.height; ++y)
    for (int x = area.x; x < area.x + area.width; ++x)
      if (!(shot.at(x, y) == Rgb8{})) return 0;
  std::cout << "all black\n";
  return 1;
}

int checkRed(const Shot& shot, const Area& area) {
  const Rgb8 first = shot.at(area.shotX(0), area.shotY(0));
  for (int sy = 0; sy < 200; sy += 5) {
    for (int sx = 0; sx < 320; sx += 5) {
      if (!(shot.at(area.shotX(sx), area.shotY(sy)) == first)) {
        std::cout << "not one colour\n";
        return 1;
      }
    }
  }
  if (first.red == 0 || first.green != 0 || first.blue != 0) {
    std::cout << "one colour, not red: " << text(first) << "\n";
    return 1;
  }
  std::cout << "red " << text(first) << "\n";
  return 0;
}

// The listing in a screenshot, looked at along one axis: for each screen column (or row) of the
// picture, which source columns it shows in full down all of the source rows' middles.
class ListingAxis {
 public:
  // `across`: columns (true) or rows (false).
  ListingAxis(const Shot& shot, const IndexedImage& source, const Area& area, const PictureRect& rect,
              bool across)
      : shot_(shot), source_(source), area_(area), rect_(rect), across_(across) {}

  // Screen line k (from the picture's edge) shows source line i in full.
  bool showsInFull(int k, int i) const {
    const int sourceLength = across_ ? source_.width : source_.height;
    if (i < 0 || i >= sourceLength) return false;
    const int otherLength = across_ ? source_.height : source_.width;
    const int otherScreen = across_ ? rect_.height : rect_.width;
    for (int j = 0; j < otherLength; ++j) {
      const int middle = static_cast<int>((j + 0.5) * otherScreen / otherLength);
      const int x = area_.x + rect_.x + (across_ ? k : middle);
      const int y = area_.y + rect_.y + (across_ ? middle : k);
      const Rgb8 expected = source_.palette[across_ ? source_.at(i, j) : source_.at(j, i)];
      if (!(shot_.at(x, y) == expected)) return false;
    }
    return true;
  }

  // Source lines i and i + 1 differ somewhere, so a screen line can tell them apart.
  bool differs(int i) const {
    const int otherLength = across_ ? source_.height : source_.width;
    for (int j = 0; j < otherLength; ++j) {
      const std::uint8_t a = across_ ? source_.at(i, j) : source_.at(j, i);
      const std::uint8_t b = across_ ? source_.at(i + 1, j) : source_.at(j, i + 1);
      if (!(source_.palette[a] == source_.palette[b])) return true;
    }
    return false;
  }

  // Checks the runs: `maxSpread` between the shortest and longest full run of the source lines
  // that differ from both neighbours, at most `maxBlended` screen lines between two that differ.
  void check(int maxSpread, int maxBlended, std::ostringstream& failures) const {
    const int sourceLength = across_ ? source_.width : source_.height;
    const int screenLength = across_ ? rect_.width : rect_.height;
    const char* name = across_ ? "column" : "row";
    std::vector<int> first(static_cast<std::size_t>(sourceLength), -1);
    std::vector<int> last(static_cast<std::size_t>(sourceLength), -1);
    std::vector<int> count(static_cast<std::size_t>(sourceLength), 0);
    for (int k = 0; k < screenLength; ++k) {
      const int centre = static_cast<int>((k + 0.5) * sourceLength / screenLength);
      for (int i = centre - 1; i <= centre + 1; ++i) {
        if (!showsInFull(k, i)) continue;
        const auto u = static_cast<std::size_t>(i);
        if (first[u] < 0) first[u] = k;
        last[u] = k;
        ++count[u];
      }
    }
    int shortest = screenLength;
    int longest = 0;
    int judged = 0;
    int overBlended = 0;
    for (int i = 0; i < sourceLength; ++i) {
      const auto u = static_cast<std::size_t>(i);
      if (count[u] == 0) {
        failures << "source " << name << " " << i << " shows nowhere in full\n";
        return;
      }
      const bool apart = (i == 0 || differs(i - 1)) && (i + 1 == sourceLength || differs(i));
      if (!apart) continue;
      ++judged;
      shortest = std::min(shortest, count[u]);
      longest = std::max(longest, count[u]);
      if (i + 1 < sourceLength && differs(i) && first[u + 1] - last[u] - 1 > maxBlended &&
          ++overBlended <= 3) {
        failures << first[u + 1] - last[u] - 1 << " blended screen " << name << "s between source " << name
                 << "s " << i << " and " << i + 1 << "\n";
      }
    }
    if (overBlended > 3) failures << "and " << overBlended - 3 << " more such edges\n";
    std::cout << name << "s: " << judged << " judged, " << shortest << " to " << longest
              << " screen pixels in full\n";
    if (judged < sourceLength / 8)
      failures << "too few source " << name << "s told apart: " << judged << "\n";
    if (longest - shortest > maxSpread) {
      failures << "source " << name << "s " << shortest << " to " << longest << " screen pixels in full\n";
    }
  }

 private:
  const Shot& shot_;
  const IndexedImage& source_;
  const Area& area_;
  const PictureRect& rect_;
  bool across_;
};

std::optional<ScaleMode> modeNamed(const std::string& name) {
  if (name == "sharp") return ScaleMode::sharp;
  if (name == "integer") return ScaleMode::integer;
  if (name == "nearest") return ScaleMode::nearest;
  return std::nullopt;
}

int checkListingPixels(const Shot& shot, const Area& area, ScaleMode mode) {
  const ReferenceRun reference(50);
  const IndexedImage source = screenImage(reference.platform.finalScreen());
  const PictureRect rect = scaledRect(mode, source.width, source.height, area.width, area.height);
  std::ostringstream failures;
  // Black all around, every pixel of the bars.
  for (int y = 0; y < area.height; ++y) {
    for (int x = 0; x < area.width; ++x) {
      const bool inside = x >= rect.x && x < rect.x + rect.width && y >= rect.y && y < rect.y + rect.height;
      if (!inside && !(shot.at(area.x + x, area.y + y) == Rgb8{})) {
        failures << "a bar is not black at (" << x << ", " << y << ")\n";
        y = area.height;
        break;
      }
    }
  }
  if (mode == ScaleMode::integer && (rect.width % source.width != 0 || rect.height % source.height != 0))
    failures << "the integer picture is " << rect.width << " x " << rect.height << ", no whole multiple\n";
  const int across = mode == ScaleMode::sharp ? 1 : 0;
  // Nearest pixels are crisp but uneven: a whole screen pixel more or less is what they promise.
  const int spread = mode == ScaleMode::integer ? 0 : 1;
  ListingAxis(shot, source, area, rect, true).check(spread, across, failures);
  ListingAxis(shot, source, area, rect, false).check(spread, across, failures);
  const std::string failed = failures.str();
  std::cout << failed;
  return failed.empty() ? 0 : 1;
}

// A run of nonzero samples: one tone as the speaker played it.
struct Burst {
  std::size_t start = 0;
  std::size_t length = 0;
  double frequencyHz = 0;
  int peak = 0;
  int firstLevel = 0;
  int lastLevel = 0;
};

std::vector<Burst> burstsOf(const std::vector<std::int16_t>& samples) {
  std::vector<Burst> bursts;
  std::size_t i = 0;
  while (i < samples.size()) {
    if (samples[i] == 0) {
      ++i;
      continue;
    }
    Burst burst;
    burst.start = i;
    std::vector<std::size_t> crossings;
    while (i < samples.size() && samples[i] != 0) {
      if (i > burst.start && (samples[i] > 0) != (samples[i - 1] > 0)) crossings.push_back(i);
      burst.peak = std::max(burst.peak, std::abs(static_cast<int>(samples[i])));
      ++i;
    }
    // A burst that runs into the end of the file may still be playing: not counted.
    if (i == samples.size()) break;
    burst.length = i - burst.start;
    burst.firstLevel = std::abs(static_cast<int>(samples[burst.start]));
    burst.lastLevel = std::abs(static_cast<int>(samples[i - 1]));
    if (crossings.size() >= 2) {
      const double halfCycles = static_cast<double>(crossings.size() - 1);
      const double seconds = static_cast<double>(crossings.back() - crossings.front()) / sampleRateHz;
      burst.frequencyHz = halfCycles / 2 / seconds;
    }
    bursts.push_back(burst);
  }
  return bursts;
}

int checkTones(const std::string& path, bool countOnly, double streamRate) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    samples[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                           static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
  }
  const std::vector<Burst> bursts = burstsOf(samples);
  if (countOnly) {
    std::cout << bursts.size() << "\n";
    return 0;
  }
  HeadlessPlatform reference(43200);
  reference.endRunAt(When::atTicks(showTicksPerSecond * 60));
  run(reference);
  const std::vector<Tone>& tones = reference.tones();
  if (bursts.size() < 3 || tones.size() < bursts.size()) {
    std::cout << bursts.size() << " tones in " << samples.size() << " samples, " << tones.size()
              << " in the reference run: too few to check\n";
    return 1;
  }
  std::ostringstream failures;
  const double firstShowSeconds = showSeconds(tones[0].start);
  for (std::size_t k = 0; k < bursts.size(); ++k) {
    const Burst& burst = bursts[k];
    const Tone& tone = tones[k];
    const auto expectedLength =
        static_cast<std::size_t>(std::lround(showSeconds(tone.end - tone.start) * sampleRateHz));
    std::cout << "tone " << k + 1 << " at " << static_cast<double>(burst.start) / sampleRateHz
              << " s: " << burst.length << " samples, " << burst.frequencyHz << " Hz, peak " << burst.peak
              << ", ends " << burst.firstLevel << " and " << burst.lastLevel << "\n";
    if (burst.length + 1 < expectedLength || burst.length > expectedLength + 1) {
      failures << "tone " << k + 1 << " lasts " << burst.length << " samples instead of " << expectedLength
               << "\n";
    }
    if (std::abs(burst.frequencyHz - tone.frequencyHz) > tone.frequencyHz * 0.015) {
      failures << "tone " << k + 1 << " sounds at " << burst.frequencyHz << " Hz instead of "
               << tone.frequencyHz << "\n";
    }
    // No click: the wave fades in and out instead of jumping to its full level.
    if (burst.peak < 1000 || burst.firstLevel * 4 > burst.peak || burst.lastLevel * 4 > burst.peak) {
      failures << "tone " << k + 1 << " starts or ends with a jump (peak " << burst.peak << ", ends "
               << burst.firstLevel << " and " << burst.lastLevel << ")\n";
    }
    // The pace: the tones follow each other on the wall clock as the show's rebounds do in show
    // time. The disk driver paces itself by sleeping, so its samples are counted at the rate it
    // really wrote them.
    const double heard = static_cast<double>(burst.start - bursts[0].start) / streamRate;
    const double due = showSeconds(tone.start) - firstShowSeconds;
    // The driver's pace wavers when the machine is busy, so 5 % are allowed: enough to tell a
    // show that keeps time from one held back to a 60 Hz display (14 % slow) or one that never
    // sleeps.
    if (std::abs(heard - due) > 0.05 * due + 0.02) {
      failures << "tone " << k + 1 << " comes " << heard << " s after the first instead of " << due << " s\n";
    }
  }
  const std::string failed = failures.str();
  std::cout << failed;
  return failed.empty() ? 0 : 1;
}

// Samples [from, to) of a raw 44.1 kHz mono S16 file (counted in bytes) are all silence.
int checkSilent(const std::string& path, long from, long to) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (from < 0 || to <= from || static_cast<std::size_t>(to) > bytes.size()) {
    std::cout << "the file has " << bytes.size() << " bytes, not " << from << " to " << to << "\n";
    return 1;
  }
  long sounding = 0;
  for (long i = from & ~1L; i + 1 < to; i += 2)
    if (bytes[static_cast<std::size_t>(i)] != 0 || bytes[static_cast<std::size_t>(i + 1)] != 0) ++sounding;
  std::cout << sounding << " samples not silent in " << (to - from) / 2 << "\n";
  return sounding == 0 ? 0 : 1;
}

int usage() {
  std::cerr << "usage: vexor_sdl_probe listing | picture SHOT X Y W H [MODE] | red SHOT X Y W H [MODE] | "
               "drawn SHOT X Y "
               "W H | hint|nohint SHOT X Y W H | pixels SHOT X Y W H MODE | tones FILE --count|RATE | silent "
               "FILE FROM TO\n";
  return 2;
}

int probe(int argc, char** argv) {
  if (argc < 2) return usage();
  const std::string command = argv[1];
  if (command == "listing" && argc == 2) {
    const ReferenceRun reference(50);
    const Screen& screen = reference.platform.finalScreen();
    if (!reference.reachedPass || screen.mode != ScreenMode::text) {
      std::cerr << "Esc in the main loop leaves no text screen\n";
      return 1;
    }
    std::cout << textListing(screen, ListingColours::none);
    return 0;
  }
  const bool pixels = command == "pixels" && argc == 8;
  const bool drawn = command == "drawn" && argc == 7;
  const bool hint = (command == "hint" || command == "nohint") && argc == 7;
  if (((command == "picture" || command == "red") && (argc == 7 || argc == 8)) || pixels || drawn || hint) {
    const std::optional<ScaleMode> mode = argc == 8 ? modeNamed(argv[7]) : ScaleMode::sharp;
    if (!mode) return usage();
    const std::optional<Shot> shot = readShot(argv[2]);
    if (!shot) {
      std::cout << "cannot read " << argv[2] << " as a binary PPM\n";
      return 1;
    }
    const std::optional<Area> area = areaOf(argv + 3, *shot, *mode);
    if (!area) {
      std::cout << "the area lies outside the " << shot->width << " x " << shot->height << " shot\n";
      return 1;
    }
    if (pixels) return checkListingPixels(*shot, *area, *mode);
    if (drawn) return checkDrawn(*shot, *area);
    if (hint) return checkHint(*shot, *area, command == "hint");
    return command == "picture" ? checkPicture(*shot, *area) : checkRed(*shot, *area);
  }
  if (command == "silent" && argc == 5) return checkSilent(argv[2], std::atol(argv[3]), std::atol(argv[4]));
  if (command == "tones" && argc == 4) {
    if (std::string(argv[3]) == "--count") return checkTones(argv[2], true, sampleRateHz);
    const double streamRate = std::atof(argv[3]);
    if (streamRate > 0) return checkTones(argv[2], false, streamRate);
  }
  return usage();
}

}  // namespace
}  // namespace vexor

int main(int argc, char** argv) {
  return vexor::probe(argc, argv);
}
