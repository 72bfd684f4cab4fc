/*
 * Checks how request paths turn into table entries and how those entries are served. The lookup
 * tests pass paths through resolve and compare the entry found, or its absence. The others look at
 * what goes out with an entry: the bytes and type from serve, the content security policy, and the
 * type contentTypeFor picks from a path.
 */
#include "files/file_table.hpp"

#include <gtest/gtest.h>

#include <regex>

namespace tavrin::files {
namespace {

TEST(FileTable, ResolvesRequestsInLookupOrder) {
  // The query and fragment play no part in the lookup: "/history?token=abc#top" gives the same
  // entry as "/history". Unknown pages, with or without ".html", fall back to "/index.html".
  struct Case {
    const char* request;
    const char* served;
  } cases[] = {
      {"", "/index.html"},
      {"/", "/index.html"},
      {"/history", "/history/index.html"},
      {"/history/", "/history/index.html"},
      {"/writing", "/writing/index.html"},
      {"/setup/reading", "/setup/reading/index.html"},
      {"/404", "/404.html"},
      {"/404.html", "/404.html"},
      {"/nowhere/at/all", "/index.html"},
      {"/history?token=abc#top", "/history/index.html"},
      {"/../../etc/passwd", "/index.html"},
      {"/nowhere.html", "/index.html"},
  };
  for (const Case& c : cases) {
    auto resolved = resolve(c.request);
    // Stops the test here on an empty result, since the next line dereferences it.
    ASSERT_TRUE(resolved.has_value()) << c.request;
    EXPECT_EQ(*resolved, c.served) << "request " << c.request;
  }
}

TEST(FileTable, MissingFilesAreNotAnsweredWithTheStartPage) {
  // Unlike "/nowhere.html", a missing path with another extension must give no entry, so a script
  // or data request never receives HTML.
  for (const char* request : {"/samples/missing.json", "/demo/part9.m4a", "/assets/gone.js", "/a/b.c/d.txt"})
    EXPECT_FALSE(resolve(request).has_value()) << request;
}

TEST(FileTable, HoldsAPageForEveryRoute) {
  for (const char* route : {"/", "/test", "/results", "/writing", "/speaking", "/mock", "/history", "/mistakes",
                            "/import", "/setup/listening", "/setup/reading"}) {
    std::string expected = std::string(route) == "/" ? "/index.html" : std::string(route) + "/index.html";
    // An absent entry becomes "", which matches no expected path and so fails with the route
    // named.
    EXPECT_EQ(resolve(route).value_or(""), expected) << route;
  }
}

TEST(FileTable, ServesDecompressedPagesMarkedAsHtml) {
  auto page = serve("/history");
  ASSERT_TRUE(page.has_value());
  EXPECT_TRUE(page->isHtml);
  EXPECT_EQ(page->contentType, "text/html; charset=utf-8");
  EXPECT_NE(page->bytes.find("<title>Borvan Simulator</title>"), std::string::npos);
  EXPECT_NE(page->bytes.find("data-contrast=\"bw\""), std::string::npos);
}

TEST(FileTable, PolicyAdmitsExactlyThePagesInlineScripts) {
  std::string policy(contentSecurityPolicy());
  EXPECT_NE(policy.find("style-src 'self' 'unsafe-inline'"), std::string::npos);
  // "style-src 'self' " is 17 characters long, so the policy's first 'unsafe-inline' must be the
  // one belonging to style-src.
  EXPECT_EQ(policy.find("'unsafe-inline'"), policy.find("style-src 'self' 'unsafe-inline'") + 17)
      << "inline scripts are admitted by digest only";
  EXPECT_NE(policy.find("default-src 'self'"), std::string::npos);
  EXPECT_NE(policy.find("connect-src 'self'"), std::string::npos);
  // A SHA-256 digest is 32 bytes, which base64 writes as 43 characters and one "=".
  std::regex digest("'sha256-[A-Za-z0-9+/]{43}='");
  EXPECT_TRUE(std::regex_search(policy, digest)) << policy;
}

TEST(FileTable, GivesContentTypesByExtension) {
  struct Case {
    const char* path;
    const char* type;
  } cases[] = {
      {"/a.html", "text/html; charset=utf-8"}, {"/assets/x.js", "text/javascript; charset=utf-8"},
      {"/s.CSS", "text/css; charset=utf-8"},   {"/demo/metadata.json", "application/json; charset=utf-8"},
      {"/demo/part1.m4a", "audio/mp4"},        {"/demo/transport.svg", "image/svg+xml"},
      {"/favicon.ico", "image/x-icon"},        {"/no-extension", "application/octet-stream"},
      {"/dir.d/file", "application/octet-stream"},
  };
  // Case is ignored ("/s.CSS"), and a dot in a folder name is no extension ("/dir.d/file").
  for (const Case& c : cases) EXPECT_EQ(contentTypeFor(c.path), c.type) << c.path;
}

}  // namespace
}  // namespace tavrin::files
