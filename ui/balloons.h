// The speech balloons and the hover captions: the main balloon "mcPopUp" (the main flow's
// texts and captions) and the free-flow balloon "mcPopUp2", each with its display counter.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "runtime/node.h"

namespace eng {

struct Engine;
struct Task;

// The reading time of a text in frames: 50 + its length (in 16-bit units, after its
// references are evaluated) times 0.9, 1.4 or 2.2 by the reading-time setting, rounded.
int GetTextDelay(Engine& e, std::string_view text);

// Fills a balloon with a text beside its speaker clip and records the source that showed
// it. An empty text shows nothing.
void ShowPopUp(Engine& e, std::string_view text, rt::Node* speaker, std::string_view source,
               std::string_view kind, Task* task, bool anchored, bool freeFlow,
               const std::optional<std::string>& alignment);

// Shows a panel task's text in the balloon of its flow kind: the open panel task of that
// balloon is finished first and the task takes its place; the display time is the task's
// `PanelDelay` frames, or its reading time for 0, or 0 for an empty text.
void ShowTaskPopUp(Engine& e, Task& task);

// Once per frame: a balloon whose display time is up is hidden and its panel task finished.
void CheckPopUpDelay(Engine& e);
// Hides the settings button while a balloon covers it.
void AutoHideSetupButton(Engine& e);

}  // namespace eng
