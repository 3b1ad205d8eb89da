#include "screen/win32/win32_host.h"

#include <windows.h>
#include <mmsystem.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "screen/key_queue.h"
#include "screen/shared_frame.h"
#include "screen/tone_samples.h"
#include "screen/win32/win32_keys.h"
#include "screen/window_title.h"

namespace {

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

// The scale of the frame in the window: the display's pixels per inch over
// 96, rounded down, at least 1.
int scaleForDpi(UINT dpi) { return std::max(1, static_cast<int>(dpi / kBaseDpi)); }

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

struct Win32Host::Messages {
  static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  static LRESULT handle(Win32Host& host, UINT message, WPARAM wParam, LPARAM lParam);
  static void paint(Win32Host& host, HDC dc);
};

LRESULT CALLBACK Win32Host::Messages::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* host = reinterpret_cast<Win32Host*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (host == nullptr || host->window_ != window) return DefWindowProcW(window, message, wParam, lParam);
  return handle(*host, message, wParam, lParam);
}

Win32Host::Win32Host() : title_(exeTitle()) {}

Win32Host::~Win32Host() { closeWindowNow(); }

int Win32Host::run(std::function<void()> program) {
  // Sleep's granularity is the system timer's period, 15.6 ms by default;
  // destroyWindow sets it back.
  timerPeriodSet_ = timeBeginPeriod(1) == TIMERR_NOERROR;
  return WindowHost::run(std::move(program));
}

bool Win32Host::createWindow(int width, int height, std::string& reason) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = Messages::windowProcedure;
  windowClass.hInstance = instance;
  windowClass.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  windowClass.lpszClassName = kWindowClass;
  if (RegisterClassExW(&windowClass) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) {
    reason = errorText("cannot register the window class");
    return false;
  }
  const UINT dpi = systemDpi();
  scale_ = scaleForDpi(dpi);
  const SIZE size = outerSize(width * scale_, height * scale_, dpi);
  // The window procedure finds this host through the creation parameter; it
  // handles messages only once window_ is set, after CreateWindowExW.
  const HWND created = CreateWindowExW(0, kWindowClass, title_.c_str(), kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                                       size.cx, size.cy, nullptr, nullptr, instance, this);
  if (created == nullptr) {
    reason = errorText("cannot create the window");
    return false;
  }
  window_ = created;
  scale_ = scaleForDpi(windowDpi(window_));
  fitClientArea();
  ShowWindow(window_, SW_SHOWNORMAL);
  SetForegroundWindow(window_);
  return true;
}

// Makes the client area exactly the frame at the current scale, whatever
// the frame of the window around it measures.
void Win32Host::fitClientArea() {
  const int width = frame().width() * scale_;
  const int height = frame().height() * scale_;
  RECT client{};
  RECT outer{};
  if (!GetClientRect(window_, &client) || !GetWindowRect(window_, &outer)) return;
  const int dx = width - (client.right - client.left);
  const int dy = height - (client.bottom - client.top);
  if (dx == 0 && dy == 0) return;
  SetWindowPos(window_, nullptr, 0, 0, outer.right - outer.left + dx, outer.bottom - outer.top + dy,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32Host::pumpEvents(int waitMs) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(waitMs), QS_ALLINPUT);
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

LRESULT Win32Host::Messages::handle(Win32Host& host, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: {
      // With Alt held the keys are Windows's own: Alt+F4 becomes a close
      // request (WM_CLOSE), Alt+Space opens the window menu.
      const bool altHeld = (HIWORD(lParam) & KF_ALTDOWN) != 0;
      if (message == WM_SYSKEYDOWN && altHeld) break;
      // A key with a character is queued from its WM_CHAR. F10 comes as a
      // system key and is not passed on, or it would open the window menu.
      if (const auto named = namedKeyForVirtualKey(static_cast<unsigned>(wParam))) host.keys().push(namedKeyCode(*named));
      return 0;
    }
    case WM_SYSKEYUP:
      if (wParam == VK_F10) return 0;
      break;
    case WM_CHAR:
      if (const auto code = characterCode(static_cast<char16_t>(wParam))) host.keys().push(*code);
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
      host.keys().push(kCloseKeyCode);
      return 0;
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PAINTSTRUCT paintStruct;
      const HDC dc = BeginPaint(host.window_, &paintStruct);
      paint(host, dc);
      EndPaint(host.window_, &paintStruct);
      return 0;
    }
    case WM_DPICHANGED: {
      host.scale_ = scaleForDpi(HIWORD(wParam));
      const auto* suggested = reinterpret_cast<const RECT*>(lParam);
      const SIZE size = outerSize(host.frame().width() * host.scale_, host.frame().height() * host.scale_, HIWORD(wParam));
      SetWindowPos(host.window_, nullptr, suggested->left, suggested->top, size.cx, size.cy, SWP_NOZORDER | SWP_NOACTIVATE);
      host.fitClientArea();
      InvalidateRect(host.window_, nullptr, FALSE);
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(host.window_, message, wParam, lParam);
}

void Win32Host::showFrame() {
  if (const HDC dc = GetDC(window_)) {
    Messages::paint(*this, dc);
    ReleaseDC(window_, dc);
  }
}

// Each frame pixel becomes a scale x scale block of the same colour, never
// a blend of its neighbours.
void Win32Host::Messages::paint(Win32Host& host, HDC dc) {
  if (host.pixels().empty()) return;
  const int width = host.frame().width();
  const int height = host.frame().height();
  const FrameBitmapInfo info = frameBitmapInfo(width, height);
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, 0, 0, width * host.scale_, height * host.scale_, 0, 0, width, height, host.pixels().data(),
                reinterpret_cast<const BITMAPINFO*>(&info), DIB_RGB_COLORS, SRCCOPY);
}

void Win32Host::destroyWindow() {
  if (window_ != nullptr) {
    const HWND closing = window_;
    window_ = nullptr;
    DestroyWindow(closing);
  }
  if (timerPeriodSet_) {
    timeEndPeriod(1);
    timerPeriodSet_ = false;
  }
}

void Win32Host::sleepUntil(Clock::time_point due) {
  for (;;) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(due - Clock::now()).count();
    if (left <= 0) return;
    Sleep(static_cast<DWORD>(left));
  }
}

bool Win32Host::playTone(const std::vector<std::int16_t>& samples, Clock::time_point deadline) {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_PCM;
  format.nChannels = 1;
  format.nSamplesPerSec = kToneRate;
  format.wBitsPerSample = 16;
  format.nBlockAlign = 2;
  format.nAvgBytesPerSec = kToneRate * format.nBlockAlign;
  const HANDLE played = CreateEventW(nullptr, FALSE, FALSE, nullptr);
  if (played == nullptr) return false;
  HWAVEOUT device = nullptr;
  // Opened afresh for every tone: a device that failed once may work the
  // next time, and none is held open beside the timed work.
  if (waveOutOpen(&device, WAVE_MAPPER, &format, reinterpret_cast<DWORD_PTR>(played), 0, CALLBACK_EVENT) !=
      MMSYSERR_NOERROR) {
    CloseHandle(played);
    return false;
  }
  WAVEHDR header{};
  // waveOut reads the samples only.
  header.lpData = reinterpret_cast<LPSTR>(const_cast<std::int16_t*>(samples.data()));
  header.dwBufferLength = static_cast<DWORD>(samples.size() * sizeof samples[0]);
  bool written = waveOutPrepareHeader(device, &header, sizeof header) == MMSYSERR_NOERROR;
  written = written && waveOutWrite(device, &header, sizeof header) == MMSYSERR_NOERROR;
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
  return written;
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
