#include "cli/report_csv.h"

#include <iomanip>
#include <limits>
#include <sstream>

namespace {

// The summary after the runs, as a comment line that spreadsheets and CSV
// readers told to skip '#' lines leave alone:
// "# index=346 median=346 median_ci95=343..349 outliers=0 runs=6
// stopped_by=precise".
std::string summaryLine(const Session& session) {
  const Summary& summary = session.summary;
  std::ostringstream line;
  line << "# index=" << session.index << " median=" << summary.median << " median_ci95=";
  if (summary.medianInterval) {
    line << summary.medianInterval->low << ".." << summary.medianInterval->high;
  } else {
    line << "none";
  }
  line << " outliers=" << summary.outliers << " runs=" << summary.count
       << " stopped_by=" << stopReasonName(session.stop) << '\n';
  return line.str();
}

}  // namespace

std::string renderCsv(const Session& session) {
  const bool threads = session.threadCount > 0;
  std::ostringstream text;
  // Seconds with all the digits a double needs to read back the same.
  text << std::setprecision(std::numeric_limits<double>::max_digits10);
  text << "run,seconds,index,theoretical_index,primes";
  if (threads) text << ",single_thread_seconds,single_thread_index,efficiency,threads,pinned";
  // New columns go last, so that readers of the older ones still find them.
  text << ",modified_z_score,outlier,start_seconds\n";
  for (std::size_t run = 0; run < session.runs.size(); ++run) {
    const RunRecord& record = session.runs[run];
    text << run + 1 << ',' << record.seconds() << ',' << record.index() << ',' << record.theoretical << ','
         << record.single.primes;
    if (threads) {
      text << ',' << record.single.T2 << ',' << record.single.index << ',' << record.efficiency() << ','
           << record.threaded->threads.size() << ',' << (record.threaded->pinned ? "true" : "false");
    }
    const double score = session.summary.modifiedZScores[run];
    text << ',' << score << ',' << (isOutlier(score) ? "true" : "false") << ',' << record.startSeconds << '\n';
  }
  if (session.runs.size() > 1) text << summaryLine(session);
  return text.str();
}
