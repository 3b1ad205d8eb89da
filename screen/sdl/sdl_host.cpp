#include "screen/sdl/sdl_host.h"

#include <SDL.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "screen/key_queue.h"
#include "screen/program_thread.h"
#include "screen/sdl/display_loss.h"
#include "screen/sdl/quiet_stderr.h"
#include "screen/sdl/sdl_keys.h"
#include "screen/sdl/video_drivers.h"
#include "screen/shared_frame.h"
#include "screen/sleep_pacer.h"
#include "screen/tone_samples.h"
#include "screen/window_title.h"

namespace {

// At most about 60 presents a second.
constexpr Uint32 kFrameMs = 16;
// How often the window side looks for events and frame changes.
constexpr Uint32 kPollMs = 10;

// How long a tone may take beyond its own length before tone() gives up
// waiting for the sound device.
constexpr int kToneGraceMs = 1000;

void sleepFor(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The user's choice of SDL's video drivers; empty when there is none.
std::string_view requestedDrivers() {
  const char* requested = std::getenv("SDL_VIDEODRIVER");
  return requested != nullptr ? requested : "";
}

// The drivers to ask SDL for: see desktopVideoDrivers.
std::string displayDrivers() {
  std::vector<std::string_view> available;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) available.emplace_back(SDL_GetVideoDriver(i));
  const bool waylandReachable = std::getenv("WAYLAND_DISPLAY") != nullptr || std::getenv("XDG_RUNTIME_DIR") != nullptr;
  return desktopVideoDrivers(available, requestedDrivers(), waylandReachable);
}

}  // namespace

struct SdlHost::Impl : WindowSide {
  std::string title;
  SleepPacer<> pacer;  // program thread only
  ProgramThread threads{*this};

  // Window side only.
  SDL_Window* window = nullptr;
  SharedFrame* frame = nullptr;
  KeyQueue* keys = nullptr;
  std::uint64_t shownGeneration = 0;
  std::vector<std::uint16_t> pixels;
  Uint64 lastPresentMs = 0;
  bool closeJustQueued = false;

  // Sound, under audioMutex: SDL's sound system starts at the first tone and
  // stays while it opens a device. A tone whose device cannot be opened
  // stops it again, so that the next tone starts afresh: by then a sound
  // server may have started or a device been plugged in.
  std::mutex audioMutex;
  bool audioStarted = false;
  bool lastToneFailed = false;

  bool openWindow(const WindowRequest& request, std::string& reason) override;
  void serveWindow() override;
  void closeWindow() override;
  void handle(const SDL_Event& event);
  void presentIfChanged();
  void show();
  SDL_AudioDeviceID openToneDevice(SDL_AudioSpec& obtained);
};

bool SdlHost::Impl::openWindow(const WindowRequest& request, std::string& reason) {
  if (window != nullptr) return true;
  const std::string drivers = displayDrivers();
  if (drivers.empty()) {
    reason = !requestedDrivers().empty() ? "SDL_VIDEODRIVER names no driver for a window on a desktop"
                                         : "this build of SDL has no driver for a window on a desktop";
    return false;
  }
  // Above the user's SDL_VIDEODRIVER, which the list has already taken into
  // account, so that it cannot bring in a driver that takes over the screen.
  SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, drivers.c_str(), SDL_HINT_OVERRIDE);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    reason = std::string("no display found (") + SDL_GetError() + ")";
    return false;
  }
  window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, request.width,
                            request.height, 0);
  if (window == nullptr) {
    reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  watchForDisplayLoss();
  SDL_StartTextInput();
  frame = request.frame;
  keys = request.keys;
  shownGeneration = 0;
  presentIfChanged();
  return true;
}

void SdlHost::Impl::serveWindow() {
  // Polled rather than waited for: while SDL waits for events, any event
  // another thread adds makes it wake itself by sending an event to the
  // window over a second X connection, and one such event that reaches
  // the server after the window is gone is an X error that Xlib reports
  // when SDL closes that connection at the end, ending the process with
  // code 1 instead of the program's own.
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
  presentIfChanged();
  SDL_Delay(kPollMs);
}

void SdlHost::Impl::handle(const SDL_Event& event) {
  const bool wasClose = closeJustQueued;
  closeJustQueued = false;
  switch (event.type) {
    case SDL_TEXTINPUT:
      for (const int code : textInputCodes(event.text.text)) keys->push(code);
      break;
    case SDL_KEYDOWN:
      if (const auto code = keyDownCode(event.key.keysym)) keys->push(*code);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        keys->push(kCloseKeyCode);
        closeJustQueued = true;
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        show();
      }
      break;
    case SDL_QUIT:
      // Some systems follow a window's close event with a quit event: one
      // click, one key.
      if (!wasClose) keys->push(kCloseKeyCode);
      break;
    default:
      break;
  }
}

