// The speaker through SDL audio. The device plays 44100 Hz, signed 16-bit little-endian, mono:
// with SDL_AUDIODRIVER=disk the file named by SDL_DISKAUDIOFILE holds exactly these samples.
//
// The device is open only while there is something to play and a little after: a keeper thread
// opens it for the first tone and closes it once the tones have ended, their last samples have
// played and a rest of silence has passed. An open device wakes the process every few
// milliseconds, silent or not, and keeps the sound card (and a laptop) from resting. SDL's pause
// would not help: a paused device goes on playing silence.
#include "platform/speaker.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <span>
#include <thread>

#include "platform/desktop/sdl/audio.h"
#include "platform/desktop/sdl/device_rest.h"
#include "platform/desktop/sdl/quiet_stderr.h"
#include "platform/desktop/sdl/square_wave.h"
#include "platform/desktop/sdl/tone_timeline.h"
#include "platform/timer.h"

namespace sdl {
namespace {

constexpr int kSampleRate = 44100;
constexpr Uint16 kBufferSamples = 256;  // about 6 ms
constexpr double kBufferMicroseconds = 1e6 * kBufferSamples / kSampleRate;
// Tones play this much later than the game sounds them: long enough that every change within
// a buffer is known when the device asks for it, so that each tone keeps its length.
constexpr double kPlaybackDelayMicroseconds = 2 * kBufferMicroseconds;
// Silent buffers after the last sound before the sound card has played the tone's fade, which
// the buffers before these held: the device may close then at the end of the run.
constexpr int kSilentBuffersToPlayOut = 3;
// Silence before the device closes and rests, about two seconds: the landings of a quick game
// share one opening. Opening starts a sound thread of SDL's, and on a busy machine that start
// held up the game's own pause: the thump it opened for sounded up to three times its length.
constexpr int kSilentBuffersToRest = 2 * kSampleRate / kBufferSamples;
// At the end of the run, how long a tone still sounding may take to play out and fade: a device
// that has stopped asking for samples is closed after this.
constexpr auto kPlayOutAtMost = std::chrono::milliseconds(500);

struct Speaker {
  std::mutex mutex;
  std::condition_variable changed;
  ToneTimeline timeline{kSampleRate, kPlaybackDelayMicroseconds};
  SquareWave wave{kSampleRate};
  DeviceRest rest{kSilentBuffersToPlayOut, kSilentBuffersToRest};
  bool open = false;
  bool ending = false;
  std::thread keeper;
};

Speaker& TheSpeaker() {
  static Speaker speaker;
  return speaker;
}

SDL_AudioDeviceID device = 0;  // the keeper's

void FillBuffer(void*, Uint8* stream, int length) {
  Speaker& s = TheSpeaker();
  auto* samples = reinterpret_cast<std::int16_t*>(stream);
  const int count = length / static_cast<int>(sizeof(std::int16_t));
  std::lock_guard lock(s.mutex);
  const bool silent_before = s.wave.Silent();
  bool sounded = false;
  int done = 0;
  s.timeline.Render(timer::MonotonicMicroseconds(), count, [&](int hertz, int run) {
    s.wave.Fill(hertz, std::span<std::int16_t>(samples + done, static_cast<std::size_t>(run)));
    sounded = sounded || hertz != 0;
    done += run;
  });
  if (s.rest.Played(!sounded && silent_before && s.timeline.Idle())) s.changed.notify_all();
}

SDL_AudioDeviceID OpenDevice() {
  SDL_AudioSpec wanted{};
  wanted.freq = kSampleRate;
  wanted.format = AUDIO_S16LSB;
  wanted.channels = 1;
  wanted.samples = kBufferSamples;
  wanted.callback = FillBuffer;
  // No allowed changes: SDL converts to whatever the hardware plays, so the wave is always made
  // in this one format.
  return SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
}

// The keeper's turn with the lock released: SDL's device calls wait for the sound thread, which
// takes the lock to fill its buffer.
template <class Call>
void Unlocked(std::unique_lock<std::mutex>& lock, Call call) {
  lock.unlock();
  call();
  lock.lock();
}

void Close(Speaker& s, std::unique_lock<std::mutex>& lock) {
  Unlocked(lock, [] { SDL_CloseAudioDevice(device); });
  device = 0;
  s.open = false;
  s.rest.Restart();
  s.timeline.Restart();
}

void Open(Speaker& s, std::unique_lock<std::mutex>& lock) {
  SDL_AudioDeviceID opened = 0;
  Unlocked(lock, [&] { opened = OpenDevice(); });
  if (opened == 0) {
    // No sound now; the next tone tries again.
    s.timeline.Forget();
    return;
  }
  device = opened;
  s.open = true;
  s.rest.Restart();
  Unlocked(lock, [] { SDL_PauseAudioDevice(device, 0); });
}

void Keep(Speaker& s) {
  std::unique_lock lock(s.mutex);
  while (!s.ending) {
    s.changed.wait(lock,
                   [&] { return s.ending || (s.open ? s.rest.Rested() : !s.timeline.Idle()); });
    if (s.ending) break;
    if (s.open) {
      Close(s, lock);
    } else {
      Open(s, lock);
    }
  }
  if (!s.open) return;
  s.changed.wait_for(lock, kPlayOutAtMost, [&] { return s.rest.PlayedOut(); });
  Close(s, lock);
}

void Change(int hertz) {
  Speaker& s = TheSpeaker();
  {
    std::lock_guard lock(s.mutex);
    // Silence when all is silent already opens nothing.
    if (!s.open && hertz == 0 && s.timeline.Idle()) return;
    s.timeline.Change(hertz, timer::MonotonicMicroseconds());
    if (s.open || hertz == 0) return;
  }
  s.changed.notify_all();
}

}  // namespace

void StartAudio() {
  Speaker& s = TheSpeaker();
  SDL_AudioDeviceID probe = 0;
  {
    QuietStderr quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    // A device that cannot be opened now will not be later: the speaker stays silent, quietly.
    probe = OpenDevice();
    if (probe == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
  }
  s.ending = false;
  // Closing waits for the device's thread to end its turn (10-13 ms with the disk driver), time
  // the greeting waited for: the keeper closes it, before it opens any other.
  s.keeper = std::thread([&s, probe] {
    SDL_CloseAudioDevice(probe);
    Keep(s);
  });
}

void StopAudio() {
  Speaker& s = TheSpeaker();
  if (!s.keeper.joinable()) return;
  {
    std::lock_guard lock(s.mutex);
    // A tone still sounding stops, plays out and fades instead of breaking off with a click.
    s.timeline.Change(0, timer::MonotonicMicroseconds());
    s.ending = true;
  }
  s.changed.notify_all();
  s.keeper.join();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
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
