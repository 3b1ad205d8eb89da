/*
 * Posts a result document to a results board and reports how it went. submitResult sends one POST
 * per attempt and hands each reply or transport error to judge. judge either ends the submission
 * as stored, already there or refused, or asks for another attempt, with the board's Retry-After
 * when given. Retries wait that long, capped, or else a doubling backoff, up to
 * kSubmitRetries.attempts, after which the result counts as unreachable. submitMeasured submits
 * one freshly measured result, submitSaved submits saved results in turn and makes no further
 * posts once the board was not reached, and destinationOf with readToken supplies the board and an
 * optional bearer token.
 */
#include "cli/submit.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <string_view>
#include <thread>

#include "app/version.h"
#include "cli/progress.h"
#include "cli/result_commands.h"
#include "cli/run_cli.h"
#include "cli/saved_session.h"

namespace {

// What a status means when the board's answer does not say.
struct StatusWords {
  int status;
  std::string_view words;
};

// Consulted only when the board's answer carries no "error" member; a status that is not listed
// gives just "HTTP n".
constexpr std::array<StatusWords, 14> kStatusWords{{
    {400, "the result is not valid"},
    {401, "a token is missing or wrong"},
    {403, "forbidden"},
    {404, "no results board at that URL"},
    {405, "no results board at that URL"},
    {408, "the request took too long"},
    {413, "the result is too large for the board"},
    {415, "the board takes JSON only"},
    {429, "too many submissions"},
    {500, "the server failed"},
    {502, "no answer behind the proxy"},
    {503, "the board is unavailable"},
    {504, "no answer behind the proxy in time"},
    {507, "the board's storage is full"},
}};

// The longest first line of a token file, spaces around the token included.
constexpr std::size_t kLongestTokenLine = std::size_t{64} << 10;

// The longest text of a board's answer that a line quotes.
constexpr std::size_t kLongestQuote = 300;

// Text from a board, fit for one line on a terminal.
std::string quoted(std::string text) {
  // A 400-byte text keeps its first 300 bytes plus "...", and then its control bytes become '?' so
  // the board's text cannot drive the terminal.
  if (text.size() > kLongestQuote) text = text.substr(0, kLongestQuote) + "...";
  return printable(std::move(text));
}

// The string member `name` of a JSON object in `body`, if it has one.
std::optional<std::string> stringMember(const std::string& body, const char* name) {
  // Any body that is not a JSON object with a string member `name` gives empty, so the callers
  // fall back to their own words.
  const ResultJson answer = ResultJson::parse(body, nullptr, false);
  if (!answer.is_object() || !answer.contains(name) || !answer.at(name).is_string()) return std::nullopt;
  return answer.at(name).get<std::string>();
}

// "HTTP 400 (run 2: index 99 is not floor(500 / 5) = 100, at /runs/1/index)".
std::string statusProblem(const HttpReply& reply) {
  std::string words;
  // The board's own "error" text wins over the fixed words, with a non-empty "field" appended. For
  // example, error "bad index" and field "/runs/1/index" give "HTTP 400 (bad index, at
  // /runs/1/index)".
  if (const std::optional<std::string> error = stringMember(reply.body, "error")) {
    words = quoted(*error);
    if (const std::optional<std::string> field = stringMember(reply.body, "field"); field && !field->empty()) {
      words += ", at " + quoted(*field);
    }
  } else {
    const auto known = std::find_if(kStatusWords.begin(), kStatusWords.end(),
                                    [&](const StatusWords& s) { return s.status == reply.status; });
    if (known != kStatusWords.end()) words = known->words;
  }
  const std::string status = "HTTP " + std::to_string(reply.status);
  return words.empty() ? status : status + " (" + words + ")";
}

// A Retry-After in seconds; an HTTP date or anything else is not used.
std::optional<std::chrono::seconds> retryAfter(const HttpReply& reply) {
  const std::optional<std::string> value = fieldValue(reply.fields, "Retry-After");
  // A value of more than 9 characters is refused before parsing, so a parsed value always fits a
  // long.
  if (!value || value->empty() || value->size() > 9) return std::nullopt;
  long seconds = 0;
  const auto [end, error] = std::from_chars(value->data(), value->data() + value->size(), seconds);
  // from_chars must consume the whole value: "120" gives 120 s, while "120s" or an HTTP date stops
  // early and gives empty. A leading minus parses but is refused by the sign check.
  if (error != std::errc{} || end != value->data() + value->size() || seconds < 0) return std::nullopt;
  return std::chrono::seconds(seconds);
}

// What one attempt came to: the end of the submission, or a reason to try
// again.
struct Attempt {
  // Set when the submission is over; problem and wait then go unused.
  std::optional<Submission> end;
  std::string problem;                       // when there is no end
  std::optional<std::chrono::seconds> wait;  // the board's Retry-After
};

Attempt ended(Submission submission) {
  Attempt attempt;
  attempt.end = std::move(submission);
  return attempt;
}

Attempt refused(std::string problem) { return ended({Delivery::Refused, "", std::move(problem)}); }

Attempt again(std::string problem, std::optional<std::chrono::seconds> wait) {
  Attempt attempt;
  attempt.problem = std::move(problem);
  attempt.wait = wait;
  return attempt;
}

Attempt stored(const HttpReply& reply, const BoardUrl& board, Delivery delivery) {
  const std::optional<std::string> id = stringMember(reply.body, "id");
  if (!id || id->empty()) {
    // A 200 or 201 without an id counts as refused, not stored.
    return refused("HTTP " + std::to_string(reply.status) + " without the id that a board gives");
  }
  // The board's "url" member is optional; resultPage gets "" when it is missing.
  const std::string page = resultPage(board, stringMember(reply.body, "url").value_or(""), *id);
  return ended({delivery, quoted(page), ""});
}

Attempt judge(const HttpReply& reply, const Destination& destination) {
  const int status = reply.status;
  if (status == 201) return stored(reply, destination.board, Delivery::Stored);
  if (status == 200) return stored(reply, destination.board, Delivery::AlreadyThere);
  // Server errors, 408 and 429 are the only statuses tried again, and only they pass Retry-After
  // on.
  if (status >= 500 || status == 408 || status == 429) return again(statusProblem(reply), retryAfter(reply));
  std::string problem = statusProblem(reply);
  // Redirects are not followed; the Location, when given, is quoted so the user can submit there.
  if (status >= 300 && status < 400) {
    const std::optional<std::string> location = fieldValue(reply.fields, "Location");
    problem += location ? ": the board is at " + quoted(*location) + "; submit there" : ": a redirect";
  } else if (status == 401 && !destination.token) {
    problem += "; give the board's token with --token-file";
  } else if (status < 400) {
    problem += ": not an answer that a board gives";
  }
  return refused(problem);
}

Attempt judge(const HttpOutcome& outcome, const Destination& destination) {
  if (const HttpReply* reply = std::get_if<HttpReply>(&outcome)) return judge(*reply, destination);
  const TransportError& error = std::get<TransportError>(outcome);
  // Unreachable, TimedOut and Broken are tried again; any other transport failure refuses at once.
  const bool tryAgain = error.failure == TransportFailure::Unreachable ||
                        error.failure == TransportFailure::TimedOut || error.failure == TransportFailure::Broken;
  if (!tryAgain) return refused(error.message);
  return again(error.message, std::nullopt);
}

std::string secondsText(std::chrono::milliseconds wait) {
  // Tenths are cut, not rounded, and a zero tenth is left out: 2500 ms gives "2.5 s", and 2049 ms
  // gives "2 s".
  const long long whole = wait.count() / 1000;
  const long long tenths = wait.count() % 1000 / 100;
  return std::to_string(whole) + (tenths != 0 ? "." + std::to_string(tenths) : "") + " s";
}

std::string shortIdOf(const ResultJson& document) { return shortId(document.at("result_id").get<std::string>()); }

// A token fit for a header field: visible ASCII, nothing that could end the
// field or start another.
bool isTokenText(std::string_view token) {
  // Whether char is signed or not, a byte from 0x80 up fails one of the two comparisons, so only
  // space-free printable ASCII passes.
  return std::all_of(token.begin(), token.end(), [](char c) { return c > ' ' && c < 0x7F; });
}

StatusOr<std::string> readToken(const std::string& file) {
  std::ifstream in(std::filesystem::path(file), std::ios::binary);
  if (!in) return Status::failure("--token-file: cannot read " + file);
  // Spaces around the token are not part of it, so the first line may be
  // longer than the token, up to a bound.
  std::string text(kLongestTokenLine + 1, '\0');
  // Reading one byte past the bound tells a first line longer than the bound apart from one that
  // ends exactly at it, even when there is no line feed.
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer only sets failbit, which is expected here; bad() marks a failed
  // read.
  if (in.bad()) return Status::failure("--token-file: cannot read " + file);
  // Shrinks the buffer to the bytes actually read, so the zero fill never reaches the token.
  text.resize(static_cast<std::size_t>(in.gcount()));
  const std::size_t end = text.find('\n');
  if ((end == std::string::npos ? text.size() : end) > kLongestTokenLine) {
    return Status::failure("--token-file: the first line of " + file + " is longer than " +
                           std::to_string(kLongestTokenLine) + " bytes");
  }
  const std::string line = text.substr(0, end);
  // Trimming \r as well as spaces and tabs lets a file with CRLF line ends work.
  const std::size_t first = line.find_first_not_of(" \t\r");
  const std::size_t last = line.find_last_not_of(" \t\r");
  const std::string token = first == std::string::npos ? "" : line.substr(first, last - first + 1);
  if (token.empty()) return Status::failure("--token-file: " + file + " holds no token on its first line");
  if (token.size() > kLongestToken) {
    return Status::failure("--token-file: the token in " + file + " is longer than " +
                           std::to_string(kLongestToken) + " bytes");
  }
  if (!isTokenText(token)) {
    return Status::failure("--token-file: the token in " + file +
                           " holds a character other than visible ASCII, which a header cannot carry");
  }
  return token;
}

// The progress line of a submission that is tried again.
RetryNote retryNotes(Progress& progress, const ResultJson& document) {
  // The note keeps a reference to progress, which must outlive it; the short id is taken once,
  // when the note is made.
  return [&progress, id = shortIdOf(document)](const std::string& note) { progress.announce(id + ": " + note); };
}

}  // namespace

