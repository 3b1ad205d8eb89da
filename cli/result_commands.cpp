/*
 * Carries out the subcommands that work on saved results. runResultCommand finds the results
 * folder once, then hands it to history, show, compare, import or submitSaved. Readers go through
 * loadHistory or resolveResult, and resolveResult tries a file path before looking in the history.
 * Each report is built whole in a string and passed to writeReport, so standard output gets it in
 * one piece. A failure writes one "vorlandine-cli: " line on the error stream and returns exit
 * code 4 for folder trouble or 5 for a result that cannot be found or read.
 */
#include "cli/result_commands.h"

#include <iomanip>
#include <ostream>
#include <sstream>

#include "cli/report_comparison.h"
#include "cli/report_csv.h"
#include "cli/report_text.h"
#include "cli/results_folder.h"
#include "cli/run_cli.h"
#include "cli/saved_session.h"
#include "results/comparison.h"

namespace {

// A field of the history's CSV: quoted, its quotes doubled, so that any
// processor name stays one field.
std::string csvField(const std::string& text) {
  // The field is wrapped in quotes and each inner quote is doubled, so a"b becomes "a""b".
  std::string field = "\"";
  for (const char c : text) field += c == '"' ? std::string("\"\"") : std::string(1, c);
  return field + "\"";
}

// The median has exactly one decimal in fixed notation (123.46 gives "123.5"), followed by the
// interval's two bounds when there is one.
std::string medianText(const ResultJson& summary) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(1) << summary.at("median").get<double>();
  // The interval is added only when the summary has it as an array; otherwise only the median is
  // shown.
  if (summary.contains("median_ci95") && summary.at("median_ci95").is_array()) {
    text << " (" << summary.at("median_ci95")[0] << ".." << summary.at("median_ci95")[1] << ")";
  }
  return text.str();
}

std::string threadsText(const ResultJson& document) {
  const ResultJson& threads = document.at("settings").at("threads");
  // A null thread count shows as "-"; any other value is its JSON text, so 8 gives "8".
  return threads.is_null() ? "-" : threads.dump();
}

std::string tagText(const ResultJson& document) {
  const ResultJson& tag = document.at("tag");
  // A tag that is not a string, such as null, gives an empty Tag column.
  return tag.is_string() ? tag.get<std::string>() : "";
}

std::string renderHistoryText(const History& history) {
  std::ostringstream out;
  // The header's widths and alignments are the same as the rows' widths at the next loop, so the
  // columns line up; Threads and Runs are right-aligned.
  out << std::left << std::setw(10) << "ID" << std::setw(18) << "Date (UTC)" << std::setw(34) << "Processor"
      << std::right << std::setw(7) << "Threads" << std::setw(6) << "Runs" << "  " << std::left << std::setw(24)
      << "Median (95 % CI)" << "Tag\n";
  for (const SavedResult& result : history.results) {
    const ResultJson& d = result.document;
    std::string created = d.at("created_at").get<std::string>();
    // Keeps the first ten characters, drops the character at index 10, and keeps the five after
    // it, joined by a space.
    created = created.substr(0, 10) + " " + created.substr(11, 5);
    std::string processor = printable(d.at("machine").at("processor_model").get<std::string>());
    // A name longer than 32 characters is cut to 31 plus "~", so a 40-character name fills exactly
    // 32 of its 34 columns.
    if (processor.size() > 32) processor = processor.substr(0, 31) + "~";
    out << std::left << std::setw(10) << shortId(d.at("result_id").get<std::string>()) << std::setw(18) << created
        << std::setw(34) << processor << std::right << std::setw(7) << threadsText(d) << std::setw(6)
        << d.at("runs").size() << "  " << std::left << std::setw(24) << medianText(d.at("summary")) << tagText(d);
    out << '\n';
  }
  // This is written only when no readable result is listed; unreadable files are still listed
  // after it.
  if (history.results.empty()) out << "(no results)\n";
  for (const UnreadableFile& file : history.unreadable) {
    out << "Unreadable, skipped: " << printable(file.name) << ": " << printable(file.reason) << '\n';
  }
  return out.str();
}

