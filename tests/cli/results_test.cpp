// vorlandine-cli and its saved results: the result file, the folder rules,
// history, show, compare, import and --compare-to, on a fake platform.

#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "cli/run_cli.h"
#include "results/history.h"
#include "results/validation.h"
#include "tests/cli/command_line.h"
#include "tests/cli/fake_platform.h"
#include "tests/cli/stand_in_kernel.h"

namespace {

// The exit code and the captured standard output and error of one runCli call.
struct Ran {
  int code;
  std::string out;
  std::string err;
};

// The whole program on `platform` with a stand-in kernel whose runs take
// the seconds given, over and over.
Ran run(const std::string& text, fake::Platform& platform, std::vector<double> seconds = {5.0}) {
  // Splits the text into the argc and argv that runCli takes.
  const CommandLine commandLine(text);
  // The streams are emptied first, so a platform reused over several calls, as Saved does, gives
  // back only this call's output.
  platform.out.str("");
  platform.err.str("");
  ::Platform record = platform.record();
  // Call n of the kernel takes seconds[n % size], so {4.9, 5.0} gives 4.9, 5.0, 4.9 and so on;
  // seconds must not be empty. Each call reports 1'000'000 primes.
  const Kernel kernel = fake::onClock(platform, stand_in::kernel([seconds](int call) {
    return stand_in::Call{seconds[static_cast<std::size_t>(call) % seconds.size()], 1'000'000};
  }));
  const int code = runCli(commandLine.argc(), commandLine.argv(), kernel, record);
  return {code, platform.out.str(), platform.err.str()};
}

// Reads the whole file in binary mode, so the bytes compare exactly with what was printed.
std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Sorted, so tests can index the result; a folder that does not exist gives an empty list instead
// of reaching directory_iterator.
std::vector<std::filesystem::path> files(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> found;
  if (!std::filesystem::exists(folder)) return found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) found.push_back(entry.path());
  std::sort(found.begin(), found.end());
  return found;
}

// Every document the program writes, printed or saved, is a result by the
// published schema and follows from its runs; the saved file is what
// --json printed.
TEST(Results, EveryDocumentWrittenPassesTheSchemaAndItsChecks) {
  // The note with a 0xff byte, an escape sequence, a quote and a brace checks that any note still
  // yields a valid document.
  for (const char* commandLine :
       {"--json", "--runs 3 --json", "--runs 7 --json --tag before", "--threads 2 --runs 3 --json",
        "--threads all --runs 2 --json --note x", "--json --note \xff\x1b[31m\"}", "--runs auto --json",
        "--duration 12s --warmup 2 --json", "--duration 12s --threads 2 --json"}) {
    fake::Platform platform;
    // The four durations cycle over the runs, so runs differ and the summary figures are not
    // trivial.
    const Ran ran = run(commandLine, platform, {4.9, 5.0, 5.1, 7.7});
    ASSERT_EQ(ran.code, 0) << commandLine << ": " << ran.err;
    const StatusOr<ResultJson> printed = parseResultBytes(ran.out);
    ASSERT_TRUE(printed.ok()) << commandLine;
    const Status status = checkResult(printed.value());
    EXPECT_TRUE(status.ok()) << commandLine << ": " << status.message();
    const std::vector<std::filesystem::path> saved = files(platform.results.path());
    ASSERT_EQ(saved.size(), 1u) << commandLine;
    // The saved file must be byte for byte what --json printed on standard output.
    EXPECT_EQ(contents(saved[0]), ran.out) << commandLine;
    // The file is named by the full result id plus ".json".
    EXPECT_EQ(saved[0].filename().string(), printed.value().at("result_id").get<std::string>() + ".json");
  }
}

