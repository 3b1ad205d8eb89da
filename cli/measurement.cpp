#include "cli/measurement.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>

#include "app/extended_math.h"
#include "app/work_check.h"

namespace {

std::chrono::steady_clock::duration sinceClockStart() { return std::chrono::steady_clock::now().time_since_epoch(); }

std::int32_t singleThreadIndex(double T2) { return scoreIndexes(T2, "").singleThread; }

// A count that threads wait on, asleep, until it reaches zero. Not
// std::latch: built by MinGW-w64's GCC 12, its waits were seen to hang for
// good under Wine.
class CountDown {
 public:
  explicit CountDown(int count) : count_(count) {}
  void countDown() {
    const std::lock_guard<std::mutex> lock(mutex_);
    if (--count_ == 0) reachedZero_.notify_all();
  }
  void wait() {
    std::unique_lock<std::mutex> lock(mutex_);
    reachedZero_.wait(lock, [this] { return count_ == 0; });
  }

 private:
  int count_;
  std::mutex mutex_;
  std::condition_variable reachedZero_;
};

// What one thread of a multithread measurement did.
struct ThreadWork {
  std::vector<std::int32_t> P;
  KernelResult result{};
  double end = 0;
  int processor = -1;  // bound to; -1 when not
};

// The threads of one multithread measurement, held at the start until the
// calling thread releases them.
class ThreadStart {
 public:
  ThreadStart(const Kernel& kernel, Counter& counter, int threadCount, const Topology& topology)
      : kernel_(kernel), counter_(counter), pin_(topology.pin),
        processors_(processorsForThreads(threadCount, topology.processors)),
        work_(static_cast<std::size_t>(threadCount)), ready_(threadCount) {}

  // Starts every thread; "" when all started, else what stopped the system.
  std::string startThreads() {
    threads_.reserve(work_.size());
    for (std::size_t i = 0; i < work_.size(); ++i) {
      try {
        threads_.emplace_back([this, i] { runThread(i); });
      } catch (const std::system_error& error) {
        return "could not start thread " + std::to_string(i + 1) + " of " + std::to_string(work_.size()) + ": " +
               error.what();
      }
    }
    return "";
  }

  // Reads the common start once every thread is ready, releases them, and
  // waits for the last. Returns the start.
  double releaseAndJoin(SecondsClock& clock) {
    ready_.wait();
    const double start = clock.clockSeconds();
    go_.countDown();
    joinAll();
    return start;
  }

  // Lets the threads started go without running the kernel.
  void abandon() {
    abandoned_ = true;
    go_.countDown();
    joinAll();
  }

  const std::vector<ThreadWork>& work() const { return work_; }
  bool allPinned() const {
    return std::all_of(work_.begin(), work_.end(), [](const ThreadWork& w) { return w.processor >= 0; });
  }

 private:
  void runThread(std::size_t i) {
    ThreadWork& work = work_[i];
    SecondsClock clock(counter_);
    // Calibrated now, so that after the release the thread does nothing
    // but its kernel.
    clock.clockSeconds();
    if (!processors_.empty() && pin_(processors_[i])) work.processor = processors_[i];
    ready_.countDown();
    go_.wait();
    if (abandoned_) return;
    work.result = kernel_(clock, work.P);
    work.end = clock.clockSeconds();
  }

  void joinAll() {
    for (std::thread& thread : threads_) thread.join();
  }

  const Kernel& kernel_;
  Counter& counter_;
  const std::function<bool(int)>& pin_;
  const std::vector<int> processors_;
  std::vector<ThreadWork> work_;
  std::vector<std::thread> threads_;
  CountDown ready_;
  CountDown go_{1};
  bool abandoned_ = false;  // written before the release, read after it
};

// The measurement of threads that have all ended, from the common start.
Measurement threadsMeasurement(const std::vector<ThreadWork>& work, double start) {
  Measurement measurement;
  for (std::size_t i = 0; i < work.size(); ++i) {
    const std::string problem = workProblem(work[i].result.TP, work[i].P);
    if (!problem.empty()) measurement.threadProblems.push_back({static_cast<int>(i + 1), work[i].processor, problem});
  }
  if (!measurement.threadProblems.empty()) {
    const ThreadProblem& first = measurement.threadProblems.front();
    measurement.primes = work[static_cast<std::size_t>(first.thread - 1)].result.TP;
    measurement.problem = threadName(first.thread, first.processor) + ": " + first.problem;
    return measurement;
  }
  measurement.primes = work.front().result.TP;
  double lastEnd = start;
  for (const ThreadWork& thread : work) {
    lastEnd = std::max(lastEnd, thread.end);
    measurement.threads.push_back({thread.result.T2, singleThreadIndex(thread.result.T2)});
  }
  const ExtendedPrecisionScope precision;
  measurement.T2 = extended::difference(lastEnd, start);
  measurement.index = multithreadIndex(static_cast<int>(work.size()), measurement.T2);
  return measurement;
}

}  // namespace

std::string threadName(int thread, int processor) {
  std::string name = "thread " + std::to_string(thread);
  if (processor >= 0) name += " on processor " + std::to_string(processor);
  return name;
}

bool SystemCounter::counterFrequency(std::int64_t& perSecond) {
  perSecond = 1'000'000'000;
  return true;
}

std::int64_t SystemCounter::counterValue() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(sinceClockStart()).count();
}

std::uint32_t SystemCounter::tickCountMs() {
  return static_cast<std::uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(sinceClockStart()).count());
}

Measurement measureSingle(const Kernel& kernel, Counter& counter) {
  SecondsClock clock(counter);
  std::vector<std::int32_t> P;
  const KernelResult result = kernel(clock, P);
  Measurement measurement;
  measurement.primes = result.TP;
  measurement.problem = workProblem(result.TP, P);
  if (!measurement.problem.empty()) return measurement;
  measurement.T2 = result.T2;
  measurement.index = singleThreadIndex(result.T2);
  return measurement;
}

Measurement measureThreads(const Kernel& kernel, Counter& counter, int threadCount, const Topology& topology) {
  SecondsClock clock(counter);
  // Calibrated now, so that the common start is a mere reading.
  clock.clockSeconds();
  ThreadStart threads(kernel, counter, threadCount, topology);
  const std::string startProblem = threads.startThreads();
  if (!startProblem.empty()) {
    threads.abandon();
    Measurement failed;
    failed.problem = startProblem;
    return failed;
  }
  const double start = threads.releaseAndJoin(clock);
  Measurement measurement = threadsMeasurement(threads.work(), start);
  measurement.pinned = threads.allPinned();
  return measurement;
}

int onlineProcessors() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }
