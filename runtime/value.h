// Values kept in a node's property bag: the run-time links that game code writes on clips
// and reads back by name.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "runtime/shared_text.h"

namespace rt {

class Node;

// Game records that code may hang on a clip (a task, an item) derive from this so the
// bag can hold them without knowing their types.
class Object {
 public:
  virtual ~Object() = default;
};

class Value {
 public:
  Value() = default;
  Value(bool b) : v_(b) {}
  Value(int n) : v_(static_cast<double>(n)) {}
  Value(double n) : v_(n) {}
  Value(const char* s) : v_(std::string(s)) {}
  Value(std::string s) : v_(std::move(s)) {}
  Value(const SharedText& s) : v_(s.str()) {}
  Value(Object* o) : v_(o) {}
  Value(const std::shared_ptr<Node>& n) : v_(std::weak_ptr<Node>(n)) {}
  static Value FromNode(Node* n);

  // Unset, a null record or a node that no longer exists.
  bool IsEmpty() const;
  bool IsBool() const { return std::holds_alternative<bool>(v_); }
  bool IsNumber() const { return std::holds_alternative<double>(v_); }
  bool IsText() const { return std::holds_alternative<std::string>(v_); }
  bool IsNode() const { return AsNode() != nullptr; }
  bool IsObject() const { return AsObject() != nullptr; }

  bool AsBool() const;  // truthiness: false for empty, 0, "" and false
  double AsNumber() const;
  std::string AsText() const;
  Node* AsNode() const;
  Object* AsObject() const;
  template <class T>
  T* As() const {
    return dynamic_cast<T*>(AsObject());
  }

  bool operator==(const Value& o) const;

 private:
  std::variant<std::monostate, bool, double, std::string, std::weak_ptr<Node>, Object*> v_;
};

// A number in the standard number-to-text form: the shortest decimal that reads back to
// the same double ("5", "-3", "0.25", "1500"), "NaN", "Infinity", "-Infinity", and the
// exponent form from 1e21 up and below 1e-6 ("1e+21", "1e-7").
std::string NumberToText(double n);
// The same text, appended.
void AppendNumberText(std::string& out, double n);
// The reading of number text shared by conditions, counting tasks and stored files: white
// space around it is ignored, "" gives 0, a decimal (sign, digits, fraction, exponent),
// "NaN", "Infinity" or "-Infinity" its value, and anything else NaN (no "inf", no hex).
double TextToNumber(std::string_view text);

// A named operation that code attaches to a clip class or to one node.
using Operation = std::function<Value(Node& self, std::span<const Value> args)>;

}  // namespace rt
