// The two context menus that tasks open at the pointer: the inventory option menu
// "mcMenuInv" of a `MENUINV` task and the scene verb menu "mcMenuScene" of a `MENUSCENE`
// task. Each keeps the task that opened it in its `Task` link until the task finishes.
#pragma once

namespace rt {
class Node;
}

namespace eng {

struct Engine;
struct Friend;
struct SceneItem;
struct Task;

// One row per option of the task (at most four), the background as wide as the widest
// caption + 15 and ending 3 below the last row, the menu's marker at the pointer.
void ShowMenuInv(Engine& e, Friend* flow, Task& task);
// The verb menu's marker at the pointer, kept on the stage.
void ShowMenuScene(Engine& e, SceneItem* item, Task& task);
// Keeps the inventory option menu inside the stage (its top edge is left alone).
void ClampMenuToStage(Engine& e, rt::Node& menu);

}  // namespace eng
