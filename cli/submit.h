#pragma once

// Handing results to a results board (vorlandine-server): after a
// measurement (--submit URL) and from the saved results (submit ... --to
// URL). A board stores a result once whatever the number of times it is
// sent (it knows it by its result_id), so a submission that got no answer is
// simply sent again, after a wait that doubles each time.

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "cli/board_url.h"
#include "cli/http_client.h"
#include "cli/options.h"
#include "cli/platform.h"
#include "results/result_document.h"
#include "results/status.h"

// Waits that long; tests pass one that moves a virtual clock instead.
using Sleeper = std::function<void(std::chrono::milliseconds)>;

// The system's sleep.
void sleepFor(std::chrono::milliseconds duration);

// How the program reaches boards: main() passes the system's HTTP client
// and sleep, tests a scripted board and virtual time.
struct Network {
  HttpClient& http;
  Sleeper sleep;
};

// How often a submission is tried and how long it waits.
struct RetryRule {
  int attempts;                       // in all, the first one included
  std::chrono::milliseconds firstWait; // before the second attempt; doubled before each further one
  std::chrono::seconds longestWait;    // the most a board's Retry-After is waited for
  std::chrono::seconds timeout;        // of each attempt's connection, and of each wait on its answer
};

// 4 attempts, 1 s, 2 s and 4 s apart.
inline constexpr RetryRule kSubmitRetries{4, std::chrono::seconds(1), std::chrono::seconds(60),
                                          std::chrono::seconds(20)};

// The longest token a --token-file may hold, in bytes.
inline constexpr std::size_t kLongestToken = 4096;

// Where submissions go: the board and the token its Authorization field
// carries.
struct Destination {
  BoardUrl board;
  std::optional<std::string> token;  // from --token-file; printed nowhere, logged nowhere
};

// The destination options.board names (it must be set), with the token of
// options.tokenFile read now, so that a token file that cannot be used is
// said before any measurement. The token is the file's first line (at most
// 64 KiB) without the line's end and the spaces around it: 1 to
// kLongestToken bytes, each a visible ASCII character (it goes into a
// header field as it is). A failure names the option and the file, never
// the token.
StatusOr<Destination> destinationOf(const Options& options);

// What became of a submission.
enum class Delivery {
  Stored,        // the board stored the result now (201)
  AlreadyThere,  // the board had it already (200): an earlier attempt reached it
  Refused,       // the board said no, or answered as no board does: sending it again would change nothing
  Unreachable,   // no answer, or only "later" (5xx, 429, 408), after every attempt
};

struct Submission {
  Delivery delivery = Delivery::Unreachable;
  std::string page;     // Stored, AlreadyThere: the result's page on the board
  std::string problem;  // Refused, Unreachable: one line of printable text, no token in it
};

// Called before each wait with what is happening ("HTTP 503 (database
// unavailable); attempt 2 of 4 in 1 s").
using RetryNote = std::function<void(const std::string& note)>;

// POSTs `body` (a result's text) to the board's /api/v1/results with
// Content-Type application/json and, with a token, "Authorization: Bearer
// TOKEN". A connection that fails, an answer that does not come in time or
// breaks off, 5xx, 408 and 429 are tried again, up to kSubmitRetries.attempts
// in all, after kSubmitRetries.firstWait, then twice as long each time (a
// 429's Retry-After in seconds instead, up to kSubmitRetries.longestWait).
// 201 and 200 need a JSON object with an "id" (and the page's "url");
// any other answer, and an untrusted certificate, end the submission at
// once. Waits through network.sleep only.
Submission submitResult(const Destination& destination, const std::string& body, Network& network,
                        const RetryNote& note);

// The line that says where a result went, with a line feed:
// "submitted 1a2b3c4d to https://board.example.org: https://board.example.org/results/ID"
// or "1a2b3c4d already on the board at https://board.example.org: https://...".
std::string submittedLine(const ResultJson& document, const BoardUrl& board, const Submission& submission);

// The line that says a result did not reach the board, with where it is
// kept (`kept`: "saved in FILE", "not saved (--no-save)"), for stderr:
// "vorlandine-cli: 1a2b3c4d not submitted to URL: PROBLEM; saved in FILE".
std::string notSubmittedLine(const ResultJson& document, const BoardUrl& board, const std::string& problem,
                             const std::string& kept);

// Submits a measurement's result and reports it: the line of
// submittedLine on `lines` (stdout after a text report, stderr after a
// JSON or CSV one, which stays a document of its own), or that of
// notSubmittedLine on platform.err. kExitDone or kExitNotSubmitted. A retry
// is announced on the progress line when stderr is a terminal and `quiet`
// is not set.
int submitMeasured(const Destination& destination, const ResultJson& document, const std::string& kept,
                   std::ostream& lines, bool quiet, Platform& platform, Network& network);

// `submit RESULT... --to URL`: each result named (an id or a unique start
// of it, a tag, or a result file, read and checked as resolveResult does),
// sent in turn; a line for each on stdout as it goes, or on stderr when it
// did not reach the board. A result that cannot be found or read is named
// on stderr and the others go on; once the board could not be reached, the
// rest are not tried (each said so on stderr). A token file that cannot be
// used: one line, exit 2, nothing sent. Else kExitDone, or
// kExitNotSubmitted when a result did not reach the board or was not found,
// or kExitWriteFailed when stdout does not take a line.
int submitSaved(const Options& options, const std::filesystem::path& folder, Platform& platform, Network& network);
