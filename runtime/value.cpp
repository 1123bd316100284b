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
  if (std::isnan(n)) return "NaN";
  if (std::isinf(n)) return n > 0 ? "Infinity" : "-Infinity";
  if (n == 0) return "0";
  // Whole numbers that a double holds exactly print as their digits (the common case).
  if (n == std::trunc(n) && std::fabs(n) < 9007199254740992.0)
    return std::to_string(static_cast<long long>(n));
  // The fewest significant digits, correctly rounded, that read back to the same number,
  // as d.ddd e±x. No text shorter than the shortest one that reads back does, so the search
  // starts at that one's length: mostly its first step is the answer.
  char buf[40];
  const char* end = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::scientific).ptr;
  int prec = 0;
  for (const char* c = buf; c < end && *c != 'e'; ++c) prec += *c >= '0' && *c <= '9';
  for (prec = std::max(prec, 1); prec <= 17; ++prec) {
    end = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::scientific, prec - 1).ptr;
    double back = 0;
    std::from_chars(buf, end, back);
    if (back == n) break;
  }
  std::string text(buf, static_cast<size_t>(end - buf));
  bool negative = text[0] == '-';
  size_t e = text.find('e');
  std::string digits;
  for (size_t k = negative ? 1 : 0; k < e; ++k)
    if (text[k] != '.') digits += text[k];
  int point = std::atoi(text.c_str() + e + 1) + 1;  // digits before the decimal point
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

bool Value::AsBool() const {
  if (IsEmpty()) return false;
  if (auto* b = std::get_if<bool>(&v_)) return *b;
  if (auto* d = std::get_if<double>(&v_)) return *d != 0 && !std::isnan(*d);
  if (auto* s = std::get_if<std::string>(&v_)) return !s->empty();
  return true;
}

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
  if (auto* w = std::get_if<std::weak_ptr<Node>>(&v_)) return w->lock().get();
  return nullptr;
}

Object* Value::AsObject() const {
  if (auto* o = std::get_if<Object*>(&v_)) return *o;
  return nullptr;
}

bool Value::operator==(const Value& o) const {
  if (IsEmpty() || o.IsEmpty()) return IsEmpty() && o.IsEmpty();
  if (v_.index() != o.v_.index()) return false;
  if (IsNode()) return AsNode() == o.AsNode();
  if (auto* b = std::get_if<bool>(&v_)) return *b == std::get<bool>(o.v_);
  if (auto* d = std::get_if<double>(&v_)) return *d == std::get<double>(o.v_);
  if (auto* s = std::get_if<std::string>(&v_)) return *s == std::get<std::string>(o.v_);
  return AsObject() == o.AsObject();
}

}  // namespace rt
