#pragma once

// What the stores' failures may say: one line, and never a password.

#include <string>
#include <string_view>

// The database URL as a message may show it: the password of
// "scheme://user:password@host..." and the value of a "password="
// parameter replaced by "***".
std::string maskedDatabaseUrl(std::string_view url);

// A database's message as one line: its first line, without trailing
// blanks (PostgreSQL's messages end in a line feed and add detail lines).
std::string firstLine(std::string_view message);
