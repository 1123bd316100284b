// Reads a room file into its declaration list: every key checked against the record it
// sets (rooms/loader/room_fields.h), the patterns expanded, and the references inside each
// flow checked. What only the whole game can tell (an item, flow or block of another room)
// is gathered for `CheckWorld` (rooms/loader/room_world.h).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rooms/loader/room_hooks.h"
#include "rooms/loader/room_script.h"

namespace rooms {

// An error in a room file, with where it lies: the file (and, for syntax, the line), the
// room, the flow, the task and the field, each left out when it does not apply.
struct LoadError {
  std::string File, Room, Flow, Task, Field, Message;
  // "FATAL ERROR: file: room R: flow F: task T: field X: message".
  std::string Text(std::string_view severity = "FATAL ERROR: ") const;
};

// What a room declares and names that another room may hold, for the whole-game checks.
struct RoomIndex {
  struct Where {
    std::string Flow, Task, Field;
  };
  struct FlowRef {
    std::string Item, Flow;  // a `DELAY`'s or an event task's flow ("" flow: the item alone)
    Where At;
  };
  struct TalkRef {
    std::string Block;
    std::vector<std::string> FlowTasks;  // the task names of the talking flow
    Where At;
  };
  struct BlockInfo {
    std::string Name;
    std::vector<std::string> Next;  // its next block and its options' next blocks
    std::string TaskOnStart;
  };
  std::vector<std::string> Items;                          // IDs, upper case
  std::vector<std::pair<std::string, std::string>> Flows;  // (item ID, flow name)
  std::vector<BlockInfo> Blocks;
  std::vector<FlowRef> ItemRefs;  // an `ItemName` (flow empty)
  std::vector<FlowRef> FlowRefs;
  std::vector<TalkRef> TalkRefs;
};

// What the patterns take from outside the room files.
struct RoomSettings {
  // The web address of the protagonist's video channel page, which every link button opens.
  std::string ChannelPage;
};

struct ReadResult {
  std::optional<RoomScript> Room;  // none when the file is not a room at all
  RoomIndex Index;
  std::vector<LoadError> Errors;
};

// The largest room file read.
inline constexpr size_t kRoomMaxFileBytes = 4 * 1024 * 1024;

ReadResult ReadRoom(std::string_view text, std::string_view fileName, const RoomHooks& hooks,
                    const RoomSettings& settings);

// A flow's name from its trigger in the room of that key: `MOUSE` and `INVENTORY` are the
// room's mouse and inventory items' IDs, every trigger upper-cased.
std::string FlowName(std::string_view key, std::string_view trigger);

}  // namespace rooms
