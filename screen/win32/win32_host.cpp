#include "screen/win32/win32_host.h"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "screen/key_queue.h"
#include "screen/program_thread.h"
#include "screen/shared_frame.h"
#include "screen/sleep_pacer.h"
#include "screen/tone_samples.h"
#include "screen/win32/win32_keys.h"
#include "screen/window_title.h"

namespace {

using Clock = std::chrono::steady_clock;

// At most about 60 presents a second.
constexpr auto kFrameInterval = std::chrono::milliseconds(16);
// How often the window side looks for frame changes when no message comes.
constexpr DWORD kPollMs = 10;
// How long a tone may take beyond its own length before tone() gives up
// waiting for the sound device.
constexpr int kToneGraceMs = 1000;

// A window that can be moved and minimised but neither resized nor
// maximised.
constexpr DWORD kWindowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
constexpr wchar_t kWindowClass[] = L"VorlandineWindow";
constexpr UINT kBaseDpi = 96;

std::wstring exeTitle() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return L"vorlandine";
    if (length < path.size()) {
      path.resize(length);
      return windowTitle(path);
    }
    path.resize(path.size() * 2);
  }
}

std::string errorText(const char* what) { return std::string(what) + " (error " + std::to_string(GetLastError()) + ")"; }

// A function of newer Windows versions, looked up when it is needed so that
// the exe still starts where it is missing; nullptr there.
template <class Function>
Function user32Function(const char* name) {
  const HMODULE user32 = GetModuleHandleW(L"user32.dll");
  const FARPROC found = user32 != nullptr ? GetProcAddress(user32, name) : nullptr;
  // Through void (*)(), the one function pointer type every other converts
  // to without a warning.
  return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

UINT systemDpi() {
  using GetDpiForSystemFunction = UINT(WINAPI*)();
  if (const auto getDpiForSystem = user32Function<GetDpiForSystemFunction>("GetDpiForSystem"))
    return getDpiForSystem();
  const HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSX) : 0;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? static_cast<UINT>(dpi) : kBaseDpi;
}

UINT windowDpi(HWND window) {
  using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
  if (const auto getDpiForWindow = user32Function<GetDpiForWindowFunction>("GetDpiForWindow"))
    if (const UINT dpi = getDpiForWindow(window); dpi > 0) return dpi;
  return systemDpi();
}

// The outer size of a window of our style whose client area is width x
// height at that DPI.
SIZE outerSize(int width, int height, UINT dpi) {
  RECT rect{0, 0, width, height};
  using AdjustForDpiFunction = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);
  if (const auto adjustForDpi = user32Function<AdjustForDpiFunction>("AdjustWindowRectExForDpi"))
    adjustForDpi(&rect, kWindowStyle, FALSE, 0, dpi);
  else
    AdjustWindowRectEx(&rect, kWindowStyle, FALSE, 0);
  return {rect.right - rect.left, rect.bottom - rect.top};
}

// A 16-bit top-down DIB whose pixels are 5-6-5, as the frame holds them.
struct FrameBitmapInfo {
  BITMAPINFOHEADER header;
  DWORD masks[3];
};

FrameBitmapInfo frameBitmapInfo(int width, int height) {
  FrameBitmapInfo info{};
  info.header.biSize = sizeof info.header;
  info.header.biWidth = width;
  info.header.biHeight = -height;
  info.header.biPlanes = 1;
  info.header.biBitCount = 16;
  info.header.biCompression = BI_BITFIELDS;
  info.masks[0] = 0xF800;
  info.masks[1] = 0x07E0;
  info.masks[2] = 0x001F;
  return info;
}

}  // namespace

struct Win32Host::Impl : WindowSide {
  std::wstring title = exeTitle();
  SleepPacer<> pacer;  // program thread only
  ProgramThread threads{*this};
  bool timerPeriodSet = false;

  // Window side only.
  HWND window = nullptr;
  SharedFrame* frame = nullptr;
  KeyQueue* keys = nullptr;
  std::uint64_t shownGeneration = 0;
  std::vector<std::uint16_t> pixels;
  Clock::time_point lastPresent;
  int scale = 1;

