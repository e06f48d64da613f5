/*
 * Writes indexed and RGBA pictures as PNG files and reads indexed ones back, using libpng. Both
 * writers describe their picture in a PngLayout and share one path: writeWholePng opens an
 * OutputFile, encodePng sends libpng's bytes into it, and commit puts it in place only after the
 * encoding succeeded. The reader lets libpng decode the whole picture, then copies palette and
 * pixels out. In both directions a libpng error is a long jump back to a setjmp point, where
 * libpng's structures are freed and an Error is returned.
 */
#include "files/pngFile.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include <png.h>

#include "files/outputFile.hpp"

namespace vexor {
namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Where libpng's bytes go, and the first write that failed.
struct PngOutput {
  OutputFile& file;
  Status written;
};

void writePngBytes(png_structp png, png_bytep data, png_size_t length) {
  auto& output = *static_cast<PngOutput*>(png_get_io_ptr(png));
  output.written = output.file.write({reinterpret_cast<const char*>(data), length});
  // png_error does not return: it calls jumpBack, which lands in encodePng's failure branch. The
  // statement above has finished by then, so the jump skips no destructor in this function.
  if (!output.written.ok()) png_error(png, "write failed");
}

// libpng's failures come back as the error of the call; it prints nothing of its own.
void jumpBack(png_structp png, png_const_charp) {
  // The 1 makes setjmp return non-zero, which selects the failure branch.
  png_longjmp(png, 1);
}
void ignoreWarning(png_structp, png_const_charp) {}

// The output file flushes once, when it is complete.
void flushNothing(png_structp) {}

// What libpng is to store: the header's colour type, the rows of bytes and, for an indexed
// picture, its palette.
struct PngLayout {
  int width = 0;
  int height = 0;
  int colourType = PNG_COLOR_TYPE_PALETTE;
  // Borrowed from the caller's picture, which must outlive the encoding.
  const std::uint8_t* pixels = nullptr;
  // The distance from one row to the next: for a picture 320 wide, 320 bytes when indexed and 1280
  // as RGBA.
  std::size_t rowBytes = 0;
  std::vector<png_color> palette;
};

// Encodes the picture into the file; libpng reports a failure by a jump back here.
// `rows` point at the layout's rows, made before the jump point so that nothing libpng jumps over
// is changed after it.
Status encodePng(OutputFile& file, const std::string& path, const PngLayout& layout,
                 const std::vector<png_bytep>& rows) {
  PngOutput output{file, {}};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpBack, ignoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    // Also reached when png itself is null, which libpng's destroy call accepts.
    png_destroy_write_struct(&png, nullptr);
    return Error{"cannot start a PNG for " + path};
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    if (!output.written.ok()) return output.written.error();
    return Error{"cannot write the PNG " + path};
  }
  png_set_write_fn(png, &output, writePngBytes, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height), 8,
               layout.colourType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // An RGBA layout leaves the palette empty and so gets no PLTE chunk.
  if (!layout.palette.empty()) {
    png_set_PLTE(png, info, layout.palette.data(), static_cast<int>(layout.palette.size()));
  }
  // libpng keeps this pointer without copying the rows, so they must live until png_write_png
  // returns.
  png_set_rows(png, info, const_cast<png_bytepp>(rows.data()));
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return {};
}

Status writeWholePng(const std::string& path, const PngLayout& layout) {
  Result<OutputFile> file = OutputFile::create(path);
  if (!file) return file.error();
  std::vector<png_bytep> rows(static_cast<std::size_t>(layout.height));
  for (std::size_t y = 0; y < rows.size(); ++y) {
    rows[y] = const_cast<png_bytep>(layout.pixels + y * layout.rowBytes);
  }
  // A failure returns before commit; the OutputFile's destructor then drops the temporary and the
  // target stays as it was.
  VEXOR_TRY(encodePng(*file, path, layout, rows));
  return file->commit();
}

}  // namespace

Status writePng(const std::string& path, const IndexedImage& image) {
  PngLayout layout{image.width,
                   image.height,
                   PNG_COLOR_TYPE_PALETTE,
                   image.pixels.data(),
                   static_cast<std::size_t>(image.width),
                   {}};
  for (int i = 0; i < image.paletteSize; ++i) {
    const Rgb8& colour = image.palette[static_cast<std::size_t>(i)];
    layout.palette.push_back({colour.red, colour.green, colour.blue});
  }
  return writeWholePng(path, layout);
}

Status writeRgbaPng(const std::string& path, const RgbaPicture& picture) {
  return writeWholePng(path, {picture.width,
                              picture.height,
                              PNG_COLOR_TYPE_RGB_ALPHA,
                              picture.rgba.data(),
                              static_cast<std::size_t>(picture.width) * 4,
                              {}});
}

Result<IndexedImage> readPng(const std::string& path) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return Error{"cannot open " + path};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, jumpBack, ignoreWarning);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return Error{"cannot start reading " + path};
  }
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return Error{path + " is not a readable PNG"};
  }
  png_init_io(png, file.get());
  // Packing spreads samples of 1, 2 or 4 bits to one byte each, and the depth reported afterwards
  // is 8, so smaller indexed files pass the check below too.
  png_read_png(png, info, PNG_TRANSFORM_PACKING, nullptr);
  IndexedImage image;
  image.width = static_cast<int>(png_get_image_width(png, info));
  image.height = static_cast<int>(png_get_image_height(png, info));
  const bool indexed =
      png_get_color_type(png, info) == PNG_COLOR_TYPE_PALETTE && png_get_bit_depth(png, info) == 8;
  png_colorp palette = nullptr;
  int paletteSize = 0;
  // The palette pointer set here points into libpng's own data, so the colours are copied before
  // the structures are destroyed.
  if (!indexed || !png_get_PLTE(png, info, &palette, &paletteSize)) {
    png_destroy_read_struct(&png, &info, nullptr);
    return Error{path + " is not an 8-bit indexed PNG"};
  }
  image.paletteSize = paletteSize;
  for (int i = 0; i < paletteSize; ++i) {
    image.palette[static_cast<std::size_t>(i)] = {palette[i].red, palette[i].green, palette[i].blue};
  }
  png_bytepp rows = png_get_rows(png, info);
  image.pixels.resize(static_cast<std::size_t>(image.width * image.height));
  for (int y = 0; y < image.height; ++y) {
    // The rows also belong to libpng; they are joined without padding, so in a picture 320 wide
    // row 2 starts at index 640.
    std::copy_n(rows[y], image.width, image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width);
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return image;
}

}  // namespace vexor
