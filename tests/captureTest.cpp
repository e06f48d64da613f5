#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gif_lib.h>
#include <gtest/gtest.h>

#include "capture/capture.hpp"
#include "capture/gifPlanner.hpp"
#include "capture/gifWriter.hpp"
#include "files/pngFile.hpp"
#include "picture/screenImage.hpp"
#include "platform/headless/headlessPlatform.hpp"
#include "show/program.hpp"
#include "support/captureRun.hpp"

namespace vexor {
namespace {

namespace fs = std::filesystem;

constexpr double testClock = 36000;

// One run of vexor-capture in-process, in a folder of its own.
class CaptureTest : public testing::CaptureRunTest {
 protected:
  CaptureTest() : CaptureRunTest("capture") {}
};

// The same show run in the test on the headless platform, as a reference for what the files
// must hold.
struct ReferenceRun {
  explicit ReferenceRun(const std::function<void(HeadlessPlatform&)>& script) : platform(testClock) {
    script(platform);
    platform.onPresent([this](const Screen& screen, ShowTicks at) {
      presents.push_back({at, screenImage(screen)});
    });
    Program program(platform, platform);
    status = program.run().status;
    endTicks = program.services().showTicks();
  }
  struct Present {
    ShowTicks at;
    IndexedImage image;
  };
  HeadlessPlatform platform;
  std::vector<Present> presents;
  int status = 0;
  ShowTicks endTicks = 0;
};

std::uint8_t to8Bit(std::uint8_t component) {
  return static_cast<std::uint8_t>((component * 255 + 31) / 63);
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    lines.push_back(line);
  return lines;
}

struct SnapCase {
  std::string when;
  When reference;
  int scale;
  int width, height;
};

// A snap is the screen model at its moment: in the graphics mode the attributes as indices and
// the palette of that moment, 6-bit components widened by rounding; on the text screen the cells
// drawn at 640 x 200 in the 16 text colours.
TEST_F(CaptureTest, SnapsHoldTheScreenAndPaletteOfTheirMoment) {
  const SnapCase cases[] = {
      {"step:1", When::atStep(1), 1, 640, 200},  // the text screen the program starts on
      {"scene:drawBigLogo", When::atScene(Scene::drawBigLogo), 1, 320, 200},
      {"scene:recolourLogo", When::atScene(Scene::recolourLogo), 3, 960, 720},
      {"time:0.5", When::atTicks(showTicksPerSecond / 2), 2, 640, 480},
  };
  for (const SnapCase& snap : cases) {
    SCOPED_TRACE(snap.when);
    const std::string path = file("snap.png");
    fs::remove(path);
    ASSERT_EQ(capture({"--clock", "36000", "--until", "scene:sweepLines", "--scale",
                       std::to_string(snap.scale), "--snap", snap.when + ":" + path}),
              0)
        << err();
    Screen expected;
    ReferenceRun reference([&](HeadlessPlatform& platform) {
      platform.at(snap.reference,
                  [&](const Moment&, const Screen& screen, EventSink&) { expected = screen; });
      platform.endRunAt(When::atScene(Scene::sweepLines));
    });
    const auto png = readPng(path);
    ASSERT_TRUE(png.has_value());
    ASSERT_EQ(png->width, snap.width);
    ASSERT_EQ(png->height, snap.height);
    if (expected.isGraphics()) {
      ASSERT_EQ(png->paletteSize, 256);
      for (std::size_t c = 0; c < 256; ++c) {
        const Rgb6& colour = expected.palette[c];
        EXPECT_EQ(png->palette[c], (Rgb8{to8Bit(colour.red), to8Bit(colour.green), to8Bit(colour.blue)}))
            << "entry " << c;
      }
      int mismatches = 0;
      for (int y = 0; y < png->height; ++y) {
        for (int x = 0; x < png->width; ++x)
          mismatches += png->at(x, y) != expected.pixel(x / snap.scale, y * 200 / png->height);
      }
      EXPECT_EQ(mismatches, 0);
    } else {
      ASSERT_EQ(png->paletteSize, 16);
      for (int c = 0; c < 16; ++c) {
        const Rgb6 colour = textColour(c);
        EXPECT_EQ(png->palette[static_cast<std::size_t>(c)],
                  (Rgb8{to8Bit(colour.red), to8Bit(colour.green), to8Bit(colour.blue)}));
      }
      EXPECT_EQ(png->pixels, screenImage(expected).pixels);
    }
  }
  EXPECT_EQ(written(), std::set<std::string>{"snap.png"}) << "no temporary file left";
}

// After Esc the listing stays on the text screen: its snap shows the first line's characters in
// white, drawn with the font.
TEST_F(CaptureTest, ASnapAtTheEndShowsTheListingInItsColours) {
  ASSERT_EQ(capture({"--clock", "36000", "--esc", "scene:sweepLines", "--snap", "end:" + file("end.png")}), 0)
      << err();
  const auto png = readPng(file("end.png"));
  ASSERT_TRUE(png.has_value());
  EXPECT_EQ(png->width, 640);
  EXPECT_EQ(png->height, 200);
  EXPECT_EQ(png->paletteSize, 16);
  std::set<int> firstRow;
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 640; ++x)
      firstRow.insert(png->at(x, y));
  }
  // Line 12 is white text with the author's handle in dark grey, on black.
  EXPECT_EQ(firstRow, (std::set<int>{0, 8, 15}));
}

