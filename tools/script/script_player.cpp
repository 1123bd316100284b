#include "tools/script/script_player.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace rt {
namespace {

std::optional<double> Number(const std::string& s) {
  if (s.empty()) return std::nullopt;
  char* end = nullptr;
  double d = std::strtod(s.c_str(), &end);
  if (end == s.c_str() || *end != 0) return std::nullopt;
  return d;
}

std::optional<int> Count(const std::string& s) {
  auto d = Number(s);
  if (!d || *d < 0 || *d != static_cast<int>(*d)) return std::nullopt;
  return static_cast<int>(*d);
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

ScriptPlayer::ScriptPlayer(HeadlessHost& host) : host_(host) {
  // The runtime's own alarms belong in the trace beside the engine's.
  host_.GetPlayer().SetLogSink([this](std::string_view msg) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(msg.size()), msg.data());
    if (msg.find("FATAL") != std::string_view::npos ||
        msg.find("CRITICAL") != std::string_view::npos)
      Trace("log " + std::string(msg));
  });
  auto node = [this](auto fn) {
    return [this, fn](const std::string& path) -> std::optional<std::string> {
      std::string err;
      Node* n = Resolve(path, err);
      if (!n) return std::nullopt;
      return fn(*n);
    };
  };
  AddReader("exists", [this](const std::string& path) -> std::optional<std::string> {
    std::string err;
    return Bool(Resolve(path, err) != nullptr);
  });
  AddReader("visible", node([](Node& n) {
              bool v = n.OnStage();
              for (Node* p = &n; p && v; p = p->Parent()) v = p->Visible;
              return Bool(v);
            }));
  AddReader("frame", node([](Node& n) -> std::string {
              return n.AsClip() ? std::to_string(n.AsClip()->CurrentFrame()) : "0";
            }));
  AddReader("label", node([](Node& n) -> std::string {
              return n.AsClip() ? n.AsClip()->CurrentLabel() : "";
            }));
  AddReader("playing", node([](Node& n) { return Bool(n.AsClip() && n.AsClip()->IsPlaying()); }));
  AddReader("text",
            node([](Node& n) -> std::string { return n.AsText() ? n.AsText()->Text() : ""; }));
  AddReader("x", node([](Node& n) { return Num(n.X); }));
  AddReader("y", node([](Node& n) { return Num(n.Y); }));
  AddReader("alpha", node([](Node& n) { return Num(n.Alpha); }));
  AddReader(
      "framerate",
      [this](const std::string&) { return std::optional(Num(host_.GetPlayer().FrameRate())); },
      false);
  AddReader(
      "exited", [this](const std::string&) { return std::optional(Bool(host_.Exited())); }, false);
}

ScriptPlayer::~ScriptPlayer() {
  host_.GetPlayer().SetLogSink(nullptr);
}

void ScriptPlayer::AddReader(const std::string& name, Reader reader, bool takesArg) {
  readers_[name] = {std::move(reader), takesArg};
}

void ScriptPlayer::AddCommand(const std::string& name, Command command) {
  commands_[name] = std::move(command);
}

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

void ScriptPlayer::Frame() {
  host_.Frame();
}

Node* ScriptPlayer::Resolve(const std::string& path, std::string& error) const {
  Node* root = host_.GetPlayer().Root();
  Node* n = root ? root->FindPath(path) : nullptr;
  if (!n) error = "no node at " + path;
  return n;
}

// A stage point inside the node's hit shape: the centre of its bounds when that hits,
// else the first hit on a grid over the bounds.
bool ScriptPlayer::PointIn(Node& node, Point& out) const {
  Rect b = node.GetBounds(nullptr);
  const int steps = 24;
  for (int i = 0; i <= steps * steps; ++i) {
    double fx = 0.5, fy = 0.5;
    if (i > 0) {
      fx = ((i - 1) % steps + 0.5) / steps;
      fy = ((i - 1) / steps + 0.5) / steps;
    }
    Point p{b.X + b.Width * fx, b.Y + b.Height * fy};
    if (node.HitTestPoint(p.X, p.Y, true)) {
      out = p;
      return true;
    }
  }
  return false;
}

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
  Player& player = host_.GetPlayer();
  const std::string& cmd = t[0];
  if (t.size() >= 2) {
    if (auto it = commands_.find(cmd + " " + t[1]); it != commands_.end())
      return it->second({t.begin() + 2, t.end()}, error);
  }
  if (auto it = commands_.find(cmd); it != commands_.end())
    return it->second({t.begin() + 1, t.end()}, error);

  if (cmd == "wait" && t.size() == 2) {
    auto n = Count(t[1]);
    if (!n) return error = "wait needs a frame count", false;
    for (int i = 0; i < *n; ++i) Frame();
    return true;
  }
  if (cmd == "tap" && (t.size() == 2 || t.size() == 3)) {
    Point p;
    if (t.size() == 3) {
      auto x = Number(t[1]), y = Number(t[2]);
      if (!x || !y) return error = "tap needs X Y or a node path", false;
      p = {*x, *y};
    } else {
      Node* n = Resolve(t[1], error);
      if (!n) return false;
      if (!PointIn(*n, p)) return error = "no point of " + t[1] + " can be hit", false;
    }
    TapAt(p);
    return true;
  }
  if (cmd == "drag" && t.size() == 3) {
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
      Frame();
      player.PostBackKey(false);
    } else {
      auto code = Count(t[1]);
      if (!code) return error = "key needs back or a key code", false;
      player.PostKey(true, *code);
      Frame();
      player.PostKey(false, *code);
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
    auto max = Count(t.back());
    if (!max) return error = "until needs a frame limit last", false;
    std::vector<std::string> expr(t.begin() + 1, t.end() - 1);
    for (int i = 0;; ++i) {
      std::optional<bool> ok = Evaluate(expr, error);
      if (!ok) return false;
      if (*ok) return true;
      if (i >= *max) return error = "not within " + t.back() + " frames: " + error, false;
      Frame();
    }
  }
  if (cmd == "shot" && t.size() == 2) {
    std::error_code ec;
    std::filesystem::create_directories(shots_, ec);
    std::string path = (std::filesystem::path(shots_) / (t[1] + ".png")).string();
    if (!host_.Screenshot(path)) return error = "screenshot not written: " + path, false;
    Trace("shot " + path);
    return true;
  }
  error = "unknown command: " + line;
  return false;
}

int ScriptPlayer::RunText(const std::string& text, const std::string& name, std::ostream& errors) {
  std::istringstream in(text);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    ++number;
    std::string error;
    if (!RunLine(line, error)) {
      errors << name << ":" << number << ": " << line << "\n  " << error << "\n";
      Trace("FAILED line " + std::to_string(number) + ": " + error);
      return 1;
    }
  }
  return 0;
}

int ScriptPlayer::RunFile(const std::string& path, std::ostream& errors) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errors << path << ": cannot be read\n";
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  return RunText(text.str(), path, errors);
}

}  // namespace rt
