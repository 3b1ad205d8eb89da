/*
 * Rebuilds a Session from a saved result document so that the reports can show it again. Each
 * entry of "runs" becomes a RunRecord through runRecord and timing, and the machine's texts pass
 * through printable. summarizeSession then derives the summary, indexes and ranking, so every
 * field it reads is filled before it is called.
 */
#include "cli/saved_session.h"

namespace {

Measurement timing(const ResultJson& figures) {
  Measurement measurement;
  measurement.T2 = figures.at("seconds").get<double>();
  measurement.index = figures.at("index").get<std::int32_t>();
  measurement.primes = 1'000'000;
  return measurement;
}

RunRecord runRecord(const ResultJson& run) {
  RunRecord record;
  record.theoretical = run.at("theoretical_index").get<std::int32_t>();
  // A run without "threads" is single-thread only, and its own seconds and index are the single
  // measurement. With threads, the single-thread figures sit under "single_thread", and the run's
  // own seconds and index are those of the threads.
  if (!run.contains("threads")) {
    record.single = timing(run);
    return record;
  }
  record.single = timing(run.at("single_thread"));
  Measurement threads = timing(run);
  threads.pinned = run.at("pinned").get<bool>();
  for (const ResultJson& thread : run.at("threads")) {
    threads.threads.push_back({thread.at("seconds").get<double>(), thread.at("index").get<std::int32_t>()});
  }
  record.threaded = std::move(threads);
  return record;
}

}  // namespace

std::string printable(std::string text) {
  for (char& c : text) {
    // The cast makes bytes from 0x80 up compare as large values, so they are kept and only ASCII
    // control bytes become '?'.
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  }
  return text;
}

Session savedSession(const ResultJson& document) {
  Session session;
  const ResultJson& machine = document.at("machine");
  session.machine = {printable(machine.at("processor_model").get<std::string>()),
                     printable(machine.at("operating_system").get<std::string>()),
                     printable(machine.at("compiler").get<std::string>()),
                     machine.at("online_processors").get<int>()};
  session.usableProcessors = machine.at("usable_processors").get<int>();
  session.processorCountText = printable(machine.at("number_of_processors").get<std::string>());
  const ResultJson& threads = document.at("settings").at("threads");
  session.threadCount = threads.is_null() ? 0 : threads.get<int>();
  session.options.threads = session.threadCount;
  for (const ResultJson& run : document.at("runs")) session.runs.push_back(runRecord(run));
  session.options.runs = static_cast<int>(session.runs.size());
  summarizeSession(session);
  return session;
}
