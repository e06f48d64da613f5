#include "capture/videoRecording.hpp"

#include <algorithm>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "capture/encoderThread.hpp"
#include "capture/videoEncoder.hpp"
#include "capture/videoModule.hpp"
#include "files/outputFile.hpp"

namespace vexor {
namespace {

// The pictures the show may run ahead of the encoders: enough to even out a frame that takes the
// encoders longer than the show (a key frame, a scene's first), a few megabytes each at the
// README's size.
constexpr std::size_t queuedVideoFrames = 8;

// The extension that names each container.
struct ContainerName {
  VideoContainer container;
  const char* extension;
};

constexpr ContainerName containerNames[] = {
    {VideoContainer::mp4, ".mp4"},
    {VideoContainer::webm, ".webm"},
    {VideoContainer::mkv, ".mkv"},
};

// The lower-case extension of a path, with its dot.
std::string extensionOf(std::string_view path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return extension;
}

// How the module may write the file: our own temporary is read back for MP4's index; a device
// is written where it can seek; standard output, however redirected, is a stream.
VideoAccess accessOf(const OutputFile& file) {
  switch (file.kind()) {
    case OutputFile::Kind::replaced:
      return VideoAccess::rereadable;
    case OutputFile::Kind::direct:
      return ::lseek(file.descriptor(), 0, SEEK_CUR) < 0 ? VideoAccess::streamed : VideoAccess::seekable;
    case OutputFile::Kind::standardOutput:
      break;
  }
  return VideoAccess::streamed;
}

// Whether an existing special file takes seeks: a FIFO or a socket never does; a device is asked
// (opened without waiting, and never as the controlling terminal).
bool seeksIn(const std::string& path) {
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode) || S_ISDIR(info.st_mode)) return true;
  if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return false;
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (descriptor < 0) return true;  // the writability check says why
  const bool seeks = ::lseek(descriptor, 0, SEEK_CUR) >= 0;
  ::close(descriptor);
  return seeks;
}

}  // namespace

Status checkVideoTarget(const std::string& path) {
  if (videoContainerFor(path) != VideoContainer::mp4 || seeksIn(path)) return {};
  return Error{"cannot write " + path +
               ": an MP4 needs a file it can seek in, to write its index; name a .mkv here, or - for "
               "Matroska on standard output"};
}

std::optional<VideoContainer> videoContainerFor(std::string_view path) {
  // Standard output cannot go back to write an index: Matroska streams without one.
  if (path == standardOutputName) return VideoContainer::mkv;
  const std::string extension = extensionOf(path);
  for (const ContainerName& name : containerNames) {
    if (extension == name.extension) return name.container;
  }
  return std::nullopt;
}

// The file, kept here so that a signal's clean-up knows its temporary, and the module's encoders.
struct VideoWriter::Streams {
  std::optional<OutputFile> file;
  std::unique_ptr<VideoEncoder> encoder;
  // The encoders' own thread, stopped before they go.
  std::optional<EncoderThread> worker;
  // The first failure of a picture or of sound handed over at a refresh (the worker's), or of
  // finishing the file; nothing more is encoded after it.
  Status written;

  Status status() const { return written.ok() && worker ? worker->status() : written; }

  Status open(const std::string& path, VideoContainer container, const VideoFormat& shape);
};

VideoWriter::VideoWriter(std::string path, VideoFormat format)
    : path_(std::move(path)), format_(format), streams_(std::make_unique<Streams>()) {}

VideoWriter::~VideoWriter() = default;

Status VideoWriter::Streams::open(const std::string& path, VideoContainer container,
                                  const VideoFormat& shape) {
  Result<const VideoModule*> module = videoModule();
  if (!module) return module.error();
  Result<OutputFile> created = OutputFile::create(path);
  if (!created) return created.error();
  file.emplace(std::move(*created));
  const VideoTarget target{file->descriptor(), accessOf(*file)};
  Result<std::unique_ptr<VideoEncoder>> opened = (*module)->open(target, container, shape);
  if (!opened) return opened.error();
  encoder = std::move(*opened);
  worker.emplace(*encoder, queuedVideoFrames);
  return {};
}

Result<std::unique_ptr<VideoWriter>> VideoWriter::open(const std::string& path, const VideoFormat& format) {
  const std::optional<VideoContainer> container = videoContainerFor(path);
  if (!container) return Error{"cannot write " + path + ": a video is " + videoExtensions};
  std::unique_ptr<VideoWriter> writer(new VideoWriter(path, format));
  if (Status opened = writer->streams_->open(path, *container, format); !opened.ok()) {
    const std::string& message = opened.error().message;
    // OutputFile's and the module loader's own messages already say what they are about.
    if (message.rfind("cannot ", 0) == 0) return opened.error();
    return Error{"cannot write " + path + ": " + message};
  }
  return writer;
}

void VideoWriter::addFrame(YuvRows&& rows) {
  ++framesAdded_;
  streams_->worker->addFrame(std::move(rows));
}

YuvRows VideoWriter::spareRows() {
  return streams_->worker->spareRows();
}

void VideoWriter::addSamples(std::span<const std::int16_t> samples) {
  streams_->worker->addSamples(std::vector<std::int16_t>(samples.begin(), samples.end()));
}

Status VideoWriter::close() {
  Streams& streams = *streams_;
  if (streams.worker) {
    streams.written = streams.worker->drain();
    framesAtClose_ = streams.worker->framesEncoded();
    streams.worker.reset();
  }
  if (streams.written.ok()) streams.written = streams.encoder->finish();
  // Whatever the encoders still hold open goes before the file is put in place or thrown away.
  streams.encoder.reset();
  VEXOR_TRY(status());
  return streams.file->commit();
}

Status VideoWriter::status() const {
  const Status written = streams_->status();
  if (written.ok()) return {};
  const std::string name = path_ == standardOutputName ? std::string("standard output") : path_;
  return Error{"cannot write " + name + ": " + written.error().message};
}

std::uint64_t VideoWriter::framesWritten() const {
  return streams_->worker ? streams_->worker->framesEncoded() : framesAtClose_;
}

}  // namespace vexor