// A moment the run never reaches writes nothing, leaves a file of that name as it was, is named
// on stderr and gives status 3.
TEST_F(CaptureTest, AMomentNeverReachedIsReportedWithStatusThree) {
  const std::string path = file("never.png");
  std::ofstream(path) << "kept";
  EXPECT_EQ(capture({"--clock", "36000", "--esc", "scene:drawBackdrop", "--snap",
                     "scene:runAnimation:" + path, "--snap", "end:" + file("end.png")}),
            3);
  EXPECT_NE(err().find("never reached --snap scene:runAnimation:" + path), std::string::npos) << err();
  EXPECT_EQ(written(), (std::set<std::string>{"end.png", "never.png"}));
  EXPECT_EQ(readFile(path), "kept");
}

struct KeyCase {
  std::vector<std::string> keys;
  int status;  // 0: the show went on to the stop; 3: it took the key as Esc and never got there
};

// Keys reach the show with the scan codes of their names and the held keys of --esc-mods; the
// show takes only a plain Esc.
TEST_F(CaptureTest, KeysReachTheShowWhichTakesOnlyAPlainEsc) {
  const KeyCase cases[] = {
      {{"--key", "scene:drawBackdrop:a", "--key", "scene:drawBackdrop:space", "--key",
        "scene:drawBackdrop:f1"},
       0},
      {{"--key", "scene:drawBackdrop:esc"}, 3},
      {{"--esc", "scene:drawBackdrop"}, 3},
      {{"--esc", "scene:drawBackdrop", "--esc-mods", ""}, 3},
      {{"--esc", "scene:drawBackdrop", "--esc-mods", "shift"}, 0},
      {{"--esc", "scene:drawBackdrop", "--esc-mods", "ctrl,alt"}, 0},
      {{"--esc", "scene:drawBackdrop", "--esc-mods", "numlock"}, 0},
      {{"--esc", "scene:drawBackdrop", "--esc-mods", "capslock"}, 0},
  };
  for (const KeyCase& key : cases) {
    std::vector<std::string> arguments = {"--clock", "36000", "--until", "scene:sweepLines"};
    arguments.insert(arguments.end(), key.keys.begin(), key.keys.end());
    EXPECT_EQ(capture(arguments), key.status) << arguments[4] << " " << arguments[5] << "\n" << err();
  }
}

// The time of day at the start seeds the random start heading, so that each clock gives its own
// show, the one the headless platform gives on that clock.
TEST_F(CaptureTest, TheClockFixesTheRandomStart) {
  const char* clocks[] = {"0", "21600.25", "43200.5", "64800.75", "86399.99"};
  std::vector<std::vector<std::uint8_t>> shows;
  for (const char* clock : clocks) {
    SCOPED_TRACE(clock);
    ASSERT_EQ(capture({"--clock", clock, "--until", "pass:40", "--snap", "end:" + file("pass40.png")}), 0)
        << err();
    Screen expected;
    HeadlessPlatform platform(std::stod(clock));
    platform.at(When::atPass(40), [&](const Moment&, const Screen& screen, EventSink& sink) {
      expected = screen;
      sink.requestEnd(0);
    });
    run(platform);
    const auto png = readPng(file("pass40.png"));
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(png->pixels, screenImage(expected).pixels);
    if (std::find(shows.begin(), shows.end(), png->pixels) == shows.end()) shows.push_back(png->pixels);
  }
  EXPECT_GT(shows.size(), 1u) << "the clocks gave different start headings";
}

