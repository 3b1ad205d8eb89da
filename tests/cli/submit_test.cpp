// Results sent to a board: --submit after a measurement and the submit
// command, against a scripted board on virtual time (no socket, no sleep).

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/board_url.h"
#include "cli/run_cli.h"
#include "cli/submit.h"
#include "results/history.h"
#include "results/validation.h"
#include "tests/cli/command_line.h"
#include "tests/cli/fake_platform.h"
#include "tests/cli/stand_in_kernel.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

// A request the board received.
struct Request {
  BoardUrl url;
  std::string body;
  HttpFields fields;
  seconds timeout;
};

// A board that answers each request with the next outcome of its script,
// and the last one over and over; it notes every request.
class ScriptedBoard : public HttpClient {
 public:
  explicit ScriptedBoard(std::vector<HttpOutcome> script) : script_(script.begin(), script.end()) {}

  HttpOutcome post(const BoardUrl& url, const std::string& body, const HttpFields& fields,
                   seconds timeout) override {
    requests.push_back({url, body, fields, timeout});
    const HttpOutcome outcome = script_.front();
    if (script_.size() > 1) script_.pop_front();
    return outcome;
  }

  std::vector<Request> requests;

 private:
  std::deque<HttpOutcome> script_;
};

HttpOutcome reply(int status, std::string body = "", HttpFields fields = {}) {
  return HttpReply{status, std::move(body), std::move(fields)};
}

HttpOutcome storedAs(const std::string& id, int status = 201) {
  return reply(status, R"({"id": ")" + id + R"(", "url": "/results/)" + id + R"("})");
}

HttpOutcome failed(TransportFailure failure, std::string message = "could not connect to 127.0.0.1:9") {
  return TransportError{failure, std::move(message)};
}

struct Ran {
  int code;
  std::string out;
  std::string err;
  std::vector<milliseconds> waits;  // every sleep, in order
};

// The whole program on `platform` with a stand-in kernel of 5 s runs (an
// index of 100), `board` as the network and a sleep that only notes how
// long it was asked for.
Ran run(const std::string& text, fake::Platform& platform, ScriptedBoard& board) {
  const CommandLine commandLine(text);
  platform.out.str("");
  platform.err.str("");
  ::Platform record = platform.record();
  Ran ran{0, "", "", {}};
  Network network{board, [&ran](milliseconds wait) { ran.waits.push_back(wait); }};
  const Kernel kernel = fake::onClock(platform, stand_in::steady(5.0));
  ran.code = runCli(commandLine.argc(), commandLine.argv(), kernel, record, network);
  ran.out = platform.out.str();
  ran.err = platform.err.str();
  return ran;
}

std::vector<std::filesystem::path> savedFiles(const fake::Platform& platform) {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::directory_iterator(platform.results.path())) found.push_back(entry.path());
  return found;
}

std::string contents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string writeFile(const TemporaryFolder& folder, const std::string& name, const std::string& text) {
  const std::filesystem::path file = folder.path() / name;
  std::ofstream(file, std::ios::binary) << text;
  return file.string();
}

