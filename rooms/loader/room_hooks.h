// The code a room needs beyond declarations, registered in C++ by name and named by the
// room files: a walk's validate function (a task's `ValidateFunction`), and declaration
// hooks that run at the end of a room's declaration with the engine (crafting rules, a
// function a `FUNCTION` `CALL` task reaches by its path). A file that names a hook nobody
// registered is a load error.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace eng {
struct Engine;
}

namespace rooms {

class RoomHooks {
 public:
  using Validate = std::function<bool(double x, double y)>;
  using Declare = std::function<void(eng::Engine& e)>;

  // A second registration under one name replaces the first.
  void AddValidate(std::string name, Validate fn) { validate_[std::move(name)] = std::move(fn); }
  void AddDeclare(std::string name, Declare fn) { declare_[std::move(name)] = std::move(fn); }

  // Null when no hook of that kind has the name.
  const Validate* FindValidate(std::string_view name) const { return Find(validate_, name); }
  const Declare* FindDeclare(std::string_view name) const { return Find(declare_, name); }

 private:
  template <class M>
  static const typename M::mapped_type* Find(const M& map, std::string_view name) {
    auto it = map.find(name);
    return it == map.end() ? nullptr : &it->second;
  }
  std::map<std::string, Validate, std::less<>> validate_;
  std::map<std::string, Declare, std::less<>> declare_;
};

}  // namespace rooms
