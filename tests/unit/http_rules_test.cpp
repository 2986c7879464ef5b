/*
 * Checks the HTTP download rules of net/HttpRules.h without any network access. It covers parsing
 * an address into scheme, host, port and path, and judging a received body against its framing. It
 * also covers the reason and error texts shown to the user, spotting an HTML error page, and two
 * pacing helpers: ProgressPacer for progress steps and PieceSizer for read sizes. Each function is
 * fed plain values, including clock readings in milliseconds, so every case is repeatable.
 */
#include <gtest/gtest.h>

#include "net/HttpRules.h"

using namespace stub;

TEST(HttpAddress, SchemesHostsPortsAndPaths) {
  // A missing scheme means http on port 80 and https means 443, with either scheme in any letter
  // case. An explicit port wins, the query is kept and the fragment dropped, an absent path
  // becomes "/", and surrounding blanks are trimmed. Other schemes, an empty host, port 0, ports
  // above 65535, a non-digit port and user info are all rejected.
  struct Case {
    const char* address;
    bool valid, secure;
    const char* host;
    uint16_t port;
    const char* path;
  } cases[] = {
      {"www.example.test/dir/pkg.exe", true, false, "www.example.test", 80, "/dir/pkg.exe"},
      {"http://www.example.test/dir/pkg.exe", true, false, "www.example.test", 80, "/dir/pkg.exe"},
      {"HTTP://Host/x", true, false, "Host", 80, "/x"},
      // Once read as http://https://host/x; now a secure address of its own.
      {"https://host/x", true, true, "host", 443, "/x"},
      {"HTTPS://host:8443/a/b?c=d#frag", true, true, "host", 8443, "/a/b?c=d"},
      {"127.0.0.1:8080", true, false, "127.0.0.1", 8080, "/"},
      {"host?q=1", true, false, "host", 80, "/?q=1"},
      {"  http://host/x  ", true, false, "host", 80, "/x"},
      {"ftp://host/x", false, false, "", 80, ""},
      {"file://C:/x", false, false, "", 80, ""},
      {"http://", false, false, "", 80, ""},
      {"http://host:0/x", false, false, "", 80, ""},
      {"http://host:70000/x", false, false, "", 80, ""},
      {"http://host:8o/x", false, false, "", 80, ""},
      {"http://user:pw@host/x", false, false, "", 80, ""},
  };
  for (const Case& c : cases) {
    const HttpAddress got = ParseHttpAddress(c.address);
    EXPECT_EQ(got.valid, c.valid) << c.address;
    // For rejected addresses only a non-empty error is required; their host, port and path columns
    // are not compared.
    if (!c.valid) {
      EXPECT_FALSE(got.error.empty()) << c.address;
      continue;
    }
    EXPECT_EQ(got.secure, c.secure) << c.address;
    EXPECT_EQ(got.host, c.host) << c.address;
    EXPECT_EQ(got.port, c.port) << c.address;
    EXPECT_EQ(got.path, c.path) << c.address;
  }
  // The error names the rejected scheme in double quotes.
  EXPECT_NE(ParseHttpAddress("ftp://host/x").error.find("\"ftp\""), std::string::npos);
}

TEST(HttpBody, OnlyAWholeBodyIsComplete) {
  // The first framing value says whether a length was sent and the second is that length. With a
  // length, exactly that many bytes is Complete, fewer is Short and more is Long, even beyond 32
  // bits. Without a length every count is Unsized, whatever the third value holds.
  struct Case {
    BodyFraming framing;
    uint64_t received;
    BodyVerdict want;
  } cases[] = {
      {{true, 1000, false}, 1000, BodyVerdict::Complete},
      {{true, 1000, false}, 999, BodyVerdict::Short},
      {{true, 1000, false}, 0, BodyVerdict::Short},
      {{true, 1000, false}, 1001, BodyVerdict::Long},
      {{true, 5000000000ull, false}, 5000000000ull, BodyVerdict::Complete},
      {{false, 0, true}, 12345, BodyVerdict::Unsized},
      {{false, 0, false}, 12345, BodyVerdict::Unsized},
      {{false, 0, false}, 0, BodyVerdict::Unsized},
  };
  for (const Case& c : cases) EXPECT_EQ(JudgeBody(c.framing, c.received), c.want) << c.received;

  const BodyFraming sized{true, 1000, false};
  EXPECT_EQ(BodyVerdictReason(BodyVerdict::Short, sized, 900), "the connection ended after 900 of 1000 bytes");
  EXPECT_EQ(BodyVerdictReason(BodyVerdict::Unsized, BodyFraming{}, 5), "the server sent no length");
  // With the third framing value set, the Unsized reason still begins with the same words but may
  // go on after them.
  EXPECT_EQ(BodyVerdictReason(BodyVerdict::Unsized, BodyFraming{false, 0, true}, 5).find("the server sent no length"),
            0u);
  // Milliseconds are shown as seconds, whole seconds without a fraction: 60000 gives "60 s" and
  // 1500 gives "1.5 s".
  EXPECT_EQ(StallReason(60000), "no data arrived for 60 s");
  EXPECT_EQ(StallReason(1500), "no data arrived for 1.5 s");
}