// The same command line gives the same files, byte for byte.
TEST_F(CaptureTest, TheSameCommandLineGivesTheSameFiles) {
  auto record = [&](const std::string& suffix) {
    EXPECT_EQ(
        capture({"--clock", "43200.5", "--until", "time:2", "--gif", file("a" + suffix + ".gif"), "--wav",
                 file("a" + suffix + ".wav"), "--snap", "time:1.5:" + file("a" + suffix + ".png")}),
        0)
        << err();
  };
  record("1");
  record("2");
  for (const char* kind : {".gif", ".wav", ".png"}) {
    const std::string first = readFile(file(std::string("a1") + kind));
    EXPECT_FALSE(first.empty());
    EXPECT_EQ(first, readFile(file(std::string("a2") + kind))) << kind;
  }
}

// A GIF decoded frame by frame, each frame drawn over the ones before.
struct DecodedGif {
  int width = 0;
  int height = 0;
  bool loopsForever = false;
  bool everyFrameHasColours = true;
  // Frames with a local colour table although the global one holds every colour they draw.
  int needlessLocalTables = 0;
  int localTables = 0;
  std::vector<int> delays;
  std::vector<std::vector<Rgb8>> frames;  // the picture after each frame
  std::vector<std::size_t> slots;         // the frame shown in each 1/50 s
};

DecodedGif decodeGif(const std::string& path) {
  DecodedGif decoded;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) {
    ADD_FAILURE() << "cannot open " << path;
    return decoded;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << "cannot decode " << path;
    DGifCloseFile(gif, &error);
    return decoded;
  }
  decoded.width = gif->SWidth;
  decoded.height = gif->SHeight;
  std::vector<Rgb8> canvas(static_cast<std::size_t>(decoded.width * decoded.height));
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    for (int b = 0; b + 1 < image.ExtensionBlockCount; ++b) {
      const ExtensionBlock& block = image.ExtensionBlocks[b];
      const ExtensionBlock& next = image.ExtensionBlocks[b + 1];
      if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
          std::string(reinterpret_cast<const char*>(block.Bytes), 11) == "NETSCAPE2.0" &&
          next.ByteCount == 3 && next.Bytes[0] == 1 && next.Bytes[1] == 0 && next.Bytes[2] == 0) {
        decoded.loopsForever = true;
      }
    }
    GraphicsControlBlock control{};
    DGifSavedExtensionToGCB(gif, i, &control);
    const GifImageDesc& desc = image.ImageDesc;
    const ColorMapObject* colours = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    if (!colours) {
      decoded.everyFrameHasColours = false;
      continue;
    }
    bool allInGlobalTable = gif->SColorMap != nullptr;
    decoded.localTables += desc.ColorMap != nullptr;
    for (int y = 0; y < desc.Height; ++y) {
      for (int x = 0; x < desc.Width; ++x) {
        const int index = image.RasterBits[y * desc.Width + x];
        if (index == control.TransparentColor) continue;
        if (index >= colours->ColorCount) {
          decoded.everyFrameHasColours = false;
          continue;
        }
        const GifColorType& colour = colours->Colors[index];
        if (desc.ColorMap && allInGlobalTable) {
          const GifColorType* global = gif->SColorMap->Colors;
          allInGlobalTable =
              std::any_of(global, global + gif->SColorMap->ColorCount, [&](const GifColorType& entry) {
                return entry.Red == colour.Red && entry.Green == colour.Green && entry.Blue == colour.Blue;
              });
        }
        canvas[static_cast<std::size_t>((desc.Top + y) * decoded.width + desc.Left + x)] = {
            colour.Red, colour.Green, colour.Blue};
      }
    }
    decoded.needlessLocalTables += desc.ColorMap && allInGlobalTable;
    decoded.delays.push_back(control.DelayTime);
    decoded.frames.push_back(canvas);
    for (int slot = 0; slot < control.DelayTime / 2; ++slot)
      decoded.slots.push_back(decoded.frames.size() - 1);
  }
  DGifCloseFile(gif, &error);
  return decoded;
}

