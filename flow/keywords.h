// The keyword vocabulary that rooms, the task interpreter, the engine and clips share.
// Each keyword has one name, used by every subsystem.
#pragma once

#include <string_view>

namespace eng::kw {

// Triggers and flow roots.
inline constexpr std::string_view MOUSE = "MOUSE";
// Each view is `inline constexpr` over a string literal, so all including files share one
// definition and the text lives as long as the program. Task handlers compare against these with
// `==`, which is exact and case-sensitive: "tween" would not select `TWEEN`.
inline constexpr std::string_view INVENTORY = "INVENTORY";
inline constexpr std::string_view SCENE_START = "SCENE_START";
// Also a subtype, paired with `END`: PerformFreeze freezes a character on it, and
// PerformItemRestriction makes the task the current restriction.
inline constexpr std::string_view START = "START";
inline constexpr std::string_view START_INV = "START_INV";
inline constexpr std::string_view ANY = "ANY";
inline constexpr std::string_view SKIP_INTRO = "SKIP_INTRO";
inline constexpr std::string_view NOFRIEND_HANDLE = "NOFRIEND_HANDLE";
// Item lookups.
inline constexpr std::string_view PLAYER = "PLAYER";
// In a direct move, an `ItemName2` equal to this aims at the `mcTarget` child of the flow's own
// item, provided that child exists and the task names no target clip. An empty `Position` is then
// also derived from the item's ID.
inline constexpr std::string_view TARGET = "TARGET";
inline constexpr std::string_view CURRENT_CHARACTER = "CURRENT_CHARACTER";
inline constexpr std::string_view DRAGGED_ITEM = "DRAGGED_ITEM";
inline constexpr std::string_view CURRENT_SCENE = "CURRENT_SCENE";
inline constexpr std::string_view CURRENT_DELAY = "CURRENT_DELAY";
// Item type codes.
inline constexpr std::string_view TYPE_START = "S";
inline constexpr std::string_view TYPE_DELAY = "D";
inline constexpr std::string_view TYPE_INVENTORY = "I";
inline constexpr std::string_view TYPE_MOUSE = "M";
inline constexpr std::string_view TYPE_TERRAIN = "T";
inline constexpr std::string_view TYPE_WORLD = "W";
inline constexpr std::string_view TYPE_ANY = "A";

// Task types.
inline constexpr std::string_view NULL_TASK = "NULL_TASK";
inline constexpr std::string_view WALK = "WALK";
inline constexpr std::string_view TALK = "TALK";
inline constexpr std::string_view PANEL = "PANEL";
// One of the types with a per-frame step: Process hands it to ProcessScreen whatever its subtype.
// A type that Process does not test for gets no work there, so its task has to finish by other
// means.
inline constexpr std::string_view SCREEN = "SCREEN";
inline constexpr std::string_view MENUSCENE = "MENUSCENE";
inline constexpr std::string_view MENUINV = "MENUINV";
inline constexpr std::string_view XFILESTEXT = "XFILESTEXT";
inline constexpr std::string_view SCENE = "SCENE";
// Also a subtype of the move task. There an empty `CharacterMovieName` means the current scene's
// `Personaje`, while a name is looked up among the children of the room's clip.
inline constexpr std::string_view CHARACTER = "CHARACTER";
// `INVENTORY` doubles as the inventory task type.
inline constexpr std::string_view ACTION = "ACTION";
inline constexpr std::string_view DUMMY = "DUMMY";
inline constexpr std::string_view VARIABLE = "VARIABLE";
inline constexpr std::string_view FUNCTION = "FUNCTION";
inline constexpr std::string_view DISABLE_EVENTS = "DISABLE_EVENTS";
inline constexpr std::string_view REMOVE_EVENTS = "REMOVE_EVENTS";
inline constexpr std::string_view ENABLE_EVENTS = "ENABLE_EVENTS";
inline constexpr std::string_view LUNCHER = "LUNCHER";
inline constexpr std::string_view VISIBILITY = "VISIBILITY";
inline constexpr std::string_view PROXIMITY = "PROXIMITY";
inline constexpr std::string_view CHARACTER_POSITION = "CHARACTER_POSITION";
inline constexpr std::string_view FREEZE = "FREEZE";
inline constexpr std::string_view ITEM_RESTRICTION = "ITEM_RESTRICTION";
inline constexpr std::string_view DISFRAZ = "DISFRAZ";
inline constexpr std::string_view SOUND = "SOUND";
inline constexpr std::string_view REQUEST_AD = "REQUEST_AD";
inline constexpr std::string_view SHOW_AD = "SHOW_AD";
inline constexpr std::string_view FACEBOOK_SHARE = "FACEBOOK_SHARE";
inline constexpr std::string_view TEST_MODE = "TEST_MODE";
inline constexpr std::string_view SCORE_TIMER = "SCORE_TIMER";
inline constexpr std::string_view POOL = "POOL";
inline constexpr std::string_view DATA = "DATA";
// A tween that has started outlives PerformMove: ProcessMove advances it step by step until both
// coordinates have landed. A direct move finishes inside PerformMove.
inline constexpr std::string_view MOVE = "MOVE";
// Both a task type and a move subtype. As a type, Process steps it for the alpha subtypes,
// `GOTOANDPLAY` and `RESIZE`; as a move subtype it reaches the clip through `FindItem`.
inline constexpr std::string_view ITEM = "ITEM";
// Also a move subtype, which finds a clip by name with no owning item; PerformMove therefore
// clears `pRefreshTerrain` for it. As a type, it has a step in Process for the alpha subtypes
// alone.
inline constexpr std::string_view MOVIE = "MOVIE";
inline constexpr std::string_view FLOW = "FLOW";
inline constexpr std::string_view CONDITIONAL = "CONDITIONAL";
inline constexpr std::string_view ZOOM = "ZOOM";
inline constexpr std::string_view WATCH = "WATCH";
inline constexpr std::string_view WAIT_FOR_ACTION = "WAIT_FOR_ACTION";
inline constexpr std::string_view SORT_RULE = "SORT_RULE";
inline constexpr std::string_view FRAME_RATE = "FRAME_RATE";
inline constexpr std::string_view LINK_YOUTUBE = "LINK_YOUTUBE";
inline constexpr std::string_view CHECKTASK = "CHECKTASK";
inline constexpr std::string_view CHECKTASK_ENABLE = "CHECKTASK_ENABLE";
inline constexpr std::string_view DELAY = "DELAY";
inline constexpr std::string_view FREE_FLOW = "FREE_FLOW";
inline constexpr std::string_view MAP = "MAP";
inline constexpr std::string_view FINISH_MAIN_FLOW = "FINISH_MAIN_FLOW";
inline constexpr std::string_view CHANGE_FLOW = "CHANGE_FLOW";
inline constexpr std::string_view MOUSE_STATE = "MOUSE_STATE";
inline constexpr std::string_view ORIENTATION = "ORIENTATION";
inline constexpr std::string_view FINISH_GAME = "FINISH_GAME";
inline constexpr std::string_view START_DRAG = "START_DRAG";
inline constexpr std::string_view ALIGN = "ALIGN";
inline constexpr std::string_view EXPRESION = "EXPRESION";
inline constexpr std::string_view MASK = "MASK";

// Alias types that rooms may write; `AddTask` rewrites them.
inline constexpr std::string_view INV = "INV";
inline constexpr std::string_view MENU_INVENTORY = "MENU_INVENTORY";
inline constexpr std::string_view MOVIE_ITEM = "MOVIE_ITEM";
inline constexpr std::string_view ITEM_MOVIE = "ITEM_MOVIE";
inline constexpr std::string_view CHANGE_SCENE_SOUND = "CHANGE_SCENE_SOUND";
inline constexpr std::string_view RESUME_SCENE_SOUND = "RESUME_SCENE_SOUND";
inline constexpr std::string_view DIALOG = "DIALOG";
inline constexpr std::string_view ORIENT = "ORIENT";
inline constexpr std::string_view CHANGE_SCENE = "CHANGE_SCENE";  // also a subtype

// Subtypes.
inline constexpr std::string_view ADD = "ADD";
// Reverses `ADD` for action lists and for the item restriction's allow list. In a variable task
// `ADD` is arithmetic and has no such counterpart.
inline constexpr std::string_view DROP = "DROP";
inline constexpr std::string_view INSERT = "INSERT";
// PerformVariable expands the value through `Text` and stores the result as text, even when it
// looks like a number.
inline constexpr std::string_view SET = "SET";
// Scales a random draw by the number in `VarValue`, which is read as written, not expanded as for
// `SET`. With 6 there, a draw of 0.3 stores ceil(1.8) = 2.
inline constexpr std::string_view SET_RANDOM = "SET_RANDOM";
// Stores the `InvMultipleCount` of the item that `ItemName` names; if no such item is found, the
// variable keeps its old value.
inline constexpr std::string_view SAVE_STOCK = "SAVE_STOCK";
inline constexpr std::string_view SAVE_DRAGGED_ITEM = "SAVE_DRAGGED_ITEM";
inline constexpr std::string_view SAVE_CURRENT_SCENE = "SAVE_CURRENT_SCENE";
// Steps a variable by 1, as `DEC` does by -1. A variable that is missing or reads as no finite
// number is left alone; it does not start from 0.
inline constexpr std::string_view INC = "INC";
inline constexpr std::string_view DEC = "DEC";
// PerformFreeze looks the character up afresh on this subtype, so without a character name it
// releases whoever is the current character at that moment.
inline constexpr std::string_view END = "END";
inline constexpr std::string_view CALL = "CALL";
inline constexpr std::string_view SHOWMAP = "SHOWMAP";
inline constexpr std::string_view SHOWSKIP = "SHOWSKIP";
inline constexpr std::string_view HIDESKIP = "HIDESKIP";
inline constexpr std::string_view STOPALLSOUNDS = "STOPALLSOUNDS";
// Not a spelling variant of `SWAP_DEPTHS`: PerformFunction answers this one by logging a fatal
// error and stopping the engine.
inline constexpr std::string_view SWAPDEPTHS = "SWAPDEPTHS";
inline constexpr std::string_view SWAP_DEPTHS = "SWAP_DEPTHS";
// Leaves the first clip at the higher child index, so repeating it changes nothing more, whereas a
// second `SWAP_DEPTHS` undoes the first.
inline constexpr std::string_view ORDER_DEPTHS = "ORDER_DEPTHS";
// The flags behind this word have opposite senses: visibility tasks clear `VisibilityDisabled`,
// while proximity tasks set `CheckProximity`.
inline constexpr std::string_view ENABLED = "ENABLED";
inline constexpr std::string_view DISABLED = "DISABLED";
inline constexpr std::string_view PROCESS = "PROCESS";
// Switches `ProcessProximity` on one named movie character; plain `ENABLED` switches the
// engine-wide `CheckProximity`. Neither touches the other's flag.
inline constexpr std::string_view CHARACTER_ENABLED = "CHARACTER_ENABLED";
inline constexpr std::string_view CHARACTER_DISABLED = "CHARACTER_DISABLED";
// Says where the character goes, not the clip: PerformCharacterPosition leaves the character at
// the higher child index of the two.
inline constexpr std::string_view FRONT = "FRONT";
inline constexpr std::string_view BACK = "BACK";
inline constexpr std::string_view CHANGE = "CHANGE";
inline constexpr std::string_view CHANGE_PREVIOUS = "CHANGE_PREVIOUS";
inline constexpr std::string_view CHANGE_ACTIVATED = "CHANGE_ACTIVATED";
inline constexpr std::string_view CHANGE_FAMILY = "CHANGE_FAMILY";
inline constexpr std::string_view CHANGE_SOUND = "CHANGE_SOUND";
inline constexpr std::string_view RESUME_SOUND = "RESUME_SOUND";
inline constexpr std::string_view SLOTS_VISIBLE = "SLOTS_VISIBLE";
inline constexpr std::string_view VISIBLE = "VISIBLE";
// Process steps this subtype for `ITEM` tasks; a `MOVIE` task that carries it gets no per-frame
// step there.
inline constexpr std::string_view GOTOANDPLAY = "GOTOANDPLAY";
inline constexpr std::string_view GOTOANDPLAYMC = "GOTOANDPLAYMC";
inline constexpr std::string_view GOTOANDSTOP = "GOTOANDSTOP";
inline constexpr std::string_view GOTOANDSTOPMC = "GOTOANDSTOPMC";
inline constexpr std::string_view PLAY = "PLAY";
inline constexpr std::string_view STOP = "STOP";
// Has a per-frame step for `ITEM` tasks, while `RESIZE_DIRECT` has no branch in Process.
inline constexpr std::string_view RESIZE = "RESIZE";
inline constexpr std::string_view RESIZE_DIRECT = "RESIZE_DIRECT";
inline constexpr std::string_view SCALE = "SCALE";
inline constexpr std::string_view SCALE_SIGN = "SCALE_SIGN";
inline constexpr std::string_view RESTORE_VISUAL_PROPERTIES = "RESTORE_VISUAL_PROPERTIES";
inline constexpr std::string_view ALIGN_SINCRO = "ALIGN_SINCRO";
inline constexpr std::string_view CHANGE_GRAPH = "CHANGE_GRAPH";
inline constexpr std::string_view CHANGE_INFO = "CHANGE_INFO";
inline constexpr std::string_view UNBLOCK_BASE = "UNBLOCK_BASE";
inline constexpr std::string_view BLOCK_BASE = "BLOCK_BASE";
inline constexpr std::string_view ALWAYS_BACKWARD = "ALWAYS_BACKWARD";
inline constexpr std::string_view ALWAYS_FORWARD = "ALWAYS_FORWARD";
inline constexpr std::string_view ALWAYS_WALKABLE = "ALWAYS_WALKABLE";
inline constexpr std::string_view BRING_FORWARD = "BRING_FORWARD";
// Process also accepts "ALPHA_TWEEN", written there as a literal, and treats it the same; a change
// to alpha handling has to cover both spellings.
inline constexpr std::string_view ALPHA = "ALPHA";
inline constexpr std::string_view ACTIVATE = "ACTIVATE";
inline constexpr std::string_view SYNC = "SYNC";
inline constexpr std::string_view ASYNC = "ASYNC";
inline constexpr std::string_view TIMER = "TIMER";
inline constexpr std::string_view SHOW = "SHOW";
inline constexpr std::string_view SHOW_X = "SHOW_X";
inline constexpr std::string_view UPDATE = "UPDATE";
inline constexpr std::string_view SHOW_UPDATE = "SHOW_UPDATE";

// Modes and values of task fields.
inline constexpr std::string_view NORMAL = "NORMAL";
inline constexpr std::string_view MANUAL = "MANUAL";
inline constexpr std::string_view NO_WAIT = "NO_WAIT";
inline constexpr std::string_view WAIT = "WAIT";
// In effect the default move type: PerformMove tests for `TWEEN` alone, so an empty or unknown
// `MoveType` also moves the clip at once.
inline constexpr std::string_view DIRECT = "DIRECT";
// Under fast testing PerformMove replaces this with `DIRECT`, so the move ends within the call
// instead of over several frames.
inline constexpr std::string_view TWEEN = "TWEEN";
inline constexpr std::string_view POSITIVE = "POSITIVE";
inline constexpr std::string_view NEGATIVE = "NEGATIVE";
inline constexpr std::string_view DRAG = "DRAG";

// Condition keywords.
inline constexpr std::string_view ELSE = "ELSE";

// Sort types.
inline constexpr std::string_view AUTO = "AUTO";

}  // namespace eng::kw