  bool openWindow(const WindowRequest& request, std::string& reason) override;
  void serveWindow() override;
  void closeWindow() override;
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  void presentIfChanged();
  void paint(HDC dc);
  void fitClientArea();

  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
};

LRESULT CALLBACK Win32Host::Impl::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* impl = reinterpret_cast<Impl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (impl == nullptr || impl->window != window) return DefWindowProcW(window, message, wParam, lParam);
  return impl->handle(message, wParam, lParam);
}

bool Win32Host::Impl::openWindow(const WindowRequest& request, std::string& reason) {
  if (window != nullptr) return true;
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = windowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = kWindowClass;
  if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    reason = errorText("cannot register the window class");
    return false;
  }
  frame = request.frame;
  keys = request.keys;
  const UINT dpi = systemDpi();
  scale = scaleForDpi(dpi);
  const SIZE size = outerSize(request.width * scale, request.height * scale, dpi);
  // The window procedure finds this Impl through the creation parameter; it
  // handles messages only once `window` is set, after CreateWindowExW.
  const HWND created = CreateWindowExW(0, kWindowClass, title.c_str(), kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                       size.cx, size.cy, nullptr, nullptr, instance, this);
  if (created == nullptr) {
    reason = errorText("cannot create the window");
    return false;
  }
  window = created;
  scale = scaleForDpi(windowDpi(window));
  fitClientArea();
  ShowWindow(window, SW_SHOWNORMAL);
  SetForegroundWindow(window);
  shownGeneration = 0;
  presentIfChanged();
  return true;
}

// Makes the client area exactly the frame at the current scale, whatever
// the frame of the window around it measures.
void Win32Host::Impl::fitClientArea() {
  const int width = frame->width() * scale;
  const int height = frame->height() * scale;
  RECT client{};
  RECT outer{};
  if (!GetClientRect(window, &client) || !GetWindowRect(window, &outer)) return;
  const int dx = width - (client.right - client.left);
  const int dy = height - (client.bottom - client.top);
  if (dx == 0 && dy == 0) return;
  SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left + dx, outer.bottom - outer.top + dy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Host::Impl::serveWindow() {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, kPollMs, QS_ALLINPUT);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  presentIfChanged();
}

