#pragma once

// Admitting a submitted result: the body of a POST /api/v1/results is
// checked in this order, and the first check it fails refuses it:
//   1. its size: at most 256 KiB, by the declared Content-Length and by the
//      bytes themselves (413);
//   2. its Content-Type (application/json, no charset but UTF-8) and its
//      bytes: JSON, which is UTF-8 by definition, so bytes that are not
//      UTF-8 are not JSON either (415);
//   3. its nesting (at most kDeepestSubmission levels, checked while parsing,
//      before a deeper level is read), member names given once per object,
//      strings free of U+0000 (400);
//   4. the published schema (400);
//   5. the figures and the ranking against the runs (400).
// A 400 names the JSON pointer of the first member at fault. What passes is
// filed as it came: the body's bytes, untouched.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

#include "server/storage.h"

// The largest body the board reads: a result of 1,000 single-thread runs,
// the most --runs makes, takes about 240 KiB as vorlandine-cli writes it.
inline constexpr std::size_t kLargestSubmissionBytes = std::size_t{256} << 10;

// The deepest nesting of arrays and objects in a submission. A result goes
// five levels deep (a thread's timing in a run in the runs); anything much
// deeper is no result, and is refused before its levels are built.
inline constexpr int kDeepestSubmission = 32;

// Why a submission was refused, as the board's metrics label it.
enum class RejectionReason {
  tooLarge,         // 413
  contentType,      // 415: not application/json
  notJson,          // 415: not JSON (not UTF-8 included)
  tooDeep,          // 400
  duplicateMember,  // 400
  nulCharacter,     // 400: the database keeps no U+0000
  schema,           // 400
  inconsistent,     // 400: a figure that does not follow from the runs
  ranking,          // 400: a ranking that does not follow from the runs
  unauthorized,     // 401
  rateLimited,      // 429
  storeFailed,      // 503
};

// The label of each reason, in the enum's order.
inline constexpr std::array<std::string_view, 12> kRejectionReasonLabels = {
    "too_large",        "content_type", "not_json",     "too_deep",     "duplicate_member", "nul_character",
    "schema",           "inconsistent", "ranking",      "unauthorized", "rate_limited",     "store_failed",
};

inline std::string_view reasonLabel(RejectionReason reason) {
  return kRejectionReasonLabels[static_cast<std::size_t>(reason)];
}

struct SubmissionRejection {
  int status = 400;    // 400, 413 or 415
  std::string error;   // one line for the client
  std::string field;   // with 400: the JSON pointer of the member at fault ("" for the whole document)
  RejectionReason reason = RejectionReason::schema;
};

// A submission admitted (the result as the store files it, its document the
// body as sent) or refused.
using Admission = std::variant<IndexedResult, SubmissionRejection>;

// Checks a submission: the request's Content-Type and Content-Length header
// values ("" when absent) and its body. Never throws, whatever the bytes.
[[nodiscard]] Admission admitSubmission(std::string_view contentType, std::string_view contentLength,
                                        std::string_view body);
