// Clocks, URL sanitising, locale parsing and the application object.
#include "runtime/services.h"

#include <gtest/gtest.h>

#include <cctype>


namespace rt {
namespace {

TEST(SystemClock, StartsNearZeroNeverGoesBackAndFormatsTheDate) {
  SystemClock clock;
  double a = clock.NowMs();
  double b = clock.NowMs();
  // The clock counts from about its own construction, so the first reading is under a second.
  EXPECT_GE(a, 0);
  EXPECT_LT(a, 1000);
  // Equal readings are allowed, as both calls can fall in the same tick.
  EXPECT_GE(b, a);
  // "YYYY-MM-DD HH:MM:SS"
  const std::string date = clock.DateText();
  // In the shape, d stands for any digit and every other character must match itself. The size is
  // asserted first, so date[i] stays in range in the loop.
  const std::string shape = "dddd-dd-dd dd:dd:dd";
  ASSERT_EQ(date.size(), shape.size()) << date;
  for (size_t i = 0; i < shape.size(); ++i)
    EXPECT_TRUE(shape[i] == 'd' ? std::isdigit(static_cast<unsigned char>(date[i])) != 0
                                : date[i] == shape[i])
        << date;
}

TEST(SanitizeUrl, AcceptsRefusesAndEncodes) {
  struct Case {
    const char* In;
    std::optional<std::string> Out;
  };
  // nullopt means refused. A percent sign is kept only when two hex digits follow it: %20 stays,
  // while %zz becomes %25zz. The scheme is lowercased, but the host keeps its case.
  const Case cases[] = {
      // Accepted as they stand, reserved characters and valid escapes included.
      {"http://example.com", "http://example.com"},
      {"https://example.com/idioma.php?lang=en", "https://example.com/idioma.php?lang=en"},
      {"https://user@example.com:8080/a/b;c?x=1&y=2#top",
       "https://user@example.com:8080/a/b;c?x=1&y=2#top"},
      {"https://[::1]:8080/", "https://[::1]:8080/"},
      {"https://example.com/a%20b", "https://example.com/a%20b"},
      {"https://example.com/!$'()*+,=~-._", "https://example.com/!$'()*+,=~-._"},
      {"HTTPS://Example.com/", "https://Example.com/"},
      // Encoded: spaces, quotes, shell and HTML metacharacters, stray percents, UTF-8.
      {"https://example.com/a b", "https://example.com/a%20b"},
      {"https://example.com/\"<x>`|{}^\\", "https://example.com/%22%3Cx%3E%60%7C%7B%7D%5E%5C"},
      {"https://example.com/100%", "https://example.com/100%25"},
      {"https://example.com/%zz%4", "https://example.com/%25zz%254"},
      {"https://example.com/ni\xc3\xb1o", "https://example.com/ni%C3%B1o"},
      {"https://example.com/a\nb", "https://example.com/a%0Ab"},
      // Refused: other schemes, relative forms, no host, control bytes in the host.
      {"javascript:alert(1)", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"mailto:a@example.com", std::nullopt},
      {"ftp://example.com/", std::nullopt},
      {"//example.com/", std::nullopt},
      {"/relative/path", std::nullopt},
      {"example.com", std::nullopt},
      {" https://example.com", std::nullopt},
      {"http:/example.com", std::nullopt},
      {"http://", std::nullopt},
      {"https:///path", std::nullopt},
      {"https://user@/path", std::nullopt},
      {"https://:80/", std::nullopt},
      {"https://exa\nmple.com/", std::nullopt},
      {"https://exa\x7fmple.com/", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(SanitizeUrl(c.In), c.Out) << "input: " << c.In;
  // An embedded NUL never passes through unencoded.
  EXPECT_EQ(SanitizeUrl(std::string_view("https://e.com/a\0b", 17)), "https://e.com/a%00b");
}

TEST(System, OpenUrlRecordsOnlyAcceptedUrlsAndReportsTheBrowser) {
  // Stands in for the real browser: it keeps each URL that reaches the launch step and returns the
  // answer the test has set.
  struct Browser : System {
    std::vector<std::string> launched;
    bool answer = true;
    bool LaunchBrowser(const std::string& url) override {
      launched.push_back(url);
      return answer;
    }
  } sys;
  // True needs both an accepted URL and a browser that started. The launch gets the encoded form,
  // not the text passed in.
  EXPECT_TRUE(sys.OpenUrl("https://example.com/a b"));
  EXPECT_FALSE(sys.OpenUrl("javascript:alert(1)"));
  EXPECT_FALSE(sys.OpenUrl("/etc/passwd"));
  sys.answer = false;
  EXPECT_FALSE(sys.OpenUrl("http://example.com/"));  // the browser could not start
  // Refused URLs appear in neither list. The last one is in both although its launch failed, so
  // OpenedUrls means accepted, not shown.
  std::vector<std::string> expected = {"https://example.com/a%20b", "http://example.com/"};
  EXPECT_EQ(sys.OpenedUrls(), expected);
  EXPECT_EQ(sys.launched, expected);
}

TEST(LanguageFromLocale, TakesTheLanguagePart) {
  // The language is what comes before the first _, -, . or @, in lower case. C and POSIX name no
  // language, and "english" is too long to be a code, so all three give an empty string.
  const std::pair<const char*, const char*> cases[] = {
      {"pt_BR.UTF-8", "pt"}, {"es_ES", "es"},   {"EN_us", "en"},   {"en-US", "en"}, {"fr", "fr"},
      {"de.UTF-8", "de"},    {"it@euro", "it"}, {"fil_PH", "fil"}, {"C", ""},       {"C.UTF-8", ""},
      {"POSIX", ""},         {"", ""},          {"_BR", ""},       {"english", ""},
  };
  for (auto [in, out] : cases) EXPECT_EQ(LanguageFromLocale(in), out) << "locale: " << in;
}

// Outside text in a log line: UTF-8 stays as it is; control bytes and bytes that are not
// UTF-8 are escaped; a cut never splits a character.
TEST(PrintableText, EscapesWhatIsNotPrintableUtf8) {
  // Max counts bytes of the text, and the dots come on top: "abcdef" at 3 gives "abc...". In
  // "ab\xc3\xb1" the last character takes two bytes, so a cut at 3 would split it and falls back
  // to "ab...", while 4 holds the whole text and adds no dots. Well-formed patterns are not enough
  // to pass as UTF-8: c0 af is an overlong slash, ed a0 80 is the surrogate U+D800, and f4 90 80
  // 80 would be U+110000, so all of their bytes are escaped.
  struct Case {
    std::string In;
    size_t Max;
    std::string Out;
  } cases[] = {
      {"ni\xc3\xb1o \xe2\x82\xac \xf0\x9f\x99\x82", SIZE_MAX,
       "ni\xc3\xb1o \xe2\x82\xac \xf0\x9f\x99\x82"},
      {"a\nb\x1b[2J\x7f", SIZE_MAX, "a\\x0ab\\x1b[2J\\x7f"},
      {"\xff\xfe", SIZE_MAX, "\\xff\\xfe"},
      {"stray \x80 continuation", SIZE_MAX, "stray \\x80 continuation"},
      {"cut \xc3", SIZE_MAX, "cut \\xc3"},
      {"overlong \xc0\xaf", SIZE_MAX, "overlong \\xc0\\xaf"},
      {"surrogate \xed\xa0\x80", SIZE_MAX, "surrogate \\xed\\xa0\\x80"},
      {"past U+10FFFF \xf4\x90\x80\x80", SIZE_MAX, "past U+10FFFF \\xf4\\x90\\x80\\x80"},
      {"abcdef", 3, "abc..."},
      {"ab\xc3\xb1", 3, "ab..."},
      {"ab\xc3\xb1", 4, "ab\xc3\xb1"},
  };
  for (const Case& c : cases) EXPECT_EQ(PrintableText(c.In, c.Max), c.Out) << c.In;
}

}  // namespace
}  // namespace rt
