// The one reading of number text, shared by conditions, counting tasks and stored files.
#include "runtime/value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace rt {
namespace {

TEST(NumberText, ReadsDecimalsAndTheThreeWordsOnly) {
  struct Case {
    const char* text;
    double n;  // NaN where the text is no number
  } cases[] = {
      {"", 0},
      {"   ", 0},
      {" 5 ", 5},
      {"\t-3\r\n", -3},
      {"0.25", 0.25},
      {"+2", 2},
      {".5", 0.5},
      {"5.", 5},
      {"1e+21", 1e21},
      {"1e-7", 1e-7},
      {"1000000", 1e6},
      {"-1.5E3", -1500},
      {"Infinity", INFINITY},
      {"-Infinity", -INFINITY},
      {"1e400", INFINITY},
      {"1e-400", 0},
      {"NaN", NAN},
      {"x", NAN},
      {"inf", NAN},
      {"infinity", NAN},
      {"-inf", NAN},
      {"nan", NAN},
      {"0x10", NAN},
      {"0x1A", NAN},
      {"1e", NAN},
      {"1 2", NAN},
      {"--1", NAN},
      {"+-1", NAN},
      {"-", NAN},
      {"infinity5", NAN},
      {"5px", NAN},
  };
  for (const Case& c : cases) {
    const double got = TextToNumber(c.text);
    if (std::isnan(c.n)) {
      EXPECT_TRUE(std::isnan(got)) << '"' << c.text << "\" read as " << got;
    } else {
      EXPECT_EQ(got, c.n) << '"' << c.text << '"';
    }
  }
}

TEST(NumberText, WrittenTextReadsBackToTheSameNumber) {
  for (double n : {5.0, -3.0, 0.25, 1e21, 1e-7, 0.1, 123456789.125, -2.5e25, 1.0 / 3})
    EXPECT_EQ(TextToNumber(NumberToText(n)), n) << NumberToText(n);
  EXPECT_TRUE(std::isnan(TextToNumber(NumberToText(NAN))));
  EXPECT_EQ(TextToNumber(NumberToText(-INFINITY)), -INFINITY);
}

// The written text as it was first built, with the C library's formatting: every number's
// text must stay the same, since saved games and logs hold them.
std::string PlainNumberText(double n) {
  if (std::isnan(n)) return "NaN";
  if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
  if (n == 0) return "0";
  if (n == std::trunc(n) && std::fabs(n) < 9007199254740992.0)
    return std::to_string(static_cast<long long>(n));
  char buf[40];
  int prec = 1;
  for (; prec <= 17; ++prec) {
    std::snprintf(buf, sizeof buf, "%.*e", prec - 1, n);
    if (std::strtod(buf, nullptr) == n) break;
  }
  std::string text(buf);
  bool negative = text[0] == '-';
  size_t e = text.find('e');
  std::string digits;
  for (size_t k = negative ? 1 : 0; k < e; ++k)
    if (text[k] != '.') digits += text[k];
  int point = std::atoi(text.c_str() + e + 1) + 1;
  int count = static_cast<int>(digits.size());
  std::string out = negative ? "-" : "";
  if (count <= point && point <= 21) {
    out += digits + std::string(point - count, '0');
  } else if (0 < point && point <= 21) {
    out += digits.substr(0, point) + "." + digits.substr(point);
  } else if (-6 < point && point <= 0) {
    out += "0." + std::string(-point, '0') + digits;
  } else {
    out += digits.substr(0, 1);
    if (count > 1) out += "." + digits.substr(1);
    out += (point - 1 < 0 ? "e-" : "e+") + std::to_string(std::abs(point - 1));
  }
  return out;
}

// Decimals as rooms and play write them, every power of two (where the gaps between
// doubles change size), the subnormals and random bit patterns of every magnitude.
TEST(NumberText, WrittenTextIsThePlainFormattingsText) {
  std::vector<double> numbers = {0.1,
                                 0.2,
                                 0.3,
                                 1.0 / 3,
                                 2.0 / 3,
                                 5e-324,
                                 2.2250738585072014e-308,
                                 1.7976931348623157e308,
                                 9007199254740993.0,
                                 1e21,
                                 1e-7,
                                 123.456};
  for (int k = -1100; k <= 1100; ++k) numbers.push_back(std::ldexp(1.0, k));
  for (int k = 1; k <= 5000; ++k) {
    numbers.push_back(k / 100.0);
    numbers.push_back(k / 1000.0 - 7.5);
    numbers.push_back(k * 0.15);
  }
  uint64_t bits = 88172645463325252ull;
  for (int k = 0; k < 50000; ++k) {
    bits ^= bits << 13;
    bits ^= bits >> 7;
    bits ^= bits << 17;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    if (std::isfinite(d)) numbers.push_back(d);
  }
  std::string appended = "N%";
  for (double n : numbers) {
    ASSERT_EQ(NumberToText(n), PlainNumberText(n)) << std::hexfloat << n;
    ASSERT_EQ(NumberToText(-n), PlainNumberText(-n)) << std::hexfloat << -n;
    appended.resize(2);
    AppendNumberText(appended, n);  // after what the text holds, as the save writes it
    ASSERT_EQ(appended, "N%" + PlainNumberText(n)) << std::hexfloat << n;
  }
}

}  // namespace
}  // namespace rt
