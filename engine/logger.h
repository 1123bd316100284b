// The logger: stamps log messages, keeps them in two text buffers (before and on the game
// frame) and shows them in the on-screen log field. Every subsystem logs through `Log`,
// which reaches the logger only while the app shell's `LogEnabled` switch is on; a test
// sink sees every message whatever the switch says.
#pragma once

#include <functional>
#include <source_location>
#include <string>
#include <string_view>

namespace eng {

struct Engine;

struct Logger {
  std::string LastLogMessage;     // the previous message before stamping
  bool LogErrors = true;          // other parts log their fatal scene errors only while on
  bool LogStack = false;          // append the caller's source position
  bool LogFrame = true;           // stamp game-frame messages with the frame counter
  bool TimeMonitoringOn = false;  // read and set through TimeMonitoring / SetTimeMonitoring
  double MonitorStart = 0;        // milliseconds
  std::string LoadingLog;         // messages before the game frame
  std::string GameLog;            // messages on the game frame, the newest 30000 characters
  static constexpr const char* CRLF = "\r\n";
  static constexpr size_t kGameLogLimit = 30001, kGameLogKeep = 30000;

  // Test tooling: receives every message given to `Log`, unstamped, whatever the switch.
  std::function<void(std::string_view)> Sink;

  // The logger's own entry; reached through `Log` while logging is on.
  void Log(Engine& e, std::string_view message, bool addDate, bool skipIfRepeated,
           const std::source_location& where);
};

// The program-wide log call of the app shell.
void Log(Engine& e, std::string_view message, bool addDate = false, bool skipIfRepeated = false,
         std::source_location where = std::source_location::current());

// Shows or hides the log field "txtLog" of the root.
void ToggleLog(Engine& e);

bool TimeMonitoring(const Engine& e);
void SetTimeMonitoring(Engine& e, bool on);

}  // namespace eng
