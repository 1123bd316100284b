/*
 * Plays a text script line by line against a headless runtime and reports the first line that
 * fails. Text is split into lines and lines into words; a registered command is tried first, then
 * the built-in ones, which post pointer and key events to the host's player and advance it frame
 * by frame. Expectations go through a table of named readers that return text, so built-in
 * readings and those of game layers are compared alike. The game starts lazily, at the first line
 * that needs it, and one counter of played frames serves the frame limit. Failures travel up as
 * false with a reason.
 */
#include "tools/script/script_player.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>

namespace rt {
namespace {

// How much of a failing line, or of its reason, is echoed.
constexpr size_t kEchoBytes = 200;
// How much of a bad token an error quotes.
constexpr size_t kQuoteBytes = 40;

std::string Quote(const std::string& text) {
  return "\"" + PrintableText(text, kQuoteBytes) + "\"";
}

// The whole file, refusing what is not a readable file of at most maxBytes.
bool ReadScript(const std::string& path, size_t maxBytes, std::string& text, std::string& why) {
  // Opening a folder read-only succeeds on POSIX systems, so the folder test has to come from
  // `fstat` after the open rather than from a failed open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    why = std::string("cannot be read: ") + std::strerror(errno);
    return false;
  }
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    why = "is a folder, not a script";
    return false;
  }
  // One byte past the cap tells a file at the cap from a larger one (or an endless device).
  // A script and its includes are held while they play, so the buffer starts at the file's
  // size (and a byte, to see the end) and grows only for what is not a plain file or grew.
  const size_t limit = maxBytes + 1;
  size_t size = 64 * 1024;
  // The size is only a first guess: a 10-byte file gets an 11-byte buffer, reads 10, and the next
  // read returns 0 into the spare byte without any growth. The extra byte also keeps the buffer
  // from being empty, so the doubling below can make progress.
  if (S_ISREG(st.st_mode) && st.st_size >= 0) size = static_cast<size_t>(st.st_size) + 1;
  text.assign(std::min(size, limit), '\0');
  size_t got = 0;
  for (;;) {
    // The buffer must have room before each read, because a read of zero bytes returns 0 and would
    // pass for the end of the file. Once the buffer is full at the limit, the loop stops with more
    // than `maxBytes` bytes held, which the check after the loop reports.
    if (got == text.size()) {
      if (text.size() == limit) break;
      text.resize(std::min(limit, text.size() * 2), '\0');
    }
    const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
    // A signal can interrupt the read before it delivers anything; that is no failure, so the same
    // read is tried again.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::string("cannot be read: ") + std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got > maxBytes) {
    why = "is larger than " + std::to_string(maxBytes) + " bytes";
    return false;
  }
  text.resize(got);
  if (text.capacity() > got + got / 2) text.shrink_to_fit();
  return true;
}

// The whole text must be a number: "12px" and the empty string give nullopt. `strtod` also takes
// exponents, hexadecimal, "inf" and "nan", which is why the script number readers test for
// finiteness themselves.
std::optional<double> Number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end != 0) return std::nullopt;
  return d;
}

bool Truthy(const std::string& v) {
  if (v == "true") return true;
  auto d = Number(v);
  return d && *d != 0;
}

std::string Bool(bool b) {
  return b ? "true" : "false";
}

std::string Num(double d) {
  return Value(d).AsText();
}

}  // namespace

// Quotes count only at the start of a word, where they keep blanks and "#" as part of it; an
// unclosed quote runs to the end of the line, and "" gives an empty word. Likewise "#" begins a
// comment only where a word would begin: `tap a#b # go` splits into `tap` and `a#b`.
std::vector<std::string> SplitScriptLine(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    if (i >= line.size() || line[i] == '#') break;
    std::string tok;
    if (line[i] == '"') {
      size_t end = line.find('"', i + 1);
      if (end == std::string::npos) end = line.size();
      tok = line.substr(i + 1, end - i - 1);
      i = end + 1;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r')
        tok += line[i++];
    }
    out.push_back(std::move(tok));
  }
  return out;
}

