// Texts held by records of which a world has thousands (a room's tasks): one pointer wide,
// where a std::string is four and an optional one five. A text is immutable and shared by
// copying, so the same text given to several fields, or to the records of a whole room,
// is held once; assigning replaces it as a whole. An empty text holds nothing, and a
// default that every record starts with ("NORMAL", "AUTO") is a Fixed text made once.
//
// Both read as the standard types do: a SharedText as a const std::string (or a view of
// one), an OptionalText as a std::optional<std::string> that cannot be changed in place.
// Records are used on the game thread only, so the sharing count is a plain one.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>

namespace rt {

namespace text_detail {

struct Block {
  mutable long Refs;
  bool Fixed;  // made once for the run: never counted, never freed
  std::string Text;
};

// The sharing of one block: copies count it, the last one gone frees it.
class Handle {
 public:
  Handle() = default;
  explicit Handle(const Block* b) : b_(b) {}
  Handle(const Handle& o) : b_(o.b_) { Keep(); }
  Handle(Handle&& o) noexcept : b_(std::exchange(o.b_, nullptr)) {}
  ~Handle() { Drop(); }
  Handle& operator=(const Handle& o) {
    if (b_ != o.b_) {
      o.Keep();
      Drop();
      b_ = o.b_;
    }
    return *this;
  }
  Handle& operator=(Handle&& o) noexcept {
    if (this != &o) {
      Drop();
      b_ = std::exchange(o.b_, nullptr);
    }
    return *this;
  }
  static Handle Make(std::string text) { return Handle(new Block{1, false, std::move(text)}); }

  const Block* Get() const { return b_; }

 private:
  void Keep() const {
    if (b_ && !b_->Fixed) ++b_->Refs;
  }
  void Drop() {
    if (b_ && !b_->Fixed && --b_->Refs == 0) delete b_;
    b_ = nullptr;
  }

  const Block* b_ = nullptr;
};

// The empty text, for the empty std::string a reference must name, and a fixed block of it
// for an optional text set to "".
const std::string& Empty();
const Block* EmptyBlock();

}  // namespace text_detail

class SharedText {
 public:
  // A text made once and shared by every record that starts with it; it must outlive them
  // (a constant at namespace scope).
  class Fixed {
   public:
    explicit Fixed(std::string_view text) : block_{0, true, std::string(text)} {}
    Fixed(const Fixed&) = delete;
    Fixed& operator=(const Fixed&) = delete;

   private:
    friend class SharedText;
    friend class OptionalText;
    text_detail::Block block_;
  };

  SharedText() = default;
  SharedText(const Fixed& fixed) : h_(&fixed.block_) {}
  explicit SharedText(std::string_view text) { *this = text; }
  explicit SharedText(std::string&& text) { *this = std::move(text); }

  SharedText& operator=(const Fixed& fixed) {
    h_ = text_detail::Handle(&fixed.block_);
    return *this;
  }
  SharedText& operator=(std::string_view text) {
    h_ = text.empty() ? text_detail::Handle() : text_detail::Handle::Make(std::string(text));
    return *this;
  }
  SharedText& operator=(std::string&& text) {
    h_ = text.empty() ? text_detail::Handle() : text_detail::Handle::Make(std::move(text));
    return *this;
  }
  SharedText& operator=(const std::string& text) { return *this = std::string_view(text); }
  SharedText& operator=(const char* text) { return *this = std::string_view(text); }

  const std::string& str() const { return h_.Get() ? h_.Get()->Text : text_detail::Empty(); }
  operator const std::string&() const { return str(); }
  operator std::string_view() const { return str(); }

  bool empty() const { return str().empty(); }
  size_t size() const { return str().size(); }
  template <class... A>
  size_t find(A&&... a) const {
    return str().find(std::forward<A>(a)...);
  }
  bool starts_with(std::string_view s) const { return str().starts_with(s); }
  void clear() { h_ = {}; }

  friend bool operator==(const SharedText& a, const SharedText& b) { return a.str() == b.str(); }
  friend bool operator==(const SharedText& a, std::string_view b) { return a.str() == b; }
  friend std::string operator+(const SharedText& a, std::string_view b) {
    return a.str() + std::string(b);
  }
  friend std::string operator+(std::string_view a, const SharedText& b) {
    return std::string(a) + b.str();
  }
  friend std::ostream& operator<<(std::ostream& out, const SharedText& t) { return out << t.str(); }

 private:
  friend class OptionalText;
  text_detail::Handle h_;
};

// An optional text: unset, or a text (the empty one included).
class OptionalText {
 public:
  OptionalText() = default;
  OptionalText(std::nullopt_t) {}
  OptionalText(const SharedText::Fixed& fixed) : h_(&fixed.block_) {}
  explicit OptionalText(std::string_view text) { *this = text; }

  OptionalText& operator=(std::nullopt_t) {
    reset();
    return *this;
  }
  OptionalText& operator=(const SharedText::Fixed& fixed) {
    h_ = text_detail::Handle(&fixed.block_);
    return *this;
  }
  OptionalText& operator=(std::string_view text) {
    h_ = text_detail::Handle::Make(std::string(text));
    return *this;
  }
  OptionalText& operator=(std::string&& text) {
    h_ = text_detail::Handle::Make(std::move(text));
    return *this;
  }
  OptionalText& operator=(const std::string& text) { return *this = std::string_view(text); }
  OptionalText& operator=(const char* text) { return *this = std::string_view(text); }
  // Set to the same text, shared.
  OptionalText& operator=(const SharedText& text) {
    h_ = text.h_.Get() ? text.h_ : text_detail::Handle(text_detail::EmptyBlock());
    return *this;
  }
  OptionalText& operator=(const std::optional<std::string>& text) {
    if (text)
      *this = *text;
    else
      reset();
    return *this;
  }

  bool has_value() const { return h_.Get() != nullptr; }
  explicit operator bool() const { return has_value(); }
  const std::string& operator*() const { return h_.Get()->Text; }
  const std::string* operator->() const { return &h_.Get()->Text; }
  std::string value_or(std::string_view fallback) const {
    return has_value() ? **this : std::string(fallback);
  }
  void reset() { h_ = {}; }
  operator std::optional<std::string>() const {
    return has_value() ? std::optional<std::string>(**this) : std::nullopt;
  }

  friend bool operator==(const OptionalText& a, std::nullopt_t) { return !a.has_value(); }
  friend bool operator==(const OptionalText& a, std::string_view b) {
    return a.has_value() && *a == b;
  }
  friend std::ostream& operator<<(std::ostream& out, const OptionalText& t) {
    return t ? out << '"' << *t << '"' : out << "(nullopt)";
  }

 private:
  text_detail::Handle h_;
};

}  // namespace rt
