#pragma once

// The results kept in one folder, one file per result: listed, found by id
// or tag, and added to. A file that is not a whole, consistent result is
// reported and left alone: nothing here deletes or replaces a file.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "results/atomic_file.h"
#include "results/result_document.h"
#include "results/status.h"

// A result and the file it was read from.
struct SavedResult {
  std::filesystem::path file;
  ResultJson document;  // passed checkResult
};

// A file of the folder that is no result, and why.
struct UnreadableFile {
  std::string name;    // the file's name in the folder
  std::string reason;  // one line: "not JSON, or cut short", "not a result: /runs: ..."
};

struct History {
  std::vector<SavedResult> results;       // newest first (created_at, then result_id)
  std::vector<UnreadableFile> unreadable;  // in name order
};

// The file name a result is saved under: its id and ".json". Made from a
// checked id only, so it never leaves the folder.
std::string resultFileName(const ResultJson& document);

// Reads one result file: at most kLargestResultBytes, JSON, a result by the
// schema and consistent (checkResult). A failure names the first thing
// wrong.
StatusOr<ResultJson> readResultFile(const std::filesystem::path& file);

// Every "*.json" file in `folder` (temporary and hidden files aside), read
// with readResultFile. A missing folder is an empty history; a folder that
// cannot be listed is a failure.
StatusOr<History> loadHistory(const std::filesystem::path& folder);

// Only the results tagged `tag`, in the same order.
History withTag(const History& history, std::string_view tag);

// The result that `reference` names: the latest result tagged so, else the
// one result whose id starts with it (hexadecimal digits, any case). A
// failure when none does, or when several ids start with it (naming their
// short ids).
StatusOr<SavedResult> findResult(const History& history, std::string_view reference);

// Saves a new result as folder/resultFileName(document): `bytes` (the
// document's text) written with writeFileAtomically. A result whose id is
// already there is a failure, and the file there is kept; so are bytes
// over kLargestResultBytes, which no reader would take.
Status saveResult(const std::filesystem::path& folder, const ResultJson& document, std::string_view bytes,
                  const WriteCall& write);