// The picture of each 1/50 s as a deliberately simple reference: the latest refresh at or before
// the frame's show time, and the screen the run left in the frame in which it ends.
std::vector<IndexedImage> referenceSlots(const ReferenceRun& run) {
  std::vector<IndexedImage> slots;
  const ShowTicks frameTicks = showTicksPerSecond / 50;
  const ShowTicks last = run.endTicks / frameTicks;
  for (ShowTicks k = 0; k < last; ++k) {
    const IndexedImage* latest = &run.presents.front().image;
    for (const ReferenceRun::Present& present : run.presents) {
      if (present.at <= k * frameTicks) latest = &present.image;
    }
    slots.push_back(*latest);
  }
  slots.push_back(screenImage(run.platform.finalScreen()));
  return slots;
}

// A picture drawn at `width` x `height` as the GIF must show it: every source pixel a block,
// nearest neighbour.
std::vector<Rgb8> drawnAt(const IndexedImage& image, int width, int height) {
  std::vector<Rgb8> pixels(static_cast<std::size_t>(width * height));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::uint8_t index = image.at(x * image.width / width, y * image.height / height);
      pixels[static_cast<std::size_t>(y * width + x)] = image.palette[index];
    }
  }
  return pixels;
}

struct GifCase {
  std::vector<std::string> arguments;
  std::function<void(HeadlessPlatform&)> script;
  int width, height;
  int hold;  // centiseconds added to the last frame
};

// The GIF shows the latest refresh in every 1/50 s, each frame in the colours of its moment,
// merges repeated frames into longer delays, loops forever and holds the last screen of a show
// that ended by itself.
TEST_F(CaptureTest, TheGifShowsEveryFiftiethOfASecondInItsColours) {
  const GifCase cases[] = {
      {{"--until", "time:1"},
       [](HeadlessPlatform& platform) { platform.endRunAt(When::atTicks(showTicksPerSecond)); },
       320,
       200,
       0},
      {{"--until", "time:0.4", "--scale", "2"},
       [](HeadlessPlatform& platform) { platform.endRunAt(When::atTicks(showTicksPerSecond * 2 / 5)); },
       640,
       480,
       0},
      // Esc ends the show on the listing, whose 640 columns need the wider raster.
      {{"--esc", "time:0.3"},
       [](HeadlessPlatform& platform) {
         platform.pressKey(When::atTicks(showTicksPerSecond * 3 / 10), {scanCode::escape, 0});
       },
       640,
       400,
       300},
  };
  for (const GifCase& gifCase : cases) {
    SCOPED_TRACE(gifCase.arguments[1]);
    std::vector<std::string> arguments = {"--clock", "36000", "--gif", file("show.gif")};
    arguments.insert(arguments.end(), gifCase.arguments.begin(), gifCase.arguments.end());
    ASSERT_EQ(capture(arguments), 0) << err();
    const ReferenceRun reference(gifCase.script);
    const std::vector<IndexedImage> expected = referenceSlots(reference);
    const DecodedGif gif = decodeGif(file("show.gif"));
    EXPECT_EQ(gif.width, gifCase.width);
    EXPECT_EQ(gif.height, gifCase.height);
    EXPECT_TRUE(gif.loopsForever);
    EXPECT_TRUE(gif.everyFrameHasColours);
    EXPECT_EQ(gif.needlessLocalTables, 0);
    ASSERT_FALSE(gif.delays.empty());
    for (std::size_t i = 0; i + 1 < gif.delays.size(); ++i)
      EXPECT_EQ(gif.delays[i] % 2, 0) << "frame " << i;
    ASSERT_EQ(gif.slots.size(), expected.size() + static_cast<std::size_t>(gifCase.hold / 2));
    // Consecutive frames differ: repeated ones have been merged.
    std::size_t slot = 0;
    for (std::size_t frame = 0; frame + 1 < gif.delays.size(); ++frame) {
      slot += static_cast<std::size_t>(gif.delays[frame] / 2);
      EXPECT_NE(gif.frames[gif.slots[slot - 1]], gif.frames[gif.slots[slot]])
          << "frames " << frame << " and " << frame + 1;
    }
    int wrongSlots = 0;
    for (std::size_t k = 0; k < expected.size(); ++k) {
      // On the wider raster the graphics screen is doubled both ways, 640-column pictures down.
      wrongSlots += gif.frames[gif.slots[k]] != drawnAt(expected[k], gif.width, gif.height);
    }
    EXPECT_EQ(wrongSlots, 0) << "of " << expected.size() << " frames";
    EXPECT_EQ(gif.slots.back(), gif.slots[expected.size() - 1]) << "the last screen is held";
  }
}

