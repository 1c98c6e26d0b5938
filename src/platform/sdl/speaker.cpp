// The speaker through SDL audio. The device plays 44100 Hz, signed 16-bit little-endian, mono:
// with SDL_AUDIODRIVER=disk the file named by SDL_DISKAUDIOFILE holds exactly these samples.
#include "platform/speaker.h"

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <span>

#include "platform/sdl/audio.h"
#include "platform/sdl/quiet_stderr.h"
#include "platform/sdl/square_wave.h"

namespace sdl {
namespace {

constexpr int kSampleRate = 44100;
constexpr Uint16 kBufferSamples = 512;  // about 12 ms: a tone starts without a noticeable lag
constexpr Uint32 kBufferMilliseconds = 1000 * kBufferSamples / kSampleRate;

// The tone the game asks for; the audio thread reads it at every buffer.
std::atomic<int> wanted_hertz{0};

SDL_AudioDeviceID device = 0;

void FillBuffer(void* wave, Uint8* stream, int length) {
  auto* samples = reinterpret_cast<std::int16_t*>(stream);
  static_cast<SquareWave*>(wave)->Fill(
      wanted_hertz.load(std::memory_order_relaxed),
      std::span<std::int16_t>(samples, static_cast<std::size_t>(length) / sizeof(std::int16_t)));
}

SDL_AudioDeviceID OpenDevice(SquareWave& wave) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16LSB;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = FillBuffer;
  wanted.userdata = &wave;
  // No allowed changes: SDL converts to whatever the hardware plays, so the wave is always made
  // in this one format.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
  if (id == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return id;
}

}  // namespace

void StartAudio() {
  static SquareWave wave(kSampleRate);
  {
    QuietStderr quiet;
    device = OpenDevice(wave);
  }
  if (device != 0) SDL_PauseAudioDevice(device, 0);
}

void StopAudio() {
  if (device == 0) return;
  // A tone still sounding fades out first instead of breaking off with a click: the buffer
  // playing now, then the one that holds the fade.
  if (wanted_hertz.exchange(0) != 0) {
    SDL_Delay(SquareWave::kRampMilliseconds + 2 * kBufferMilliseconds);
  }
  SDL_CloseAudioDevice(device);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device = 0;
}

}  // namespace sdl

namespace speaker {

void Sound(int hertz) {
  sdl::wanted_hertz.store(hertz, std::memory_order_relaxed);
}

void NoSound() {
  sdl::wanted_hertz.store(0, std::memory_order_relaxed);
}

}  // namespace speaker
