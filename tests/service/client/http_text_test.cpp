/*
 * Table tests for the string helpers in http_text: splitting a URL into host, port and path;
 * tidying and reading header lines; cutting text between or before markers; collecting and merging
 * cookies; and small list helpers. Each case passes a literal and compares the exact string or
 * number returned, so the expected values set out the rules on letter case, default ports, and
 * missing markers.
 */
#include "service/http_text.h"

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(HttpText, UrlParts) {
    struct Case {
        std::string url;
        std::string host;
        std::string hostWithPort;
        int port;
        std::string path;
    };
    // Scheme and host are lower-cased while the path keeps its case; with no port given, the port
    // follows the scheme: 80 for http and for a URL with no scheme, 443 for https. An IPv6 host
    // keeps its brackets.
    const Case cases[] = {
        {"HTTPS://Api.Example.COM:8443/a/b?c=1", "api.example.com", "api.example.com:8443", 8443,
         "/a/b?c=1"},
        {"http://example.com", "example.com", "example.com", 80, "/"},
        {"https://example.com/x", "example.com", "example.com", 443, "/x"},
        {"example.com/path", "example.com", "example.com", 80, "/path"},
        {"http://127.0.0.1:5000/user/login", "127.0.0.1", "127.0.0.1:5000", 5000, "/user/login"},
        {"http://[::1]:8080/x", "[::1]", "[::1]:8080", 8080, "/x"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(urlHost(c.url), c.host) << c.url;
        EXPECT_EQ(urlHost(c.url, true), c.hostWithPort) << c.url;
        EXPECT_EQ(urlPort(c.url), c.port) << c.url;
        EXPECT_EQ(urlPath(c.url), c.path) << c.url;
    }
}

TEST(HttpText, HeaderLines) {
    // The line with no colon is dropped, each dash-separated word of a name is capitalised, and
    // the value keeps its own spacing.
    EXPECT_EQ(normalizeHeaderNames("content-type: text/plain\r\nno colon\r\nx-my-header:  v "),
              "Content-Type: text/plain\r\nX-My-Header:  v ");
    EXPECT_EQ(normalizeHeaderNames("accept: text/html"), "Accept: text/html");
    EXPECT_EQ(normalizeHeaderNames(""), "");
    EXPECT_EQ(capitalizeFirst("abc"), "Abc");
    EXPECT_EQ(capitalizeFirst(""), "");
    // Name and value split at the first colon and are trimmed, so the value keeps its own colon.
    EXPECT_EQ(headerName(" Content-Type : a:b "), "Content-Type");
    EXPECT_EQ(headerValue(" Content-Type : a:b "), "a:b");
    EXPECT_EQ(headerName("no colon"), "");
    EXPECT_EQ(headerValue("no colon"), "");
    EXPECT_TRUE(hasHeaderLine("Accept: */*\r\nuser-agent: x", "User-Agent"));
    EXPECT_FALSE(hasHeaderLine("X-Accept: 1", "Accept"));
}

TEST(HttpText, TextBetweenAndBefore) {
    EXPECT_EQ(textBetween("a=\"v1\" b=\"v2\"", "b=#引号", "#引号"), "v2");
    // Starting the search at 5, past the first "<a>", yields the second value instead of the
    // first.
    EXPECT_EQ(textBetween("<a>1</a><a>2</a>", "<a>", "</a>", 5), "2");
    // The final true lets the markers match whatever their case.
    EXPECT_EQ(textBetween("<A>1</a>", "<a>", "</a>", 1, true), "1");
    EXPECT_EQ(textBetween("<a>1", "<a>", "</a>"), "");
    EXPECT_EQ(textBefore("a/b/c", "/"), "a");
    // With -1 the text before the last separator is returned, not the text before the first.
    EXPECT_EQ(textBefore("a/b/c", "/", -1), "a/b");
    // A missing marker gives an empty string, not the whole text.
    EXPECT_EQ(textBefore("a/b/c", "X"), "");
    EXPECT_EQ(textBefore("A-b-C", "b", 1, true), "A-");
}

TEST(HttpText, ReplyCookies) {
    // Only the name=value part of each Set-Cookie line is kept, with attributes such as path
    // dropped, joined by "; "; the lower-case set-cookie line is not taken.
    EXPECT_EQ(replyCookiesOf("HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2\r\n"
                             "set-cookie: c=3\r\nX: y"),
              "a=1; b=2");
    EXPECT_EQ(replyCookiesOf("HTTP/1.1 200 OK\r\nContent-Length: 0"), "");
}

TEST(HttpText, MergeCookies) {
    struct Case {
        std::string sent;
        std::string reply;
        std::string merged;
    };
    // The reply's cookies come first; a reply cookie valued deleted is dropped together with the
    // sent one it names; duplicates, a trailing separator and surrounding spaces disappear; a sent
    // cookie the reply replaces is left out.
    const Case cases[] = {
        {"a=1; b=2", "b=3; c=deleted", "b=3; a=1"},
        {"a=1;", "", "a=1"},
        {"", "x=1", "x=1"},
        {"a=1; a=1", "b=2", "b=2; a=1"},
        {" a=1 ", "a=2", "a=2"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(mergeCookies(c.sent, c.reply), c.merged) << c.sent << " | " << c.reply;
    }
    EXPECT_EQ(cookieName(" sid = 5"), "sid");
    EXPECT_EQ(cookieName(" flag "), "flag");
    // Names are compared with their case, so "B" does not find "b".
    EXPECT_TRUE(hasCookie({"a=1", "b=2"}, "b"));
    EXPECT_FALSE(hasCookie({"a=1", "b=2"}, "B"));
}

TEST(HttpText, ListHelpers) {
    EXPECT_EQ(joinUnique("a; b; a; c", "; ", true), "a; b; c");
    // With false, each character is an item, including a multi-byte one.
    EXPECT_EQ(joinUnique("中a中b", ",", false), "中,a,b");
    const std::vector<std::string> chars = splitChars("a\r\n中");
    ASSERT_EQ(chars.size(), 3u);
    // A CR LF pair counts as one element, not two.
    EXPECT_EQ(chars[1], "\r\n");
    EXPECT_EQ(chars[2], "中");
    // The index counts from 1, and -1 means not found.
    EXPECT_EQ(indexOfText({"x", "y"}, "y"), 2);
    EXPECT_EQ(indexOfText({"x", "y"}, "z"), -1);
}

}  // namespace
}  // namespace kd
