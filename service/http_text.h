#pragma once
// Text helpers of the HTTP transports: URL parts, header lines and cookie lists.
// Header text: "Name: value" lines joined by CR LF, no trailing CR LF.
// Cookie list: "name=value" pairs joined by "; ", no trailing separator.

#include <string>
#include <string_view>
#include <vector>

namespace kd {

// First character upper-cased (ASCII), the rest unchanged.
std::string capitalizeFirst(std::string_view text);

// Drops lines without ":" and writes each name as Dash-Separated-Capitals
// ("content-type" -> "Content-Type"); the rest of each line is kept.
std::string normalizeHeaderNames(std::string_view headers);

// Trimmed text before / after the first ":" of a header line; "" when there is none.
std::string headerName(std::string_view line);
std::string headerValue(std::string_view line);

// Text between the first `left` found from `start` (1-based) and the next `right` after it;
// "" when either is missing. "#引号" inside a marker stands for a double quote.
std::string textBetween(std::string_view text, std::string_view left, std::string_view right,
                        int start = 1, bool ignoreCase = false);

// Text before the marker. A start of -n searches backwards from byte length - n + 1
// (-1: from the end). "" when the marker is missing.
std::string textBefore(std::string_view text, std::string_view marker, int start = 1,
                       bool ignoreCase = false);

// Lower-cased host of a URL (a bare "host/path" counts as http); the port is cut off unless
// keepPort is set.
std::string urlHost(std::string_view url, bool keepPort = false);
// The port of the URL, or 443 for https and 80 otherwise.
int urlPort(std::string_view url);
// Path and query from the first "/" after the host; "/" when there is none.
std::string urlPath(std::string_view url);

// A cookie pair's name (text before "=", trimmed; the whole pair when it has no "=").
std::string cookieName(std::string_view pair);
bool hasCookie(const std::vector<std::string>& pairs, std::string_view name);

// Pairs of the reply list, then each sent pair the reply did not set; "=deleted" pairs and
// exact duplicates are dropped.
std::string mergeCookies(std::string_view sent, std::string_view reply);

// The cookie pairs of every "Set-Cookie" line of raw reply headers, in order, joined by "; ".
std::string replyCookiesOf(std::string_view rawHeaders);

// Characters of UTF-8 text in order; CR LF counts as one item.
std::vector<std::string> splitChars(std::string_view text);

// Splits at the separator (or into characters), keeps the first of equal items, joins with the
// separator.
std::string joinUnique(std::string_view text, std::string_view separator, bool bySeparator);

// 1-based position of the first equal item, -1 when absent.
int indexOfText(const std::vector<std::string>& items, std::string_view text);

// Splits at every occurrence of the separator (empty items kept).
std::vector<std::string> splitText(std::string_view text, std::string_view separator);

std::string trimmed(std::string_view text);
std::string lowerAscii(std::string_view text);

// Whether a header text holds a line named `name` (compared without regard to case).
bool hasHeaderLine(std::string_view headers, std::string_view name);

}  // namespace kd
