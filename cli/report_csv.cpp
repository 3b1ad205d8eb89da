#include "cli/report_csv.h"

#include <iomanip>
#include <limits>
#include <sstream>

std::string renderCsv(const Session& session) {
  const bool threads = session.threadCount > 0;
  std::ostringstream text;
  // Seconds with all the digits a double needs to read back the same.
  text << std::setprecision(std::numeric_limits<double>::max_digits10);
  text << "run,seconds,index,theoretical_index,primes";
  if (threads) text << ",single_thread_seconds,single_thread_index,efficiency,threads,pinned";
  text << '\n';
  for (std::size_t run = 0; run < session.runs.size(); ++run) {
    const RunRecord& record = session.runs[run];
    text << run + 1 << ',' << record.seconds() << ',' << record.index() << ',' << record.theoretical << ','
         << record.single.primes;
    if (threads) {
      text << ',' << record.single.T2 << ',' << record.single.index << ',' << record.efficiency() << ','
           << record.threaded->threads.size() << ',' << (record.threaded->pinned ? "true" : "false");
    }
    text << '\n';
  }
  return text.str();
}
