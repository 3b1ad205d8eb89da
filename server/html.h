#pragma once

// Text made safe for the board's pages. Everything a document or a request
// brings in passes through one of these before it reaches a page.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// `text` as HTML text or as the value of a quoted attribute: & < > " '
// become character references; a control character (other than tab, line
// feed and carriage return) and bytes that are not UTF-8 become U+FFFD, so
// that nothing in it can end the text, open markup or leave the attribute.
std::string escapeHtml(std::string_view text);

// `text` as one segment of a URL path or one value of a query: every byte but
// the unreserved ones (letters, digits, - . _ ~) as %XX, so that it can
// neither end the segment nor change the URL's meaning.
std::string encodeUrlComponent(std::string_view text);

// At most `longest` characters of `text` (UTF-8), "..." in place of the
// rest; never cuts a character in two.
std::string shortenText(std::string_view text, std::size_t longest);

// A whole page: the doctype, the head with `title`, the board's stylesheet
// (/board.css) and icon (/favicon.svg), the header with the link home, and
// `main` (HTML already made safe) as the page's main content. No script, no
// inline style.
std::string htmlPage(std::string_view title, std::string_view main);

// A table of two columns, one row per entry: the name and the value, both
// escaped here.
struct NamedValue {
  std::string name;
  std::string value;
};
std::string namedValueTable(const std::vector<NamedValue>& rows);
