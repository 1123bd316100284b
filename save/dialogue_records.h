// The remaining entries: the voices, the depth-sort rules, the dialogue manager and its
// blocks, the minigames (record lists but for the manager's one record), the notes panel
// ("xFiles.txt": its text, "#@&", "1" shown or "0" hidden) and the texts that the data
// slots and the saving minigames write and read themselves (NAME_cd.txt, NAME_mg.txt). The
// voice-track and gesture records have their layouts here too, though no entry holds them.
#pragma once

#include <span>

#include "save/record_table.h"

namespace eng {

struct Engine;
struct Voice;
struct VoiceDialog;
struct Gesture;
struct DepthSortRule;
class BlockAdmin;
struct Block;
struct Minigame;

std::span<const RecordField<Voice>> VoiceFields();
std::span<const RecordField<DepthSortRule>> SortRuleFields();
std::span<const RecordField<BlockAdmin>> BlockAdminFields();
std::span<const RecordField<Block>> BlockFields();
std::span<const RecordField<Minigame>> MinigameFields();
std::span<const RecordField<VoiceDialog>> VoiceDialogFields();
std::span<const RecordField<Gesture>> GestureFields();

int SaveVoices(Engine& e);
int SaveSortRules(Engine& e);
int SaveBlockAdmin(Engine& e);
int SaveBlocks(Engine& e);
int SaveMinigames(Engine& e);
int SaveXFiles(Engine& e);
int SaveDataElements(Engine& e);
int SaveMinigameData(Engine& e);

bool LoadVoices(Engine& e);
bool LoadSortRules(Engine& e);
bool LoadBlockAdmin(Engine& e);
bool LoadBlocks(Engine& e);
bool LoadMinigames(Engine& e);
// The notes panel: shown with its text, or hidden with its text left as it was.
bool LoadXFiles(Engine& e);
// Each registered data slot's `Load` with its entry's text; a slot the save has no entry
// for (registered after it was made) keeps its state, logged.
bool LoadDataElements(Engine& e);
// Each saving minigame that is not idle: its clip's registered `Load` with its entry's text,
// unless that is empty.
bool LoadMinigameData(Engine& e);

}  // namespace eng