std::size_t lineCount(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

constexpr const char* kBoard = "http://127.0.0.1:8080";
// The first result the fake platform makes has the id 0100...00.
constexpr const char* kFirstId = "01000000";

// The retry rule as a user meets it: what the board answers in turn, the
// waits the program made, the attempts, the exit code and the line that
// says where the result went, which follows the whole report.
TEST(Submit, RetriesOnlyWhatCanSucceedLaterWithBackoffOnVirtualTime) {
  const HttpOutcome unavailable = reply(503, R"({"error": "database unavailable"})");
  const struct {
    const char* name;
    std::vector<HttpOutcome> script;
    std::vector<milliseconds> waits;
    std::size_t attempts;
    int code;
    const char* line;  // on stdout after the report, or on stderr
  } cases[] = {
      {"201 at once", {storedAs("a1")}, {}, 1, 0, "submitted 01000000 to http://127.0.0.1:8080: http://127.0.0.1:8080/results/a1\n"},
      {"503 then 201", {unavailable, storedAs("a1")}, {seconds(1)}, 2, 0, "submitted 01000000 to "},
      {"a timeout, then 200: an earlier attempt had reached it",
       {failed(TransportFailure::TimedOut, "no whole answer"), storedAs("a1", 200)}, {seconds(1)}, 2, 0,
       "01000000 already on the board at http://127.0.0.1:8080: http://127.0.0.1:8080/results/a1\n"},
      {"a broken connection, 502 and 408, then 201",
       {failed(TransportFailure::Broken), reply(502), reply(408), storedAs("a1")},
       {seconds(1), seconds(2), seconds(4)}, 4, 0, "submitted 01000000"},
      {"429 with Retry-After honoured", {reply(429, "", {{"retry-after", "7"}}), storedAs("a1")}, {seconds(7)}, 2, 0,
       "submitted 01000000"},
      {"429 with a Retry-After beyond the cap", {reply(429, "", {{"Retry-After", "3600"}}), storedAs("a1")},
       {seconds(60)}, 2, 0, "submitted 01000000"},
      {"429 with a date for Retry-After: the backoff", {reply(429, "", {{"Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT"}}), storedAs("a1")},
       {seconds(1)}, 2, 0, "submitted 01000000"},
      {"400: refused at once, the board's error and field shown",
       {reply(400, R"({"error": "run 1: index 99 is not floor(500 / 5) = 100", "field": "/runs/0/index"})")}, {}, 1,
       5, "HTTP 400 (run 1: index 99 is not floor(500 / 5) = 100, at /runs/0/index); saved in "},
      {"413 without a JSON body", {reply(413, "<html>too large</html>")}, {}, 1, 5,
       "HTTP 413 (the result is too large for the board); saved in "},
      {"an untrusted certificate is not tried again",
       {failed(TransportFailure::Untrusted, "the server's certificate is not trusted: self-signed certificate")}, {}, 1, 5,
       ": the server's certificate is not trusted: self-signed certificate; saved in "},
      {"201 without an id is no board's answer", {reply(201, "<html>ok</html>")}, {}, 1, 5,
       "HTTP 201 without the id that a board gives; saved in "},
      {"a redirect is not followed", {reply(308, "", {{"Location", "https://board.example.org/api/v1/results"}})}, {}, 1, 5,
       "HTTP 308: the board is at https://board.example.org/api/v1/results; submit there; saved in "},
      {"unreachable: gives up after 4 attempts", {failed(TransportFailure::Unreachable)},
       {seconds(1), seconds(2), seconds(4)}, 4, 5,
       "not submitted to http://127.0.0.1:8080: could not connect to 127.0.0.1:9 (4 attempts); saved in "},
      {"503 to the end", {unavailable}, {seconds(1), seconds(2), seconds(4)}, 4, 5,
       "HTTP 503 (database unavailable) (4 attempts); saved in "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fake::Platform platform;
    ScriptedBoard board(c.script);
    const Ran ran = run(std::string("--submit ") + kBoard, platform, board);
    EXPECT_EQ(ran.code, c.code) << ran.err;
    EXPECT_EQ(ran.waits, c.waits);
    ASSERT_EQ(board.requests.size(), c.attempts);

    // Saved first, whatever the board did; every attempt sends the saved
    // bytes to the results endpoint.
    const std::vector<std::filesystem::path> saved = savedFiles(platform);
    ASSERT_EQ(saved.size(), 1u);
    for (const Request& request : board.requests) {
      EXPECT_EQ(urlText(request.url), "http://127.0.0.1:8080/api/v1/results");
      EXPECT_EQ(request.body, contents(saved[0]));
      EXPECT_EQ(fieldValue(request.fields, "content-type"), "application/json");
      EXPECT_EQ(request.timeout, kSubmitRetries.timeout);
    }

    EXPECT_EQ(ran.out.rfind("VORLANdine index: 100", 0), 0u) << ran.out;
    if (c.code == 0) {
      const std::size_t line = ran.out.find(c.line);
      ASSERT_NE(line, std::string::npos) << ran.out;
      EXPECT_LT(ran.out.find("Saved as " + std::string(kFirstId)), line) << "the report comes first";
      EXPECT_EQ(ran.out.back(), '\n');
      EXPECT_EQ(ran.out.find('\n', line), ran.out.size() - 1) << "the submission's line is the last";
      EXPECT_EQ(ran.err, "");
    } else {
      EXPECT_EQ(ran.err.rfind("vorlandine-cli: 01000000 not submitted to http://127.0.0.1:8080: ", 0), 0u) << ran.err;
      EXPECT_NE(ran.err.find(c.line), std::string::npos) << ran.err;
      EXPECT_NE(ran.err.find(saved[0].string() + "\n"), std::string::npos) << ran.err;
      EXPECT_EQ(lineCount(ran.err), 1u) << ran.err;
      EXPECT_EQ(ran.out.find("submitted"), std::string::npos);
      EXPECT_TRUE(readResultFile(saved[0]).ok()) << "the result stays saved, whole";
    }
  }
}

TEST(Submit, WithoutSavingStillSubmitsAndSaysSoWhenItFails) {
  fake::Platform platform;
  ScriptedBoard board({storedAs("b2")});
  Ran ran = run(std::string("--no-save --submit ") + kBoard, platform, board);
  EXPECT_EQ(ran.code, 0) << ran.err;
  EXPECT_NE(ran.out.find("submitted 01000000 to"), std::string::npos) << ran.out;
  EXPECT_EQ(board.requests.size(), 1u);
  EXPECT_TRUE(savedFiles(platform).empty());

  ScriptedBoard unreachable({failed(TransportFailure::Unreachable)});
  ran = run(std::string("--no-save --submit ") + kBoard, platform, unreachable);
  EXPECT_EQ(ran.code, kExitNotSubmitted);
  EXPECT_EQ(ran.err, "vorlandine-cli: 02000000 not submitted to http://127.0.0.1:8080: could not connect to "
                     "127.0.0.1:9 (4 attempts); not saved (--no-save)\n");
  EXPECT_TRUE(savedFiles(platform).empty());
}

// What a scheduled job runs (a timer, cron, a CronJob): adaptive runs, a
// tag and a token; the board gets the whole result, as saved.
TEST(Submit, TheScheduledCommandMeasuresSavesAndSubmitsTheWholeResult) {
  TemporaryFolder folder;
  const std::string tokenFile = writeFile(folder, "board.token", "lab-token\n");
  fake::Platform platform;
  ScriptedBoard board({storedAs("0100")});
  const Ran ran = run("--runs auto -q --submit https://board.example.org/lab --tag lab-night --token-file " + tokenFile,
                      platform, board);
  ASSERT_EQ(ran.code, 0) << ran.err;
  ASSERT_EQ(board.requests.size(), 1u);
  const Request& request = board.requests[0];
  EXPECT_EQ(urlText(request.url), "https://board.example.org/lab/api/v1/results");
  EXPECT_EQ(fieldValue(request.fields, "authorization"), "Bearer lab-token");
  const ResultJson sent = ResultJson::parse(request.body);
  EXPECT_TRUE(checkResult(sent).ok());
  EXPECT_EQ(sent.at("tag"), "lab-night");
  EXPECT_EQ(sent.at("settings").at("runs"), "auto");
  EXPECT_EQ(request.body, contents(savedFiles(platform).at(0)));
  EXPECT_NE(ran.out.find("\nsubmitted 01000000 to https://board.example.org/lab: "
                         "https://board.example.org/lab/results/0100\n"),
            std::string::npos)
      << ran.out;
}

// A JSON or CSV report stays the one thing on stdout: the line goes to
// stderr.
TEST(Submit, AJsonReportStaysAloneOnStdout) {
  for (const char* format : {"--json", "--csv"}) {
    fake::Platform platform;
    ScriptedBoard board({storedAs("c3")});
    const Ran ran = run(std::string(format) + " --runs 3 --submit " + kBoard, platform, board);
    ASSERT_EQ(ran.code, 0) << ran.err;
    EXPECT_EQ(ran.out.find("submitted"), std::string::npos) << format;
    EXPECT_EQ(ran.err, "submitted 01000000 to http://127.0.0.1:8080: http://127.0.0.1:8080/results/c3\n") << format;
    if (std::string(format) == "--json") {
      EXPECT_EQ(ran.out, board.requests.at(0).body);
      EXPECT_TRUE(checkResult(ResultJson::parse(ran.out)).ok());
    }
  }
}

// The token reaches the board in its Authorization field and nowhere else:
// not on stdout or stderr, whatever the board answers.
TEST(Submit, TheTokenGoesOnlyIntoTheAuthorizationField) {
  const std::string token = "s3cr3t-T0ken_of+the/board=";
  TemporaryFolder folder;
  const std::string tokenFile =
      writeFile(folder, "board.token", std::string(kLongestToken, ' ') + token + " \r\nsecond line\n");
  for (const HttpOutcome& answer :
       {storedAs("d4"), reply(401, R"({"error": "token missing or wrong"})"), failed(TransportFailure::Unreachable),
        reply(400, R"({"error": "bad", "field": "/tag"})")}) {
    fake::Platform platform;
    ScriptedBoard board({answer});
    const Ran ran = run(std::string("--submit ") + kBoard + " --token-file " + tokenFile, platform, board);
    ASSERT_FALSE(board.requests.empty());
    for (const Request& request : board.requests) {
      EXPECT_EQ(fieldValue(request.fields, "Authorization"), "Bearer " + token);
      EXPECT_EQ(request.body.find(token), std::string::npos);
    }
    EXPECT_EQ(ran.out.find("s3cr3t"), std::string::npos) << ran.out;
    EXPECT_EQ(ran.err.find("s3cr3t"), std::string::npos) << ran.err;
  }

  fake::Platform platform;
  ScriptedBoard board({reply(401, R"({"error": "token missing or wrong"})")});
  const Ran ran = run(std::string("--submit ") + kBoard, platform, board);
  EXPECT_FALSE(fieldValue(board.requests.at(0).fields, "Authorization").has_value());
  EXPECT_EQ(ran.code, kExitNotSubmitted);
  EXPECT_NE(ran.err.find("HTTP 401 (token missing or wrong); give the board's token with --token-file; saved in"),
            std::string::npos)
      << ran.err;
}

// A token file that cannot be used is a bad command line: said before any
// run, naming the file and never the token, and nothing is sent.
TEST(Submit, ATokenFileThatCannotBeUsedStopsBeforeAnyRun) {
  TemporaryFolder folder;
  const struct {
    std::string file;
    std::string says;
  } cases[] = {
      {(folder.path() / "missing.token").string(), "--token-file: cannot read "},
      {writeFile(folder, "empty.token", "\n\ntoken-on-line-3\n"), "holds no token on its first line"},
      {writeFile(folder, "spaces.token", " \t \r\n"), "holds no token on its first line"},
      {writeFile(folder, "inner.token", "s3cr3t with-a-space\n"), "holds a character other than visible ASCII"},
      {writeFile(folder, "control.token", "s3cr3t\x01\n"), "holds a character other than visible ASCII"},
      {writeFile(folder, "long.token", std::string(kLongestToken + 1, 's') + "\n"), "is longer than 4096 bytes"},
      {writeFile(folder, "spaced.token", std::string(70'000, ' ') + "s3cr3t\n"), "is longer than 65536 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    for (const std::string& command : {std::string("--submit ") + kBoard + " --token-file " + c.file,
                                       "submit " + c.file + " --to " + kBoard + " --token-file " + c.file}) {
      fake::Platform platform;
      ScriptedBoard board({storedAs("e5")});
      const Ran ran = run(command, platform, board);
      EXPECT_EQ(ran.code, kExitUsage) << command;
      EXPECT_EQ(ran.out, "");
      EXPECT_EQ(lineCount(ran.err), 1u) << ran.err;
      EXPECT_NE(ran.err.find(c.says), std::string::npos) << ran.err;
      EXPECT_EQ(ran.err.find("s3cr3t"), std::string::npos) << ran.err;
      EXPECT_TRUE(platform.log.empty()) << "no run was made";
      EXPECT_TRUE(board.requests.empty());
    }
  }
}

TEST(Submit, BoardUrlsAreTakenApartAndJoined) {
  const struct {
    const char* given;
    const char* board;     // urlText
    const char* endpoint;  // of resultsEndpoint
    int port;
  } good[] = {
      {"http://127.0.0.1:8080", "http://127.0.0.1:8080", "http://127.0.0.1:8080/api/v1/results", 8080},
      {"http://127.0.0.1:8080/", "http://127.0.0.1:8080", "http://127.0.0.1:8080/api/v1/results", 8080},
      {"HTTPS://board.example.org", "https://board.example.org", "https://board.example.org/api/v1/results", 443},
      {"https://board.example.org:443/", "https://board.example.org", "https://board.example.org/api/v1/results", 443},
      {"https://example.org:8443/lab/board//", "https://example.org:8443/lab/board",
       "https://example.org:8443/lab/board/api/v1/results", 8443},
      {"http://example.org:80/vorlandine", "http://example.org/vorlandine", "http://example.org/vorlandine/api/v1/results",
       80},
      {"http://[::1]:8080/b", "http://[::1]:8080/b", "http://[::1]:8080/b/api/v1/results", 8080},
      {"http://board_1.example.com/%7Eme", "http://board_1.example.com/%7Eme",
       "http://board_1.example.com/%7Eme/api/v1/results", 80},
  };
  for (const auto& c : good) {
    const StatusOr<BoardUrl> url = parseBoardUrl(c.given);
    ASSERT_TRUE(url.ok()) << c.given << ": " << url.message();
    EXPECT_EQ(urlText(url.value()), c.board) << c.given;
    EXPECT_EQ(urlText(resultsEndpoint(url.value())), c.endpoint) << c.given;
    EXPECT_EQ(url.value().port, c.port) << c.given;
  }
  EXPECT_EQ(parseBoardUrl("http://[::1]:8080").value().host, "::1");
  EXPECT_EQ(hostHeader(parseBoardUrl("http://[::1]:8080").value()), "[::1]:8080");

  const struct {
    const char* given;
    const char* why;
  } bad[] = {
      {"ftp://example.org", "the scheme is not http or https"},
      {"example.org:8080", "it does not start with http:// or https://"},
      {"http://", "no host"},
      {"http:///results", "no host"},
      {"http://:8080", "no host"},
      {"http://example.org:", "an empty port"},
      {"http://example.org:0", "the port is not 1 to 65535"},
      {"http://example.org:65536", "the port is not 1 to 65535"},
      {"http://example.org:+80", "the port is not 1 to 65535"},
      {"http://example.org:8o", "the port is not 1 to 65535"},
      {"https://user:password@example.org", "it names a user"},
      {"http://example.org/board?x=1", "a query or fragment"},
      {"http://example.org/#top", "a query or fragment"},
      {"http://exa mple.org", "a host of other characters"},
      {"http://example.org/a b", "a character in the path"},
      {"http://example.org/a\x1b[31m", "a character in the path"},
      {"http://[::1", "an IPv6 host without its ']'"},
      {"http://[::1]x", "something after the IPv6 host"},
  };
  for (const auto& c : bad) {
    const StatusOr<BoardUrl> url = parseBoardUrl(c.given);
    ASSERT_FALSE(url.ok()) << c.given;
    EXPECT_NE(url.message().find(c.why), std::string::npos) << c.given << ": " << url.message();
  }

  const BoardUrl board = parseBoardUrl("https://example.org/lab/").value();
  EXPECT_EQ(resultPage(board, "/results/ab", "ab"), "https://example.org/lab/results/ab");
  EXPECT_EQ(resultPage(board, "results/ab", "ab"), "https://example.org/lab/results/ab");
  EXPECT_EQ(resultPage(board, "", "ab"), "https://example.org/lab/results/ab");
  EXPECT_EQ(resultPage(board, "https://board.example.com/results/ab", "ab"), "https://board.example.com/results/ab");
}

// On the command line: a bad URL is a bad command line (exit 2, nothing
// run, nothing sent), and so is --token-file without a board.
TEST(Submit, BadCommandLinesAreUsageErrors) {
  for (const char* commandLine :
       {"--submit ftp://example.org", "--submit http://", "--submit example.org", "--submit", "submit 01 --to http://",
        "submit 01", "submit --to http://127.0.0.1:8080", "--token-file board.token", "history --submit http://h",
        "submit 01 --to http://127.0.0.1:8080 --runs 2", "--token-file t submit 01 --to http://127.0.0.1:8080",
        "--submit https://user@example.org"}) {
    fake::Platform platform;
    ScriptedBoard board({storedAs("f6")});
    const Ran ran = run(commandLine, platform, board);
    EXPECT_EQ(ran.code, kExitUsage) << commandLine;
    EXPECT_EQ(ran.out, "") << commandLine;
    EXPECT_EQ(lineCount(ran.err), 1u) << commandLine << ": " << ran.err;
    EXPECT_TRUE(platform.log.empty()) << commandLine;
    EXPECT_TRUE(board.requests.empty()) << commandLine;
  }
}

// submit sends saved results by id, tag or file, each checked first; a line
// for each, on stdout or (not submitted) on stderr.
TEST(Submit, TheSubmitCommandSendsSavedResultsOneLineEach) {
  fake::Platform platform;
  ScriptedBoard none({storedAs("unused")});
  ASSERT_EQ(run("--runs 2 --tag first", platform, none).code, 0);
  ASSERT_EQ(run("--runs 2 --tag second", platform, none).code, 0);
  const std::string secondFile = (platform.results.path() / "02000000000000000000000000000000.json").string();
  TemporaryFolder folder;
  const std::string foreign = writeFile(folder, "foreign.json", R"({"benchmark": "other"})");

  ScriptedBoard board({storedAs("g1"), storedAs("g2", 200)});
  Ran ran = run("submit first " + secondFile + " 0300 " + foreign + " --to http://127.0.0.1:8080/board/", platform, board);
  EXPECT_EQ(ran.code, kExitNotSubmitted);
  EXPECT_EQ(ran.out,
            "submitted 01000000 to http://127.0.0.1:8080/board: http://127.0.0.1:8080/board/results/g1\n"
            "02000000 already on the board at http://127.0.0.1:8080/board: http://127.0.0.1:8080/board/results/g2\n");
  ASSERT_EQ(board.requests.size(), 2u) << "neither the unknown id nor the foreign file is sent";
  EXPECT_EQ(urlText(board.requests[0].url), "http://127.0.0.1:8080/board/api/v1/results");
  EXPECT_EQ(board.requests[1].body, contents(secondFile));
  EXPECT_EQ(lineCount(ran.err), 2u) << ran.err;
  EXPECT_NE(ran.err.find("0300"), std::string::npos) << ran.err;
  EXPECT_NE(ran.err.find("foreign.json: not a result: "), std::string::npos) << ran.err;

  // Once the board cannot be reached the others are not tried, but each is
  // named with where it is saved.
  ScriptedBoard away({failed(TransportFailure::Unreachable)});
  ran = run("submit first second --to http://127.0.0.1:8080", platform, away);
  EXPECT_EQ(ran.code, kExitNotSubmitted);
  EXPECT_EQ(away.requests.size(), 4u);
  EXPECT_EQ(ran.waits, (std::vector<milliseconds>{seconds(1), seconds(2), seconds(4)}));
  EXPECT_EQ(ran.out, "");
  EXPECT_EQ(ran.err, "vorlandine-cli: 01000000 not submitted to http://127.0.0.1:8080: could not connect to "
                     "127.0.0.1:9 (4 attempts); saved in " +
                         (platform.results.path() / "01000000000000000000000000000000.json").string() +
                         "\nvorlandine-cli: 02000000 not submitted to http://127.0.0.1:8080: the board was not "
                         "reached for 01000000; saved in " +
                         secondFile + "\n");
}

}  // namespace
