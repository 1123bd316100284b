// The crafting screen: the code of the crafting room's clip "mcCuartoCrafting". Objects
// dropped on its nine slots are matched against the recipes; the build (or melt) button
// turns them into the result. The crafting room's flows drive it through five operations
// that its `FUNCTION` `CALL` tasks reach as "Main.Root.mcCuartoCrafting." + the name;
// values pass in the dynamic variables `TARGET_SLOT` and `DRAGGED_ITEM`. Its state is kept
// in the data slot "CRAFTING" of the saved game.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "rooms/blockworld/crafting_tables.h"
#include "runtime/value.h"

namespace eng {
struct Data;
struct Engine;
struct SceneItem;
}  // namespace eng

namespace rt {
class Clip;
class Node;
class Player;
}  // namespace rt

namespace rooms {
class RoomHooks;
}

namespace rooms::blockworld {

// The class of the crafting room's clip, whose behaviour this is.
inline constexpr const char* kCraftingClass = "mcCuartoCrafting_3900";
inline constexpr const char* kCraftingData = "CRAFTING";
inline constexpr const char* kBuild = "BUILD";
inline constexpr const char* kMelt = "MELT";

class CraftingScreen : public rt::Object {
 public:
  CraftingScreen(eng::Engine& e, rt::Clip& clip, const CraftingTables& tables);

  // The operations the room's flows call.
  void StartCraftingMode();
  void StartMeltingMode();
  void PutItem();
  void ClickSlot();
  void ClickLimpiar();
  void RefreshInventory();

  std::string ReadGrid();
  // The matched recipe's position from 0, or -1; sets the result display and the button.
  int CheckRecipe();
  void EnableActionButton();
  void DisableActionButton();
  void ReturnSlotItem(int slot);
  std::string GetItemCaption(const eng::SceneItem& item) const;
  // True when the build is refused: `item` is the row's object and the row's action is held.
  bool CheckUniqueItem(const eng::SceneItem& item, const std::string& id,
                       const std::string& action);
  void BuildResult();

  // The data slot's text and its reading.
  std::string Save() const;
  void Load(const std::string& text);

  // "" until the screen is first opened (and after a load of anything but the two words).
  std::string Mode;
  std::vector<std::string> ItemIdByFrame;  // 1-based by item code
  std::vector<Recipe> Recipes;
  std::vector<UniqueResult> Uniques;
  Grid CraftGrid = {{{1, 1, 1}, {1, 1, 1}, {1, 1, 1}}};
  int ResultFrame = -1;
  int ResultCount = -1;
  eng::SceneItem* MeltItemTop = nullptr;
  eng::SceneItem* MeltItemBottom = nullptr;
  eng::Data* CraftingData = nullptr;

  // Test tooling and the scripted player: the frame a slot's graphic shows (1 when missing).
  int SlotFrame(int slot) const;

 private:
  rt::Node* Child(std::string_view name) const;
  rt::Clip* Graph(std::string_view owner) const;
  void SetGraphFrame(std::string_view owner, int frame);
  void ShowText(std::string_view name, const std::string* text);
  rt::Node* ActionButton() const;
  std::optional<int> TargetSlot(std::string_view op);
  std::string IdOfFrame(int frame) const;
  void ShowResult(int recipe);
  void ClearResult();
  void OnActionClick();

  eng::Engine& e_;
  rt::Clip& clip_;
  bool buildHandler_ = false, meltHandler_ = false;
};

// The screen of the crafting room's clip (null before its first frame).
CraftingScreen* FindCraftingScreen(eng::Engine& e);

// Gives the crafting room's clip class its behaviour: the first frame builds the screen from
// the tables file (a bad file is logged as FATAL ERROR lines and leaves the tables empty)
// and registers the data slot; the five operations are the class's.
void InstallCraftingScreen(rt::Player& player, eng::Engine& e, const std::string& tablesFile);

// The crafting room's declaration hook "CraftingRoom": the close and message flows into the
// root variables `CraftingCloseFlow` and `AlreadyBuiltFlow`, the result texts hidden and
// the four buttons kept pointer-enabled.
void AddCraftingRoomHooks(RoomHooks& hooks);

}  // namespace rooms::blockworld
