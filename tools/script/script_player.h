// The scripted player: plays a line-based script of player actions and expectations
// against the headless runtime. Test tooling, not part of the game.
//
//   tap X Y | tap PATH          press and release at a point, or inside a node's shape
//   drag PATH PATH              press in one node, move, release over the other
//   key back | key N            the device back key, or a key code
//   wait N                      N frames
//   until EXPR MAXFRAMES        frames until EXPR holds; fails past MAXFRAMES
//   expect EXPR                 fails unless EXPR holds
//   shot NAME                   screenshot NAME.png into the shots folder
//
// EXPR is READER [ARG] [OP VALUE]: without an operator the reading must be "true" or a
// non-zero number; OP is one of == != < > <= >= (numbers compare as numbers). Values with
// spaces are written in double quotes. Paths are dotted instance names from the root.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/headless/headless.h"

namespace rt {

class ScriptPlayer {
 public:
  explicit ScriptPlayer(HeadlessHost& host);
  ~ScriptPlayer();
  ScriptPlayer(const ScriptPlayer&) = delete;
  ScriptPlayer& operator=(const ScriptPlayer&) = delete;

  // A reading of the game's state by name; nullopt when the argument names nothing.
  // The display-tree readers are built in; game layers add their own.
  using Reader = std::function<std::optional<std::string>(const std::string& arg)>;
  void AddReader(const std::string& name, Reader reader, bool takesArg = true);
  // A command of a game layer, given the words after its name; false with a reason on
  // failure. A two-word name ("tap item") is tried before the one-word one, so a layer can
  // add forms of a built-in command.
  using Command = std::function<bool(const std::vector<std::string>& args, std::string& error)>;
  void AddCommand(const std::string& name, Command command);

  // What commands are made of: one display frame, a press and release at a stage point
  // (followed by a frame), a node by its dotted path, a stage point inside a node's shape.
  void Frame();
  void TapAt(Point p);
  Node* Resolve(const std::string& path, std::string& error) const;
  bool PointIn(Node& node, Point& out) const;
  HeadlessHost& Host() { return host_; }

  void SetShotsFolder(std::string folder) { shots_ = std::move(folder); }
  void SetTrace(std::ostream* out) { trace_ = out; }
  // One trace line, stamped with the frame number.
  void Trace(const std::string& text);

  // Plays a whole script; returns 0 when every line passed, else 1 after printing the
  // failing line to `errors`.
  int RunFile(const std::string& path, std::ostream& errors);
  int RunText(const std::string& text, const std::string& name, std::ostream& errors);
  // One line; false with a reason on failure.
  bool RunLine(const std::string& line, std::string& error);

  // Evaluates an expression (tokens after "expect").
  std::optional<bool> Evaluate(const std::vector<std::string>& tokens, std::string& error);

 private:
  struct ReaderEntry {
    Reader Fn;
    bool TakesArg;
  };
  HeadlessHost& host_;
  std::map<std::string, ReaderEntry> readers_;
  std::map<std::string, Command> commands_;
  std::string shots_ = "shots";
  std::ostream* trace_ = nullptr;
};

std::vector<std::string> SplitScriptLine(const std::string& line);

}  // namespace rt