// Each text puts its reason in parentheses after the address. HttpStatusReason drops the trailing
// blank of "Not Found ", and an unknown error number falls back to "error N". DownloadDisplayName
// keeps the last path segment.
TEST(HttpTexts, NameTheAddressAndTheReason) {
  EXPECT_EQ(DownloadErrorText("http://h/a.exe", "the server sent no length"),
            "http://h/a.exe --- Error downloading file (the server sent no length)");
  EXPECT_EQ(FileNotFoundText("http://h/a.exe", HttpStatusReason(404, "Not Found ")),
            "http://h/a.exe --- File Not Found ! (the server answered 404 Not Found)");
  EXPECT_EQ(UnableToOpenText("h/x", InternetErrorReason(12029)),
            "Unable to open Internet Connection: h/x (the connection to the server could not be made)");
  EXPECT_EQ(InternetErrorReason(12045), "the server's certificate was refused: its authority is not trusted");
  EXPECT_EQ(InternetErrorReason(4242), "error 4242");
  EXPECT_EQ(DownloadDisplayName("http://host/dir/pkg.exe"), "pkg.exe");
  EXPECT_EQ(DownloadDisplayName("pkg.exe"), "pkg.exe");
}

// A page counts when a closed title contains 404, or when html, head and a closed title appear in
// that order.
TEST(HtmlErrorPage, RecognisedPages) {
  struct Case {
    const char* text;
    bool want;
  } cases[] = {
      {"<title>404 Not Found</title>", true},  // a title alone is enough
      {"<TITLE id=x>Error 404</TITLE><p>gone", true},
      {"<html><head><title>Welcome</title></head>", true},  // any full HTML page counts
      {"<HTML>\n<HEAD>\n<TITLE>x</TITLE>", true},
      {"404 errors are listed in this plain text file", false},
      {"<title>Not found</title> 404", false},  // 404 after the title
      {"<head><html><title>x</title>", false},  // out of order
      {"<html><head><title>x", false},          // title never closed
      {"", false},
      {"MZ binary 404 <title>", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsHtmlErrorPageText(c.text), c.want) << c.text;
  // Only the first 1000 characters are looked at.
  EXPECT_FALSE(IsHtmlErrorPageText(std::string(1000, ' ') + "<title>404</title>"));
  // 970 blanks plus the 18 characters of "<title>404</title>" end at 988, inside the first 1000;
  // with 1000 blanks the whole title falls outside.
  EXPECT_TRUE(IsHtmlErrorPageText(std::string(970, ' ') + "<title>404</title>"));
}

TEST(HtmlErrorPage, NotFoundMessageAndIisHint) {
  const std::string base =
      "<B>404 File Not Found...</B><P><P>URL:  http://h/x.exe.<P><P>Please make sure the file is available and "
      "access is allowed to this file.";
  const std::string hint = "<P><P>If you are using an IIS webserver you must define appropriate MIME-Types.";
  // The MIME-type hint is added only when the flag is set and the server header names that server,
  // as "Microsoft-iis/6" does here.
  EXPECT_EQ(NotFoundMessage("http://h/x.exe", "Server: Microsoft-iis/6", true), base + hint);
  EXPECT_EQ(NotFoundMessage("http://h/x.exe", "Server: Microsoft-iis/6", false), base);
  EXPECT_EQ(NotFoundMessage("http://h/x.exe", "Server: other", true), base);
}

TEST(ProgressPacer, StepsByShareAtMostEveryInterval) {
  // The pacer reports steps in proportion to the share of the length received, and only once the
  // interval has passed since its start or since the last report. The rows imply an interval of
  // 50: a reading at 10 is too soon and one at 50 is not. At 50, 500 of 1000 bytes gives half of
  // kSteps; the count received is capped at the length, so the total never passes kSteps.
  ProgressPacer pacer(true, 1000, 0);
  EXPECT_EQ(pacer.StepsDue(500, 10), 0);  // too soon
  EXPECT_EQ(pacer.StepsDue(500, 50), ProgressPacer::kSteps / 2);
  EXPECT_EQ(pacer.StepsDue(510, 60), 0);  // within the interval again
  EXPECT_EQ(pacer.StepsDue(750, 100), ProgressPacer::kSteps / 4);
  EXPECT_EQ(pacer.StepsDue(750, 200), 0);  // nothing new
  EXPECT_EQ(pacer.StepsDue(5000, 300), ProgressPacer::kSteps / 4);  // never past the end
  EXPECT_EQ(pacer.StepsToEnd(), 0);

  ProgressPacer partial(true, 1000, 0);
  partial.StepsDue(100, 50);
  // 100 of 1000 bytes earned a tenth, so StepsToEnd returns the other nine tenths of kSteps.
  EXPECT_EQ(partial.StepsToEnd(), ProgressPacer::kSteps - ProgressPacer::kSteps / 10);

  // Without a length: one step per interval, to show life.
  ProgressPacer unsized(false, 0, 0);
  EXPECT_EQ(unsized.StepsDue(1, 49), 0);
  EXPECT_EQ(unsized.StepsDue(2, 50), 1);
  EXPECT_EQ(unsized.StepsToEnd(), 0);
}

// The sizer starts at 8 KiB. Pieces that took 1 grow it, up to kLargest within ten pieces, and a
// time of 30 leaves it alone. Each piece that took 200 halves it, down to kSmallest.
TEST(PieceSizer, GrowsOnAFastLineAndShrinksOnASlowOne) {
  PieceSizer sizer;
  EXPECT_EQ(sizer.Size(), 8u * 1024);
  for (int i = 0; i < 10; ++i) sizer.Took(1);
  EXPECT_EQ(sizer.Size(), PieceSizer::kLargest);  // and no further
  sizer.Took(30);                                 // neither quick nor slow
  EXPECT_EQ(sizer.Size(), PieceSizer::kLargest);
  sizer.Took(200);
  EXPECT_EQ(sizer.Size(), PieceSizer::kLargest / 2);
  for (int i = 0; i < 20; ++i) sizer.Took(200);
  EXPECT_EQ(sizer.Size(), PieceSizer::kSmallest);  // and no smaller
}
