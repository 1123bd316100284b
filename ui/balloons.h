// The speech balloons and the hover captions: the main balloon "mcPopUp" (the main flow's
// texts, its dialogue lines and the captions) and the free-flow balloon "mcPopUp2" (the
// free flows' texts and lines). One operation fills, styles and places a balloon; the source
// keyword of each call decides which rules apply, and a balloon that holds a panel text
// gives way only to another panel text or to a hide asked for by a panel.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/node.h"

namespace eng {

struct Engine;
struct Task;

// The source keywords of what a balloon shows, and the hide words of their own.
namespace popup {
inline constexpr std::string_view PANEL = "PANEL";          // a talk or panel task's text
inline constexpr std::string_view TALK = "TALK";            // a dialogue line
inline constexpr std::string_view INV = "INV";              // an inventory box's caption
inline constexpr std::string_view DRAG_ITEM = "DRAG_ITEM";  // a hover caption
inline constexpr std::string_view SHOWPOPUP = "SHOWPOPUP";  // a new panel text clears the main
}  // namespace popup

// Fills a balloon (the free-flow one with `freeFlow`) with the evaluated text beside the
// anchor clip `movie`, styles and places it, and records it. `kind` is "A" for the current
// character's own words; `panelTask` is the task whose settings apply (for the free-flow
// balloon its panel task does); `rounded` forces the body's shape; the alignment is a
// vertical and a horizontal word joined by ";". An empty text shows nothing.
void ShowPopUp(Engine& e, std::string_view text, rt::Node* movie, std::string_view source,
               std::string_view kind = {}, Task* panelTask = nullptr,
               std::optional<bool> rounded = std::nullopt, bool freeFlow = false,
               const std::optional<std::string>& alignment = std::nullopt);

// Hides a balloon unless it holds a panel text and the request is not a panel's; a
// panel's own request also marks its text's time expired.
void HidePopUp(Engine& e, std::string_view source = {}, bool freeFlow = false);
// Hides a balloon at once whatever it shows, and clears its source keyword.
void HidePopUpNow(Engine& e, bool freeFlow = false);
// Gives a balloon to a new owner (a dialogue's start, a screen, a menu): its panel text
// is hidden as a panel's hide does it, and the panel task it showed is let go, finished
// when it still runs, so that no flow waits on a text nobody sees.
void ReleasePanelText(Engine& e, bool freeFlow = false);

// A clip's rectangle in root coordinates: its bounds, or with the exact-rectangles switch
// the bounds of the pixels it really draws. None for an empty clip measured exactly.
std::optional<rt::Rect> GetExactRect(Engine& e, rt::Node& clip);
// Moves a balloon clip so that all it draws, border included, lies at least 10 px inside the
// stage (right, left, top, bottom).
void ClampToStage(Engine& e, rt::Node& balloon);
// Whether two boxes share some area; boxes that only touch do not overlap.
bool Overlap(const rt::Rect& a, const rt::Rect& b);

// Re-runs the hover detection at the pointer: the inventory box or the topmost room object
// under it raises its caption; with nothing under it the rolled object is forgotten and
// the balloon left as it is. Nothing with `skip`, during a main flow or with every input
// lock on.
void RefreshRollOver(Engine& e, bool skip = false);
// The last step of every game frame: the settings button "mcSetupGame" hides while a
// showing balloon covers it and shows when no balloon shows.
void AutoHideSetupButton(Engine& e);

// ------------------------------------------------------------ panel texts and their times

// The reading time of a text in frames: 50 + its length (in 16-bit units, after its
// references are evaluated) times 0.9, 1.4 or 2.2 by the reading-time setting (a setting
// out of range reads as the normal one), rounded half up.
int GetTextDelay(Engine& e, std::string_view text);

// Shows a panel task's text in the balloon of its flow kind: the balloon's running panel
// task is finished first and the task takes its place; its display time is its subtype's
// frames, its reading time for 0, none for `ASYNC` and 0 for an empty text; the speaker,
// the anchor, the kind and the alignment come from the task, its item or the current
// character.
void ShowTaskPopUp(Engine& e, Task& task, std::optional<bool> rounded = std::nullopt);

// The counting step of the frame driver while no dialogue runs: each balloon's counter
// grows by one, up to its display time, while it shows and has a panel task.
void CountPanelTexts(Engine& e);
// Once per game frame after the flows: a panel text whose time is up is hidden and its
// task finished; a main text still counting holds the free-flow text back.
void CheckPopUpDelay(Engine& e);
// Ends a balloon's panel task when it still runs; one that already ended (an `ASYNC`
// panel) is not ended a second time.
void EndPanelTask(Engine& e, Task* task);
// Marks a balloon's panel text as expired.
void ExpirePanelText(Engine& e, bool freeFlow = false);

}  // namespace eng