// Pictures for the GIF writer alone: bars in colours of their own on every frame, so that the run
// draws more colours than a global table holds, a block moving over them, and frames that draw
// all 256 colours of their palette with some pixels left as they were.
std::vector<IndexedImage> manyColourFrames() {
  std::vector<IndexedImage> frames;
  for (int k = 0; k < 12; ++k) {
    IndexedImage image;
    image.width = 320;
    image.height = 200;
    image.pixels.resize(320 * 200);
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) {
        // Frames 4-7 draw all 256 indices on every even row from y 8 down and leave the odd rows
        // (and the top rows) as they were.
        const bool allIndices = k >= 4 && k < 8 && y >= 8;
        const int moved = (x > 40 * k && x < 40 * k + 23 ? 100 : 0);
        const int index = allIndices ? (x + y * 320 + (y % 2 == 0 ? k : 0)) % 256 : (y / 8 + moved) % 256;
        image.pixels[static_cast<std::size_t>(y * 320 + x)] = static_cast<std::uint8_t>(index);
      }
    }
    for (std::size_t i = 0; i < 256; ++i) {
      // From frame 8 on the palette changes every frame: 40 new colours a frame.
      const int shift = k >= 8 && i < 40 ? 7 * k : 0;
      image.palette[i] = {static_cast<std::uint8_t>(i),
                          static_cast<std::uint8_t>((i * 3 + static_cast<std::size_t>(shift)) % 256),
                          static_cast<std::uint8_t>(255 - i)};
    }
    frames.push_back(image);
    if (k == 2) frames.push_back(image);  // a repeated frame only lengthens the one before
  }
  return frames;
}

// Frames whose colours the global table cannot all hold bring local tables, and only those; every
// frame decodes to its picture, at scale 1 and 2, wherever the transparent pixels fall.
TEST_F(CaptureTest, TheGifWriterUsesLocalTablesOnlyForFramesThatNeedThem) {
  const std::vector<IndexedImage> frames = manyColourFrames();
  for (const int scale : {1, 2}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    GifPlanner planner;
    for (const IndexedImage& image : frames)
      planner.frame(image);
    const GifPlan plan = planner.plan(scale);
    EXPECT_EQ(plan.globalColours.size(), 255u);
    Result<std::unique_ptr<GifWriter>> writer = GifWriter::open(file("many.gif"), plan);
    ASSERT_TRUE(writer.ok()) << writer.error().message;
    for (const IndexedImage& image : frames)
      ASSERT_TRUE((*writer)->addFrame(image).ok());
    ASSERT_TRUE((*writer)->close(0).ok());

    const DecodedGif gif = decodeGif(file("many.gif"));
    EXPECT_TRUE(gif.everyFrameHasColours);
    EXPECT_EQ(gif.needlessLocalTables, 0);
    EXPECT_GT(gif.localTables, 0);
    ASSERT_EQ(gif.slots.size(), frames.size());
    for (std::size_t k = 0; k < frames.size(); ++k)
      EXPECT_TRUE(gif.frames[gif.slots[k]] == drawnAt(frames[k], gif.width, gif.height)) << "frame " << k;
  }
}

