// vexor-video.so: the video module, the one part of vexor-capture that links FFmpeg's libraries.
// It turns the recorder's pictures and sound into a container file; vexor-capture loads it at the
// first --video (see videoEncoder.hpp).
#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <new>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "capture/videoEncoder.hpp"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/opt.h>
}

namespace vexor {
namespace {

// What each container is made of.
struct ContainerRecipe {
  VideoContainer container;
  const char* muxer;
  const char* videoEncoder;
  const char* audioEncoder;
};

constexpr ContainerRecipe recipes[] = {
    {VideoContainer::mp4, "mp4", "libx264", "aac"},
    {VideoContainer::webm, "webm", "libvpx-vp9", "libopus"},
    {VideoContainer::mkv, "matroska", "libx264", "libopus"},
};

const ContainerRecipe& recipeOf(VideoContainer container) {
  for (const ContainerRecipe& recipe : recipes) {
    if (recipe.container == container) return recipe;
  }
  return recipes[0];
}

// The encoders' thread counts are fixed rather than taken from the machine: the encoders split
// their work by the number of threads, and the bytes they write depend on that split.
constexpr int x264Threads = 4;
constexpr int vp9Threads = 4;

// Quality-based rates: the size follows what the picture needs, never a bit rate guessed for it.
constexpr const char* x264Crf = "20";
constexpr const char* vp9Crf = "32";
constexpr std::int64_t aacBitRate = 96000;
constexpr std::int64_t opusBitRate = 64000;

std::string avError(int code) {
  std::array<char, AV_ERROR_MAX_STRING_SIZE> text{};
  if (av_strerror(code, text.data(), text.size()) < 0) return "FFmpeg error " + std::to_string(code);
  return text.data();
}

// The changed rows of a picture into the frame's planes, which hold the picture before.
void copyRows(const YuvRows& rows, AVFrame& frame) {
  const auto width = static_cast<std::size_t>(rows.width);
  for (int y = 0; y < rows.count; ++y) {
    std::memcpy(frame.data[0] + static_cast<std::ptrdiff_t>(rows.first + y) * frame.linesize[0],
                rows.luma.data() + static_cast<std::size_t>(y) * width, width);
  }
  for (int y = 0; y < rows.count / 2; ++y) {
    const int row = rows.first / 2 + y;
    const std::size_t from = static_cast<std::size_t>(y) * (width / 2);
    std::memcpy(frame.data[1] + static_cast<std::ptrdiff_t>(row) * frame.linesize[1], rows.cb.data() + from,
                width / 2);
    std::memcpy(frame.data[2] + static_cast<std::ptrdiff_t>(row) * frame.linesize[2], rows.cr.data() + from,
                width / 2);
  }
}

// The recorder's descriptor as the libraries' I/O: every byte of the container goes through these
// callbacks, so the libraries never open a file or a protocol by name. A reading context (for
// MP4's index moved to the front) keeps its own position and reads with pread(), leaving the
// writer's position alone.
struct Descriptor {
  int number = -1;
  std::int64_t readPosition = 0;
};

#if LIBAVFORMAT_VERSION_MAJOR < 61
int writeToDescriptor(void* opaque, std::uint8_t* data, int size) {
#else
int writeToDescriptor(void* opaque, const std::uint8_t* data, int size) {
#endif
  const int descriptor = static_cast<Descriptor*>(opaque)->number;
  for (int done = 0; done < size;) {
    const ssize_t written = ::write(descriptor, data + done, static_cast<std::size_t>(size - done));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return AVERROR(written < 0 ? errno : EIO);
    done += static_cast<int>(written);
  }
  return size;
}

// The descriptor's size, for the libraries' AVSEEK_SIZE question; a negative error if unknown.
std::int64_t sizeOf(int descriptor) {
  struct stat info {};
  if (::fstat(descriptor, &info) != 0) return AVERROR(errno);
  return S_ISREG(info.st_mode) ? static_cast<std::int64_t>(info.st_size) : AVERROR(ENOSYS);
}

std::int64_t seekDescriptor(void* opaque, std::int64_t offset, int whence) {
  const int descriptor = static_cast<Descriptor*>(opaque)->number;
  if (whence & AVSEEK_SIZE) return sizeOf(descriptor);
  const off_t reached = ::lseek(descriptor, static_cast<off_t>(offset), whence & ~AVSEEK_FORCE);
  return reached < 0 ? AVERROR(errno) : static_cast<std::int64_t>(reached);
}

int readDescriptor(void* opaque, std::uint8_t* data, int size) {
  auto& source = *static_cast<Descriptor*>(opaque);
  for (;;) {
    const ssize_t got = ::pread(source.number, data, static_cast<std::size_t>(size), source.readPosition);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return AVERROR(errno);
    if (got == 0) return AVERROR_EOF;
    source.readPosition += got;
    return static_cast<int>(got);
  }
}

std::int64_t seekReading(void* opaque, std::int64_t offset, int whence) {
  auto& source = *static_cast<Descriptor*>(opaque);
  const int from = whence & ~AVSEEK_FORCE;
  if (whence & AVSEEK_SIZE) return sizeOf(source.number);
  const std::int64_t base = from == SEEK_SET   ? 0
                            : from == SEEK_CUR ? source.readPosition
                                               : sizeOf(source.number);
  if (base < 0 || (from != SEEK_SET && from != SEEK_CUR && from != SEEK_END)) return AVERROR(EINVAL);
  if (base + offset < 0) return AVERROR(EINVAL);
  source.readPosition = base + offset;
  return source.readPosition;
}

constexpr int ioBufferBytes = 1 << 16;

// An I/O context on the descriptor: writing (with seeking where the target allows) or reading.
AVIOContext* ioContextOn(Descriptor& descriptor, int writing, bool seekable) {
  auto* buffer = static_cast<unsigned char*>(av_malloc(ioBufferBytes));
  if (!buffer) return nullptr;
  AVIOContext* context = writing ? avio_alloc_context(buffer, ioBufferBytes, 1, &descriptor, nullptr,
                                                      writeToDescriptor, seekable ? seekDescriptor : nullptr)
                                 : avio_alloc_context(buffer, ioBufferBytes, 0, &descriptor, readDescriptor,
                                                      nullptr, seekReading);
  if (!context) av_free(buffer);
  return context;
}

// Flushes and frees a context of ours; the library's error code, or 0.
int freeIoContext(AVIOContext*& context) {
  avio_flush(context);
  const int code = context->error;
  av_freep(&context->buffer);
  avio_context_free(&context);
  return code;
}

// Where a muxer would open a file of its own: only the container's own file, read back (the MP4
// muxer does, to move its index to the front), and that through the descriptor again.
int openAgain(AVFormatContext* format, AVIOContext** context, const char* url, int flags, AVDictionary**) {
  auto* source = static_cast<Descriptor*>(format->opaque);
  if (!source || flags != AVIO_FLAG_READ || std::strcmp(url, format->url) != 0) return AVERROR(EPERM);
  auto* reading = new (std::nothrow) Descriptor{source->number, 0};
  if (!reading) return AVERROR(ENOMEM);
  *context = ioContextOn(*reading, 0, true);
  if (!*context) {
    delete reading;
    return AVERROR(ENOMEM);
  }
  return 0;
}

int closeAgain(AVFormatContext*, AVIOContext* context) {
  if (!context) return 0;
  auto* reading = static_cast<Descriptor*>(context->opaque);
  av_freep(&context->buffer);
  avio_context_free(&context);
  delete reading;
  return 0;
}

// Closes the container's I/O, flushed first; the library's error code, or 0.
int closeIo(AVFormatContext& context) {
  if (!context.pb) return 0;
  return freeIoContext(context.pb);
}

struct FormatContextFree {
  void operator()(AVFormatContext* context) const {
    if (context) closeIo(*context);
    avformat_free_context(context);
  }
};
struct CodecContextFree {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFree {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFree {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct DictionaryFree {
  void operator()(AVDictionary* dictionary) const { av_dict_free(&dictionary); }
};

using FormatContext = std::unique_ptr<AVFormatContext, FormatContextFree>;
using CodecContext = std::unique_ptr<AVCodecContext, CodecContextFree>;
using FramePointer = std::unique_ptr<AVFrame, FrameFree>;
using PacketPointer = std::unique_ptr<AVPacket, PacketFree>;

// Options handed to an encoder or muxer as it opens, freed whatever it leaves unused.
class Options {
 public:
  Options& set(const char* key, const char* value) {
    av_dict_set(&dictionary_, key, value, 0);
    return *this;
  }
  AVDictionary** get() { return &dictionary_; }
  ~Options() { av_dict_free(&dictionary_); }

 private:
  AVDictionary* dictionary_ = nullptr;
};

// One encoder and the stream it feeds.
struct Encoder {
  CodecContext context;
  AVStream* stream = nullptr;
};

// H.264 for pixel art: tune=animation spends its bits on flat areas and hard edges (deblocking
// turned down, more reference frames and B-frames), crf keeps the quality even from scene to scene,
// and the veryfast preset keeps a recording quicker than the show. The show's pictures move by
// whole screen pixels, which the simplest motion search (diamond, full-pixel refinement) finds as
// well as a thorough one: the same quality and size, a fifth less of the encoder's time.
void setUpX264(AVCodecContext& context, Options& options) {
  context.thread_count = x264Threads;
  options.set("preset", "veryfast").set("tune", "animation").set("crf", x264Crf).set("profile", "high");
  options.set("x264-params", "me=dia:subme=1");
}

// VP9 in its constant-quality mode (crf with no bit rate). Its real-time mode at speed 6 encodes
// the show three to four times as fast as the "good" mode at its fastest, for a file about twice
// as large; a fixed speed keeps its choices independent of the wall clock. It splits a frame into tile
// columns and rows over its threads, which leaves the stream the same for the same thread count.
void setUpVp9(AVCodecContext& context, Options& options) {
  context.thread_count = vp9Threads;
  context.bit_rate = 0;
  options.set("crf", vp9Crf).set("deadline", "realtime").set("cpu-used", "6").set("row-mt", "1");
  options.set("tile-columns", "2");
}

Result<Encoder> allocateEncoder(const char* name) {
  const AVCodec* codec = avcodec_find_encoder_by_name(name);
  if (!codec) return Error{std::string("this FFmpeg has no ") + name + " encoder"};
  Encoder encoder{CodecContext(avcodec_alloc_context3(codec))};
  if (!encoder.context) return Error{"out of memory"};
  return encoder;
}

// Opens an encoder set up by the caller and gives the container a stream for it.
Status openEncoder(AVFormatContext& format, Encoder& encoder, Options& options) {
  AVCodecContext& context = *encoder.context;
  context.flags |= AV_CODEC_FLAG_BITEXACT;
  if (format.oformat->flags & AVFMT_GLOBALHEADER) context.flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
  const char* name = context.codec->name;
  if (const int code = avcodec_open2(&context, context.codec, options.get()); code < 0) {
    return Error{std::string("the ") + name + " encoder: " + avError(code)};
  }
  encoder.stream = avformat_new_stream(&format, nullptr);
  if (!encoder.stream) return Error{"out of memory"};
  encoder.stream->time_base = context.time_base;
  if (context.codec_type == AVMEDIA_TYPE_VIDEO) encoder.stream->avg_frame_rate = context.framerate;
  if (const int code = avcodec_parameters_from_context(encoder.stream->codecpar, &context); code < 0) {
    return Error{std::string("the ") + name + " stream: " + avError(code)};
  }
  return {};
}

Result<Encoder> openVideoEncoder(AVFormatContext& format, const ContainerRecipe& recipe,
                                 const VideoFormat& video) {
  Result<Encoder> allocated = allocateEncoder(recipe.videoEncoder);
  if (!allocated) return allocated.error();
  Encoder encoder = std::move(*allocated);
  AVCodecContext& context = *encoder.context;
  context.width = video.width;
  context.height = video.height;
  context.pix_fmt = AV_PIX_FMT_YUV420P;
  context.time_base = {1, video.framesPerSecond};
  context.framerate = {video.framesPerSecond, 1};
  context.sample_aspect_ratio = {1, 1};
  // A key frame every 5 s, so that a player can seek without decoding far.
  context.gop_size = video.framesPerSecond * 5;
  context.color_range = AVCOL_RANGE_MPEG;
  context.colorspace = AVCOL_SPC_BT709;
  context.color_primaries = AVCOL_PRI_BT709;
  context.color_trc = AVCOL_TRC_BT709;
  context.chroma_sample_location = AVCHROMA_LOC_CENTER;
  Options options;
  if (std::strcmp(recipe.videoEncoder, "libx264") == 0) {
    setUpX264(context, options);
  } else {
    setUpVp9(context, options);
  }
  VEXOR_TRY(openEncoder(format, encoder, options));
  return encoder;
}

// The sample format an encoder takes that we can fill: 16-bit or float, mono.
AVSampleFormat soundFormatFor(const AVCodec& codec) {
  for (const AVSampleFormat* format = codec.sample_fmts; format && *format != AV_SAMPLE_FMT_NONE; ++format) {
    if (*format == AV_SAMPLE_FMT_S16 || *format == AV_SAMPLE_FMT_FLT || *format == AV_SAMPLE_FMT_FLTP)
      return *format;
  }
  return AV_SAMPLE_FMT_NONE;
}

Result<Encoder> openAudioEncoder(AVFormatContext& format, const ContainerRecipe& recipe) {
  Result<Encoder> allocated = allocateEncoder(recipe.audioEncoder);
  if (!allocated) return allocated.error();
  Encoder encoder = std::move(*allocated);
  AVCodecContext& context = *encoder.context;
  context.sample_fmt = soundFormatFor(*context.codec);
  if (context.sample_fmt == AV_SAMPLE_FMT_NONE)
    return Error{std::string(recipe.audioEncoder) + " takes no mono samples"};
  context.sample_rate = videoSampleRateHz;
  context.ch_layout = AV_CHANNEL_LAYOUT_MONO;
  context.time_base = {1, videoSampleRateHz};
  context.bit_rate = recipe.container == VideoContainer::mp4 ? aacBitRate : opusBitRate;
  Options options;
  VEXOR_TRY(openEncoder(format, encoder, options));
  return encoder;
}

FramePointer pictureFrame(const AVCodecContext& context) {
  FramePointer frame(av_frame_alloc());
  if (!frame) return frame;
  frame->format = context.pix_fmt;
  frame->width = context.width;
  frame->height = context.height;
  frame->color_range = context.color_range;
  frame->colorspace = context.colorspace;
  frame->color_primaries = context.color_primaries;
  frame->color_trc = context.color_trc;
  frame->chroma_location = context.chroma_sample_location;
  if (av_frame_get_buffer(frame.get(), 0) < 0) frame.reset();
  return frame;
}

// An encoder with a variable frame size takes sound in frames of this many samples (20 ms).
constexpr int variableFrameSamples = videoSampleRateHz / 50;

FramePointer soundFrame(const AVCodecContext& context) {
  FramePointer frame(av_frame_alloc());
  if (!frame) return frame;
  frame->format = context.sample_fmt;
  frame->sample_rate = context.sample_rate;
  frame->nb_samples = context.frame_size > 0 ? context.frame_size : variableFrameSamples;
  if (av_channel_layout_copy(&frame->ch_layout, &context.ch_layout) < 0 ||
      av_frame_get_buffer(frame.get(), 0) < 0)
    frame.reset();
  return frame;
}

// One video's encoders and container.
class FfmpegEncoder final : public VideoEncoder {
 public:
  Status open(const VideoTarget& target, const ContainerRecipe& recipe, const VideoFormat& shape);
  Status addFrame(const YuvRows& rows) override;
  Status addSamples(std::span<const std::int16_t> samples) override;
  Status finish() override;

 private:
  Status openIo(const VideoTarget& target);
  static Error failure(const std::string& what, int code) { return Error{what + ": " + avError(code)}; }
  // Hands a frame (or nullptr, to drain) to an encoder and writes what it gives back.
  Status encode(Encoder& encoder, const AVFrame* frame);
  Status sendSound(std::size_t count);
  // The sound left over, the encoders' last packets and the container's index.
  Status drain();

  Descriptor descriptor_;  // the recorder's, written through the container's I/O context
  VideoFormat shape_;
  FormatContext format_;
  Encoder video_;
  Encoder audio_;
  FramePointer picture_;
  FramePointer sound_;
  PacketPointer packet_;
  int soundFrameSamples_ = 0;
  std::vector<std::int16_t> pendingSamples_;  // less than one sound frame, waiting for the rest
  std::int64_t samplesSent_ = 0;
  std::int64_t framesSent_ = 0;
};

Status FfmpegEncoder::open(const VideoTarget& target, const ContainerRecipe& recipe,
                           const VideoFormat& shape) {
  shape_ = shape;
  if (recipe.container == VideoContainer::mp4 && target.access == VideoAccess::streamed) {
    return Error{"an MP4 needs a file it can seek in; name a .mkv, or - for standard output"};
  }
  AVFormatContext* raw = nullptr;
  // The name is only a label here: the bytes go through our own I/O context.
  if (const int code = avformat_alloc_output_context2(&raw, nullptr, recipe.muxer, "video"); code < 0) {
    return Error{"the " + std::string(recipe.muxer) + " container: " + avError(code)};
  }
  format_.reset(raw);
  // No library versions or time of writing in the file.
  format_->flags |= AVFMT_FLAG_BITEXACT;
  Result<Encoder> openedVideo = openVideoEncoder(*format_, recipe, shape);
  if (!openedVideo) return openedVideo.error();
  video_ = std::move(*openedVideo);
  Result<Encoder> openedAudio = openAudioEncoder(*format_, recipe);
  if (!openedAudio) return openedAudio.error();
  audio_ = std::move(*openedAudio);
  picture_ = pictureFrame(*video_.context);
  sound_ = soundFrame(*audio_.context);
  packet_.reset(av_packet_alloc());
  if (!picture_ || !sound_ || !packet_) return Error{"out of memory"};
  soundFrameSamples_ = sound_->nb_samples;
  VEXOR_TRY(openIo(target));
  Options muxer;
  // The index at the front, so that a browser can play the file while it downloads; the muxer
  // reads the file back for it, which only the recorder's own file allows.
  if (recipe.container == VideoContainer::mp4 && target.access == VideoAccess::rereadable) {
    muxer.set("movflags", "+faststart");
  }
  if (const int code = avformat_write_header(format_.get(), muxer.get()); code < 0) {
    return Error{"the container's header: " + avError(code)};
  }
  return {};
}

Status FfmpegEncoder::openIo(const VideoTarget& target) {
  descriptor_.number = target.descriptor;
  format_->pb = ioContextOn(descriptor_, 1, target.access != VideoAccess::streamed);
  if (!format_->pb) return Error{"out of memory"};
  format_->flags |= AVFMT_FLAG_CUSTOM_IO;
  format_->opaque = &descriptor_;
  format_->io_open = openAgain;
  format_->io_close2 = closeAgain;
  return {};
}

Status FfmpegEncoder::encode(Encoder& encoder, const AVFrame* frame) {
  const std::string encoderName = std::string("the ") + encoder.context->codec->name + " encoder";
  if (const int code = avcodec_send_frame(encoder.context.get(), frame); code < 0) {
    return failure(encoderName, code);
  }
  for (;;) {
    const int code = avcodec_receive_packet(encoder.context.get(), packet_.get());
    if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return {};
    if (code < 0) return failure(encoderName, code);
    av_packet_rescale_ts(packet_.get(), encoder.context->time_base, encoder.stream->time_base);
    packet_->stream_index = encoder.stream->index;
    if (const int packetWritten = av_interleaved_write_frame(format_.get(), packet_.get());
        packetWritten < 0) {
      return failure("the file", packetWritten);
    }
  }
}

Status FfmpegEncoder::addFrame(const YuvRows& rows) {
  if (rows.width != shape_.width || rows.first < 0 || rows.first % 2 != 0 || rows.count % 2 != 0 ||
      rows.first + rows.count > shape_.height) {
    return Error{"a picture of the wrong size"};
  }
  // The encoder may still hold the last picture; a frame made writable again keeps what it showed.
  if (const int code = av_frame_make_writable(picture_.get()); code < 0) return failure("a picture", code);
  copyRows(rows, *picture_);
  picture_->pts = framesSent_;
  VEXOR_TRY(encode(video_, picture_.get()));
  ++framesSent_;
  return {};
}

Status FfmpegEncoder::sendSound(std::size_t count) {
  if (const int code = av_frame_make_writable(sound_.get()); code < 0) return failure("the sound", code);
  sound_->nb_samples = static_cast<int>(count);
  const std::int16_t* samples = pendingSamples_.data();
  if (sound_->format == AV_SAMPLE_FMT_S16) {
    std::memcpy(sound_->data[0], samples, count * sizeof(std::int16_t));
  } else {
    auto* out = reinterpret_cast<float*>(sound_->data[0]);
    for (std::size_t i = 0; i < count; ++i)
      out[i] = static_cast<float>(samples[i]) / 32768.0F;
  }
  sound_->pts = samplesSent_;
  samplesSent_ += static_cast<std::int64_t>(count);
  pendingSamples_.erase(pendingSamples_.begin(),
                        pendingSamples_.begin() + static_cast<std::ptrdiff_t>(count));
  return encode(audio_, sound_.get());
}

Status FfmpegEncoder::addSamples(std::span<const std::int16_t> samples) {
  const auto frameSamples = static_cast<std::size_t>(soundFrameSamples_);
  pendingSamples_.insert(pendingSamples_.end(), samples.begin(), samples.end());
  while (pendingSamples_.size() >= frameSamples)
    VEXOR_TRY(sendSound(frameSamples));
  return {};
}

Status FfmpegEncoder::drain() {
  if (!pendingSamples_.empty()) {
    // An encoder that takes only whole frames gets the last one padded with silence.
    const auto count = pendingSamples_.size();
    if (!(audio_.context->codec->capabilities & AV_CODEC_CAP_SMALL_LAST_FRAME))
      pendingSamples_.resize(static_cast<std::size_t>(soundFrameSamples_), 0);
    VEXOR_TRY(sendSound(std::max(count, pendingSamples_.size())));
  }
  VEXOR_TRY(encode(video_, nullptr));
  VEXOR_TRY(encode(audio_, nullptr));
  if (const int code = av_write_trailer(format_.get()); code < 0) return failure("the file's index", code);
  return {};
}

Status FfmpegEncoder::finish() {
  const Status drained = drain();
  const int closed = closeIo(*format_);
  VEXOR_TRY(drained);
  if (closed < 0) return failure("the file", closed);
  return {};
}

class FfmpegModule final : public VideoModule {
 public:
  Result<std::unique_ptr<VideoEncoder>> open(const VideoTarget& target, VideoContainer container,
                                             const VideoFormat& format) const override {
    // The libraries would tell of their settings and statistics on stderr; the recorder's own
    // progress and error lines say what the user needs.
    av_log_set_level(AV_LOG_QUIET);
    auto encoder = std::make_unique<FfmpegEncoder>();
    VEXOR_TRY(encoder->open(target, recipeOf(container), format));
    return std::unique_ptr<VideoEncoder>(std::move(encoder));
  }
};

}  // namespace
}  // namespace vexor

// The module's entry point, the one symbol it exports.
extern "C" __attribute__((visibility("default"))) const vexor::VideoModule* vexorVideoModule3() {
  static const vexor::FfmpegModule module;
  return &module;
}