void SdlHost::Impl::presentIfChanged() {
  const Uint64 now = SDL_GetTicks64();
  if (shownGeneration != 0 && now - lastPresentMs < kFrameMs) return;
  if (!frame->copyIfChanged(shownGeneration, pixels)) return;
  lastPresentMs = now;
  show();
}

void SdlHost::Impl::show() {
  if (pixels.empty()) return;
  SDL_Surface* target = SDL_GetWindowSurface(window);
  SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), frame->width(), frame->height(), 16,
                                                           frame->width() * 2, SDL_PIXELFORMAT_RGB565);
  if (target != nullptr && source != nullptr) {
    if (target->w == source->w && target->h == source->h)
      SDL_BlitSurface(source, nullptr, target, nullptr);
    else
      SDL_BlitScaled(source, nullptr, target, nullptr);
    SDL_UpdateWindowSurface(window);
  }
  SDL_FreeSurface(source);
}

void SdlHost::Impl::closeWindow() {
  if (window != nullptr) SDL_DestroyWindow(window);
  window = nullptr;
  SDL_Quit();
}

SDL_AudioDeviceID SdlHost::Impl::openToneDevice(SDL_AudioSpec& obtained) {
  // A sound system that cannot open a device may say so on stderr at every
  // try (ALSA without a sound card: eight lines); once is enough.
  std::optional<QuietStderr> quiet;
  if (lastToneFailed) quiet.emplace();
  if (!audioStarted) audioStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  SDL_AudioDeviceID device = 0;
  if (audioStarted) {
    SDL_AudioSpec wanted{};
    wanted.freq = kToneRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      audioStarted = false;
    }
  }
  lastToneFailed = device == 0;
  return device;
}

SdlHost::SdlHost(const std::string& programPath) : impl_(std::make_unique<Impl>()) {
  impl_->title = windowTitle(programPath);
  // The close button only queues a key; the program decides when to end.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
  // Ctrl+C and a kill end the process as for any other program instead of
  // turning into close requests that the program ignores.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  // The window's surface stays a plain framebuffer in the window system
  // instead of a GPU texture: showing a 1024 x 600 picture now and then needs
  // no GPU, and no driver threads run beside the timed work.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

SdlHost::~SdlHost() { impl_->closeWindow(); }

int SdlHost::run(std::function<void()> program) { return impl_->threads.run(std::move(program)); }

bool SdlHost::openWindow(int width, int height, SharedFrame& frame, KeyQueue& keys, std::string& reason) {
  return impl_->threads.openWindow({width, height, &frame, &keys}, reason);
}

void SdlHost::sleepMs(int ms) {
  if (ms <= 0) return;
  std::this_thread::sleep_until(impl_->pacer.dueFor(ms, std::chrono::steady_clock::now()));
}

void SdlHost::tone(int hertz, int ms) {
  if (ms <= 0) return;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  std::lock_guard lock(impl_->audioMutex);
  SDL_AudioSpec obtained{};
  const SDL_AudioDeviceID device = hertz > 0 ? impl_->openToneDevice(obtained) : 0;
  if (device == 0) {
    // Nothing to hear, but the tone still takes its time.
    std::this_thread::sleep_until(end);
    return;
  }
  // The device is open only while it sounds, so that no sound thread runs
  // beside the timed work.
  const auto samples = sineSamples(hertz, ms);
  SDL_QueueAudio(device, samples.data(), static_cast<Uint32>(samples.size() * sizeof samples[0]));
  SDL_PauseAudioDevice(device, 0);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms + kToneGraceMs);
  while (SDL_GetQueuedAudioSize(device) > 0 && std::chrono::steady_clock::now() < deadline) sleepFor(5);
  // The last buffer handed to the device is still sounding.
  sleepFor(static_cast<int>(obtained.samples * 1000 / obtained.freq) + 1);
  SDL_CloseAudioDevice(device);
}

bool SdlHost::counterFrequency(std::int64_t& perSecond) {
  perSecond = static_cast<std::int64_t>(SDL_GetPerformanceFrequency());
  return perSecond > 0;
}

std::int64_t SdlHost::counterValue() { return static_cast<std::int64_t>(SDL_GetPerformanceCounter()); }

std::uint32_t SdlHost::tickCountMs() { return static_cast<std::uint32_t>(SDL_GetTicks64()); }

void SdlHost::exitProcess(int code) { impl_->threads.exitProcess(code); }