// The WAV covers the run's show time at 44.1 kHz, mono, 16-bit PCM.
TEST_F(CaptureTest, TheWavCoversTheRunAsMonoSixteenBitPcm) {
  ASSERT_EQ(capture({"--clock", "36000", "--until", "time:0.5", "--wav", file("show.wav")}), 0) << err();
  const std::string wav = readFile(file("show.wav"));
  auto number = [&](std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i)
      value = value << 8 | static_cast<std::uint8_t>(wav[at + static_cast<std::size_t>(i)]);
    return value;
  };
  ASSERT_GE(wav.size(), 44u);
  EXPECT_EQ(wav.substr(0, 4), "RIFF");
  EXPECT_EQ(number(4, 4), wav.size() - 8);
  EXPECT_EQ(wav.substr(8, 8), "WAVEfmt ");
  EXPECT_EQ(number(16, 4), 16u);
  EXPECT_EQ(number(20, 2), 1u) << "PCM";
  EXPECT_EQ(number(22, 2), 1u) << "mono";
  EXPECT_EQ(number(24, 4), 44100u);
  EXPECT_EQ(number(28, 4), 88200u);
  EXPECT_EQ(number(32, 2), 2u);
  EXPECT_EQ(number(34, 2), 16u);
  EXPECT_EQ(wav.substr(36, 4), "data");
  const ReferenceRun reference(
      [](HeadlessPlatform& platform) { platform.endRunAt(When::atTicks(showTicksPerSecond / 2)); });
  EXPECT_EQ(number(40, 4), reference.endTicks * 44100 / showTicksPerSecond * 2);
  EXPECT_EQ(wav.size(), 44 + number(40, 4));
}

// The first rebound, on pass 58, is the run's first tone: one CSV line, and in the WAV an
// 800 Hz square wave at its show time with silence before it.
TEST_F(CaptureTest, TheFirstReboundIsOneToneInTheTableAndAnEightHundredHertzClickInTheWav) {
  ASSERT_EQ(capture({"--clock", "36000", "--until", "pass:70", "--tones", file("tones.csv"), "--wav",
                     file("show.wav")}),
            0)
      << err();
  const ReferenceRun reference([](HeadlessPlatform& platform) { platform.endRunAt(When::atPass(70)); });
  ASSERT_EQ(reference.platform.tones().size(), 1u);
  const Tone& tone = reference.platform.tones().front();
  EXPECT_EQ(tone.pass, 58u);
  const std::vector<std::string> lines = linesOf(readFile(file("tones.csv")));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "pass,step,show_seconds,frequency_hz,duration_ticks");
  char seconds[32];
  std::snprintf(seconds, sizeof seconds, "%.6f", showSeconds(tone.start));
  EXPECT_EQ(lines[1], "58," + std::to_string(tone.step) + "," + seconds + ",800,0.1");

  const std::string wav = readFile(file("show.wav"));
  auto sample = [&](std::size_t i) {
    const auto low = static_cast<std::uint8_t>(wav[44 + 2 * i]);
    const auto high = static_cast<std::uint8_t>(wav[45 + 2 * i]);
    return static_cast<std::int16_t>(low | high << 8);
  };
  const std::size_t first =
      static_cast<std::size_t>((tone.start * 44100 + showTicksPerSecond - 1) / showTicksPerSecond);
  const std::size_t last =
      static_cast<std::size_t>((tone.end * 44100 + showTicksPerSecond - 1) / showTicksPerSecond);
  for (std::size_t i = 0; i < first; ++i)
    ASSERT_EQ(sample(i), 0) << "silence before the tone, sample " << i;
  for (std::size_t i = last; 44 + 2 * i < wav.size(); ++i)
    ASSERT_EQ(sample(i), 0) << "silence after the tone, sample " << i;
  EXPECT_GT(sample(first), 0) << "the wave starts on its high half";
  // Half a period between sign changes: the changes over the tone give its frequency.
  std::vector<std::size_t> changes;
  for (std::size_t i = first + 1; i < last; ++i) {
    if ((sample(i) > 0) != (sample(i - 1) > 0)) changes.push_back(i);
  }
  ASSERT_GE(changes.size(), 6u);
  const double halfPeriods = static_cast<double>(changes.size() - 1);
  const double hertz = halfPeriods / 2 * 44100 / static_cast<double>(changes.back() - changes.front());
  EXPECT_NEAR(hertz, 800, 8);
}

