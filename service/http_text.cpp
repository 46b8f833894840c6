/*
 * String helpers over std::string_view with no shared state; each returns a new string or vector.
 * splitText underlies most of them: header lines are split at CR LF and cookie lists at "; ", and
 * joinUnique and mergeCookies rebuild lists from the split items. Case-blind matching lower-cases
 * copies byte for byte, so a position found in the copy holds for the original. URL parts go
 * through normalizedUrl, which gives every URL a scheme and a final slash, so host and port can be
 * cut out without checking for missing pieces.
 */
#include "service/http_text.h"

#include <algorithm>
#include <cctype>

namespace kd {

namespace {

// tolower takes only values of unsigned char or EOF, so bytes of 0x80 and up are cast first
// instead of being passed as negative chars.
char lowerChar(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::size_t findText(std::string_view text, std::string_view marker, std::size_t from,
                     bool ignoreCase) {
    if (!ignoreCase) {
        return text.find(marker, from);
    }
    // Lower-casing keeps each byte in place, so the index found in the copy is the index in text;
    // both strings are copied on every call.
    const std::string lowText = lowerAscii(text);
    return std::string_view(lowText).find(lowerAscii(marker), from);
}

std::size_t rfindText(std::string_view text, std::string_view marker, std::size_t from,
                      bool ignoreCase) {
    if (!ignoreCase) {
        return text.rfind(marker, from);
    }
    const std::string lowText = lowerAscii(text);
    return std::string_view(lowText).rfind(lowerAscii(marker), from);
}

std::string withQuotes(std::string_view marker) {
    static constexpr std::string_view kQuoteWord = "#引号";
    std::string out(marker);
    for (std::size_t at = out.find(kQuoteWord); at != std::string::npos;
         at = out.find(kQuoteWord, at + 1)) {
        out.replace(at, kQuoteWord.size(), "\"");
    }
    return out;
}

// URL lower-cased, with a scheme and a final "/", as the host and port rules read it.
std::string normalizedUrl(std::string_view url) {
    std::string low = lowerAscii(url);
    if (low.empty() || low.back() != '/') {
        low.push_back('/');
    }
    if (low.rfind("https://", 0) != 0 && low.rfind("http://", 0) != 0) {
        low.insert(0, "http://");
    }
    return low;
}

// Position of the port colon in a host text, npos when there is none; "[::1]:80" safe.
std::size_t portColon(std::string_view host) {
    // In "[::1]:80" the last "]" is at 4 and the last ":" at 5, so the result is 5. In "[::1]" the
    // colon at 3 lies inside the brackets, so the result is npos.
    const std::size_t close = host.rfind(']');
    const std::size_t colon = host.rfind(':');
    if (colon == std::string_view::npos || (close != std::string_view::npos && colon < close)) {
        return std::string_view::npos;
    }
    return colon;
}

}  // namespace

std::string trimmed(std::string_view text) {
    // Only space, tab, CR and LF count as blanks; an all-blank or empty text gives "".
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

std::string lowerAscii(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lowerChar);
    return out;
}

std::vector<std::string> splitText(std::string_view text, std::string_view separator) {
    std::vector<std::string> items;
    if (separator.empty()) {
        items.emplace_back(text);
        return items;
    }
    std::size_t from = 0;
    // Splitting "a;;b" at ";" gives "a", "", "b". A trailing separator adds a final empty item,
    // and an empty text gives one empty item.
    for (auto at = text.find(separator); at != std::string_view::npos;
         at = text.find(separator, from)) {
        items.emplace_back(text.substr(from, at - from));
        from = at + separator.size();
    }
    items.emplace_back(text.substr(from));
    return items;
}

std::string capitalizeFirst(std::string_view text) {
    std::string out(text);
    if (!out.empty()) {
        out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
    }
    return out;
}

std::string normalizeHeaderNames(std::string_view headers) {
    std::string out;
    for (const std::string& line : splitText(headers, "\r\n")) {
        const auto colon = line.find(':');
        if (colon == std::string::npos) {
            continue;
        }
        std::string name;
        // Only the first byte of each dash-separated piece is raised, so "x-my-ID" becomes
        // "X-My-ID". splitText always yields at least one piece, so pop_back always has a trailing
        // dash to remove.
        for (const std::string& piece : splitText(std::string_view(line).substr(0, colon), "-")) {
            name += capitalizeFirst(piece) + "-";
        }
        name.pop_back();
        if (!out.empty()) {
            out += "\r\n";
        }
        out += name + line.substr(colon);
    }
    return out;
}

std::string headerName(std::string_view line) {
    const auto colon = line.find(':');
    return colon == std::string_view::npos ? std::string() : trimmed(line.substr(0, colon));
}

std::string headerValue(std::string_view line) {
    const auto colon = line.find(':');
    return colon == std::string_view::npos ? std::string() : trimmed(line.substr(colon + 1));
}

std::string textBetween(std::string_view text, std::string_view left, std::string_view right,
                        int start, bool ignoreCase) {
    const std::string leftMarker = withQuotes(left);
    const std::string rightMarker = withQuotes(right);
    // start is 1-based: 1, 0 and negative values all search from byte 0, and a start past the end
    // gives "".
    const std::size_t from = start > 1 ? static_cast<std::size_t>(start - 1) : 0;
    if (from > text.size()) {
        return {};
    }
    const auto l = findText(text, leftMarker, from, ignoreCase);
    if (l == std::string_view::npos) {
        return {};
    }
    // The right marker is searched for only after the left one ends; "<b>x</b>" with "<b>" and
    // "</b>" gives "x".
    const auto begin = l + leftMarker.size();
    const auto r = findText(text, rightMarker, begin, ignoreCase);
    if (r == std::string_view::npos) {
        return {};
    }
    return std::string(text.substr(begin, r - begin));
}

std::string textBefore(std::string_view text, std::string_view marker, int start, bool ignoreCase) {
    std::size_t at = std::string_view::npos;
    if (start < 0) {
        // For a 10-byte text, start -3 gives a from of 7, so the last marker beginning at or
        // before byte 7 counts. A start of -1 searches from the very end whatever the length.
        const auto back = static_cast<std::size_t>(-static_cast<long long>(start));
        if (back > text.size() && start != -1) {
            return {};
        }
        const std::size_t from = start == -1 ? std::string_view::npos : text.size() - back;
        at = rfindText(text, marker, from, ignoreCase);
    } else {
        const std::size_t from = start > 1 ? static_cast<std::size_t>(start - 1) : 0;
        if (from > text.size()) {
            return {};
        }
        at = findText(text, marker, from, ignoreCase);
    }
    return at == std::string_view::npos ? std::string() : std::string(text.substr(0, at));
}

std::string urlHost(std::string_view url, bool keepPort) {
    const std::string low = normalizedUrl(url);
    const std::size_t begin = low.find("://") + 3;
    std::string host = low.substr(begin, low.find('/', begin) - begin);
    if (!keepPort) {
        const auto colon = portColon(host);
        if (colon != std::string::npos) {
            host.erase(colon);
        }
    }
    return host;
}

int urlPort(std::string_view url) {
    const std::string host = urlHost(url, true);
    const auto colon = portColon(host);
    if (colon != std::string::npos) {
        int port = 0;
        // Digits are read up to the first other byte, so "h:80x" gives 80 and "h:" gives 0.
        // Reading stops once the value passes 65535, so at most one more digit is added and the
        // int cannot overflow.
        for (std::size_t i = colon + 1; i < host.size(); ++i) {
            if (host[i] < '0' || host[i] > '9' || port > 65535) {
                break;
            }
            port = port * 10 + (host[i] - '0');
        }
        return port;
    }
    // Without a port, the scheme is read from the URL as given, ignoring case.
    return lowerAscii(url.substr(0, 5)) == "https" ? 443 : 80;
}

std::string urlPath(std::string_view url) {
    const std::string low = lowerAscii(url);
    std::size_t hostStart = 0;
    if (low.rfind("https://", 0) == 0) {
        hostStart = 8;
    } else if (low.rfind("http://", 0) == 0) {
        hostStart = 7;
    }
    const auto slash = url.find('/', hostStart);
    return slash == std::string_view::npos ? std::string("/") : std::string(url.substr(slash));
}

std::string cookieName(std::string_view pair) {
    const auto eq = pair.find('=');
    return trimmed(eq == std::string_view::npos ? pair : pair.substr(0, eq));
}

bool hasCookie(const std::vector<std::string>& pairs, std::string_view name) {
    return std::any_of(pairs.begin(), pairs.end(),
                       [&](const std::string& pair) { return cookieName(pair) == name; });
}

std::string mergeCookies(std::string_view sent, std::string_view reply) {
    auto pairsOf = [](std::string_view list) {
        std::string text = trimmed(list);
        // A list ending in ";" gets a space, so its last split item is empty and is dropped below.
        if (!text.empty() && text.back() == ';') {
            text.push_back(' ');
        }
        return splitText(text, "; ");
    };
    // Reply pairs come first and win over sent ones: sent "a=1; b=2" with reply "b=3; c=4" gives
    // "b=3; c=4; a=1".
    std::vector<std::string> merged = pairsOf(reply);
    const std::vector<std::string> replyPairs = merged;
    for (const std::string& pair : pairsOf(sent)) {
        if (!hasCookie(replyPairs, cookieName(pair))) {
            merged.push_back(pair);
        }
    }
    static constexpr std::string_view kDeleted = "=deleted";
    std::string joined;
    for (const std::string& pair : merged) {
        if (pair.empty() ||
            (pair.size() >= kDeleted.size() &&
             pair.compare(pair.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)) {
            continue;
        }
        if (!joined.empty()) {
            joined += "; ";
        }
        joined += pair;
    }
    // Exact duplicates left after merging, such as a pair the reply set twice, are dropped here,
    // and the first one is kept.
    return joinUnique(joined, "; ", true);
}

std::string replyCookiesOf(std::string_view rawHeaders) {
    static constexpr std::string_view kName = "Set-Cookie:";
    std::string cookies;
    for (const std::string& line : splitText(rawHeaders, "\r\n")) {
        const auto sep = line.find(": ");
        // The name must be exactly "Set-Cookie" in that case, followed by ": "; a line whose name
        // differs in case is skipped.
        if (sep == std::string::npos || line.compare(0, sep, "Set-Cookie") != 0) {
            continue;
        }
        std::string pair;
        // Only the first pair is kept, up to the first semicolon: "Set-Cookie: sid=9; Path=/"
        // gives "sid=9".
        const auto semicolon = line.find(';', kName.size());
        if (semicolon != std::string::npos) {
            pair = trimmed(std::string_view(line).substr(kName.size(), semicolon - kName.size()));
        } else {
            pair = trimmed(std::string_view(line).substr(kName.size()));
        }
        if (!cookies.empty()) {
            cookies += "; ";
        }
        cookies += pair;
    }
    return cookies;
}

std::vector<std::string> splitChars(std::string_view text) {
    std::vector<std::string> items;
    for (std::size_t at = 0; at < text.size();) {
        std::size_t length = 1;
        const auto lead = static_cast<unsigned char>(text[at]);
        // The lead byte sets the length: four bytes for 0xF0 and up, three for 0xE0, two for 0xC0.
        // A stray continuation byte is its own item, and a character cut off by the end of the
        // text is shortened to what is left.
        if (text[at] == '\r' && at + 1 < text.size() && text[at + 1] == '\n') {
            length = 2;
        } else if (lead >= 0xF0) {
            length = 4;
        } else if (lead >= 0xE0) {
            length = 3;
        } else if (lead >= 0xC0) {
            length = 2;
        }
        length = std::min(length, text.size() - at);
        items.emplace_back(text.substr(at, length));
        at += length;
    }
    return items;
}

std::string joinUnique(std::string_view text, std::string_view separator, bool bySeparator) {
    const std::vector<std::string> items =
        bySeparator ? splitText(text, separator) : splitChars(text);
    std::vector<std::string> kept;
    for (const std::string& item : items) {
        // Each item is compared with every item kept so far, so the cost grows with the square of
        // the count. First appearances keep their order: "a; b; a" gives "a; b".
        if (std::find(kept.begin(), kept.end(), item) == kept.end()) {
            kept.push_back(item);
        }
    }
    std::string joined;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) {
            joined += separator;
        }
        joined += kept[i];
    }
    return joined;
}

int indexOfText(const std::vector<std::string>& items, std::string_view text) {
    const auto it = std::find(items.begin(), items.end(), text);
    // The position is 1-based, so the first item gives 1 and 0 is never returned.
    return it == items.end() ? -1 : static_cast<int>(it - items.begin()) + 1;
}

bool hasHeaderLine(std::string_view headers, std::string_view name) {
    const std::string wanted = lowerAscii(name);
    for (const std::string& line : splitText(headers, "\r\n")) {
        const auto colon = line.find(':');
        if (colon != std::string::npos && lowerAscii(trimmed(line.substr(0, colon))) == wanted) {
            return true;
        }
    }
    return false;
}

}  // namespace kd
