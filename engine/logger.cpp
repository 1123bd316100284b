/*
 * Passes each message to the sink, traces it as well if it reports a fatal or critical error, and
 * writes it to the text log when logging is enabled. Logger::Log adds timing, date and source
 * place to the line, then stores it in the loading log or the game log, depending on the frame
 * where the main timeline stands. The text field "txtLog" is redrawn from both logs while it is
 * visible.
 */
#include "engine/logger.h"

#include <cmath>

#include "engine/document.h"
#include "engine/engine.h"
#include "flow/friend.h"

namespace eng {
namespace {

// Messages logged while the main timeline stands on its game frame go to the game log.
bool OnGameFrame(const Engine& e) {
  rt::Clip* root = e.Root();
  if (!root) return false;
  int frame = root->FrameOfLabel("BeginGame");
  return frame > 0 && root->CurrentFrame() == frame;
}

bool IsAlarm(std::string_view message) {
  return message.find("FATAL ERROR") != std::string_view::npos ||
         message.find("CRITICAL ERROR") != std::string_view::npos;
}

}  // namespace

void Log(Engine& e, std::string_view message, bool addDate, bool skipIfRepeated,
         std::source_location where) {
  if (e.TheLogger.Sink) e.TheLogger.Sink(message);
  if (IsAlarm(message)) e.TraceEvent("log", message);
  if (e.TheMain.LogEnabled) e.TheLogger.Log(e, message, addDate, skipIfRepeated, where);
}

void Logger::Log(Engine& e, std::string_view message, bool addDate, bool skipIfRepeated,
                 const std::source_location& where) {
  // The bare message is compared, before any suffix is added; otherwise a changing frame number
  // would make every repeat look new. Only the last message is remembered, so A, B, A gives three
  // lines.
  if (skipIfRepeated && message == LastLogMessage) return;
  LastLogMessage = message;
  std::string line(message);
  bool gameFrame = OnGameFrame(e);
  if (gameFrame) {
    // The engine's frame count is printed when LogFrame is on or no flow friend is current;
    // otherwise the line carries that friend's own passed frames.
    if (LogFrame || !e.curFlowFriend) {
      line += "(";
      if (TimeMonitoringOn)
        line += rt::NumberToText(std::round(e.Player.GetClock().NowMs() - MonitorStart));
      line += " ENTERFRAME=" + std::to_string(e.NewVersion) + ")";
    } else {
      line += "( PF=" + std::to_string(e.curFlowFriend->PassedFrames) + ")";
    }
  }
  if (addDate) line += e.Player.GetClock().DateText();
  if (LogStack)
    line += std::string(" ....[") + where.file_name() + ":" + std::to_string(where.line()) + "]";

  if (e.TheMain.TestVersion || e.TheMain.SaveLog) {
    if (gameFrame) {
      GameLog += line;
      GameLog += CRLF;
      // The oldest text is dropped in one cut down to kGameLogKeep characters, which must not
      // exceed kGameLogLimit or the subtraction would wrap.
      if (GameLog.size() > kGameLogLimit) GameLog.erase(0, GameLog.size() - kGameLogKeep);
    } else {
      LoadingLog += line;
      LoadingLog += CRLF;
    }
  }
  if (rt::Node* n = e.RootChild("txtLog")) {
    if (rt::TextField* field = n->AsText(); field && field->Visible)
      field->SetText(LoadingLog + CRLF + GameLog);
  }
}

void ToggleLog(Engine& e) {
  rt::Node* n = e.RootChild("txtLog");
  rt::TextField* field = n ? n->AsText() : nullptr;
  if (!field) return;
  if (!field->Visible) {
    field->X = 10;
    field->Y = 30;
    field->SetText(e.TheLogger.GameLog);
    field->Visible = true;
  } else {
    field->SetText("");
    field->Visible = false;
  }
}

bool TimeMonitoring(const Engine& e) {
  return e.TheLogger.TimeMonitoringOn;
}

void SetTimeMonitoring(Engine& e, bool on) {
  e.TheLogger.TimeMonitoringOn = on;
  if (!on) return;
  Log(e, "Empieza monitoreo por tiempo");
  // The message above is logged before this reset, so a time printed on it still counts from the
  // earlier start; the one below counts from the new one.
  e.TheLogger.MonitorStart = e.Player.GetClock().NowMs();
  Log(e, "Se inicio el monitoreo de tiempo");
}

}  // namespace eng
