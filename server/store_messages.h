#pragma once

// What the stores' failures may say: one line, and never a password.

#include <string>
#include <string_view>

// The database URL as a message may show it: the password of
// "scheme://user:password@host..." and the value of every query
// parameter whose name holds "password" (password=, sslpassword=)
// replaced by "***"; a parameter of that kind without a value goes whole.
std::string maskedDatabaseUrl(std::string_view url);

// A message of the database's own, which may quote the URL it was given
// (libpq quotes the token it could not read): the URL replaced by
// maskedDatabaseUrl(url), and then every password it holds, as written
// and percent-decoded, by "***".
std::string withoutPasswords(std::string message, std::string_view url);

// A database's message as one line: its first line, without trailing
// blanks (PostgreSQL's messages end in a line feed and add detail lines).
std::string firstLine(std::string_view message);