std::string renderHistoryCsv(const History& history) {
  std::ostringstream out;
  // The column order here must match the fields written in the loop below.
  out << "result_id,created_at,processor_model,threads,runs,median,median_ci95_low,median_ci95_high,tag\n";
  for (const SavedResult& result : history.results) {
    const ResultJson& d = result.document;
    const ResultJson& summary = d.at("summary");
    const bool interval = summary.contains("median_ci95") && summary.at("median_ci95").is_array();
    // Only the processor name is quoted. A null thread count gives an empty field rather than "-",
    // and the median and bounds keep their JSON text instead of being rounded.
    out << d.at("result_id").get<std::string>() << ',' << d.at("created_at").get<std::string>() << ','
        << csvField(printable(d.at("machine").at("processor_model").get<std::string>())) << ','
        << (d.at("settings").at("threads").is_null() ? "" : threadsText(d)) << ',' << d.at("runs").size() << ','
        << summary.at("median").dump() << ',' << (interval ? summary.at("median_ci95")[0].dump() : "") << ','
        << (interval ? summary.at("median_ci95")[1].dump() : "") << ',' << tagText(d) << '\n';
  }
  return out.str();
}

std::string renderHistoryJson(const History& history) {
  ResultJson results = ResultJson::array();
  for (const SavedResult& result : history.results) {
    const ResultJson& d = result.document;
    const ResultJson& summary = d.at("summary");
    // A result with no interval gets null for median_ci95, and "file" is only the file's name,
    // without its folder.
    results.push_back({{"result_id", d.at("result_id")},
                       {"created_at", d.at("created_at")},
                       {"processor_model", d.at("machine").at("processor_model")},
                       {"threads", d.at("settings").at("threads")},
                       {"runs", d.at("runs").size()},
                       {"median", summary.at("median")},
                       {"median_ci95", summary.contains("median_ci95") ? summary.at("median_ci95") : ResultJson()},
                       {"tag", d.at("tag")},
                       {"file", result.file.filename().string()}});
  }
  ResultJson unreadable = ResultJson::array();
  for (const UnreadableFile& file : history.unreadable) {
    unreadable.push_back({{"file", file.name}, {"reason", file.reason}});
  }
  // "unreadable" is always present and is an empty array when every file could be read.
  return resultText({{"results", results}, {"unreadable", unreadable}});
}

// Returns `code` so that a caller can write its line and exit in one statement.
int failWith(std::ostream& err, int code, const std::string& line) {
  err << "vorlandine-cli: " << line << '\n';
  return code;
}

int history(const Options& options, const std::filesystem::path& folder, Platform& platform) {
  StatusOr<History> loaded = loadHistory(folder);
  if (!loaded.ok()) return failWith(platform.err, kExitResultsFolder, loaded.message());
  // With --tag, the filtered history from withTag is shown; otherwise the loaded history is moved
  // rather than copied.
  const History shown = options.tag ? withTag(loaded.value(), *options.tag) : std::move(loaded).value();
  switch (options.format) {
    case OutputFormat::Json: return writeReport(renderHistoryJson(shown), platform.out, platform.err);
    case OutputFormat::Csv: return writeReport(renderHistoryCsv(shown), platform.out, platform.err);
    // Text breaks out of the switch so that the text rendering after it is the only path for that
    // format.
    case OutputFormat::Text: break;
  }
  return writeReport(renderHistoryText(shown), platform.out, platform.err);
}

int show(const Options& options, const std::filesystem::path& folder, Platform& platform) {
  const StatusOr<SavedResult> found = resolveResult(options.references.at(0), folder);
  if (!found.ok()) return failWith(platform.err, kExitNoSuchResult, found.message());
  const ResultJson& document = found.value().document;
  switch (options.format) {
    case OutputFormat::Json: return writeReport(resultText(document), platform.out, platform.err);
    // The CSV and text reports rebuild a Session from the saved document with savedSession.
    case OutputFormat::Csv: return writeReport(renderCsv(savedSession(document)), platform.out, platform.err);
    case OutputFormat::Text: break;
  }
  // A blank line separates the report from the line naming the result's file.
  const std::string text = renderText(savedSession(document), platform.terminal) + "\n" +
                           savedLine(document, found.value().file);
  return writeReport(text, platform.out, platform.err);
}

