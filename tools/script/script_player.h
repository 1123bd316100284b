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
// With a frame limit (`SetFrameLimit`), a wait or until that would play past it fails.
//
// Set-up lines at the head of a script are applied before the game starts: the game is
// started (`SetStart`) just before the first line that is not one. A command registered
// for set-up only is refused after that; one registered for both may also come later.
//
// EXPR is READER [ARG] [OP VALUE]: without an operator the reading must be "true" or a
// non-zero number; OP is one of == != < > <= >= (numbers compare as numbers). Values with
// spaces are written in double quotes. Paths are dotted instance names from the root.
// Counts are whole numbers from 0 to 2147483647 and coordinates finite numbers within
// +-100000; anything else fails its line. A script starting with a UTF-8 byte-order mark
// or written with CR LF line ends reads as any other.
#pragma once

#include <climits>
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
  // Routes the host's player's own log lines to the trace; again after the host made a
  // fresh player.
  void WatchRuntimeLog();

  // A reading of the game's state by name; nullopt when the argument names nothing.
  // The display-tree readers are built in; game layers add their own.
  using Reader = std::function<std::optional<std::string>(const std::string& arg)>;
  void AddReader(const std::string& name, Reader reader, bool takesArg = true);
  // A command of a game layer, given the words after its name; false with a reason on
  // failure. A two-word name ("tap item") is tried before the one-word one, so a layer can
  // add forms of a built-in command.
  using Command = std::function<bool(const std::vector<std::string>& args, std::string& error)>;
  enum class When { Play, SetUp, Both };
  void AddCommand(const std::string& name, Command command, When when = When::Play);
  // Starts the game before the first line that is not a set-up line (or at the end of a
  // script of set-up lines only); false with a reason when it could not start. Without it
  // the game is taken to run already.
  using Start = std::function<bool(std::string& error)>;
  void SetStart(Start start) { start_ = std::move(start); }

  // What commands are made of: one display frame, a press and release at a stage point
  // (followed by a frame), a node by its dotted path, a stage point inside a node's shape.
  void Frame();
  void TapAt(Point p);
  Node* Resolve(const std::string& path, std::string& error) const;
  bool PointIn(Node& node, Point& out) const;
  HeadlessHost& Host() { return host_; }
  // False while the set-up lines are read, before the game starts.
  bool Started() const { return started_; }

  void SetShotsFolder(std::string folder) { shots_ = std::move(folder); }
  // A bound on the frames the whole script plays (0: none): the line that plays past it
  // fails, so a script that goes astray fails instead of playing on for long.
  void SetFrameLimit(int frames) { frameLimit_ = frames; }
  // The frames the script has played, over every relaunch of the app.
  long long FramesPlayed() const { return framesPlayed_; }
  void SetTrace(std::ostream* out) { trace_ = out; }
  // One trace line, stamped with the frame number.
  void Trace(const std::string& text);

  // Plays a whole script; returns 0 when every line passed, else 1 after printing the
  // failing line to `errors`. A script that cannot be read, is a folder, is larger than
  // kMaxScriptBytes or holds no command at all fails too. A line "include FILE" plays the
  // lines of FILE, named from the script's folder, in its place.
  static constexpr size_t kMaxScriptBytes = size_t{4} << 20;
  static constexpr int kMaxIncludeDepth = 4;
  int RunFile(const std::string& path, std::ostream& errors);
  int RunText(const std::string& text, const std::string& name, std::ostream& errors);
  // One line; false with a reason on failure.
  bool RunLine(const std::string& line, std::string& error);

  // Evaluates an expression (tokens after "expect").
  std::optional<bool> Evaluate(const std::vector<std::string>& tokens, std::string& error);
  // One reading by name; nullopt when there is no such reader or its argument names nothing.
  std::optional<std::string> Read(const std::string& reader, const std::string& arg = "");

  // Hooks of a tool that plays along with the script (the save-anywhere property): one run
  // before each line of play (false fails that line with the reason), one after each frame,
  // and one once every line has passed (false fails the script).
  using LineHook = std::function<bool(const std::string& line, std::string& error)>;
  using FrameHook = std::function<void()>;
  using EndHook = std::function<bool(std::string& error)>;
  void SetLineHook(LineHook hook) { lineHook_ = std::move(hook); }
  void SetFrameHook(FrameHook hook) { frameHook_ = std::move(hook); }
  void SetEndHook(EndHook hook) { endHook_ = std::move(hook); }
  // Quiet: the runtime's own log lines are no longer echoed to the standard error.
  void SetQuiet(bool quiet) { quiet_ = quiet; }

 private:
  struct ReaderEntry {
    Reader Fn;
    bool TakesArg;
  };
  struct CommandEntry {
    Command Fn;
    When Phase = When::Play;
  };
  bool EnsureStarted(std::string& error);
  bool PastFrameLimit(std::string& error) const;
  int RunLines(const std::string& text, const std::string& name, std::ostream& errors, int depth,
               int& commands);
  HeadlessHost& host_;
  std::map<std::string, ReaderEntry> readers_;
  std::map<std::string, CommandEntry> commands_;
  Start start_;
  bool started_ = false;
  int frameLimit_ = 0;
  long long framesPlayed_ = 0;
  std::string shots_ = "shots";
  std::ostream* trace_ = nullptr;
  LineHook lineHook_;
  FrameHook frameHook_;
  EndHook endHook_;
  bool quiet_ = false;
};

std::vector<std::string> SplitScriptLine(const std::string& line);

// The readings of the numbers a script line holds, for the built-in commands and those that
// game layers add alike. Each checks the text's range before converting it, and on failure
// returns false with an error that names `what` and quotes the text.
inline constexpr double kScriptMaxCoordinate = 100000;
// A whole number from 0 to max: no fraction, sign, NaN or infinity.
bool ReadScriptCount(const std::string& text, const std::string& what, int& out, std::string& error,
                     int max = INT_MAX);
// A finite stage coordinate within +-kScriptMaxCoordinate.
bool ReadScriptCoordinate(const std::string& text, const std::string& what, double& out,
                          std::string& error);
// "X Y" as a stage point.
bool ReadScriptPoint(const std::string& x, const std::string& y, const std::string& what,
                     Point& out, std::string& error);
// Whether the node shows on the stage: it is on the stage, and it and every one of its
// ancestors are visible.
bool ShownOnStage(const Node* node);
// Whether the node's shapes hold the stage point, its hidden children's left out (the node's
// own visibility aside): where a tap on it lands on what it shows.
bool ShapeHolds(const Node& node, Point stage);
// A screenshot's name: one plain file name, so the shot stays inside the shots folder.
bool IsSafeShotName(const std::string& name);

}  // namespace rt
