// The device: buffer creation, the headless renderer and the SDL audio output.
#include <SDL.h>
#include <dlfcn.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <thread>

#include "platform/platform.h"
#include "platform/sound/sound_mixer.h"

namespace {

// Headless devices alive, newest last. Recursive: a notification run by a render may
// destroy a device.
std::recursive_mutex g_headlessLock;
std::vector<CSndDevice*> g_headless;

bool FormatIsPlayable(const SNDFORMAT& f) {
  if (f.formatTag != SND_FORMAT_PCM) return false;
  if (f.channels != 1 && f.channels != 2) return false;
  if (f.bitsPerSample != 8 && f.bitsPerSample != 16) return false;
  if (f.samplesPerSec < SND_RATE_MIN || f.samplesPerSec > SND_RATE_MAX) return false;
  return f.blockAlign == f.channels * f.bitsPerSample / 8;
}

void SDLCALL AudioCallback(void* user, Uint8* stream, int len) {
  auto* mixer = static_cast<CSndMixer*>(user);
  const uint32_t frames = static_cast<uint32_t>(len) / (SND_OUTPUT_CHANNELS * sizeof(int16_t));
  mixer->Render(reinterpret_cast<int16_t*>(stream), frames);
}

void SilentAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA writes every step of a failed probe (no sound card, no sound server) to standard error,
// several lines that tell a player nothing; SDL loads the same library later and keeps the
// handler set here. When no output opens, NoOutput says so in one line.
void QuietAlsaProbes() {
  static std::once_flag once;
  std::call_once(once, [] {
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (alsa == nullptr) return;  // no ALSA: SDL will not use it either
    using ErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
    auto setHandler = reinterpret_cast<int (*)(ErrorHandler)>(dlsym(alsa, "snd_lib_error_set_handler"));
    if (setHandler != nullptr) setHandler(&SilentAlsaError);
    // Kept loaded: the handler lives in the library.
  });
}

void NoOutput() {
  std::fprintf(stderr, "sound: no audio output could be opened (%s); the game plays without sound\n", SDL_GetError());
}

// Opens the default output; 0 when there is none. Leaves the audio subsystem initialised
// only on success.
SDL_AudioDeviceID OpenOutput(CSndMixer* mixer, uint32_t framesPerCallback) {
  QuietAlsaProbes();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return 0;
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(SND_OUTPUT_RATE);
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(SND_OUTPUT_CHANNELS);
  want.samples = static_cast<Uint16>(framesPerCallback);
  want.callback = AudioCallback;
  want.userdata = mixer;
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to whatever the hardware wants.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  return id;
}

// Set by a fallback that found no output: devices made until the subsystem's last stop play to
// nothing. (Restarting SDL's audio on its dummy driver instead would first wait for the driver
// found to stop, a tenth of a second for some, while the first movie waits for the device.)
std::atomic<bool> g_noOutput{false};

}  // namespace

struct CSndDevice::SILENTOUTPUT {
  std::mutex lock;
  std::condition_variable wake;
  bool stop = false;
  std::thread thread;
};

namespace {
// Mixes frames at a time, as often as an output of 44,100 frames a second would ask for them.
void PlaySilently(CSndMixer* mixer, uint32_t frames, CSndDevice::SILENTOUTPUT* out);
}  // namespace

CSndDevice::CSndDevice() : mixer_(std::make_shared<CSndMixer>()) {}