// The text is read as a double and accepted by value, not by spelling: "1e3" gives 1000 and "3.0"
// gives 3, while "2.5" fails because it differs from its floor. `out` is written only on success.
bool ReadScriptCount(const std::string& text, const std::string& what, int& out, std::string& error,
                     int max) {
  const std::optional<double> d = Number(text);
  // Checked as a double: converting one outside int's range is undefined.
  if (!d || !std::isfinite(*d) || *d < 0 || *d > max || *d != std::floor(*d)) {
    error =
        what + " must be a whole number from 0 to " + std::to_string(max) + ", not " + Quote(text);
    return false;
  }
  out = static_cast<int>(*d);
  return true;
}

bool ReadScriptCoordinate(const std::string& text, const std::string& what, double& out,
                          std::string& error) {
  const std::optional<double> d = Number(text);
  if (!d || !std::isfinite(*d) || std::abs(*d) > kScriptMaxCoordinate) {
    error = what + " must be a number from " + Num(-kScriptMaxCoordinate) + " to " +
            Num(kScriptMaxCoordinate) + ", not " + Quote(text);
    return false;
  }
  out = *d;
  return true;
}

// X is checked first and Y only when X passed, so the error names the first bad one. After a bad
// Y, `out.X` has already been changed; use the point only when this returns true.
bool ReadScriptPoint(const std::string& x, const std::string& y, const std::string& what,
                     Point& out, std::string& error) {
  return ReadScriptCoordinate(x, what + " X", out.X, error) &&
         ReadScriptCoordinate(y, what + " Y", out.Y, error);
}

