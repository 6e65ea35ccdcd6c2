/*
 * Pins down the pure text functions of the HTTP client: building a request line, and finding
 * header values, the status, the body and the length in a raw answer. Each takes a string and
 * returns a value, so no socket is needed.
 */
#include "updater/HttpProtocol.h"

#include <gtest/gtest.h>

TEST(HttpProtocol, RequestIsTheBareGetLine) {
    EXPECT_EQ(Http::Request("/updates/", "updates.txt"),
              "GET /updates/updates.txt HTTP/1.0\r\n\r\n");
    // Bytes that would break the request line are encoded; folders use "/".
    EXPECT_EQ(Http::Request("/updates/", "images\\My Button.bmp"),
              "GET /updates/images/My%20Button.bmp HTTP/1.0\r\n\r\n");
    // Encoding CR and LF keeps a file name from ending the request line early and adding a header
    // of its own.
    EXPECT_EQ(Http::Request("/u/", "a\r\nHost: x"), "GET /u/a%0D%0AHost:%20x HTTP/1.0\r\n\r\n");
}

TEST(HttpProtocol, HeaderValuesAreFoundWithoutRegardToCase) {
    const std::string head = "HTTP/1.0 200 OK\r\ncontent-length:  5 \r\nServer: t\r\n\r\nbody";
    EXPECT_EQ(Http::HeaderValue(head, "Content-Length:"), "5");
    EXPECT_EQ(Http::HeaderValue(head, "Date:"), "");
    // An empty name matches at the very start, so the value runs up to the first CR LF.
    EXPECT_EQ(Http::HeaderValue(head, ""), "HTTP/1.0 200 OK");
    // A name with no CR LF after it yet cannot be read.
    EXPECT_EQ(Http::HeaderValue("HTTP/1.0 200 OK\r\nServer: x", "Server:"), std::nullopt);
}

TEST(HttpProtocol, BodyOffsetAndStatusCode) {
    EXPECT_EQ(Http::BodyOffset("HTTP/1.0 200 OK\r\n\r\nabc"), 19u);
    EXPECT_EQ(Http::BodyOffset("HTTP/1.0 200 OK\r\n\r"), std::string::npos);
    // The search starts at 2, but the result still counts from the start of the string: 2 + 4 = 6.
    EXPECT_EQ(Http::BodyOffset("ab\r\n\r\n", 2), 6u);
    EXPECT_EQ(Http::StatusCode("HTTP/1.0 404 Not Found"), "404");
    EXPECT_EQ(Http::StatusCode("HTTP/1.0 200"), "0"); // 12 characters are not enough
}

TEST(HttpProtocol, ContentLengthMustBeAPlainNumber) {
    EXPECT_EQ(Http::ContentLength("0"), 0);
    EXPECT_EQ(Http::ContentLength("52428800"), 52428800);
    // The last one is all digits and is refused for its size alone.
    for (const char* bad : {"", "-1", "5x", " 5", "1e3", "99999999999"})
        EXPECT_EQ(Http::ContentLength(bad), std::nullopt) << bad;
}