CSndDevice::~CSndDevice() {
  if (silent_) {
    {
      std::lock_guard<std::mutex> guard(silent_->lock);
      silent_->stop = true;
    }
    silent_->wake.notify_all();
    silent_->thread.join();
    return;
  }
  if (sdlDevice_ != 0) {
    SDL_CloseAudioDevice(sdlDevice_);  // waits for a running callback to return
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  std::lock_guard<std::recursive_mutex> guard(g_headlessLock);
  g_headless.erase(std::remove(g_headless.begin(), g_headless.end(), this), g_headless.end());
}

SndResult CSndDevice::CreateBuffer(const SNDFORMAT& format, uint32_t bytes, std::unique_ptr<CSndBuffer>* out) {
  if (out == nullptr) return SndResult::InvalidParam;
  out->reset();
  if (!FormatIsPlayable(format)) return SndResult::BadFormat;
  if (bytes < format.blockAlign || bytes > SND_BUFFER_MAX_BYTES) return SndResult::InvalidParam;

  auto voice = std::make_shared<CSndVoice>();
  voice->format = format;
  voice->bytes = bytes;
  voice->frames = bytes / format.blockAlign;
  voice->data.reset(static_cast<uint8_t*>(std::calloc(bytes, 1)));
  if (!voice->data) return SndResult::OutOfMemory;
  // Silence: 0x80 for unsigned 8-bit samples, 0 (as allocated) for signed 16-bit ones.
  if (format.bitsPerSample == 8) std::fill_n(voice->data.get(), bytes, uint8_t{0x80});
  voice->step = (uint64_t{format.samplesPerSec} << 32) / SND_OUTPUT_RATE;
  voice->UpdateGains();
  mixer_->Attach(voice);
  out->reset(new CSndBuffer(mixer_, std::move(voice)));
  return SndResult::Ok;
}

SndResult CSndDevice::Render(int16_t* dest, uint32_t frames) {
  if (!IsHeadless()) return SndResult::WrongBackend;
  if (dest == nullptr && frames > 0) return SndResult::InvalidParam;
  mixer_->Render(dest, frames);
  return SndResult::Ok;
}

std::vector<SNDBUFFERSTATE> CSndDevice::Buffers() const { return mixer_->States(); }

std::unique_ptr<CSndDevice> PlatSound_CreateDevice(const SNDDEVICEOPTIONS& options, SndResult* result) {
  std::unique_ptr<CSndDevice> device(new (std::nothrow) CSndDevice());
  if (!device) {
    if (result) *result = SndResult::OutOfMemory;
    return nullptr;
  }
  if (Plat_IsHeadless()) {
    std::lock_guard<std::recursive_mutex> guard(g_headlessLock);
    g_headless.push_back(device.get());
    if (result) *result = SndResult::Ok;
    return device;
  }

  const uint32_t frames = std::clamp<uint32_t>(options.framesPerCallback, 512, 1024);
  const bool knownSilent = g_noOutput.load();
  SDL_AudioDeviceID id = knownSilent ? 0 : OpenOutput(device->mixer_.get(), frames);
  if (id == 0 && options.allowDummyDriver) {
    if (!knownSilent) NoOutput();
    try {
      device->silent_ = std::make_unique<CSndDevice::SILENTOUTPUT>();
      device->silent_->thread = std::thread(PlaySilently, device->mixer_.get(), frames, device->silent_.get());
    } catch (const std::exception&) {
      device->silent_.reset();
      if (result) *result = SndResult::OutOfMemory;
      return nullptr;
    }
    if (result) *result = SndResult::Ok;
    return device;
  }
  if (id == 0) {
    if (result) *result = SndResult::NoDevice;
    return nullptr;
  }
  device->sdlDevice_ = id;
  SDL_PauseAudioDevice(id, 0);
  if (result) *result = SndResult::Ok;
  return device;
}

namespace {
void PlaySilently(CSndMixer* mixer, uint32_t frames, CSndDevice::SILENTOUTPUT* out) {
  std::vector<int16_t> scratch(size_t{frames} * SND_OUTPUT_CHANNELS);
  const auto period = std::chrono::nanoseconds(uint64_t{frames} * 1000000000u / SND_OUTPUT_RATE);
  auto due = std::chrono::steady_clock::now();
  std::unique_lock<std::mutex> guard(out->lock);
  while (!out->stop) {
    guard.unlock();
    mixer->Render(scratch.data(), frames);
    guard.lock();
    due += period;
    out->wake.wait_until(guard, due, [out] { return out->stop; });
  }
}

void SDLCALL SilentCallback(void*, Uint8* stream, int len) { std::fill_n(stream, len, Uint8{0}); }

// Whether the audio driver now started can open the default output.
bool DefaultOutputOpens() {
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(SND_OUTPUT_RATE);
  want.format = AUDIO_S16SYS;
  want.channels = static_cast<Uint8>(SND_OUTPUT_CHANNELS);
  want.samples = 1024;
  want.callback = SilentCallback;
  SDL_AudioSpec have{};
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (id == 0) return false;
  SDL_CloseAudioDevice(id);
  return true;
}
}  // namespace

// Starts of the audio subsystem not yet stopped: a fallback that failed has stopped its start
// already, and a later stop must not stop it (or the events SDL counts with it) again.
namespace {
std::atomic<int32_t> g_audioStarts{0};
}  // namespace

bool PlatSound_StartAudio() {
  if (Plat_IsHeadless()) return true;
  QuietAlsaProbes();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return false;
  ++g_audioStarts;
  return true;
}

bool PlatSound_FallBackToDummyDriver() {
  if (Plat_IsHeadless() || DefaultOutputOpens()) return true;
  // No output: devices made from now on play to nothing. Probing takes a moment on some
  // machines, which is why this runs on the thread that plays the sound rather than before
  // the first frame.
  NoOutput();
  g_noOutput = true;
  return true;
}

void PlatSound_ReleaseThreadData() {
  if (!Plat_IsHeadless()) SDL_TLSCleanup();
}

void PlatSound_StopAudio() {
  if (Plat_IsHeadless()) return;
  int32_t starts = g_audioStarts.load();
  while (starts > 0 && !g_audioStarts.compare_exchange_weak(starts, starts - 1)) {
  }
  if (starts > 0) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  if (starts == 1) g_noOutput = false;  // the next start looks for an output again
}

SndResult PlatSound_RenderHeadless(int16_t* dest, uint32_t frames) {
  std::lock_guard<std::recursive_mutex> guard(g_headlessLock);
  if (g_headless.empty()) return SndResult::NoDevice;
  return g_headless.back()->Render(dest, frames);
}

std::vector<SNDBUFFERSTATE> PlatSound_HeadlessBuffers() {
  std::lock_guard<std::recursive_mutex> guard(g_headlessLock);
  if (g_headless.empty()) return {};
  return g_headless.back()->Buffers();
}