int compare(const Options& options, const std::filesystem::path& folder, Platform& platform) {
  const StatusOr<SavedResult> a = resolveResult(options.references.at(0), folder);
  // The "A: " and "B: " prefixes tell which of the two references failed.
  if (!a.ok()) return failWith(platform.err, kExitNoSuchResult, "A: " + a.message());
  const StatusOr<SavedResult> b = resolveResult(options.references.at(1), folder);
  if (!b.ok()) return failWith(platform.err, kExitNoSuchResult, "B: " + b.message());
  const ResultJson& first = a.value().document;
  const ResultJson& second = b.value().document;
  const Comparison comparison = compareResults(first, second);
  // Any format other than Json, CSV included, gives the text comparison.
  const std::string text = options.format == OutputFormat::Json ? renderComparisonJson(first, second, comparison)
                                                                : renderComparisonText(first, second, comparison);
  return writeReport(text, platform.out, platform.err);
}

// Each file checked alone; a bad one stops neither the others nor the
// report of what was imported.
int import(const Options& options, const std::filesystem::path& folder, Platform& platform) {
  std::string report;
  // A later failure overwrites `code`, so the last failing file decides the exit code: 5 for a
  // read failure, 4 for a save failure.
  int code = kExitDone;
  for (const std::string& file : options.references) {
    const StatusOr<ResultJson> read = readResultFile(file);
    if (!read.ok()) {
      platform.err << "vorlandine-cli: " << file << ": " << read.message() << "; not imported\n";
      code = kExitNoSuchResult;
      continue;
    }
    const ResultJson& document = read.value();
    const std::string id = shortId(document.at("result_id").get<std::string>());
    std::error_code error;
    // With the error_code form, an error while checking counts as "not there", so a save is
    // attempted. A result already in the history is reported on stdout and does not change the
    // exit code.
    if (std::filesystem::exists(folder / resultFileName(document), error)) {
      report += file + ": already in the history as " + id + "\n";
      continue;
    }
    const Status saved = saveResult(folder, document, resultText(document), platform.writeFile);
    if (!saved.ok()) {
      platform.err << "vorlandine-cli: " << file << ": " << saved.message() << "; not imported\n";
      code = kExitResultsFolder;
      continue;
    }
    report += file + ": imported as " + id + "\n";
  }
  const int written = writeReport(report, platform.out, platform.err);
  // Even when a file failed, the report is written; the failure's code then takes precedence over
  // writeReport's.
  return code != kExitDone ? code : written;
}

}  // namespace

StatusOr<SavedResult> resolveResult(const std::string& reference, const std::filesystem::path& folder) {
  std::error_code error;
  // An existing file of that name wins over a history lookup. A check that errors counts as "no
  // such file" and falls through to the history.
  if (std::filesystem::is_regular_file(reference, error)) {
    StatusOr<ResultJson> read = readResultFile(reference);
    if (!read.ok()) return Status::failure(reference + ": " + read.message());
    return SavedResult{reference, std::move(read).value()};
  }
  StatusOr<History> history = loadHistory(folder);
  // A history that cannot be loaded passes its own status through unchanged.
  if (!history.ok()) return history.status();
  return findResult(history.value(), reference);
}

std::string savedLine(const ResultJson& document, const std::filesystem::path& file) {
  return "Saved as " + shortId(document.at("result_id").get<std::string>()) + " in " + file.string() + "\n";
}

int runResultCommand(const Options& options, Platform& platform, Network& network) {
  // The folder is settled before dispatch, so every subcommand here fails with exit 4 when it is
  // not known.
  const StatusOr<std::filesystem::path> folder = resultsFolder(options.resultsDir, platform.environment);
  if (!folder.ok()) return failWith(platform.err, kExitResultsFolder, folder.message());
  switch (options.command) {
    case Command::History: return history(options, folder.value(), platform);
    case Command::Show: return show(options, folder.value(), platform);
    case Command::Compare: return compare(options, folder.value(), platform);
    case Command::Import: return import(options, folder.value(), platform);
    case Command::Submit: return submitSaved(options, folder.value(), platform, network);
    // Measurements are not handled here, so Command::Measure returns the usage exit code.
    case Command::Measure: break;
  }
  return kExitUsage;
}
