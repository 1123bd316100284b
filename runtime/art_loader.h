// The stand-in art: symbols and sounds authored as JSON files in art/ (format in
// art/FORMAT.md), read into rt::Symbol records, validated, and installed into a Player.
// Nothing here throws or trusts the file: a bad symbol is reported with its file, symbol
// and field and left out, and the good ones of the same file still load.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/player.h"
#include "runtime/sound.h"
#include "runtime/symbol.h"

namespace rt {

struct ArtError {
  std::string File, Symbol, Field, Message;
  // "file: symbol: field: message", leaving out the parts that are empty.
  std::string Text() const;
};

struct ArtBundle {
  std::vector<Symbol> Symbols;
  std::vector<SoundDef> Sounds;
  std::vector<ArtError> Errors;
};

// Limits that keep a hostile or broken file from exhausting memory or time.
inline constexpr int kArtMaxFrames = 10000;                  // per symbol
inline constexpr size_t kArtMaxVerticesPerFile = 100000;     // outline points, all shapes
inline constexpr size_t kArtMaxFileBytes = 4 * 1024 * 1024;  // per file
inline constexpr int kArtMaxInstanceNodes = 50000;           // nodes in one instance

// One art file's text. fileName only names the file in errors and in Symbol::SourceFile.
ArtBundle ParseArt(std::string_view text, std::string_view fileName);

// Every *.json file directly in folder (subfolders such as fixtures/ are not read), in
// sorted file-name order. A class name defined again in a later file is an error there;
// the first definition wins.
ArtBundle LoadArtFolder(const std::string& folder);

// The art of a folder read and installed once and kept, for a process that starts the app
// again (a relaunch): while every art file is as it was (the same names, sizes and times of
// change) a later player takes the same installed symbols and logs the same errors, and the
// folder is read afresh otherwise, so that a relaunch starts exactly as a fresh process
// would, for a fraction of the time and with no second copy of the art.
class ArtCache {
 public:
  // Installs the folder's art into a player as LoadArtFolder and InstallArt would; `art`
  // gets the errors (and sounds) that they would leave in a bundle. Only a player that holds
  // no symbols yet takes the kept art; one that does is installed afresh.
  void Install(Player& player, const std::string& folder, ArtBundle& art);

 private:
  std::string folder_, stamp_;
  std::vector<std::shared_ptr<const Symbol>> symbols_;
  std::vector<ArtError> errors_;
  std::vector<SoundDef> sounds_;
};

// Checks what only the whole library can tell (child symbols that do not exist, symbols
// that contain themselves, instances too large or too deeply nested to build, classes the
// player already has) and what only the whole symbol can (a walk-loop end whose "Walk_" +
// direction label the symbol lacks), then adds the bundle's symbols to the player. A
// cycle's closing child is left out of its symbol so that instantiation cannot recurse; a
// missing child symbol and a walk-loop end without its label are reported and kept.
// Returns the number of errors found here (appended to bundle.Errors) and
// logs every error of the bundle as "ERROR art: ...". Copy leaves the bundle's symbols a
// faithful record of what the files hold; Take moves them into the player, for a caller
// with no further use for them.
enum class ArtInstall { Copy, Take };
int InstallArt(Player& player, ArtBundle& bundle, ArtInstall how = ArtInstall::Copy);

}  // namespace rt
