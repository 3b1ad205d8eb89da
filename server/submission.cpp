/*
 * Decides whether a request body becomes an IndexedResult or a rejection carrying an HTTP status,
 * a reason, a message and, where known, the JSON pointer of the fault. Checks run cheapest first:
 * declared and actual size, then media type, then a parse whose callback stops at once on too-deep
 * nesting, NUL characters or a repeated member name, then findResultFault. Only a document that
 * passes all of them is turned into columns.
 */
#include "server/submission.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <unordered_set>
#include <vector>

#include "results/validation.h"

namespace {

SubmissionRejection rejection(int status, RejectionReason reason, std::string error, std::string field = {}) {
  return {status, std::move(error), std::move(field), reason};
}

std::string lowerCase(std::string_view text) {
  std::string lower(text);
  // Only ASCII letters are folded, whatever the locale; other bytes pass through unchanged.
  for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return lower;
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  // Only spaces and tabs count as blank; an all-blank text gives an empty view.
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// application/json, with no parameter but a UTF-8 charset (which JSON is
// anyway).
bool isJsonMediaType(std::string_view contentType) {
  const std::size_t semicolon = contentType.find(';');
  if (lowerCase(trimmed(contentType.substr(0, semicolon))) != "application/json") return false;
  std::string_view parameters = semicolon == std::string_view::npos ? std::string_view() : contentType.substr(semicolon + 1);
  // A trailing semicolon is accepted: 'Application/JSON; charset=UTF-8' and 'application/json;'
  // pass, while 'application/json; charset=latin1' fails.
  while (!trimmed(parameters).empty()) {
    const std::size_t next = parameters.find(';');
    const std::string parameter = lowerCase(trimmed(parameters.substr(0, next)));
    if (parameter != "charset=utf-8" && parameter != "charset=\"utf-8\"") return false;
    parameters = next == std::string_view::npos ? std::string_view() : parameters.substr(next + 1);
  }
  return true;
}

bool declaredTooLarge(std::string_view contentLength) {
  std::uint64_t length = 0;
  const auto [end, error] = std::from_chars(contentLength.data(), contentLength.data() + contentLength.size(), length);
  // An unreadable length is the HTTP layer's to refuse; here it only says
  // "too large" when it says a number that is.
  if (error == std::errc::result_out_of_range) return true;
  // Example: an empty header or '12abc' gives false, and a number too big for 64 bits gives true.
  return error == std::errc() && end == contentLength.data() + contentLength.size() &&
         length > kLargestSubmissionBytes;
}

// What the parse found wrong beyond the syntax; thrown from the parser's
// callback to stop at once.
struct ShapeFault {
  SubmissionRejection rejection;
};

// Watches the parse event by event: how deep it is, where it is (as a JSON
// pointer), which names each open object has had, and what each string
// holds.
class ParseWatch {
 public:
  // Returning true keeps every value; refusals leave by throwing ShapeFault, which parseSubmission
  // catches.
  bool onEvent(int depth, nlohmann::detail::parse_event_t event, const ResultJson& parsed) {
    using Event = nlohmann::detail::parse_event_t;
    switch (event) {
      case Event::object_start:
      case Event::array_start:
        if (depth >= kDeepestSubmission) {
          // The pointer is taken before the new frame is pushed, so it names the container that
          // went too deep.
          throw ShapeFault{rejection(400, RejectionReason::tooDeep,
                                     "nested deeper than " + std::to_string(kDeepestSubmission) +
                                         " levels: no result is",
                                     pointer())};
        }
        frames_.push_back({event == Event::object_start, {}, 0, {}});
        break;
      case Event::key:
        onKey(parsed.get_ref<const std::string&>());
        break;
      case Event::value:
        if (parsed.is_string()) refuseNul(parsed.get_ref<const std::string&>(), pointer());
        advance();
        break;
      case Event::object_end:
      case Event::array_end:
        // Popping before advancing lets the enclosing array count the finished container as one
        // item.
        frames_.pop_back();
        advance();
        break;
    }
    return true;
  }

 private:
  struct Frame {
    bool object = false;
    std::string key;         // an object's member being read
    std::size_t items = 0;   // an array's items read so far
    std::unordered_set<std::string> keys;
  };

  static std::string pointerPart(const std::string& name) {
    std::string part;
    // JSON Pointer escaping maps each character once: 'a/b' becomes 'a~1b', and a name '~1'
    // becomes '~01'.
    for (const char c : name) part += c == '~' ? "~0" : c == '/' ? "~1" : std::string(1, c);
    return part;
  }

  std::string pointer() const {
    std::string place;
    for (const Frame& frame : frames_) {
      place += '/';
      // Each open container adds its current member name or item index, so the second item of a
      // runs array is at /runs/1.
      place += frame.object ? pointerPart(frame.key) : std::to_string(frame.items);
    }
    return place;
  }

  static void refuseNul(const std::string& text, const std::string& where) {
    if (text.find('\0') == std::string::npos) return;
    throw ShapeFault{rejection(400, RejectionReason::nulCharacter, "a string holds U+0000", where)};
  }

  void onKey(const std::string& name) {
    Frame& object = frames_.back();
    // The key is stored before pointer() so that the place reported is the member itself. Keys are
    // tracked per object, so {"a":1,"a":2} is refused at /a while the same name in two different
    // objects is not.
    object.key = name;
    refuseNul(name, pointer());
    if (!object.keys.insert(name).second) {
      throw ShapeFault{rejection(400, RejectionReason::duplicateMember, "a member named twice", pointer())};
    }
  }

  // A value has been read: the array it is in moves on to its next item.
  void advance() {
    // Objects need no count, because their place is the current key.
    if (!frames_.empty() && !frames_.back().object) ++frames_.back().items;
  }

  std::vector<Frame> frames_;
};

std::variant<ResultJson, SubmissionRejection> parseSubmission(std::string_view body) {
  ParseWatch watch;
  try {
    return ResultJson::parse(body.begin(), body.end(), [&watch](int depth, nlohmann::detail::parse_event_t event,
                                                                 ResultJson& parsed) {
      return watch.onEvent(depth, event, parsed);
    });
  } catch (const ShapeFault& fault) {
    return fault.rejection;
  } catch (const nlohmann::json::parse_error& error) {
    // The library's message is searched for the text UTF-8 to tell encoding errors from other
    // syntax errors; error.byte gives the reported position.
    const bool utf8 = std::string_view(error.what()).find("UTF-8") != std::string_view::npos;
    return rejection(415, RejectionReason::notJson,
                     std::string(utf8 ? "not JSON: bytes that are not UTF-8" : "not JSON") + " (at byte " +
                         std::to_string(error.byte) + ")");
  } catch (const nlohmann::json::exception&) {
    return rejection(415, RejectionReason::notJson, "not JSON: a number out of range");
  }
}

RejectionReason reasonOf(ResultFaultKind kind) {
  switch (kind) {
    case ResultFaultKind::schema:
      return RejectionReason::schema;
    case ResultFaultKind::consistency:
      return RejectionReason::inconsistent;
    case ResultFaultKind::ranking:
      return RejectionReason::ranking;
  }
  return RejectionReason::schema;
}

// The columns of a checked result.
IndexedResult indexed(const ResultJson& document, std::string_view body) {
  IndexedResult result;
  // indexed is called only after findResultFault found nothing, and at() throws for a missing
  // member.
  result.resultId = document.at("result_id").get<std::string>();
  result.createdAt = document.at("created_at").get<std::string>();
  result.processorModel = document.at("machine").at("processor_model").get<std::string>();
  result.processorCount = document.at("machine").at("number_of_processors").get<std::string>();
  const ResultJson& threads = document.at("settings").at("threads");
  // A null threads setting counts as 1; runs is the number of elements in the runs member.
  result.threads = threads.is_null() ? 1 : threads.get<int>();
  result.runs = static_cast<int>(document.at("runs").size());
  result.index = document.at("summary").at("index").get<std::int32_t>();
  if (!document.at("tag").is_null()) result.tag = document.at("tag").get<std::string>();
  result.programVersion = document.at("program").at("version").get<std::string>();
  result.platform = document.at("program").at("build").at("platform").get<std::string>();
  // The raw body is kept rather than a re-serialised document, so the stored bytes are exactly
  // those received.
  result.document = std::string(body);
  return result;
}

}  // namespace

Admission admitSubmission(std::string_view contentType, std::string_view contentLength, std::string_view body) {
  // Either the declared length or the actual body size can trigger the size refusal, so a body is
  // refused even when the header understates it.
  if (declaredTooLarge(contentLength) || body.size() > kLargestSubmissionBytes) {
    return rejection(413, RejectionReason::tooLarge, "more than 256 KiB");
  }
  if (!isJsonMediaType(contentType)) {
    return rejection(415, RejectionReason::contentType, "the Content-Type must be application/json");
  }
  std::variant<ResultJson, SubmissionRejection> parsed = parseSubmission(body);
  // A parse rejection is returned as it came, with its own status and reason.
  if (auto* refused = std::get_if<SubmissionRejection>(&parsed)) return std::move(*refused);
  const ResultJson& document = std::get<ResultJson>(parsed);
  if (const std::optional<ResultFault> fault = findResultFault(document)) {
    return rejection(400, reasonOf(fault->kind), fault->message, fault->field);
  }
  return indexed(document, body);
}
