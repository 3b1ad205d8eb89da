/*
 * Runs the program on a thread of its own while the calling thread serves the window side. The
 * program thread reaches the window thread only through pendingOpen_ and exitCode_, both guarded
 * by mutex_ and signalled on changed_. A return, a throw or exitProcess all end in requestExit,
 * where the first code wins. serve then returns and run closes the window, joining the thread only
 * when the program returned.
 */
#include "screen/program_thread.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <utility>

#include "screen/error_output.h"

int ProgramThread::run(std::function<void()> program) {
  {
    std::lock_guard lock(mutex_);
    program_ = std::thread([this, program = std::move(program)] {
      int code = 0;
      try {
        program();
      } catch (const std::exception& error) {
        writeErrorLine(std::string("vorlandine: ") + error.what());
        code = 1;
      } catch (...) {
        writeErrorLine("vorlandine: unexpected failure");
        code = 1;
      }
      requestExit(code, true);
    });
    // Set before the lock is released, so a program that calls openWindow at once already finds
    // its own id.
    programId_ = program_.get_id();
  }
  serve();
  side_.closeWindow();
  std::unique_lock lock(mutex_);
  const int code = *exitCode_;
  if (programReturned_) {
    lock.unlock();
    program_.join();
    return code;
  }
  // The program thread is parked in exitProcess for good; it holds no lock
  // and touches nothing while the process ends around it.
  std::fflush(nullptr);
  std::exit(code);
}

void ProgramThread::serve() {
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      // Until the window is open there is nothing to serve but requests.
      if (!windowOpen_) changed_.wait(lock, [&] { return exitCode_.has_value() || pendingOpen_ != nullptr; });
      if (exitCode_) return;
      if (pendingOpen_ != nullptr) {
        PendingOpen& pending = *std::exchange(pendingOpen_, nullptr);
        // The window opens without the lock held. windowOpen_ is touched only on this thread, so a
        // repeated request answers true without opening again.
        lock.unlock();
        const bool opened = windowOpen_ || side_.openWindow(*pending.request, pending.reason);
        windowOpen_ = opened;
        lock.lock();
        pending.opened = opened;
        pending.done = true;
        changed_.notify_all();
        continue;
      }
    }
    // Requests are looked at between two rounds of the window's events.
    side_.serveWindow();
  }
}

bool ProgramThread::openWindow(const WindowRequest& request, std::string& reason) {
  std::unique_lock lock(mutex_);
  if (programId_ != std::this_thread::get_id()) {
    lock.unlock();
    return side_.openWindow(request, reason);
  }
  // pending lives in this stack frame; the wait below keeps it alive until the window thread has
  // set done.
  PendingOpen pending{&request, {}};
  pendingOpen_ = &pending;
  changed_.notify_all();
  changed_.wait(lock, [&] { return pending.done; });
  reason = pending.reason;
  return pending.opened;
}

void ProgramThread::exitProcess(int code) {
  bool onProgramThread = false;
  {
    std::lock_guard lock(mutex_);
    onProgramThread = programId_ == std::this_thread::get_id();
  }
  if (onProgramThread) {
    requestExit(code, false);
    for (;;) std::this_thread::sleep_for(std::chrono::hours(1));
  }
  side_.closeWindow();
  std::fflush(nullptr);
  std::exit(code);
}

void ProgramThread::requestExit(int code, bool returned) {
  std::lock_guard lock(mutex_);
  if (exitCode_) return;
  exitCode_ = code;
  programReturned_ = returned;
  changed_.notify_all();
}
