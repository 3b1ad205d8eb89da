#pragma once

// The subcommands on saved results: history, show, compare and import, and
// what the measurement shares with them (finding a result, saving one).

#include <filesystem>
#include <string>

#include "cli/options.h"
#include "cli/platform.h"
#include "cli/submit.h"
#include "results/history.h"

// Runs options.command (not Measure) on the results folder and writes its
// report to platform.out in one piece (submit: a line per result as it
// goes, through `network`; see submitSaved). Exit codes as runCli's: 1 when
// the report cannot be written, 4 when the results folder is not known or
// cannot be read or written, 5 when a result named is unknown, ambiguous or
// invalid (import goes on with the other files, and says which was not
// imported and why) or did not reach the board.
int runResultCommand(const Options& options, Platform& platform, Network& network);

// The result `reference` names, and its file: a result file's path when a file of that
// name exists, else findResult in the history of `folder`. A failure names
// the reference and what is wrong.
StatusOr<SavedResult> resolveResult(const std::string& reference, const std::filesystem::path& folder);

// "Saved as 3f9a2c1b in /home/user/.local/share/vorlandine/results/3f9a...json",
// with a line feed.
std::string savedLine(const ResultJson& document, const std::filesystem::path& file);
