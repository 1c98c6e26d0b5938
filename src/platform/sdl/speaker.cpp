// The speaker through SDL audio. The device plays 44100 Hz, signed 16-bit little-endian, mono:
// with SDL_AUDIODRIVER=disk the file named by SDL_DISKAUDIOFILE holds exactly these samples.
#include "platform/speaker.h"

#include <SDL.h>

#include <cstdint>
#include <mutex>
#include <span>

#include "platform/sdl/audio.h"
#include "platform/sdl/quiet_stderr.h"
#include "platform/sdl/square_wave.h"
#include "platform/sdl/tone_timeline.h"
#include "platform/timer.h"

namespace sdl {
namespace {

constexpr int kSampleRate = 44100;
constexpr Uint16 kBufferSamples = 256;  // about 6 ms
constexpr double kBufferMicroseconds = 1e6 * kBufferSamples / kSampleRate;
// Tones play this much later than the game sounds them: long enough that every change within
// a buffer is known when the device asks for it, so that each tone keeps its length.
constexpr double kPlaybackDelayMicroseconds = 2 * kBufferMicroseconds;

struct Speaker {
  std::mutex mutex;
  ToneTimeline timeline{kSampleRate, kPlaybackDelayMicroseconds};
  SquareWave wave{kSampleRate};
};

Speaker& TheSpeaker() {
  static Speaker speaker;
  return speaker;
}

SDL_AudioDeviceID device = 0;

void FillBuffer(void*, Uint8* stream, int length) {
  Speaker& s = TheSpeaker();
  auto* samples = reinterpret_cast<std::int16_t*>(stream);
  const int count = length / static_cast<int>(sizeof(std::int16_t));
  std::lock_guard lock(s.mutex);
  int done = 0;
  s.timeline.Render(timer::MonotonicMicroseconds(), count, [&](int hertz, int run) {
    s.wave.Fill(hertz, std::span<std::int16_t>(samples + done, static_cast<std::size_t>(run)));
    done += run;
  });
}

void Change(int hertz) {
  Speaker& s = TheSpeaker();
  std::lock_guard lock(s.mutex);
  s.timeline.Change(hertz, timer::MonotonicMicroseconds());
}

SDL_AudioDeviceID OpenDevice() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16LSB;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = FillBuffer;
  // No allowed changes: SDL converts to whatever the hardware plays, so the wave is always made
  // in this one format.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (id == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return id;
}

}  // namespace

void StartAudio() {
  {
    QuietStderr quiet;
    device = OpenDevice();
  }
  if (device != 0) SDL_PauseAudioDevice(device, 0);
}

void StopAudio() {
  if (device == 0) return;
  // Whatever is still to be played, and a tone still sounding, plays out and fades instead of
  // breaking off with a click.
  Change(0);
  SDL_Delay(static_cast<Uint32>((kPlaybackDelayMicroseconds + 3 * kBufferMicroseconds) / 1000) +
            SquareWave::kRampMilliseconds);
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device = 0;
}

}  // namespace sdl

namespace speaker {

void Sound(int hertz) {
  sdl::Change(hertz);
}

void NoSound() {
  sdl::Change(0);
}

}  // namespace speaker
