#pragma once

// A saved result as a session again, so that the text and CSV reports show
// it as they showed it after its runs.

#include "cli/session.h"
#include "results/result_document.h"

// The session of a checked result (checkResult): its machine, its
// Number_of_Processors text, its thread count and every run's raw figures,
// summarised anew from those runs. The machine's texts are given with every
// control character as '?', as they may come from another machine and must
// not drive the terminal.
Session savedSession(const ResultJson& document);

// `text` with each byte below 0x20, and 0x7F, replaced by '?'.
std::string printable(std::string text);
