// The one reading of number text, shared by conditions, counting tasks and stored files.
#include "runtime/value.h"

#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
}  // namespace rt