void sleepFor(std::chrono::milliseconds duration) { std::this_thread::sleep_for(duration); }

StatusOr<Destination> destinationOf(const Options& options) {
  // The board is taken as given. A token file that cannot be read, or that holds an unusable
  // token, fails the whole destination.
  Destination destination{options.board.value(), std::nullopt};
  if (options.tokenFile) {
    StatusOr<std::string> token = readToken(*options.tokenFile);
    if (!token.ok()) return token.status();
    destination.token = std::move(token).value();
  }
  return destination;
}

Submission submitResult(const Destination& destination, const std::string& body, Network& network,
                        const RetryNote& note) {
  HttpFields fields{{"Content-Type", "application/json"},
                    {"Accept", "application/json"},
                    {"User-Agent", "vorlandine-cli/" + std::string(kVorlandineVersion)}};
  // Without a token, the request carries no Authorization field at all.
  if (destination.token) fields.emplace_back("Authorization", "Bearer " + *destination.token);
  const BoardUrl endpoint = resultsEndpoint(destination.board);
  std::chrono::milliseconds backoff = kSubmitRetries.firstWait;
  for (int attempt = 1;; ++attempt) {
    const Attempt result = judge(network.http.post(endpoint, body, fields, kSubmitRetries.timeout), destination);
    if (result.end) return *result.end;
    // Only retryable attempts get here. On the last one, the submission ends as Unreachable,
    // naming the last problem and the attempt count.
    if (attempt == kSubmitRetries.attempts) {
      return {Delivery::Unreachable, "",
              result.problem + " (" + std::to_string(attempt) + " attempts)"};
    }
    // The board's Retry-After, capped at longestWait, wins over the backoff. The backoff still
    // doubles after every retry, so with firstWait w the waits without Retry-After are w, 2w, 4w
    // and so on.
    const std::chrono::milliseconds wait =
        result.wait ? std::chrono::milliseconds(std::min(*result.wait, kSubmitRetries.longestWait)) : backoff;
    // The note names the attempt to come, for example "attempt 2 of" kSubmitRetries.attempts after
    // the first failure.
    note(result.problem + "; attempt " + std::to_string(attempt + 1) + " of " +
         std::to_string(kSubmitRetries.attempts) + " in " + secondsText(wait));
    network.sleep(wait);
    backoff *= 2;
  }
}

