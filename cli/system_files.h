#pragma once

// Reading the small text files by which a system describes itself (/proc,
// /sys): bounded, and with no way for a strange file to crash the reader.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The files of /proc and /sys are a few lines each; /proc/stat grows with
// the processors and interrupts, but the lines a reader wants come first.
inline constexpr std::size_t kSystemFileLimit = 64 * 1024;

// The first kSystemFileLimit bytes of `file` (all of it when shorter);
// empty when it cannot be opened or read.
std::optional<std::string> readSystemFile(const std::filesystem::path& file);

// The first line of `file` as printableAscii keeps it, without the white
// space around it: the form of a single value in /sys ("performance\n").
// Empty when the file cannot be read or nothing is left of that line.
std::optional<std::string> readSystemValue(const std::filesystem::path& file);

// A value in /sys that is a whole number ("1\n", "42\n"); empty when the
// file cannot be read or holds anything else.
std::optional<std::int64_t> readSystemNumber(const std::filesystem::path& file);

// The entries of `folder` whose names are `prefix` followed by decimal
// digits ("cpu0", "cpu12" for "cpu"; not "cpufreq"), ordered by that
// number; empty when the folder cannot be listed.
std::vector<std::filesystem::path> numberedEntries(const std::filesystem::path& folder, const std::string& prefix);

// Every entry of `folder` in name order; empty when it cannot be listed.
std::vector<std::filesystem::path> folderEntries(const std::filesystem::path& folder);

// `bytes` with every byte outside printable ASCII (space to '~') dropped:
// what a system publishes may hold NULs, padding or any encoding, and what
// is kept goes into reports that must stay valid text.
std::string printableAscii(std::string_view bytes);
