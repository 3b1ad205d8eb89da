#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

class KeyQueue;
class SharedFrame;

// What the program thread asks of the window side: open the window of
// width x height that shows `frame` and queues into `keys`.
struct WindowRequest {
  int width = 0;
  int height = 0;
  SharedFrame* frame = nullptr;
  KeyQueue* keys = nullptr;
};

// The part of a real window that lives on the window thread; each window
// host implements it over its window system.
class WindowSide {
 public:
  virtual ~WindowSide() = default;
  // Opens the window; returns false with a one-line reason when it cannot.
  virtual bool openWindow(const WindowRequest& request, std::string& reason) = 0;
  // With the window open: handles the window system's events for about 10
  // ms and shows the frame if it changed.
  virtual void serveWindow() = 0;
  // Closes the window, if it is open, and lets go of the window system.
  virtual void closeWindow() = 0;
};

// The two threads of a real window: the window side is served on the thread
// that calls run() (the process's main thread, where window systems want
// it), and the program runs on a thread of its own. The program thread hands
// the window thread its two requests, open the window and end the process;
// besides them it shares only the frame and the key queue.
class ProgramThread {
 public:
  explicit ProgramThread(WindowSide& side) : side_(side) {}

  // Starts `program` on its own thread and serves the window side on this
  // one. When the program calls exitProcess, closes the window and ends the
  // process with that code without returning. When `program` returns,
  // closes the window and returns 0; when it throws, prints
  // "vorlandine: <what>" on stderr and returns 1. Call it once.
  int run(std::function<void()> program);

  // From the program thread: has the window thread open the window and
  // waits for the result. From any other thread, or without run() (tests,
  // tools), opens it on the calling thread.
  bool openWindow(const WindowRequest& request, std::string& reason);

  // From the program thread: asks the window thread to end the process and
  // parks this thread for good. From any other thread: closes the window and
  // ends the process with that code at once.
  [[noreturn]] void exitProcess(int code);

 private:
  struct PendingOpen {
    const WindowRequest* request;
    std::string reason;
    bool opened = false;
    bool done = false;
  };

  void serve();
  void requestExit(int code, bool returned);

  WindowSide& side_;
  std::mutex mutex_;
  std::condition_variable changed_;
  PendingOpen* pendingOpen_ = nullptr;
  std::optional<int> exitCode_;
  bool programReturned_ = false;
  bool windowOpen_ = false;  // window thread only
  std::thread program_;
  std::thread::id programId_;
};