std::string submittedLine(const ResultJson& document, const BoardUrl& board, const Submission& submission) {
  const std::string id = shortIdOf(document);
  // A 200 reply, AlreadyThere, gets its own wording; a 201 reads as submitted.
  if (submission.delivery == Delivery::AlreadyThere) {
    return id + " already on the board at " + urlText(board) + ": " + submission.page + "\n";
  }
  return "submitted " + id + " to " + urlText(board) + ": " + submission.page + "\n";
}

std::string notSubmittedLine(const ResultJson& document, const BoardUrl& board, const std::string& problem,
                             const std::string& kept) {
  return "vorlandine-cli: " + shortIdOf(document) + " not submitted to " + urlText(board) + ": " + problem + "; " +
         kept + "\n";
}

int submitMeasured(const Destination& destination, const ResultJson& document, const std::string& kept,
                   std::ostream& lines, bool quiet, Platform& platform, Network& network) {
  // Progress notes show only on a terminal, and not with quiet.
  Progress progress(platform.err, platform.terminal.stderrIsTerminal && !quiet);
  const Submission submission = submitResult(destination, resultText(document), network, retryNotes(progress, document));
  // The progress line is finished before any result line is written after it.
  progress.finish();
  // Refused and Unreachable both exit with kExitNotSubmitted, and the line says where the result
  // is kept.
  if (submission.delivery == Delivery::Refused || submission.delivery == Delivery::Unreachable) {
    platform.err << notSubmittedLine(document, destination.board, submission.problem, kept);
    return kExitNotSubmitted;
  }
  return writeReport(submittedLine(document, destination.board, submission), lines, platform.err);
}

