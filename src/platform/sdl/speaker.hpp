#pragma once

#include <atomic>
#include <chrono>
#include <vector>

#include <SDL.h>

#include "frame/toneQueue.hpp"
#include "platform/sdl/toneSynth.hpp"

namespace vexor {

// The speaker on the desktop's audio device: the show's tones as the core renders them, placed in the
// sample stream at the wall-clock moments the show gives them. Without an audio device the show
// runs silent, after one line on stderr.
class Speaker {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr int sampleRateHz = 44100;
  // Buffers of 10 ms: a tone is heard well within a refresh of its moment, and drivers that pace
  // themselves in whole milliseconds keep the stream's clock true.
  static constexpr int bufferSamples = 441;

  Speaker();
  ~Speaker();
  Speaker(const Speaker&) = delete;
  Speaker& operator=(const Speaker&) = delete;

  // Sounds the tone from the wall-clock moment `start` for the tone's length.
  void queue(const Tone& tone, Clock::time_point start);
  // Holds the sound where it is (the device plays silence), and lets it go on after a pause of
  // `paused`: the tones not yet begun come that much later, as the show does.
  void pause();
  void resume(Clock::duration paused);
  // Silence from the next buffer on, or the tones again; the tones go on meanwhile unheard, so
  // that the sound stays in step with the show.
  void setMuted(bool muted) { muted_ = muted; }

 private:
  struct Incoming {
    Clock::time_point start;
    std::int64_t length = 0;  // samples
    double frequencyHz = 0;
  };
  static void SDLCALL fill(void* speaker, Uint8* stream, int bytes);
  void fill(std::int16_t* samples, std::size_t count);

  SDL_AudioDeviceID device_ = 0;
  bool subsystemStarted_ = false;
  double leadSeconds_ = 0;
  ToneSynth synth_{sampleRateHz};
  std::vector<Incoming> incoming_;  // guarded by the device's lock
  std::atomic<bool> muted_ = false;
};

}  // namespace vexor