bool IsSafeShotName(const std::string& name) {
  if (name.empty() || name.find("..") != std::string::npos) return false;
  for (char c : name) {
    // Plain `char` may be signed, which would make the bytes of a UTF-8 name negative and so less
    // than 0x20. The cast keeps accented names from being refused as control characters.
    const unsigned char u = static_cast<unsigned char>(c);
    if (c == '/' || c == '\\' || u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

// The sink belongs to the current player object and captures `this`. A fresh player has to be
// given it again, and the destructor clears it so that no log line reaches a script player that is
// gone.
void ScriptPlayer::WatchRuntimeLog() {
  // The runtime's own alarms belong in the trace beside the engine's.
  host_.GetPlayer().SetLogSink([this](std::string_view msg) {
    if (!quiet_) std::fprintf(stderr, "%.*s\n", static_cast<int>(msg.size()), msg.data());
    if (msg.find("FATAL") != std::string_view::npos ||
        msg.find("CRITICAL") != std::string_view::npos)
      Trace("log " + std::string(msg));
  });
}

ScriptPlayer::ScriptPlayer(HeadlessHost& host) : host_(host) {
  WatchRuntimeLog();
  // Wraps a function of a node into a reader of a path. The path is looked up again at each
  // reading, so no node pointer is kept between frames, and a path that names nothing gives
  // nullopt instead of a value.
  auto node = [this](auto fn) {
    return [this, fn](const std::string& path) -> std::optional<std::string> {
      std::string err;
      Node* n = Resolve(path, err);
      if (!n) return std::nullopt;
      return fn(*n);
    };
  };
  // Unlike the node readers, this one answers "false" for a missing node. That matters to `until`:
  // `until exists a.b 30` waits for the node to appear, while `until visible a.b 30` fails at once
  // if the node is not there yet.
  AddReader("exists", [this](const std::string& path) -> std::optional<std::string> {
    std::string err;
    return Bool(Resolve(path, err) != nullptr);
  });
  AddReader("visible", node([](Node& n) { return Bool(ShownOnStage(&n)); }));
  // The node's own flag, on stage or not: what a room that is not current will show.
  AddReader("shown", node([](Node& n) { return Bool(n.Visible); }));
  // Asking a node that is not a clip for its frame, or one that is not a text field for its text,
  // is no error: the reading is "0" or empty. Only a missing node makes such a reading fail.
  AddReader("frame", node([](Node& n) -> std::string {
              return n.AsClip() ? std::to_string(n.AsClip()->CurrentFrame()) : "0";
            }));
  AddReader("label", node([](Node& n) -> std::string {
              return n.AsClip() ? n.AsClip()->CurrentLabel() : "";
            }));
  AddReader("playing", node([](Node& n) { return Bool(n.AsClip() && n.AsClip()->IsPlaying()); }));
  AddReader("text",
            node([](Node& n) -> std::string { return n.AsText() ? n.AsText()->Text() : ""; }));
  // The lines a text field lays its text out in.
  AddReader("lines", node([](Node& n) -> std::string {
              return n.AsText() ? std::to_string(n.AsText()->NumLines()) : "0";
            }));
  AddReader("x", node([](Node& n) { return Num(n.X); }));
  AddReader("y", node([](Node& n) { return Num(n.Y); }));
  AddReader("alpha", node([](Node& n) { return Num(n.Alpha); }));
  AddReader(
      "framerate",
      [this](const std::string&) { return std::optional(Num(host_.GetPlayer().FrameRate())); },
      false);
  // The pointer's shape where it stands: "hand" or "arrow".
  AddReader(
      "cursor",
      [this](const std::string&) {
        const Player& player = host_.GetPlayer();
        const Point p = player.PointerPosition();
        return std::optional<std::string>(player.CursorAt(p.X, p.Y) == Cursor::Hand ? "hand"
                                                                                    : "arrow");
      },
      false);
  AddReader(
      "exited", [this](const std::string&) { return std::optional(Bool(host_.Exited())); }, false);
}

ScriptPlayer::~ScriptPlayer() {
  host_.GetPlayer().SetLogSink(nullptr);
}

// A name registered again replaces the earlier entry, built-in readers included.
void ScriptPlayer::AddReader(const std::string& name, Reader reader, bool takesArg) {
  readers_[name] = {std::move(reader), takesArg};
}

void ScriptPlayer::AddCommand(const std::string& name, Command command, When when) {
  commands_[name] = {std::move(command), when};
}

// The flag is set before the start function runs, so it runs at most once, and `Started()` is
// already true while it does. A failed start is reported only to the call that made it; the script
// has to stop there, since a later call returns true.
bool ScriptPlayer::EnsureStarted(std::string& error) {
  if (started_) return true;
  started_ = true;
  return !start_ || start_(error);
}

// Press and release are both posted before the single frame, so a tap costs one frame. The trace
// line is written first and carries the frame count from before the tap is played.
void ScriptPlayer::TapAt(Point p) {
  Player& player = host_.GetPlayer();
  player.PostPointerDown(p.X, p.Y);
  player.PostPointerUp(p.X, p.Y);
  Trace("tap " + Num(p.X) + " " + Num(p.Y));
  Frame();
}

void ScriptPlayer::Trace(const std::string& text) {
  if (trace_) *trace_ << host_.GetPlayer().FrameCount() << ' ' << text << '\n';
}

// The built-in commands advance the game through here, so that each frame is counted and the frame
// hook sees the state after it. Calling the host's `Frame` directly would bypass both.
void ScriptPlayer::Frame() {
  ++framesPlayed_;
  host_.Frame();
  if (frameHook_) frameHook_();
}

// Asked before a frame is played, by `wait` and `until`. With a limit of 100, `wait 100` from the
// start passes and a following `wait 1` fails. The frames of taps, drags and keys count towards
// the limit, but those commands do not ask.
bool ScriptPlayer::PastFrameLimit(std::string& error) const {
  if (frameLimit_ <= 0 || framesPlayed_ < frameLimit_) return false;
  error = "the script's frame limit of " + std::to_string(frameLimit_) + " frames is reached";
  return true;
}

Node* ScriptPlayer::Resolve(const std::string& path, std::string& error) const {
  Node* root = host_.GetPlayer().Root();
  Node* n = root ? root->FindPath(path) : nullptr;
  if (!n) error = "no node at " + path;
  return n;
}

namespace {

// Tests the node's own shapes in its local space, then descends with each child's transform joined
// to the parent's. A hidden child is skipped with everything below it. The visibility of the node
// first passed in is not tested; `ShownOnStage` answers that question.
bool ShownHit(const Node& n, const Transform& toStage, Point p) {
  if (n.OwnShapesHit(toStage.ApplyInverse(p))) return true;
  for (int i = n.NumChildren() - 1; i >= 0; --i) {
    const Node* c = n.ChildAt(i);
    if (c->Visible && ShownHit(*c, toStage.Then(c->LocalTransform()), p)) return true;
  }
  return false;
}

}  // namespace

bool ShownOnStage(const Node* node) {
  if (!node || !node->OnStage()) return false;
  for (const Node* p = node; p; p = p->Parent())
    if (!p->Visible) return false;
  return true;
}

bool ShapeHolds(const Node& node, Point stage) {
  return ShownHit(node, node.ToStage(), stage);
}

// A stage point inside the node's hit shape, as a player taps what is drawn: the centre of
// its bounds when the shape holds it, else the first hit on a grid over the bounds. Whatever
// lies over that point answers the tap, as it would answer the player's.
bool ScriptPlayer::PointIn(Node& node, Point& out) const {
  // The bounds are used as stage coordinates, to match the point `ShapeHolds` expects.
  Rect b = node.GetBounds(nullptr);
  const int steps = 24;
  for (int i = 0; i <= steps * steps; ++i) {
    double fx = 0.5, fy = 0.5;
    if (i > 0) {
      // Try 0 is the centre; tries 1 to 576 go row by row through the middles of a 24 by 24 grid.
      // For bounds starting at X 100 and 240 wide, try 1 has X 105, try 2 has 115, and try 25 is
      // back at 105 one row down.
      fx = ((i - 1) % steps + 0.5) / steps;
      fy = ((i - 1) / steps + 0.5) / steps;
    }
    Point p{b.X + b.Width * fx, b.Y + b.Height * fy};
    if (!ShapeHolds(node, p)) continue;
    out = p;
    return true;
  }
  return false;
}

std::optional<std::string> ScriptPlayer::Read(const std::string& reader, const std::string& arg) {
  auto it = readers_.find(reader);
  if (it == readers_.end()) return std::nullopt;
  return it->second.Fn(arg);
}

// There are three outcomes. Nullopt means the question could not be answered (bad form, unknown
// reader, nothing there), and `until` gives up on it; false means the answer is no for now, and
// `until` plays on. On both, `error` holds the reason.
std::optional<bool> ScriptPlayer::Evaluate(const std::vector<std::string>& t, std::string& error) {
  if (t.empty()) {
    error = "empty expression";
    return std::nullopt;
  }
  auto it = readers_.find(t[0]);
  if (it == readers_.end()) {
    error = "unknown reading: " + t[0];
    return std::nullopt;
  }
  size_t next = 1;
  std::string arg;
  if (it->second.TakesArg) {
    if (t.size() < 2) {
      error = t[0] + " needs an argument";
      return std::nullopt;
    }
    arg = t[next++];
  }
  std::optional<std::string> value = it->second.Fn(arg);
  if (!value) {
    error = t[0] + " " + arg + ": nothing there";
    return std::nullopt;
  }
  // With no operator only "true" or a non-zero number passes, so a bare `expect label a.b` is
  // false for a label such as "open"; text needs `==`.
  if (next == t.size()) {
    if (!Truthy(*value)) error = t[0] + " " + arg + " is " + *value;
    return Truthy(*value);
  }
  if (next + 2 != t.size()) {
    error = "expected: READER [ARG] [OP VALUE]";
    return std::nullopt;
  }
  const std::string& op = t[next];
  const std::string& want = t[next + 1];
  // Numbers are compared as such only when both sides are numbers: "10" is then greater than "9".
  // If either side is not, both are compared as text, where "10" sorts before "9".
  auto a = Number(*value), b = Number(want);
  int cmp;
  if (a && b)
    cmp = *a < *b ? -1 : *a > *b ? 1 : 0;
  else
    cmp = value->compare(want) < 0 ? -1 : value->compare(want) > 0 ? 1 : 0;
  bool ok;
  if (op == "==")
    ok = cmp == 0;
  else if (op == "!=")
    ok = cmp != 0;
  else if (op == "<")
    ok = cmp < 0;
  else if (op == ">")
    ok = cmp > 0;
  else if (op == "<=")
    ok = cmp <= 0;
  else if (op == ">=")
    ok = cmp >= 0;
  else {
    error = "unknown operator " + op;
    return std::nullopt;
  }
  if (!ok)
    error = t[0] + " " + arg + " is \"" + *value + "\", expected " + op + " \"" + want + "\"";
  return ok;
}

bool ScriptPlayer::RunLine(const std::string& line, std::string& error) {
  std::vector<std::string> t = SplitScriptLine(line);
  if (t.empty()) return true;
  const std::string& cmd = t[0];
  auto command = commands_.end();
  size_t words = 0;
  // The two-word name goes first, so a registered "tap item" receives `tap item 5` with only "5"
  // as its argument. Registered commands also come before the built-in ones below, so a layer can
  // take over a built-in name.
  if (t.size() >= 2) command = commands_.find(cmd + " " + t[1]), words = 2;
  if (command == commands_.end()) command = commands_.find(cmd), words = 1;
  // A word that is not registered counts as a line of play, so every built-in command starts the
  // game, and so does a misspelt one. A command registered for `Both` runs in either phase without
  // starting it.
  const When when = command == commands_.end() ? When::Play : command->second.Phase;
  if (when == When::SetUp && started_)
    return error = Quote(cmd) + " is a set-up line: it must come before the first other line",
           false;
  if (when == When::Play && !EnsureStarted(error)) return false;
  // The hook runs after the start and before the command, so it sees a running game in the state
  // the line is about to act on. Lines of a `Both` command that come before the start do not reach
  // it.
  if (when != When::SetUp && started_ && lineHook_ && !lineHook_(line, error)) return false;
  if (command != commands_.end()) return command->second.Fn({t.begin() + words, t.end()}, error);
  Player& player = host_.GetPlayer();

  if (cmd == "wait" && t.size() == 2) {
    int n = 0;
    if (!ReadScriptCount(t[1], "wait: the frame count", n, error)) return false;
    for (int i = 0; i < n; ++i) {
      if (PastFrameLimit(error)) return false;
      Frame();
    }
    return true;
  }
  if (cmd == "tap" && (t.size() == 2 || t.size() == 3)) {
    Point p;
    if (t.size() == 3) {
      if (!ReadScriptPoint(t[1], t[2], "tap:", p, error)) return false;
    } else {
      Node* n = Resolve(t[1], error);
      if (!n) return false;
      if (!PointIn(*n, p)) return error = "no point of " + t[1] + " can be hit", false;
    }
    TapAt(p);
    return true;
  }
  if (cmd == "drag" && t.size() == 3) {
    // Both nodes and both points are settled before the press, so whatever the press or the moves
    // change does not shift the target.
    Node* from = Resolve(t[1], error);
    Node* to = from ? Resolve(t[2], error) : nullptr;
    if (!to) return false;
    Point a, b;
    if (!PointIn(*from, a)) return error = "no point of " + t[1] + " can be hit", false;
    if (!PointIn(*to, b)) return error = "no point of " + t[2] + " can be hit", false;
    player.PostPointerDown(a.X, a.Y);
    Frame();
    const int moves = 4;
    for (int i = 1; i <= moves; ++i) {
      // The pointer travels in four equal steps, one frame each: from (0, 0) to (100, 40) it
      // passes (25, 10), (50, 20) and (75, 30). With the press and the release, a drag takes six
      // frames.
      player.PostPointerMove(a.X + (b.X - a.X) * i / moves, a.Y + (b.Y - a.Y) * i / moves);
      Frame();
    }
    player.PostPointerUp(b.X, b.Y);
    Trace("drag " + t[1] + " " + t[2]);
    Frame();
    return true;
  }
  if (cmd == "key" && t.size() == 2) {
    if (t[1] == "back") {
      player.PostBackKey(true);
      // The frame between press and release lets the game see the key held down; a key therefore
      // takes two frames, where a tap takes one.
      Frame();
      player.PostBackKey(false);
    } else {
      int code = 0;
      if (!ReadScriptCount(t[1], "key: back or a key code", code, error)) return false;
      player.PostKey(true, code);
      Frame();
      player.PostKey(false, code);
    }
    Trace("key " + t[1]);
    Frame();
    return true;
  }
  if (cmd == "expect" && t.size() >= 2) {
    std::optional<bool> ok = Evaluate({t.begin() + 1, t.end()}, error);
    return ok.value_or(false);
  }
  if (cmd == "until" && t.size() >= 3) {
    int max = 0;
    if (!ReadScriptCount(t.back(), "until: the frame limit (last)", max, error)) return false;
    // The last word is always the limit and the rest is the expression: `until score > 0 30`
    // evaluates `score > 0` for up to 30 frames.
    std::vector<std::string> expr(t.begin() + 1, t.end() - 1);
    for (int i = 0;; ++i) {
      // The expression is evaluated before any frame is played, so a condition that already holds
      // costs none. A limit of 0 checks once, and a limit of 10 allows 10 frames and 11 checks.
      std::optional<bool> ok = Evaluate(expr, error);
      if (!ok) return false;
      if (*ok) return true;
      if (i >= max) return error = "not within " + t.back() + " frames: " + error, false;
      if (PastFrameLimit(error)) return false;
      Frame();
    }
  }
  if (cmd == "shot" && t.size() == 2) {
    if (!IsSafeShotName(t[1]))
      return error = "shot: the name " + Quote(t[1]) +
                     " must be a plain file name (no \"/\", \"\\\" or \"..\")",
             false;
    std::error_code ec;
    // The error code only keeps this call from throwing. A folder that could not be made shows up
    // as the failed screenshot below.
    std::filesystem::create_directories(shots_, ec);
    std::string path = (std::filesystem::path(shots_) / (t[1] + ".png")).string();
    if (!host_.Screenshot(path)) return error = "screenshot not written: " + path, false;
    Trace("shot " + path);
    return true;
  }
  error = "unknown command or wrong number of words: " + Quote(cmd);
  return false;
}

// Plays one text and calls itself for includes. `commands` is shared by all levels and counts the
// lines handed to `RunLine`, not the include lines, so a script that only includes empty files
// still counts as holding no command.
int ScriptPlayer::RunLines(const std::string& text, const std::string& name, std::ostream& errors,
                           int depth, int& commands) {
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  std::istringstream in(text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size())
                                                         : text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    if (line.ends_with('\r')) line.pop_back();
    const std::vector<std::string> words = SplitScriptLine(line);
    if (words.empty()) continue;
    std::string error;
    // Includes are handled here and not in `RunLine`, so an include line neither starts the game
    // nor runs the line hook; set-up lines can therefore come from an included file. The script
    // itself has depth 0, so four levels of includes are allowed, which also ends a file that
    // includes itself.
    if (words[0] == "include") {
      // Shared lines, such as one state several scripts reach, live in a file of their own
      // beside the script that names it.
      std::string included, why;
      const std::string path =
          words.size() != 2 ? "" : (std::filesystem::path(name).parent_path() / words[1]).string();
      if (words.size() != 2)
        error = "include needs one file name";
      else if (depth >= kMaxIncludeDepth)
        error = "includes nest deeper than " + std::to_string(kMaxIncludeDepth);
      else if (!ReadScript(path, kMaxScriptBytes, included, why))
        error = path + ": " + why;
      if (error.empty()) {
        if (RunLines(included, path, errors, depth + 1, commands) == 0) continue;
        // The included file has already printed its own failing line; each including line then
        // adds its own report, so the errors read from the innermost line outwards.
        error = "the included lines failed";
      }
    } else {
      ++commands;
      if (RunLine(line, error)) continue;
    }
    const std::string why = PrintableText(error, kEchoBytes);
    errors << PrintableText(name) << ":" << number << ": " << PrintableText(line, kEchoBytes)
           << "\n  " << why << "\n";
    Trace("FAILED line " + std::to_string(number) + ": " + why);
    return 1;
  }
  return 0;
}

// The order matters: all lines first, then the start for a script that held only set-up lines,
// then the end hook, which thus always finds a started game.
int ScriptPlayer::RunText(const std::string& text, const std::string& name, std::ostream& errors) {
  int commands = 0;
  if (RunLines(text, name, errors, 0, commands) != 0) return 1;
  if (commands == 0) {
    errors << PrintableText(name) << ": the script holds no command\n";
    return 1;
  }
  std::string error;
  if (!EnsureStarted(error)) {
    errors << PrintableText(name)
           << ": the game did not start: " << PrintableText(error, kEchoBytes) << "\n";
    return 1;
  }
  if (endHook_ && !endHook_(error)) {
    errors << PrintableText(name) << ": " << PrintableText(error, kEchoBytes) << "\n";
    Trace("FAILED at the end: " + PrintableText(error, kEchoBytes));
    return 1;
  }
  return 0;
}

int ScriptPlayer::RunFile(const std::string& path, std::ostream& errors) {
  std::string text, why;
  if (!ReadScript(path, kMaxScriptBytes, text, why)) {
    errors << PrintableText(path) << ": " << why << "\n";
    return 1;
  }
  // The path also serves as the script's name, from whose folder includes are found. A caller of
  // `RunText` with a name that has no folder gets includes relative to the working directory.
  return RunText(text, path, errors);
}

}  // namespace rt