int submitSaved(const Options& options, const std::filesystem::path& folder, Platform& platform, Network& network) {
  const StatusOr<Destination> destination = destinationOf(options);
  // A token file that cannot be used is a usage error, and nothing is submitted.
  if (!destination.ok()) {
    platform.err << "vorlandine-cli: " << destination.message() << '\n';
    return kExitUsage;
  }
  const BoardUrl& board = destination.value().board;
  int code = kExitDone;
  std::optional<std::string> unreached;  // the short id whose board was not reached
  for (const std::string& reference : options.references) {
    const StatusOr<SavedResult> found = resolveResult(reference, folder);
    // A reference that does not resolve is reported and skipped, and the loop goes on with the
    // next one.
    if (!found.ok()) {
      platform.err << "vorlandine-cli: " << found.message() << "; not submitted\n";
      code = kExitNotSubmitted;
      continue;
    }
    const ResultJson& document = found.value().document;
    const std::string kept = "saved in " + found.value().file.string();
    // Once one result could not reach the board, the rest are not posted; each gets a line naming
    // that first unreached id.
    if (unreached) {
      platform.err << notSubmittedLine(document, board, "the board was not reached for " + *unreached, kept);
      code = kExitNotSubmitted;
      continue;
    }
    // Unlike in submitMeasured, this progress does not depend on a quiet option.
    Progress progress(platform.err, platform.terminal.stderrIsTerminal);
    const Submission submission =
        submitResult(destination.value(), resultText(document), network, retryNotes(progress, document));
    progress.finish();
    if (submission.delivery == Delivery::Refused || submission.delivery == Delivery::Unreachable) {
      platform.err << notSubmittedLine(document, board, submission.problem, kept);
      // Only Unreachable stops later posts; a Refused result leaves the board to be tried with the
      // next reference.
      if (submission.delivery == Delivery::Unreachable) unreached = shortIdOf(document);
      code = kExitNotSubmitted;
      continue;
    }
    // A failed write of a report line ends the loop at once with kExitWriteFailed.
    if (writeReport(submittedLine(document, board, submission), platform.out, platform.err) != kExitDone) {
      return kExitWriteFailed;
    }
  }
  // The code is kExitDone only when every reference was submitted or already there.
  return code;
}
