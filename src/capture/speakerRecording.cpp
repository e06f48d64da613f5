/*
 * Turns a run's tones into a WAV file and a CSV table. Both start from the same tone list; the
 * WAV's length comes from the run's end, so its header can be written first and the samples
 * rendered and appended chunk by chunk after it.
 */
#include "capture/speakerRecording.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>

#include "files/outputFile.hpp"
#include "picture/toneRenderer.hpp"

namespace vexor {
namespace {

// Lowest byte first whatever the host's order: 44100 (0xAC44) in 4 bytes is 44 AC 00 00. At most 4
// bytes, as a wider shift is undefined.
void putLittleEndian(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i)
    out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// The caller must have checked that the sizes fit 32 bits, since the cast would wrap silently.
std::string wavHeader(std::uint64_t sampleCount) {
  const auto dataBytes = static_cast<std::uint32_t>(sampleCount * 2);
  std::string header = "RIFF";
  // The RIFF size leaves out its own first 8 bytes of the 44-byte header: 88200 data bytes give
  // 88236.
  putLittleEndian(header, 36 + dataBytes, 4);
  header += "WAVEfmt ";
  putLittleEndian(header, 16, 4);                   // size of the format chunk
  putLittleEndian(header, 1, 2);                    // PCM
  putLittleEndian(header, 1, 2);                    // mono
  putLittleEndian(header, wavSampleRateHz, 4);      // samples per second
  putLittleEndian(header, wavSampleRateHz * 2, 4);  // bytes per second
  putLittleEndian(header, 2, 2);                    // bytes per sample frame
  putLittleEndian(header, 16, 2);                   // bits per sample
  header += "data";
  putLittleEndian(header, dataBytes, 4);
  return header;
}

// The shortest text that reads back as the same single-precision number, as the show holds it.
std::string shortNumber(double value) {
  // Without the cast to float, 0.1f would print as 0.10000000149011612.
  std::array<char, 32> text{};
  const auto result = std::to_chars(text.data(), text.data() + text.size(), static_cast<float>(value));
  return std::string(text.data(), result.ptr);
}

}  // namespace

std::uint64_t sampleCountFor(ShowTicks endTicks) {
  return endTicks * wavSampleRateHz / showTicksPerSecond;
}

Status writeWav(const std::string& path, const std::vector<Tone>& tones, ShowTicks endTicks) {
  const std::uint64_t count = sampleCountFor(endTicks);
  // The RIFF sizes are 32-bit: about 13 hours of sound.
  if (count * 2 > 0xFFFFFFFFull - 36)
    return Error{"cannot write " + path + ": the run is too long for a WAV file"};
  Result<OutputFile> file = OutputFile::create(path);
  if (!file) return file.error();
  VEXOR_TRY(file->write(wavHeader(count)));
  constexpr std::size_t chunkSamples = 1 << 16;
  std::vector<std::int16_t> samples;
  std::string bytes;
  // `first` counts from the start of the run, and the last chunk may be shorter: 100000 samples go
  // as 65536 and 34464.
  for (std::uint64_t first = 0; first < count; first += chunkSamples) {
    samples.resize(static_cast<std::size_t>(std::min<std::uint64_t>(chunkSamples, count - first)));
    renderTones(tones, wavSampleRateHz, first, samples.data(), samples.size());
    bytes.clear();
    // The unsigned cast keeps the two's complement bits: -2 is written as FE FF.
    for (const std::int16_t sample : samples)
      putLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
    VEXOR_TRY(file->write(bytes));
  }
  return file->commit();
}

// Rows keep the order of `tones`; without tones only the header line remains.
std::string toneTable(const std::vector<Tone>& tones) {
  std::string table = "pass,step,show_seconds,frequency_hz,duration_ticks\n";
  for (const Tone& tone : tones) {
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.6f", showSeconds(tone.start));
    table += std::to_string(tone.pass) + "," + std::to_string(tone.step) + "," + seconds + "," +
             shortNumber(tone.frequencyHz) + "," + shortNumber(tone.durationTicks) + "\n";
  }
  return table;
}

}  // namespace vexor
