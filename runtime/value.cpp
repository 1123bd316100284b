#include "runtime/value.h"

#include <cmath>
#include <cstdio>

#include "runtime/node.h"

namespace rt {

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
    // the shortest text that reads back to the same number
    char t[32];
    for (int prec = 1; prec <= 17; ++prec) {
      std::snprintf(t, sizeof t, "%.*g", prec, *d);
      if (std::strtod(t, nullptr) == *d) break;
    }
    return t;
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
