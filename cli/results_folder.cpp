/*
 * Chooses the folder for saved results by a fixed order: the command-line option, then
 * VORLANDINE_RESULTS_DIR, then a per-user data folder. On Windows that folder comes from
 * LOCALAPPDATA; elsewhere it comes from XDG_DATA_HOME or HOME. Every variable is read through the
 * given lookup, with no direct access to the process environment.
 */
#include "cli/results_folder.h"

namespace {

// A variable that is set and not empty.
std::optional<std::string> setValue(const EnvironmentLookup& environment, const std::string& name) {
  // A variable set to an empty string counts as unset, so the next choice in the order applies.
  std::optional<std::string> value = environment(name);
  if (value && value->empty()) return std::nullopt;
  return value;
}

}  // namespace

StatusOr<std::filesystem::path> resultsFolder(const std::optional<std::string>& option,
                                             const EnvironmentLookup& environment) {
  // The option is used as given; unlike the variables, it is not checked for emptiness.
  if (option) return std::filesystem::path(*option);
  if (auto chosen = setValue(environment, "VORLANDINE_RESULTS_DIR")) return std::filesystem::path(*chosen);
#ifdef _WIN32
  if (auto local = setValue(environment, "LOCALAPPDATA")) {
    return std::filesystem::path(*local) / "VORLANdine" / "results";
  }
  return Status::failure("no results folder: LOCALAPPDATA is not set (use --results-dir)");
#else
  // The XDG rule: a relative XDG_DATA_HOME is to be ignored.
  if (auto data = setValue(environment, "XDG_DATA_HOME"); data && data->front() == '/') {
    return std::filesystem::path(*data) / "vorlandine" / "results";
  }
  if (auto home = setValue(environment, "HOME")) {
    return std::filesystem::path(*home) / ".local" / "share" / "vorlandine" / "results";
  }
  return Status::failure("no results folder: neither XDG_DATA_HOME nor HOME is set (use --results-dir)");
#endif
}
