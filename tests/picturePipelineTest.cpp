#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "frame/palette.hpp"
#include "picture/picturePipeline.hpp"
#include "picture/screenImage.hpp"
#include "support/servicesFixture.hpp"

namespace vexor {
namespace {

// On the heap: a Screen is some 140 KiB.
std::unique_ptr<Screen> graphicsScreen() {
  auto screen = std::make_unique<Screen>();
  screen->mode = ScreenMode::graphics;
  screen->width = 320;
  screen->height = 200;
  screen->columns = 40;
  screen->palette = defaultPalette();
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x)
      screen->pixel(x, y) = static_cast<std::uint8_t>(y < 100 ? x % 16 : 16 + x % 16);
  return screen;
}

std::vector<int> changedRowsOf(const PicturePipeline& pipeline) {
  std::vector<int> rows;
  for (int y = 0; y < pipeline.height(); ++y)
    if (pipeline.rowChanged(y)) rows.push_back(y);
  return rows;
}

std::vector<int> rowsFrom(int first, int end) {
  std::vector<int> rows;
  for (int y = first; y < end; ++y)
    rows.push_back(y);
  return rows;
}

// One change to a screen the pipeline has taken, and the rows it must report.
struct ChangeCase {
  const char* name;
  void (*apply)(Screen&);
  std::vector<int> rows;
};

const ChangeCase changeCases[] = {
    {"nothing", [](Screen&) {}, {}},
    {"the text cursor, unseen", [](Screen& s) { s.cursorColumn = 9; }, {}},
    {"one pixel", [](Screen& s) { s.pixel(5, 57) = 200; }, {57}},
    {"two distant rows", [](Screen& s) { s.pixel(0, 3) = 200, s.pixel(319, 190) = 201; }, {3, 190}},
    // A palette entry used only by the lower half changes only its rows.
    {"a colour in use",
     [](Screen& s) {
       s.palette[20] = {63, 0, 0};
     },
     rowsFrom(100, 200)},
    // The screen differs, but no pixel shows another colour.
    {"a colour not in use",
     [](Screen& s) {
       s.palette[250] = {1, 2, 3};
     },
     {}},
    {"an index of the same colour",
     [](Screen& s) {
       s.palette[201] = s.palette[3];
       s.pixel(3, 10) = 201;
     },
     {}},
};

// The one rule: a row counts as changed when a pixel in it shows another colour, and the band
// runs from the first changed row to the last.
TEST(PicturePipeline, ReportsTheRowsThatShowAnotherColour) {
  for (const ChangeCase& c : changeCases) {
    SCOPED_TRACE(c.name);
    PicturePipeline pipeline;
    const std::unique_ptr<Screen> screen = graphicsScreen();
    const PictureChange first = pipeline.take(*screen);
    EXPECT_TRUE(first.whole);
    EXPECT_EQ(first.rows.first, 0);
    EXPECT_EQ(first.rows.count, 200);
    const std::vector<std::uint32_t> before(pipeline.pixels(), pipeline.pixels() + 320 * 200);
    c.apply(*screen);
    const PictureChange change = pipeline.take(*screen);
    EXPECT_FALSE(change.whole);
    const std::vector<int>& expected = c.rows;
    EXPECT_EQ(changedRowsOf(pipeline), expected);
    EXPECT_EQ(change.any(), !expected.empty());
    if (!expected.empty()) {
      EXPECT_EQ(change.rows.first, expected.front());
      EXPECT_EQ(change.rows.first + change.rows.count - 1, expected.back());
    }
    for (const int y : expected)
      EXPECT_EQ(std::memcmp(pipeline.previousRow(y), before.data() + y * 320, 320 * 4), 0) << "row " << y;
    // Whatever changed, the pixels are the picture's in the layout.
    const IndexedImage image = screenImage(*screen);
    for (int y = 0; y < 200; y += 7)
      for (int x = 0; x < 320; x += 13)
        ASSERT_EQ(pipeline.row(y)[x], pixelOf(image.palette[image.at(x, y)], PixelLayout::argb()))
            << x << ',' << y;
  }
}

// A pipeline that keeps only the indices finds the same rows from the indices and the palette
// table alone, after every change and after a switch from pixels.
TEST(PicturePipeline, KeepingOnlyIndicesReportsTheSameRows) {
  for (const ChangeCase& c : changeCases) {
    SCOPED_TRACE(c.name);
    PicturePipeline pipeline;
    const std::unique_ptr<Screen> screen = graphicsScreen();
    pipeline.take(*screen);
    pipeline.setRows(PictureRows::indicesOnly);
    EXPECT_TRUE(pipeline.take(*screen).whole);
    c.apply(*screen);
    const PictureChange change = pipeline.take(*screen);
    EXPECT_FALSE(change.whole);
    EXPECT_EQ(changedRowsOf(pipeline), c.rows);
    EXPECT_EQ(change.any(), !c.rows.empty());
    EXPECT_EQ(pipeline.image().pixels, screenImage(*screen).pixels);
  }
}

// Each changed row's band runs from its first pixel of another colour to its last, whether the
// pipeline keeps pixels or only indices.
TEST(PicturePipeline, ReportsTheColumnsOfEachChangedRow) {
  for (const PictureRows kept : {PictureRows::pixels, PictureRows::indicesOnly}) {
    PicturePipeline pipeline(PixelLayout::argb(), kept);
    const std::unique_ptr<Screen> screen = graphicsScreen();
    pipeline.take(*screen);
    EXPECT_EQ(pipeline.changedColumns()[7], (ColumnBand{0, 320}));
    screen->pixel(5, 57) = 200;
    screen->pixel(200, 57) = 201;
    screen->pixel(319, 3) = 202;
    screen->palette[20] = {63, 0, 0};  // index 20 is at x % 16 == 4 in the lower half
    pipeline.take(*screen);
    const std::vector<ColumnBand>& columns = pipeline.changedColumns();
    EXPECT_EQ(columns[57], (ColumnBand{5, 196}));
    EXPECT_EQ(columns[3], (ColumnBand{319, 1}));
    EXPECT_EQ(columns[150], (ColumnBand{4, 305}));
    EXPECT_EQ(columns[58], ColumnBand{});
    EXPECT_EQ(pipeline.take(*screen).any(), false);
    EXPECT_EQ(pipeline.changedColumns()[57], ColumnBand{});
    // Another index of the same colour is no change, at either end of a row: the band is the one
    // pixel between that shows another colour.
    const std::uint8_t left = screen->pixel(0, 90);
    const std::uint8_t right = screen->pixel(319, 90);
    screen->palette[250] = screen->palette[left];
    screen->palette[251] = screen->palette[right];
    screen->palette[252] = {63, 63, 0};
    ASSERT_NE(screen->palette[screen->pixel(100, 90)], screen->palette[252]);
    pipeline.take(*screen);
    screen->pixel(0, 90) = 250;
    screen->pixel(319, 90) = 251;
    screen->pixel(100, 90) = 252;
    pipeline.take(*screen);
    EXPECT_EQ(pipeline.changedColumns()[90], (ColumnBand{100, 1}));
    EXPECT_EQ(pipeline.changedColumns()[91], ColumnBand{});
  }
}

// What makes a picture new as a whole: another size, forget() and another layout.
TEST(PicturePipeline, StartsOverOnAnotherSizeAfterForgetAndInAnotherLayout) {
  PicturePipeline pipeline;
  std::unique_ptr<Screen> screen = graphicsScreen();
  pipeline.take(*screen);
  screen->mode = ScreenMode::text;
  screen->columns = 80;
  PictureChange change = pipeline.take(*screen);
  EXPECT_TRUE(change.whole);
  EXPECT_EQ(pipeline.width(), 640);
  EXPECT_EQ(change.rows.count, 200);

  pipeline.forget();
  change = pipeline.take(*screen);
  EXPECT_TRUE(change.whole);
  EXPECT_EQ(change.rows.count, 200);

  pipeline.setLayout(PixelLayout::argb());
  EXPECT_FALSE(pipeline.take(*screen).any()) << "the same layout is no change";
  pipeline.setLayout(PixelLayout::rgb());
  change = pipeline.take(*screen);
  EXPECT_TRUE(change.whole);
  EXPECT_EQ(pipeline.row(0)[0], 0x000000u);
  EXPECT_EQ(pipeline.row(0)[0] & 0xFF000000u, 0u);
}

// Every channel order from one palette table, as the window, the page and the recorder take them.
// The pipeline passes over the rows of a screen that were not drawn on since it last looked: every
// way to draw must say where it drew, or its change would never be shown. Each drawing is taken
// by a pipeline given the service layer's screen and by one given the same picture made apart,
// which compares every row: both must see the same rows change.
using DrawnRows = testing::ServicesTest;

TEST_F(DrawnRows, EveryWayToDrawShowsInTheRowsThePipelineSeesChange) {
  BlockBuffer block(2000);
  BlockBuffer room(2000);
  const std::pair<const char*, std::function<void()>> drawings[] = {
      {"drawLine", [&] { services.drawLine(10, 20, 100, 60, 9); }},
      {"drawBox", [&] { services.drawBox(5, 5, 50, 40, 9); }},
      {"fillBox", [&] { services.fillBox(60, 70, 80, 90, 9); }},
      {"plotPoint", [&] { services.plotPoint(300, 190, 9); }},
      {"drawCircle", [&] { services.drawCircle(160, 100, 30, 9); }},
      {"floodFill", [&] { services.floodFill(230, 120, 11, 12); }},
      {"putBlock", [&] { services.putBlock(150, 160, block, 3); }},
      {"putBlock xor", [&] { services.putBlock(150, 160, block, 4); }},
      {"moveBlock", [&] { services.moveBlock(200, 100, 240, 130, 20, 150, room); }},
      {"printText",
       [&] {
         services.locateCursor(12, 10);
         services.printText("AB", LineEnd::no);
       }},
      {"scrolling",
       [&] {
         services.locateCursor(25, 1);
         services.printText("x", LineEnd::yes);
       }},
      {"clearScreen", [&] { services.clearScreen(); }},
      {"setScreenMode", [&] { services.setScreenMode(13); }},
  };
  for (const auto& [what, draw] : drawings) {
    services.fillBox(0, 0, 319, 199, 5);
    services.drawBox(200, 100, 260, 150, 12);
    services.fillBox(0, 0, 39, 0, 7);
    services.grabBlock(0, 0, 39, 1, block);
    services.setTextColour(14);
    PicturePipeline stamped(PixelLayout::argb(), PictureRows::indicesOnly);
    PicturePipeline compared(PixelLayout::argb(), PictureRows::indicesOnly);
    stamped.take(screen());
    compared.take(screenImage(screen()));
    draw();
    const PictureChange change = stamped.take(screen());
    const PictureChange expected = compared.take(screenImage(screen()));
    ASSERT_TRUE(expected.any()) << what << " drew nothing to see";
    EXPECT_EQ(change.rows.first, expected.rows.first) << what;
    EXPECT_EQ(change.rows.count, expected.rows.count) << what;
    EXPECT_EQ(changedRowsOf(stamped), changedRowsOf(compared)) << what;
    EXPECT_EQ(stamped.changedColumns(), compared.changedColumns()) << what;
    EXPECT_EQ(stamped.image().pixels, compared.image().pixels) << what;
  }
}

TEST(PixelLayout, PutsEachChannelWhereTheOutputWantsIt) {
  const Rgb8 colour{0x12, 0x34, 0x56};
  EXPECT_EQ(pixelOf(colour, PixelLayout::argb()), 0xFF123456u);
  EXPECT_EQ(pixelOf(colour, PixelLayout::rgb()), 0x123456u);
  EXPECT_EQ(pixelOf(colour, PixelLayout{0, 8, 16, 0}), 0x563412u);
  const std::uint32_t bytes = pixelOf(colour, PixelLayout::rgbaBytes());
  std::uint8_t inMemory[4];
  std::memcpy(inMemory, &bytes, 4);
  EXPECT_EQ(inMemory[0], 0x12);
  EXPECT_EQ(inMemory[1], 0x34);
  EXPECT_EQ(inMemory[2], 0x56);
  EXPECT_EQ(inMemory[3], 0xFF);
  std::array<Rgb8, 256> palette{};
  palette[7] = colour;
  const ColourTable table = colourTable(palette, PixelLayout::argb());
  EXPECT_EQ(table[7], 0xFF123456u);
  EXPECT_EQ(table[0], 0xFF000000u);
}

// The changed rows through the scaler draw what a whole scale of the new picture draws there; the
// scaler is made again only when a size changes.
TEST(PicturePipeline, ScalesTheChangedRowsAsAWholeScaleWould) {
  PicturePipeline pipeline;
  std::unique_ptr<Screen> screen = graphicsScreen();
  pipeline.take(*screen);
  EXPECT_TRUE(pipeline.useScaler(ScaleMode::sharp, 1000, 700));
  EXPECT_FALSE(pipeline.useScaler(ScaleMode::sharp, 1000, 700));
  std::vector<std::uint32_t> banded(1000 * 700, 0);
  pipeline.scaleRows(banded.data(), 1000, pipeline.allRows());
  screen->pixel(100, 120) = 250;
  screen->pixel(200, 140) = 251;
  const PictureChange change = pipeline.take(*screen);
  const RowBand drawn = pipeline.scaleRows(banded.data(), 1000, change.rows);
  EXPECT_EQ(drawn, pipeline.scaler().outputRows(120, 21));
  std::vector<std::uint32_t> whole(1000 * 700, 0);
  Scaler reference(ScaleMode::sharp, 320, 200, 1000, 700);
  reference.scale(pipeline.pixels(), 320, whole.data(), 1000);
  EXPECT_EQ(banded, whole);
  EXPECT_TRUE(pipeline.useScaler(ScaleMode::sharp, 1000, 701));
  EXPECT_TRUE(pipeline.useScaler(ScaleMode::nearest, 1000, 701));
}

}  // namespace
}  // namespace vexor
