#pragma once

// Where vorlandine-cli keeps its results.

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "results/status.h"

// An environment variable's value, as Platform::environment gives it.
using EnvironmentLookup = std::function<std::optional<std::string>(const std::string& name)>;

// The results folder: `option` (--results-dir) when given, else
// VORLANDINE_RESULTS_DIR when set and not empty, else the user's data
// folder: on Windows %LOCALAPPDATA%\VORLANdine\results; elsewhere
// $XDG_DATA_HOME/vorlandine/results when XDG_DATA_HOME is an absolute path,
// else $HOME/.local/share/vorlandine/results. A failure when none of these
// is known. The folder need not exist.
StatusOr<std::filesystem::path> resultsFolder(const std::optional<std::string>& option,
                                             const EnvironmentLookup& environment);