LRESULT Win32Host::Impl::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // With Alt held the keys are Windows's own: Alt+F4 becomes a close
      // request (WM_CLOSE), Alt+Space opens the window menu.
      const bool altHeld = (HIWORD(lParam) & KF_ALTDOWN) != 0;
      if (message == WM_SYSKEYDOWN && altHeld) break;
      // A key with a character is queued from its WM_CHAR. F10 comes as a
      // system key and is not passed on, or it would open the window menu.
      if (const auto named = namedKeyForVirtualKey(static_cast<unsigned>(wParam))) keys->push(namedKeyCode(*named));
      return 0;
    }
    case WM_SYSKEYUP:
      if (wParam == VK_F10) return 0;
      break;
    case WM_CHAR:
      if (const auto code = characterCode(static_cast<char16_t>(wParam))) keys->push(*code);
      return 0;
    case WM_SYSCHAR:
      // Alt with a key other than Space would only ring the bell.
      if (wParam != L' ') return 0;
      break;
    case WM_SYSCOMMAND:
      // Alt pressed and released alone would put the window into menu mode,
      // where the next key moves through the window menu instead of reaching
      // the program. Alt+Space still opens the menu.
      if ((wParam & 0xFFF0) == SC_KEYMENU && lParam == 0) return 0;
      break;
    case WM_CLOSE:
      // The close button and Alt+F4 end nothing; the program reads a key.
      keys->push(kCloseKeyCode);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paintStruct;
      const HDC dc = BeginPaint(window, &paintStruct);
      paint(dc);
      EndPaint(window, &paintStruct);
      return 0;
    }
    case WM_DPICHANGED: {
      scale = scaleForDpi(HIWORD(wParam));
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      const SIZE size = outerSize(frame->width() * scale, frame->height() * scale, HIWORD(wParam));
      SetWindowPos(window, nullptr, suggested->left, suggested->top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
      fitClientArea();
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void Win32Host::Impl::presentIfChanged() {
  const Clock::time_point now = Clock::now();
  if (shownGeneration != 0 && now - lastPresent < kFrameInterval) return;
  if (!frame->copyIfChanged(shownGeneration, pixels)) return;
  lastPresent = now;
  if (const HDC dc = GetDC(window)) {
    paint(dc);
    ReleaseDC(window, dc);
  }
}

// Each frame pixel becomes a scale x scale block of the same colour, never
// a blend of its neighbours.
void Win32Host::Impl::paint(HDC dc) {
  if (pixels.empty()) return;
  const int width = frame->width();
  const int height = frame->height();
  const FrameBitmapInfo info = frameBitmapInfo(width, height);
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, 0, 0, width * scale, height * scale, 0, 0, width, height, pixels.data(),
                reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
}

void Win32Host::Impl::closeWindow() {
  if (window != nullptr) {
    const HWND closing = window;
    window = nullptr;
    DestroyWindow(closing);
  }
  if (timerPeriodSet) {
    timeEndPeriod(1);
    timerPeriodSet = false;
  }
}

Win32Host::Win32Host() : impl_(std::make_unique<Impl>()) {}

Win32Host::~Win32Host() { impl_->closeWindow(); }

int Win32Host::scaleForDpi(unsigned dpi) { return std::max(1, static_cast<int>(dpi / kBaseDpi)); }

int Win32Host::run(std::function<void()> program) {
  // Sleep's granularity is the system timer's period, 15.6 ms by default;
  // closeWindow sets it back.
  impl_->timerPeriodSet = timeBeginPeriod(1) == TIMERR_NOERROR;
  return impl_->threads.run(std::move(program));
}

bool Win32Host::openWindow(int width, int height, SharedFrame& frame, KeyQueue& keys, std::string& reason) {
  return impl_->threads.openWindow({width, height, &frame, &keys}, reason);
}

void Win32Host::sleepMs(int ms) {
  if (ms <= 0) return;
  const Clock::time_point due = impl_->pacer.dueFor(ms, Clock::now());
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
    if (left <= 0) return;
    Sleep(static_cast<DWORD>(left));
  }
}

void Win32Host::tone(int hertz, int ms) {
  if (ms <= 0) return;
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = kToneRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = kToneRate * format.nBlockAlign;
  const HANDLE played = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  HWAVEOUT device = nullptr;
  // Opened afresh for every tone: a device that failed once may work the
  // next time, and none is held open beside the timed work.
  if (played == nullptr || hertz <= 0 ||
      waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(played), 0, CALLBACK_EVENT) !=
          MMSYSERR_NOERROR) {
    if (played != nullptr) CloseHandle(played);
    Sleep(static_cast<DWORD>(ms));
    return;
  }
  std::vector<std::int16_t> samples = sineSamples(hertz, ms);
  WAVEHDR header{};
  header.lpData = reinterpret_cast<LPSTR>(samples.data());
  header.dwBufferLength = static_cast<DWORD>(samples.size() * sizeof samples[0]);
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms + kToneGraceMs);
  bool written = waveOutPrepareHeader(device, &header, sizeof header) == MMSYSERR_NOERROR;
  written = written && waveOutWrite(device, &header, sizeof header) == MMSYSERR_NOERROR;
  if (!written) Sleep(static_cast<DWORD>(ms));
  // The event is also set when the device opens; the buffer's done flag
  // says when it has played.
  while (written && (header.dwFlags & WHDR_DONE) == 0) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0) break;
    WaitForSingleObject(played, static_cast<DWORD>(left));
  }
  waveOutReset(device);
  waveOutUnprepareHeader(device, &header, sizeof header);
  waveOutClose(device);
  CloseHandle(played);
}

bool Win32Host::counterFrequency(std::int64_t& perSecond) {
  LARGE_INTEGER frequency{};
  if (!QueryPerformanceFrequency(&frequency)) return false;
  perSecond = frequency.QuadPart;
  return perSecond > 0;
}

std::int64_t Win32Host::counterValue() {
  LARGE_INTEGER value{};
  QueryPerformanceCounter(&value);
  return value.QuadPart;
}

std::uint32_t Win32Host::tickCountMs() { return GetTickCount(); }

void Win32Host::exitProcess(int code) { impl_->threads.exitProcess(code); }
