#include "tools/export/table_upload.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <string>

#include "engine/document.h"
#include "engine/engine.h"
#include "engine/logger.h"
#include "runtime/player.h"
#include "scene/terrain_export.h"
#include "scene/terrain_tables.h"
#include "tools/export/http.h"

namespace tools {
namespace {

// The call itself ends within the time-out, so nothing can hang.
void SendTableFile(eng::Engine& e, int index, bool terrain, const std::string& file,
                   const std::string& data) {
  const rt::Value server = e.TheMain.RootVar(eng::kTerrainServerVar);
  if (!server.IsText() || server.AsText().empty()) {
    eng::Log(e, "A SecurityError has occurred.");
    e.Player.Post([&e, index, terrain] {
      const char* why = "no development web server is set (root variable TerrainServer)";
      terrain ? eng::OnTerrainUploadError(e, index, why)
              : eng::OnItemBaseUploadError(e, index, why);
    });
    return;
  }
  const rt::Value timeoutVar = e.TheMain.RootVar(eng::kTerrainServerTimeoutVar);
  // Capped before the conversion: a double past int's range does not convert.
  const int timeoutMs = timeoutVar.IsNumber() && timeoutVar.AsNumber() > 0
                            ? static_cast<int>(std::min(timeoutVar.AsNumber(), double{INT_MAX}))
                            : eng::kDefaultExportTimeoutMs;
  const rt::Value game = e.TheMain.RootVar("GameName");
  const int64_t now = std::chrono::duration_cast<std::chrono::milliseconds>(
                          std::chrono::system_clock::now().time_since_epoch())
                          .count();
  const std::string query =
      std::string(eng::kExportPath) + "?" +
      eng::ExportQuery(game.IsText() ? game.AsText() : std::string(), file, data, now);
  HttpResult reply = HttpGet(server.AsText(), query, timeoutMs);
  e.Player.Post([&e, index, terrain, reply = std::move(reply)] {
    // A reply that broke off after its status line is a fault of the exchange, whatever
    // the status said.
    if (!reply.Complete) {
      terrain ? eng::OnTerrainUploadError(e, index, reply.Error)
              : eng::OnItemBaseUploadError(e, index, reply.Error);
    } else {
      terrain ? eng::OnTerrainUploadComplete(e, index, reply.Ok, reply.Body)
              : eng::OnItemBaseUploadComplete(e, index, reply.Ok, reply.Body);
    }
  });
}

}  // namespace

void InstallTableUpload(eng::Engine& e) {
  e.SendTableFile = SendTableFile;
}

}  // namespace tools
