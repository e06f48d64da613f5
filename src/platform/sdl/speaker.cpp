#include "platform/sdl/speaker.hpp"

#include <algorithm>
#include <iostream>
#include <optional>

#include "base/oneLine.hpp"
#include "picture/toneRenderer.hpp"
#include "platform/sdl/probeNoise.hpp"

namespace vexor {
namespace {

void sayNoAudio(const char* why) {
  // The sound library's own text, made one plain line like every other of the program's.
  std::cerr << "vexor-advert: no audio device (" << oneLine(why) << "); the show runs silent\n";
}

}  // namespace

Speaker::Speaker() {
  // What the sound libraries print while they look for a device that is not there stays out;
  // our own line below says what matters.
  std::optional<ProbeNoiseFilter> quiet(std::in_place);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    quiet.reset();
    sayNoAudio(SDL_GetError());
    return;
  }
  subsystemStarted_ = true;
  SDL_AudioSpec wanted{};
  wanted.freq = sampleRateHz;
  wanted.format = AUDIO_S16SYS;
  wanted.channels = 1;
  wanted.samples = bufferSamples;
  wanted.callback = &Speaker::fill;
  wanted.userdata = this;
  SDL_AudioSpec obtained{};
  // SDL converts to whatever the device takes, so the stream stays 44.1 kHz mono 16-bit.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  quiet.reset();
  if (device_ == 0) {
    sayNoAudio(SDL_GetError());
    return;
  }
  // Every tone is heard a fixed time after its moment on the wall clock: the show may ask for it
  // up to two refreshes late (it runs behind the clock by up to that much before it drops a
  // picture), and the buffer being filled may already cover its moment.
  leadSeconds_ = static_cast<double>(obtained.samples) / sampleRateHz + 2 * showSeconds(showTicksPerRefresh);
  incoming_.reserve(16);
  SDL_PauseAudioDevice(device_, 0);
}

Speaker::~Speaker() {
  if (device_ != 0) SDL_CloseAudioDevice(device_);
  if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void Speaker::queue(const Tone& tone, Clock::time_point start) {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  incoming_.push_back({start, toneLength(tone, sampleRateHz), tone.frequencyHz});
  SDL_UnlockAudioDevice(device_);
}

void Speaker::pause() {
  if (device_ != 0) SDL_PauseAudioDevice(device_, 1);
}

void Speaker::resume(Clock::duration paused) {
  if (device_ == 0) return;
  SDL_LockAudioDevice(device_);
  for (Incoming& tone : incoming_)
    tone.start += paused;
  SDL_UnlockAudioDevice(device_);
  SDL_PauseAudioDevice(device_, 0);
}

void SDLCALL Speaker::fill(void* speaker, Uint8* stream, int bytes) {
  static_cast<Speaker*>(speaker)->fill(reinterpret_cast<std::int16_t*>(stream),
                                       static_cast<std::size_t>(bytes) / sizeof(std::int16_t));
}

void Speaker::fill(std::int16_t* samples, std::size_t count) {
  // SDL holds the device's lock while it calls back, so the incoming tones are ours here.
  const Clock::time_point now = Clock::now();
  const double streamSeconds = static_cast<double>(synth_.position()) / sampleRateHz;
  for (const Incoming& tone : incoming_) {
    const double fromNow = std::chrono::duration<double>(tone.start - now).count();
    synth_.add(streamSeconds + fromNow + leadSeconds_, tone.length, tone.frequencyHz);
  }
  incoming_.clear();
  synth_.render(samples, count);
  if (muted_) std::fill(samples, samples + count, std::int16_t{0});
}

}  // namespace vexor
