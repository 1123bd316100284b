/*
 * Turns numbers into text and back, and gives a Value its reading as each kind. AppendNumberText
 * does the formatting that NumberToText wraps and Value::AsText uses; TextToNumber stands apart
 * from Value::AsNumber. A node is linked weakly and a record by bare pointer, so whether a node
 * still lives is asked afresh at each call.
 */
#include "runtime/value.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "runtime/node.h"

namespace rt {

std::string NumberToText(double n) {
  std::string text;
  AppendNumberText(text, n);
  return text;
}

void AppendNumberText(std::string& out, double n) {
  // Zero is caught here so that -0 prints as "0", without a sign.
  if (std::isnan(n) || std::isinf(n) || n == 0) {
    out += std::isnan(n) ? "NaN" : n == 0 ? "0" : n > 0 ? "Infinity" : "-Infinity";
    return;
  }
  char buf[40];
  // Whole numbers that a double holds exactly print as their digits (the common case).
  if (n == std::trunc(n) && std::fabs(n) < 9007199254740992.0) {
    const char* end = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(n)).ptr;
    out.append(buf, static_cast<size_t>(end - buf));
    return;
  }
  // The fewest significant digits, correctly rounded, that read back to the same number,
  // as d.ddd e±x. No text shorter than the shortest one that reads back does, so the search
  // starts at that one's length: mostly its first step is the answer.
  const char* end = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::scientific).ptr;
  int prec = 0;
  for (const char* c = buf; c < end && *c != 'e'; ++c) prec += *c >= '0' && *c <= '9';
  // For 0.25 the shortest form is 2.5e-01, so prec starts at 2 and one digit follows the point.
  // Seventeen digits are enough for any double, so the loop leaves a text that reads back.
  for (prec = std::max(prec, 1); prec <= 17; ++prec) {
    end = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::scientific, prec - 1).ptr;
    double back = 0;
    std::from_chars(buf, end, back);
    if (back == n) break;
  }
  const bool negative = buf[0] == '-';
  const char* e = std::find(static_cast<const char*>(buf), end, 'e');
  char digits[24];
  int count = 0;
  for (const char* c = buf + (negative ? 1 : 0); c < e; ++c)
    if (*c != '.') digits[count++] = *c;
  int exponent = 0;
  // from_chars takes a minus sign but no plus, so a plus is stepped over first.
  std::from_chars(e + 1 + (e[1] == '+'), end, exponent);
  // For 0.25 the digits are "25", the exponent -1 and point 0, which gives "0." and "25"; 1234.5
  // has point 4 and splits into "1234" and "5".
  const int point = exponent + 1;  // digits before the decimal point
  if (negative) out += '-';
  if (count <= point && point <= 21) {
    out.append(digits, static_cast<size_t>(count));
    out.append(static_cast<size_t>(point - count), '0');
  } else if (0 < point && point <= 21) {
    out.append(digits, static_cast<size_t>(point));
    out += '.';
    out.append(digits + point, static_cast<size_t>(count - point));
  } else if (-6 < point && point <= 0) {
    out += "0.";
    // 0.000001 has point -5 and gets five zeros before its 1; 1e-7 has point -6 and falls to the
    // exponent form.
    out.append(static_cast<size_t>(-point), '0');
    out.append(digits, static_cast<size_t>(count));
  } else {
    out += digits[0];
    if (count > 1) {
      out += '.';
      out.append(digits + 1, static_cast<size_t>(count - 1));
    }
    out += point - 1 < 0 ? "e-" : "e+";
    const char* at = std::to_chars(buf, buf + sizeof buf, std::abs(point - 1)).ptr;
    out.append(buf, static_cast<size_t>(at - buf));
  }
}

double TextToNumber(std::string_view s) {
  auto space = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  if (s.empty()) return 0;
  bool negative = false;
  if (s.front() == '+' || s.front() == '-') {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s == "Infinity") return negative ? -INFINITY : INFINITY;
  // Only a plain decimal goes on: from_chars would also take "inf", "nan" and their kin.
  if (s.empty() || !(std::isdigit(static_cast<unsigned char>(s.front())) || s.front() == '.'))
    return NAN;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
  // Text left over makes the whole no number: "5px" stops at p and "0x10" at x.
  if (end != s.data() + s.size()) return NAN;
  if (ec == std::errc::result_out_of_range) {
    // A magnitude past the doubles reads as infinite, one below them as zero.
    const size_t e = s.find_first_of("eE");
    v = e == std::string_view::npos || s[e + 1] != '-' ? INFINITY : 0;
  } else if (ec != std::errc()) {
    return NAN;
  }
  return negative ? -v : v;
}

// A null node gives an unset value. The link does not keep the node alive.
Value Value::FromNode(Node* n) {
  Value v;
  if (n) v.v_ = n->weak_from_this();
  return v;
}

bool Value::IsEmpty() const {
  if (std::holds_alternative<std::monostate>(v_)) return true;
  if (auto* w = std::get_if<std::weak_ptr<Node>>(&v_)) return w->expired();
  if (auto* o = std::get_if<Object*>(&v_)) return *o == nullptr;
  return false;
}

// Text is true whenever it has characters, so "0" and "false" are true; NaN is false.
bool Value::AsBool() const {
  if (IsEmpty()) return false;
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  if (auto* d = std::get_if<double>(&v_)) return *d != 0 && !std::isnan(*d);
  if (auto* s = std::get_if<std::string>(&v_)) return !s->empty();
  return true;
}

// Text is read by strtod, not by TextToNumber, and the two differ: "" is NaN here and 0 there, and
// trailing white space gives NaN here.
double Value::AsNumber() const {
  if (auto* d = std::get_if<double>(&v_)) return *d;
  if (auto* b = std::get_if<bool>(&v_)) return *b ? 1 : 0;
  if (auto* s = std::get_if<std::string>(&v_)) {
    char* end = nullptr;
    double d = std::strtod(s->c_str(), &end);
    return end && *end == 0 && !s->empty() ? d : NAN;
  }
  return NAN;
}

std::string Value::AsText() const {
  if (auto* s = std::get_if<std::string>(&v_)) return *s;
  if (auto* b = std::get_if<bool>(&v_)) return *b ? "true" : "false";
  if (auto* d = std::get_if<double>(&v_)) {
    return NumberToText(*d);
  }
  if (Node* n = AsNode()) return n->Name;
  return {};
}

Node* Value::AsNode() const {
  // lock() gives an owner for this expression only, so the pointer returned is good only while
  // another owner keeps the node.
  if (auto* w = std::get_if<std::weak_ptr<Node>>(&v_)) return w->lock().get();
  return nullptr;
}

Object* Value::AsObject() const {
  if (auto* o = std::get_if<Object*>(&v_)) return *o;
  return nullptr;
}

bool Value::operator==(const Value& o) const {
  // Empty values are equal whatever their kind: an unset one equals a dead link. Past this line
  // the kinds must match, so 1 differs from "1" and from true, and NaN differs from itself.
  if (IsEmpty() || o.IsEmpty()) return IsEmpty() && o.IsEmpty();
  if (v_.index() != o.v_.index()) return false;
  if (IsNode()) return AsNode() == o.AsNode();
  if (auto* b = std::get_if<bool>(&v_)) return *b == std::get<bool>(o.v_);
  if (auto* d = std::get_if<double>(&v_)) return *d == std::get<double>(o.v_);
  if (auto* s = std::get_if<std::string>(&v_)) return *s == std::get<std::string>(o.v_);
  return AsObject() == o.AsObject();
}

}  // namespace rt
