// Sound through SDL's audio: one wave file at a time, its samples handed to the device by SDL's
// audio thread. A thread of its own closes the device once the last samples have gone out, so a
// device is held only while a sound plays.
#include "platform/mmsystem.h"

#include <SDL.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/path.h"

namespace {

// Wave files larger than this are refused rather than read whole.
constexpr long long kMaxWaveBytes = 64LL << 20;

struct Player {
  std::mutex m;
  std::condition_variable changed;
  bool initOk = false;
  bool closerStarted = false;
  SDL_AudioDeviceID device = 0;
  bool playing = false;  // from the device's opening to its closing
  bool drained = false;  // every sample has gone out
  std::vector<Uint8> samples;
  std::size_t at = 0;
  Uint8 silence = 0;
  int silentBuffers = 0;
  long long durationMs = 0;
};

Player& P() {
  static auto* player = new Player;  // SDL's audio thread may call in during the exit
  return *player;
}

thread_local CString t_error;

// SDL's audio thread asks for the next `length` bytes.
void Fill(void* data, Uint8* out, int length) {
  Player& p = *static_cast<Player*>(data);
  std::lock_guard<std::mutex> lock(p.m);
  const std::size_t wanted = static_cast<std::size_t>(length);
  const std::size_t copied = std::min(wanted, p.samples.size() - p.at);
  std::memcpy(out, p.samples.data() + p.at, copied);
  std::memset(out + copied, p.silence, wanted - copied);
  p.at += copied;
  // Once a buffer of silence follows the last samples, the device has been handed them all.
  if (copied == 0 && ++p.silentBuffers >= 1 && !p.drained) {
    p.drained = true;
    p.changed.notify_all();
  }
}

void Close(Player& p, std::unique_lock<std::mutex>& lock) {
  const SDL_AudioDeviceID device = p.device;
  p.device = 0;
  lock.unlock();
  // Waits for the audio thread, which takes the lock in Fill.
  if (device) SDL_CloseAudioDevice(device);
  lock.lock();
  p.playing = false;
  p.samples.clear();
  p.changed.notify_all();
}

void CloseWhenDrained() {
  Player& p = P();
  std::unique_lock<std::mutex> lock(p.m);
  for (;;) {
    p.changed.wait(lock, [&] { return p.playing && p.drained && p.device; });
    Close(p, lock);
  }
}

bool Fail(const char* what, const char* detail) {
  t_error.Format("%s (%s)", what, detail && *detail ? detail : "no reason given");
  return false;
}

bool Open(Player& p, const CString& path) {
  // A device that was missing is looked for again each time: it may have come meanwhile.
  if (!p.initOk) p.initOk = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (!p.initOk) return Fail("no audio device", SDL_GetError());
  struct stat info {};
  if (stat(path, &info) != 0) return Fail("the file cannot be read", std::strerror(errno));
  if (info.st_size > kMaxWaveBytes) return Fail("the file is larger than a sound may be", "64 MiB");
  SDL_AudioSpec spec{};
  Uint8* buffer = nullptr;
  Uint32 length = 0;
  if (!SDL_LoadWAV(path, &spec, &buffer, &length)) return Fail("not a wave file", SDL_GetError());
  p.samples.assign(buffer, buffer + length);
  SDL_FreeWAV(buffer);
  const long long bytesPerSecond =
      static_cast<long long>(spec.freq) * spec.channels * std::max(1, SDL_AUDIO_BITSIZE(spec.format) / 8);
  p.durationMs = bytesPerSecond > 0 ? static_cast<long long>(length) * 1000 / bytesPerSecond : 0;
  spec.callback = &Fill;
  spec.userdata = &p;
  SDL_AudioSpec obtained{};
  // The device takes the file's own format: SDL converts for the hardware.
  p.device = SDL_OpenAudioDevice(nullptr, 0, &spec, &obtained, 0);
  if (!p.device) {
    p.samples.clear();
    return Fail("no audio device", SDL_GetError());
  }
  p.silence = obtained.silence;
  p.at = 0;
  p.silentBuffers = 0;
  p.drained = false;
  p.playing = true;
  return true;
}

}  // namespace

BOOL PlaySound(LPCSTR sound, HMODULE, DWORD flags) {
  t_error.Empty();
  if (!sound || !*sound) {
    t_error = "no file named";
    return FALSE;
  }
  const CString path = orvex::path::Normalize(sound);
  Player& p = P();
  std::unique_lock<std::mutex> lock(p.m);
  if (p.playing && (flags & SND_NOSTOP)) {
    t_error = "another sound is playing";
    return FALSE;
  }
  if (p.playing) Close(p, lock);
  if (!Open(p, path)) return FALSE;
  if (!p.closerStarted) {
    p.closerStarted = true;
    std::thread(&CloseWhenDrained).detach();
  }
  const SDL_AudioDeviceID device = p.device;
  // A device that stops taking samples does not hold the caller for ever.
  const int syncWaitMs = static_cast<int>(std::min<long long>(p.durationMs + 5000, 1LL << 30));
  lock.unlock();
  SDL_PauseAudioDevice(device, 0);
  if (!(flags & SND_ASYNC)) orvex::WaitForSoundEnd(syncWaitMs);
  return TRUE;
}

namespace orvex {

CString SoundError() { return t_error; }

bool WaitForSoundEnd(int ms) {
  Player& p = P();
  std::unique_lock<std::mutex> lock(p.m);
  return p.changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !p.playing; });
}

}  // namespace orvex