// At the end the text file holds the 25 rows of the text screen: after Esc the 13 rows of the
// listing (two of them empty) with the framed box in rows 5-13, then 12 empty rows; the ANSI file
// the same text in its white and dark grey.
TEST_F(CaptureTest, TheTextFilesHoldTheListingAfterEsc) {
  ASSERT_EQ(capture({"--clock", "36000", "--esc", "scene:sweepLines", "--text", file("listing.txt"),
                     "--text-ansi", file("listing.ansi")}),
            0)
      << err();
  const std::vector<std::string> lines = linesOf(readFile(file("listing.txt")));
  ASSERT_EQ(lines.size(), 25u);
  auto characters = [](const std::string& line) {
    std::size_t count = 0;
    for (const char c : line)
      count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return count;
  };
  auto endsWith = [](const std::string& line, const std::string& end) {
    return line.size() >= end.size() && line.compare(line.size() - end.size(), end.size(), end) == 0;
  };
  for (std::size_t row = 0; row < 25; ++row) {
    const bool text = row == 0 || row == 2 || (row >= 4 && row < 13);
    EXPECT_EQ(lines[row].empty(), !text) << "row " << row + 1;
    if (row >= 4 && row < 13) {
      EXPECT_EQ(characters(lines[row]), 35u) << "row " << row + 1;
    }
  }
  EXPECT_NE(lines[4].find("┌"), std::string::npos);
  EXPECT_TRUE(endsWith(lines[4], "┐"));
  EXPECT_NE(lines[12].find("└"), std::string::npos);
  EXPECT_TRUE(endsWith(lines[12], "┘"));
  const std::vector<std::string> coloured = linesOf(readFile(file("listing.ansi")));
  ASSERT_EQ(coloured.size(), 25u);
  EXPECT_NE(coloured[0].find("\x1b[97m"), std::string::npos);
  EXPECT_NE(coloured[0].find("\x1b[90m"), std::string::npos);
  EXPECT_TRUE(endsWith(coloured[0], "\x1b[0m"));
}

// Text files of a run that ends in the graphics mode list its blank text screen: 25 empty lines.
TEST_F(CaptureTest, TheTextFilesOfARunStoppedInTheGraphicsModeAreTwentyFiveEmptyLines) {
  ASSERT_EQ(capture({"--clock", "36000", "--until", "scene:sweepLines", "--text", file("t.txt"),
                     "--text-ansi", file("t.ansi"), "--tones", file("t.csv")}),
            0)
      << err();
  EXPECT_EQ(readFile(file("t.txt")), std::string(25, '\n'));
  EXPECT_EQ(readFile(file("t.ansi")), std::string(25, '\n'));
  EXPECT_EQ(readFile(file("t.csv")), "pass,step,show_seconds,frequency_hz,duration_ticks\n");
}

struct ProgressCase {
  ProgressStyle style;
  bool quiet;
  bool shown;
  bool overwritten;
};

// A run that takes more than a second of wall time shows how far it has come, rewritten in place
// on a terminal, unless --quiet.
TEST_F(CaptureTest, ALongRunShowsItsProgressUnlessQuiet) {
  const ProgressCase cases[] = {{ProgressStyle::overwrite, false, true, true},
                                {ProgressStyle::lines, false, true, false},
                                {ProgressStyle::overwrite, true, false, false}};
  for (const ProgressCase& progress : cases) {
    CaptureEnvironment environment;
    environment.progress = progress.style;
    // A slow machine: every look at the clock finds a tenth of a second gone.
    auto now = std::make_shared<double>(0);
    environment.wallSeconds = [now] { return *now += 0.1; };
    std::vector<std::string> arguments = {"--clock", "36000", "--until", "time:1", "--gif", file("p.gif")};
    if (progress.quiet) arguments.push_back("--quiet");
    ASSERT_EQ(capture(arguments, environment), 0);
    const std::string shown = err();
    EXPECT_EQ(shown.find("vexor-capture: show time") != std::string::npos, progress.shown) << shown;
    EXPECT_EQ(shown.find('\r') != std::string::npos, progress.overwritten) << shown;
    if (progress.shown) {
      EXPECT_NE(shown.find("GIF frames written"), std::string::npos);
      EXPECT_NE(shown.find("show time 1.00 s"), std::string::npos)
          << "the last line tells where the run ended";
      EXPECT_EQ(shown.back(), '\n');
    }
  }
}

}  // namespace
}  // namespace vexor
