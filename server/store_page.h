#pragma once

// The cursor of a page of results: the received order of the last result a
// page held, written so that a cursor mangled on its way back is caught
// rather than read as another place in the list.

#include <cstdint>
#include <string>

#include "results/status.h"

// The cursor that continues after the result received `receivedOrder`th
// (a positive number).
std::string encodePageCursor(std::int64_t receivedOrder);

// The received order a cursor continues after; a failure for any text that
// encodePageCursor does not make. The failure does not repeat the text.
StatusOr<std::int64_t> decodePageCursor(const std::string& cursor);