// The id and the time come from the fake platform's random bits and clock at their defaults; Saved
// adds 60 to utcSeconds between runs, which moves the minute from 12:45 to 12:46 and 12:47.
TEST(Results, TheIdentityIsTheRandomIdTheUtcTimeAndTheBuild) {
  fake::Platform platform;
  const ResultJson document = ResultJson::parse(run("--json --tag before --note \"first\"", platform).out);
  EXPECT_EQ(document.at("result_id"), "01000000000000000000000000000000");
  EXPECT_EQ(document.at("created_at"), "2026-12-13T12:45:40Z");
  EXPECT_EQ(document.at("tag"), "before");
  // The quotes around first reach the note unchanged, so the command line splitter keeps them as
  // part of the argument.
  EXPECT_EQ(document.at("note"), "\"first\"");
  EXPECT_EQ(document.at("program").at("build").at("compiler"), "GCC 12.2.0");
}

TEST(Results, TheTextEndsWithWhereTheResultWasSaved) {
  fake::Platform platform;
  const Ran ran = run("", platform);
  ASSERT_EQ(ran.code, 0) << ran.err;
  const std::filesystem::path file = platform.results.path() / "01000000000000000000000000000000.json";
  // The text names the result by the first eight characters of its id, then the full path of the
  // file.
  const std::string last = "\nSaved as 01000000 in " + file.string() + "\n";
  ASSERT_GE(ran.out.size(), last.size());
  EXPECT_EQ(ran.out.substr(ran.out.size() - last.size()), last);
  EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

TEST(Results, NoSaveLeavesTheFolderAlone) {
  fake::Platform platform;
  const Ran ran = run("--no-save", platform);
  ASSERT_EQ(ran.code, 0) << ran.err;
  EXPECT_EQ(ran.out.find("Saved as"), std::string::npos);
  EXPECT_TRUE(files(platform.results.path()).empty());
}

// The folder comes from --results-dir, else the environment, in this order.
TEST(Results, TheFolderFollowsTheOptionThenTheEnvironment) {
  // Each case writes below this folder, which is removed after every case so the next count sees
  // only its own file.
  const TemporaryFolder where;
  const std::string w = where.path().string();
  const struct {
    std::string commandLine;
    std::map<std::string, std::string> environment;
    std::string folder;
  } cases[] = {
      {"--results-dir " + w + "/option", {{"VORLANDINE_RESULTS_DIR", w + "/variable"}}, w + "/option"},
      {"", {{"VORLANDINE_RESULTS_DIR", w + "/variable"}, {"HOME", w + "/home"}}, w + "/variable"},
#ifdef _WIN32
      {"", {{"VORLANDINE_RESULTS_DIR", ""}, {"LOCALAPPDATA", w + "/local"}}, w + "/local/VORLANdine/results"},
#else
      {"", {{"VORLANDINE_RESULTS_DIR", ""}, {"XDG_DATA_HOME", w + "/data"}, {"HOME", w + "/home"}},
       w + "/data/vorlandine/results"},
      {"", {{"VORLANDINE_RESULTS_DIR", ""}, {"XDG_DATA_HOME", "relative"}, {"HOME", w + "/home"}},
       w + "/home/.local/share/vorlandine/results"},
#endif
  };
  // An empty VORLANDINE_RESULTS_DIR counts as unset and falls through; a relative XDG_DATA_HOME is
  // passed over for HOME/.local/share.
  for (const auto& c : cases) {
    fake::Platform platform;
    platform.environment = c.environment;
    const Ran ran = run(c.commandLine, platform);
    ASSERT_EQ(ran.code, 0) << c.commandLine << ": " << ran.err;
    EXPECT_EQ(files(c.folder).size(), 1u) << c.folder;
    // Without this, the first case's file under /option would still be there when a later case
    // counts its own folder.
    std::filesystem::remove_all(where.path());
  }
}

// A result that cannot be saved is still shown whole; then one line on
// stderr and exit 4.
TEST(Results, AResultThatCannotBeSavedIsShownThenExitFour) {
  const TemporaryFolder where;
  // A plain file where a folder must go makes creating the results folder below it fail.
  std::ofstream(where.path() / "plain") << "a file, not a folder";
  const struct {
    const char* what;
    std::map<std::string, std::string> environment;
    WriteCall write;
    std::string message;
  } cases[] = {
      {"a folder under a file", {{"VORLANDINE_RESULTS_DIR", (where.path() / "plain" / "results").string()}},
       systemWrite(), "vorlandine-cli: the result was not saved: cannot create folder "},
      {"a full disk", {{"VORLANDINE_RESULTS_DIR", (where.path() / "full").string()}},
       [](int, const char*, std::size_t) -> long long {
         errno = ENOSPC;
         return -1;
       },
       "vorlandine-cli: the result was not saved: cannot write "},
      {"no folder known", {{"VORLANDINE_RESULTS_DIR", ""}},
       systemWrite(), "vorlandine-cli: the result was not saved: no results folder"},
  };
  for (const auto& c : cases) {
    for (const char* format : {"", "--json"}) {
      fake::Platform platform;
      platform.environment = c.environment;
      platform.writeFile = c.write;
      const Ran ran = run(format, platform);
      EXPECT_EQ(ran.code, 4) << c.what;
      // In text the ranking line must appear in full; for --json the output must at least not
      // start with it.
      EXPECT_NE(ran.out.find("Ranking: this machine is"), std::string(format).empty() ? std::string::npos : 0)
          << c.what;
      EXPECT_NE(ran.out, "") << c.what;
      EXPECT_EQ(ran.err.rfind(c.message, 0), 0u) << c.what << ": " << ran.err;
      // Exactly one newline on stderr: the failure is reported in a single line.
      EXPECT_EQ(std::count(ran.err.begin(), ran.err.end(), '\n'), 1) << c.what << ": " << ran.err;
    }
    // The full disk case must leave no partial file behind.
    EXPECT_EQ(files(where.path() / "full").size(), 0u) << c.what;
  }
  // The plain file that blocked the folder is left as it was.
  EXPECT_EQ(contents(where.path() / "plain"), "a file, not a folder");
}

// Four results, a corrupt file and a foreign one in the folder.
struct Saved {
  // Three saved runs a minute apart get ids 01, 02 and 03, followed by zeros; two more files sit
  // beside them, so the folder holds five.
  fake::Platform platform;
  Saved() {
    // Durations from 5.0 to 5.05 seconds give the median of 99 that history shows for 01000000.
    run("--runs 6", platform, {5.0, 5.01, 5.02, 5.03, 5.04, 5.05});
    platform.utcSeconds += 60;
    // Shorter runs, 4.8 to 4.85 seconds, give a median of 103 under the tag faster.
    run("--runs 6 --tag faster", platform, {4.8, 4.81, 4.82, 4.83, 4.84, 4.85});
    platform.utcSeconds += 60;
    run("--threads 2 --tag threads", platform);
    // A document cut off in the middle, so it cannot be parsed.
    std::ofstream(platform.results.path() / "cut.json") << "{\"schema_version\": 2, \"result_id\": \"ab";
    // Valid JSON that is not a result document.
    std::ofstream(platform.results.path() / "other.json") << "{\"benchmark\": \"other\", \"score\": [1, 2]}";
  }
};

TEST(Results, HistoryListsNewestFirstAndNamesWhatItCannotRead) {
  Saved saved;
  const Ran ran = run("history", saved.platform);
  ASSERT_EQ(ran.code, 0) << ran.err;
  const std::string expected =
      "ID        Date (UTC)        Processor                         Threads  Runs  Median (95 % CI)        Tag\n"
      "03000000  2026-12-13 12:47  Example CPU 9000                        2     1  200.0                   threads\n"
      "02000000  2026-12-13 12:46  Example CPU 9000                        -     6  103.0 (103..104)        faster\n"
      "01000000  2026-12-13 12:45  Example CPU 9000                        -     6  99.0 (99..100)          \n"
      "Unreadable, skipped: cut.json: not JSON, or cut short\n";
  // Only the start is compared, because the reason given for other.json is not fixed and is looked
  // for separately.
  EXPECT_EQ(ran.out.substr(0, expected.size()), expected);
  EXPECT_NE(ran.out.find("Unreadable, skipped: other.json: not a result: "), std::string::npos) << ran.out;
  // History only reads: the five files are still there and no file was added.
  EXPECT_EQ(files(saved.platform.results.path()).size(), 5u) << "nothing removed or added";

  // --tag keeps only matching results, but both unreadable files are still listed.
  const ResultJson listed = ResultJson::parse(run("history --json --tag faster", saved.platform).out);
  ASSERT_EQ(listed.at("results").size(), 1u);
  EXPECT_EQ(listed.at("results")[0].at("median_ci95"), ResultJson::parse("[103, 104]"));
  EXPECT_EQ(listed.at("unreadable").size(), 2u);
  const std::string csv = run("history --csv", saved.platform).out;
  EXPECT_EQ(csv.substr(0, csv.find('\n')),
            "result_id,created_at,processor_model,threads,runs,median,median_ci95_low,median_ci95_high,tag");
  // A result of one run has no interval, so its two CI fields are empty.
  EXPECT_NE(csv.find("\n03000000000000000000000000000000,2026-12-13T12:47:40Z,\"Example CPU 9000\",2,1,200.0,,,threads\n"),
            std::string::npos)
      << csv;
}

TEST(Results, ShowFindsAResultByAUniqueStartOfItsId) {
  Saved saved;
  const struct {
    const char* commandLine;
    int code;
    const char* found;  // on stdout, or stderr when the code is not 0
  } cases[] = {
      {"show 02", 0, "VORLANdine index: 103 > REAL (MonoThread), the median of 6 runs\n"},
      {"show 02", 0, "Saved as 02000000 in "},
      {"show 03 --csv", 0, "run,seconds,index,theoretical_index,primes,single_thread_seconds"},
      {"show 0100 --json", 0, "\"result_id\": \"01000000000000000000000000000000\""},
      {"show 0", 5, "vorlandine-cli: id 0 is ambiguous: 3 results (03000000, 02000000, 01000000)\n"},
      {"show 04", 5, "vorlandine-cli: no result with id 04\n"},
  };
  // The expected text is looked for on stdout when the case succeeds and on stderr when it fails;
  // "0" matches all three ids, so it is ambiguous, and "04" matches none.
  for (const auto& c : cases) {
    const Ran ran = run(c.commandLine, saved.platform);
    EXPECT_EQ(ran.code, c.code) << c.commandLine << ": " << ran.err;
    EXPECT_NE((c.code == 0 ? ran.out : ran.err).find(c.found), std::string::npos)
        << c.commandLine << ": " << ran.out << ran.err;
  }
}

TEST(Results, CompareGivesTheVerdictAndEveryFigure) {
  Saved saved;
  // A result may be named by the start of its id or by its tag, as B is here.
  const Ran ran = run("compare 01 faster", saved.platform);
  ASSERT_EQ(ran.code, 0) << ran.err;
  EXPECT_NE(ran.out.find("A: 01000000, 2026-12-13 12:45 UTC: median 99.0 of 6 runs on Example CPU 9000\n"),
            std::string::npos)
      << ran.out;
  EXPECT_NE(ran.out.find("\nB is 4.1 % faster (95 % CI 3.5 % .. 4.8 %)\n"), std::string::npos) << ran.out;

  const ResultJson figures = ResultJson::parse(run("compare 01 faster --json", saved.platform).out);
  EXPECT_EQ(figures.at("b").at("tag"), "faster");
  EXPECT_EQ(figures.at("speed_difference_percent").at("ci95").size(), 2u);
  EXPECT_EQ(figures.at("warnings").size(), 0u);

  // faster has six runs and threads one; one run is too few for a verdict, and a missing thread
  // count is shown as none.
  const std::string warned = run("compare faster threads", saved.platform).out;
  EXPECT_NE(warned.find("cannot tell: B has one run\n"), std::string::npos) << warned;
  EXPECT_NE(warned.find("Warning: different thread count: A none, B 2\n"), std::string::npos) << warned;
}

TEST(Results, CompareToPutsTheComparisonInTheReport) {
  Saved saved;
  // The new run uses the same durations as the first saved run, so it is B and comes out slower
  // than A, the result tagged faster.
  const Ran ran = run("--runs 6 --compare-to faster", saved.platform, {5.0, 5.01, 5.02, 5.03, 5.04, 5.05});
  ASSERT_EQ(ran.code, 0) << ran.err;
  EXPECT_NE(ran.out.find("\nCompared with a saved result:\nA: 02000000"), std::string::npos) << ran.out;
  EXPECT_NE(ran.out.find("\nB is 4.0 % slower (95 % CI 3.4 % .. 4.6 %)\n"), std::string::npos) << ran.out;

  // The log is cleared so the count of "run" entries below covers only the call with an unknown
  // --compare-to.
  saved.platform.log.clear();
  const Ran unknown = run("--runs 6 --compare-to nothing", saved.platform);
  EXPECT_EQ(unknown.code, 5);
  EXPECT_EQ(unknown.err, "vorlandine-cli: --compare-to: no result tagged nothing, and it is no id\n");
  // The lookup fails before any measurement starts.
  EXPECT_EQ(std::count(saved.platform.log.begin(), saved.platform.log.end(), "run"), 0) << "measured for nothing";
}

TEST(Results, ImportTakesValidFilesAndNamesTheFirstThingWrongInOthers) {
  // other holds the source files; platform starts with an empty results folder.
  Saved other;
  fake::Platform platform;
  const std::filesystem::path from = other.platform.results.path();
  const std::filesystem::path good = from / "02000000000000000000000000000000.json";
  std::string tampered = contents(from / "01000000000000000000000000000000.json");
  // Replaces the 12 characters of "index": 100 in run 1 with 101, so the run no longer agrees with
  // its own seconds.
  tampered.replace(tampered.find("\"index\": 100"), 12, "\"index\": 101");
  std::ofstream(from / "tampered.json") << tampered;

  // good is given twice: it is imported the first time and found already in the history the second
  // time.
  const Ran ran = run("import " + good.string() + " " + (from / "tampered.json").string() + " " +
                          (from / "other.json").string() + " " + good.string(),
                      platform);
  // Exit 5 because some files were refused, even though the valid file was still imported.
  EXPECT_EQ(ran.code, 5);
  EXPECT_EQ(ran.out, good.string() + ": imported as 02000000\n" + good.string() +
                         ": already in the history as 02000000\n");
  // The message names the run and shows how its index is recomputed from its seconds.
  EXPECT_NE(ran.err.find((from / "tampered.json").string() + ": run 1: index 101 is not floor(500 / 5) = 100; not imported\n"),
            std::string::npos)
      << ran.err;
  EXPECT_NE(ran.err.find((from / "other.json").string() + ": not a result: "), std::string::npos) << ran.err;
  const std::vector<std::filesystem::path> kept = files(platform.results.path());
  // Only the valid file is kept, byte for byte as it was in the source folder.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(contents(kept[0]), contents(good));
}

TEST(Results, OptionsOfAMeasurementAreNoSubcommandsOptions) {
  const struct {
    const char* commandLine;
    const char* message;
  } cases[] = {
      {"history --runs 3", "vorlandine-cli: The following arguments were not expected: 3 --runs"},
      {"--runs 3 history", "vorlandine-cli: --runs belongs before no subcommand; see --help"},
      {"--tag ../x", "vorlandine-cli: --tag: \"../x\" is not 1 to 64 of A-Z a-z 0-9 . _ + - (from a letter or digit)"},
      {"--json --compare-to a", "vorlandine-cli: --compare-to: the comparison is text; use compare --json after the run"},
      {"compare a", "vorlandine-cli: B is required"},
  };
  for (const auto& c : cases) {
    fake::Platform platform;
    const Ran ran = run(c.commandLine, platform);
    // Each usage error exits 2 with one exact line on stderr and nothing on stdout.
    EXPECT_EQ(ran.code, 2) << c.commandLine;
    EXPECT_EQ(ran.err, std::string(c.message) + "\n") << c.commandLine;
    EXPECT_EQ(ran.out, "") << c.commandLine;
  }
}

}  // namespace
