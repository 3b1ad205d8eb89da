#include "screen/sdl/sdl_host.h"

#include <SDL.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <thread>

#include "screen/key_queue.h"
#include "screen/sdl/display_loss.h"
#include "screen/sdl/quiet_stderr.h"
#include "screen/sdl/sdl_keys.h"
#include "screen/sdl/video_drivers.h"
#include "screen/shared_frame.h"
#include "screen/tone_samples.h"
#include "screen/window_title.h"

namespace {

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

SdlHost::SdlHost(const std::string& programPath) : title_(windowTitle(programPath)) {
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

SdlHost::~SdlHost() { closeWindowNow(); }

bool SdlHost::createWindow(int width, int height, std::string& reason) {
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
  window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, 0);
  if (window_ == nullptr) {
    reason = SDL_GetError();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return false;
  }
  watchForDisplayLoss();
  SDL_StartTextInput();
  return true;
}

void SdlHost::pumpEvents(int waitMs) {
  // Polled rather than waited for: while SDL waits for events, any event
  // another thread adds makes it wake itself by sending an event to the
  // window over a second X connection, and one such event that reaches
  // the server after the window is gone is an X error that Xlib reports
  // when SDL closes that connection at the end, ending the process with
  // code 1 instead of the program's own.
  SDL_Delay(static_cast<Uint32>(waitMs));
  SDL_Event event;
  while (SDL_PollEvent(&event)) handle(event);
}

void SdlHost::handle(const SDL_Event& event) {
  const bool wasClose = closeJustQueued_;
  closeJustQueued_ = false;
  switch (event.type) {
    case SDL_TEXTINPUT:
      for (const int code : textInputCodes(event.text.text)) keys().push(code);
      break;
    case SDL_KEYDOWN:
      if (const auto code = keyDownCode(event.key.keysym)) keys().push(*code);
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        keys().push(kCloseKeyCode);
        closeJustQueued_ = true;
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
        showFrame();
      }
      break;
    case SDL_QUIT:
      // Some systems follow a window's close event with a quit event: one
      // click, one key.
      if (!wasClose) keys().push(kCloseKeyCode);
      break;
    default:
      break;
  }
}

void SdlHost::showFrame() {
  if (pixels().empty()) return;
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  // SDL reads the pixels only.
  SDL_Surface* source =
      SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint16_t*>(pixels().data()), frame().width(),
                                         frame().height(), 16, frame().width() * 2, SDL_PIXELFORMAT_RGB565);
  if (target != nullptr && source != nullptr) {
    if (target->w == source->w && target->h == source->h)
      SDL_BlitSurface(source, nullptr, target, nullptr);
    else
      SDL_BlitScaled(source, nullptr, target, nullptr);
    SDL_UpdateWindowSurface(window_);
  }
  SDL_FreeSurface(source);
}

void SdlHost::destroyWindow() {
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  SDL_Quit();
}

// The device's own buffer length goes to bufferMs; 0 when none opened.
SDL_AudioDeviceID SdlHost::openToneDevice(int& bufferMs) {
  // A sound system that cannot open a device may say so on stderr at every
  // try (ALSA without a sound card: eight lines); once is enough.
  std::optional<QuietStderr> quiet;
  if (lastToneFailed_) quiet.emplace();
  if (!audioStarted_) audioStarted_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  SDL_AudioDeviceID device = 0;
  if (audioStarted_) {
    SDL_AudioSpec wanted{};
    wanted.freq = kToneRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = 1;
    wanted.samples = 1024;
    SDL_AudioSpec obtained{};
    device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device == 0) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      audioStarted_ = false;
    } else {
      bufferMs = static_cast<int>(obtained.samples * 1000 / obtained.freq);
    }
  }
  lastToneFailed_ = device == 0;
  return device;
}

bool SdlHost::playTone(const std::vector<std::int16_t>& samples, Clock::time_point deadline) {
  std::lock_guard lock(audioMutex_);
  int bufferMs = 0;
  const SDL_AudioDeviceID device = openToneDevice(bufferMs);
  if (device == 0) return false;
  SDL_QueueAudio(device, samples.data(), static_cast<Uint32>(samples.size() * sizeof samples[0]));
  SDL_PauseAudioDevice(device, 0);
  while (SDL_GetQueuedAudioSize(device) > 0 && Clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // The last buffer handed to the device is still sounding.
  std::this_thread::sleep_for(std::chrono::milliseconds(bufferMs + 1));
  SDL_CloseAudioDevice(device);
  return true;
}

bool SdlHost::counterFrequency(std::int64_t& perSecond) {
  perSecond = static_cast<std::int64_t>(SDL_GetPerformanceFrequency());
  return perSecond > 0;
}

std::int64_t SdlHost::counterValue() { return static_cast<std::int64_t>(SDL_GetPerformanceCounter()); }

std::uint32_t SdlHost::tickCountMs() { return static_cast<std::uint32_t>(SDL_GetTicks64()); }
