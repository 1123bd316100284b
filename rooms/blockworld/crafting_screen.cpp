/*
 * Runs the crafting and melting screen, where the frame each slot's mcGraph shows is the only
 * record of what the slot holds. Room operations move units between the inventory and the nine
 * slots, and each change ends by reading the grid again and showing or clearing a result. A
 * matching recipe enables the button of the current mode, whose click uses up the slots and adds
 * the result to the inventory. The screen is made by the clip's first frame and hangs on the clip
 * as a property, through which the operations find it. The flows it starts are read from root
 * variables that the room's declare hook sets.
 */
#include "rooms/blockworld/crafting_screen.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <span>

#include "engine/actions.h"
#include "engine/data_slots.h"
#include "engine/document.h"
#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "engine/languages.h"
#include "engine/logger.h"
#include "engine/registry.h"
#include "engine/utils.h"
#include "flow/friend.h"
#include "flow/scheduler.h"
#include "rooms/loader/room_hooks.h"
#include "runtime/clip.h"
#include "runtime/events.h"
#include "runtime/player.h"
#include "runtime/text.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "ui/inventario.h"

namespace rooms::blockworld {
namespace {

constexpr const char* kScreenProp = "CraftingScreen";
constexpr const char* kBuildButton = "mcBuildCrafting";
constexpr const char* kMeltButton = "mcMeltCrafting";

std::string SlotName(int slot) {
  return "mcSlot" + std::to_string(slot);
}

// The three digits after the last "_" of an ID, or -1.
int CodeOf(std::string_view id) {
  // The size test wants exactly three characters after the bar: "ORE_012" gives 12, while "ORE_12"
  // and "ORE_0123" give -1.
  const size_t bar = id.rfind('_');
  if (bar == std::string_view::npos || id.size() - bar != 4) return -1;
  int n = 0;
  for (char c : id.substr(bar + 1)) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// A whole number written plainly, or unset.
std::optional<int> WholeText(std::string_view text) {
  // Nine characters at most keep n inside an int, since the largest value is 999999999. A lone "-"
  // is refused, and leading zeros are accepted. The sign matters because Save writes the -1 that
  // ClearResult leaves in the result fields.
  if (text.empty() || text.size() > 9) return std::nullopt;
  size_t k = text[0] == '-' ? 1 : 0;
  if (k == text.size()) return std::nullopt;
  int n = 0;
  for (; k < text.size(); ++k) {
    if (text[k] < '0' || text[k] > '9') return std::nullopt;
    n = n * 10 + (text[k] - '0');
  }
  return text[0] == '-' ? -n : n;
}

// Accepts null, so callers can pass a lookup straight in. The frame applies only to a clip;
// another kind of node gets just the mouse flags.
void SetButtonLook(rt::Node* button, int frame, bool input) {
  if (!button) return;
  if (rt::Clip* c = button->AsClip()) c->GotoAndStop(frame);
  button->MouseEnabled = input;
  button->MouseChildren = false;
  button->ButtonMode = input;
  button->UseHandCursor = input;
}

}  // namespace

CraftingScreen::CraftingScreen(eng::Engine& e, rt::Clip& clip, const CraftingTables& tables)
    : ItemIdByFrame(tables.ItemIdByFrame),
      Recipes(tables.Recipes),
      Uniques(tables.Uniques),
      e_(e),
      clip_(clip) {}

rt::Node* CraftingScreen::Child(std::string_view name) const {
  rt::Node* n = clip_.ChildByName(name);
  if (!n) eng::Log(e_, "WARNING: the crafting screen has no " + std::string(name) + "; skipped");
  return n;
}

// Logs one warning per problem: when the holder itself is absent Child has already said so, and
// the second message is kept for a holder without a usable mcGraph.
rt::Clip* CraftingScreen::Graph(std::string_view owner) const {
  rt::Node* holder = Child(owner);
  rt::Node* graph = holder ? holder->ChildByName("mcGraph") : nullptr;
  if (holder && !(graph && graph->AsClip()))
    eng::Log(e_, "WARNING: the crafting screen's " + std::string(owner) +
                     " has no graphic mcGraph; skipped");
  return graph ? graph->AsClip() : nullptr;
}

void CraftingScreen::SetGraphFrame(std::string_view owner, int frame) {
  if (rt::Clip* g = Graph(owner)) g->GotoAndStop(frame);
}

// Looks the slot up without logging, unlike Graph. A missing slot or graphic reads as frame 1,
// which the rest of the code treats as empty.
int CraftingScreen::SlotFrame(int slot) const {
  rt::Node* holder = clip_.ChildByName(SlotName(slot));
  rt::Node* graph = holder ? holder->ChildByName("mcGraph") : nullptr;
  return graph && graph->AsClip() ? graph->AsClip()->CurrentFrame() : 1;
}

// Shows the text field with `text`, or hides it when `text` is null. `txtCounter` may be
// absent: then nothing is said.
void CraftingScreen::ShowText(std::string_view name, const std::string* text) {
  rt::Node* n = clip_.ChildByName(name);
  if (!n) {
    if (name != "txtCounter") Child(name);
    return;
  }
  n->Visible = text != nullptr;
  if (text)
    if (auto* field = dynamic_cast<rt::TextField*>(n)) field->SetText(*text);
}

// Frames count from 1, so entry 0 of the table is never returned. A frame outside the table, such
// as the -1 of a cleared result, gives kBlank.
std::string CraftingScreen::IdOfFrame(int frame) const {
  return frame >= 1 && frame < static_cast<int>(ItemIdByFrame.size())
             ? ItemIdByFrame[static_cast<size_t>(frame)]
             : std::string(kBlank);
}

// Any Mode other than kBuild selects the melt button, including the empty Mode that Load sets for
// an unknown value.
rt::Node* CraftingScreen::ActionButton() const {
  return Child(Mode == kBuild ? kBuildButton : kMeltButton);
}

void CraftingScreen::StartCraftingMode() {
  // Must run before Mode changes: clearing the result disables the button of the mode being left
  // and takes off its listener. The DisableActionButton call at the end then does the same for the
  // button of the new mode.
  ClickLimpiar();
  for (int k = 1; k <= 9; ++k) eng::SetVisible(Child(SlotName(k)), true);
  eng::SetVisible(Child(kMeltButton), false);
  eng::SetVisible(Child(kBuildButton), true);
  Mode = kBuild;
  DisableActionButton();
}

void CraftingScreen::StartMeltingMode() {
  ClickLimpiar();
  // Only slots 2 and 8 stay visible, the same two that ShowResult reads as the top and bottom
  // inputs. The hidden ones were emptied just above, so they add nothing to the grid.
  for (int k = 1; k <= 9; ++k) eng::SetVisible(Child(SlotName(k)), k == 2 || k == 8);
  eng::SetVisible(Child(kMeltButton), true);
  eng::SetVisible(Child(kBuildButton), false);
  Mode = kMelt;
  DisableActionButton();
}

// The operations get their slot from the dynamic variable TARGET_SLOT, not from arguments. Text
// such as "5" passes; "0", "12" or "x" is logged under the name in op and gives unset, on which
// the callers leave the grid alone.
std::optional<int> CraftingScreen::TargetSlot(std::string_view op) {
  const std::optional<std::string> text = eng::GetDynamicVar(e_, "TARGET_SLOT", nullptr, false);
  const std::optional<int> n = text ? WholeText(*text) : std::nullopt;
  if (n && *n >= 1 && *n <= 9) return n;
  eng::Log(e_, "WARNING: " + std::string(op) + ": TARGET_SLOT is " +
                   (text ? "\"" + *text + "\"" : std::string("unset")) +
                   ", no slot from 1 to 9; nothing changes");
  return std::nullopt;
}

void CraftingScreen::PutItem() {
  const std::optional<int> slot = TargetSlot("PutItem");
  if (!slot) return;
  const std::string dragged = eng::GetDynamicVar(e_, "DRAGGED_ITEM", nullptr, false).value_or("");
  if (dragged.empty()) {
    eng::Log(e_, "WARNING: PutItem: no object was dragged; nothing changes");
    return;
  }
  const int shown = SlotFrame(*slot);
  // Dropping an object on a slot that already shows it takes it back out, so a second drop undoes
  // the first.
  if (shown > 1 && IdOfFrame(shown) == dragged) {
    ReturnSlotItem(*slot);
    RefreshInventory();
    CheckRecipe();
    return;
  }
  // An object without a slot frame of its own would be used up and shown as nothing.
  const int code = CodeOf(dragged);
  eng::SceneItem* item = eng::FindItem(e_, dragged);
  // Frame 1 is the empty slot, so codes start at 2. Comparing the table's ID with the dragged one
  // also refuses an object that merely ends in the same three digits as another.
  if (code < 2 || code > kItemCodes || IdOfFrame(code) != dragged || !item) {
    eng::Log(e_, "WARNING: PutItem: " + dragged +
                     " has no frame in the crafting slots; it stays in the inventory");
    return;
  }
  // The old content goes back only after the new object has passed the checks, so a refused drop
  // leaves the slot as it was. If DropItem then gives nothing, the slot stays empty.
  ReturnSlotItem(*slot);
  // The unit goes into the slot only when the inventory gave it up.
  if (e_.Inventory->DropItem(e_, *item) > 0) SetGraphFrame(SlotName(*slot), code);
  CheckRecipe();
}

void CraftingScreen::ClickSlot() {
  const std::optional<int> slot = TargetSlot("ClickSlot");
  if (!slot) return;
  ReturnSlotItem(*slot);
  RefreshInventory();
  CheckRecipe();
}

// Gives every placed unit back to the inventory. BuildResult must not use it to empty the slots,
// or the inputs would be returned as well as used up.
void CraftingScreen::ClickLimpiar() {
  for (int k = 1; k <= 9; ++k) ReturnSlotItem(k);
  RefreshInventory();
  ClearResult();
}

void CraftingScreen::RefreshInventory() {
  e_.Inventory->RefreshInventory(e_, 0, 0);
  e_.Inventory->ReselectItem(e_);
}

// Does not redraw the inventory or check the recipe; callers do both after their last change.
// Setting frame 1 at the end is what keeps the same unit from being returned twice.
void CraftingScreen::ReturnSlotItem(int slot) {
  const int frame = SlotFrame(slot);
  if (frame <= 1) return;
  const std::string id = IdOfFrame(frame);
  eng::SceneItem* item = id == kBlank ? nullptr : eng::FindItem(e_, id);
  if (item)
    e_.Inventory->AddItem(e_, *item, false, std::nullopt, false);
  else
    eng::Log(e_, "WARNING: the crafting slot " + std::to_string(slot) + " showed frame " +
                     std::to_string(frame) + ", which names no object; emptied");
  SetGraphFrame(SlotName(slot), 1);
}

std::string CraftingScreen::ReadGrid() {
  SlotFrames slots;
  for (int i = 1; i <= 9; ++i) slots[static_cast<size_t>(i - 1)] = SlotFrame(i);
  // Slot 1 is stored at index 0. The mode is part of how the grid is read, so Mode must be set
  // before this runs.
  CraftGrid = ReadSlots(slots, Mode == kBuild);
  return KeyOf(CraftGrid);
}

std::string CraftingScreen::GetItemCaption(const eng::SceneItem& item) const {
  const eng::LanguageInfo* language =
      eng::FindLanguage(e_, e_.TheMain.RootVar("Language").AsText());
  const int n = language ? language->Number : 0;
  // Message 0 is never used as a caption: number 0 also stands for a language that was not found.
  // A language without a message gives an empty caption.
  return n >= 1 && n < static_cast<int>(item.Messages.size())
             ? item.Messages[static_cast<size_t>(n)]
             : std::string();
}

void CraftingScreen::ShowResult(int index) {
  const Recipe& r = Recipes[static_cast<size_t>(index)];
  SetGraphFrame("mcItem", r.Result);
  ResultFrame = r.Result;
  const eng::SceneItem* result = eng::FindItem(e_, IdOfFrame(r.Result));
  const std::string caption = result ? GetItemCaption(*result) : std::string();
  ShowText("txtInfo", &caption);
  ResultCount = r.Count;
  if (Mode == kBuild) {
    const std::string count = std::to_string(ResultCount);
    ShowText("txtCounter", ResultCount > 1 ? &count : nullptr);
  } else {
    // In melting mode the count comes from the inputs and replaces the recipe's own Count. With 3
    // and 5 units still held, top is 4 and bottom is 6, so n is 4 unless MaxMultipleCount is
    // lower.
    MeltItemTop = eng::FindItem(e_, IdOfFrame(SlotFrame(2)));
    MeltItemBottom = eng::FindItem(e_, IdOfFrame(SlotFrame(8)));
    // Each input's units still held, plus the one in its slot.
    const int top = MeltItemTop ? MeltItemTop->InvMultipleCount + 1 : 1;
    const int bottom = MeltItemBottom ? MeltItemBottom->InvMultipleCount + 1 : 1;
    const int n = std::min({top, bottom, eng::Inventario::MaxMultipleCount});
    const std::string count = std::to_string(n);
    ShowText("txtCounter", n > 1 ? &count : nullptr);
    ResultCount = n;
  }
  EnableActionButton();
}

void CraftingScreen::ClearResult() {
  ResultFrame = -1;
  ResultCount = -1;
  SetGraphFrame("mcItem", 1);
  ShowText("txtCounter", nullptr);
  ShowText("txtInfo", nullptr);
  DisableActionButton();
}

// Must follow every change of a slot, because the shown result, its count and the button's state
// are all worked out here from the current grid. A negative index means no recipe matched.
int CraftingScreen::CheckRecipe() {
  const int index = FindRecipe(Recipes, ReadGrid());
  if (index >= 0)
    ShowResult(index);
  else
    ClearResult();
  return index;
}

void CraftingScreen::EnableActionButton() {
  rt::Node* button = ActionButton();
  if (!button) return;
  SetButtonLook(button, 2, true);
  // Each button has its own flag, so matching recipes one after another attach a single listener.
  // With two, one click would build twice. The flag changes only when the button was found.
  bool& attached = Mode == kBuild ? buildHandler_ : meltHandler_;
  if (attached) return;
  attached = true;
  button->AddEventListener(
      rt::EventType::Click, [this](rt::Event&) { OnActionClick(); }, this);
}

void CraftingScreen::DisableActionButton() {
  rt::Node* button = ActionButton();
  if (!button) return;
  SetButtonLook(button, 1, false);
  bool& attached = Mode == kBuild ? buildHandler_ : meltHandler_;
  if (!attached) return;
  attached = false;
  // The listener is removed by its owner, this, which must be the same owner EnableActionButton
  // passed when adding it.
  button->RemoveEventListener(rt::EventType::Click, this);
}

void CraftingScreen::OnActionClick() {
  BuildResult();
}

bool CraftingScreen::CheckUniqueItem(const eng::SceneItem& item, const std::string& id,
                                     const std::string& action) {
  if (item.ID != id) return false;
  // The check also records: the first build adds the action and goes ahead, and later builds find
  // it and are refused. Call it only when the item is really about to be built.
  if (!eng::HasAction(e_, action)) {
    eng::AddAction(e_, action);
    return false;
  }
  eng::Log(e_, "The crafting screen refuses a second " + id + " (" + action + ")");
  eng::StartFlow(e_, e_.TheMain.RootVar("AlreadyBuiltFlow").As<eng::Friend>());
  return true;
}

void CraftingScreen::BuildResult() {
  // ResultFrame is -1 after ClearResult and frame 1 is blank, so only frames from 2 up can name a
  // result.
  eng::SceneItem* result = ResultFrame > 1 ? eng::FindItem(e_, IdOfFrame(ResultFrame)) : nullptr;
  if (!result) {
    eng::Log(e_, "WARNING: the crafting screen has no result to build (frame " +
                     std::to_string(ResultFrame) + ")");
    return;
  }
  for (const UniqueResult& row : Uniques)
    if (CheckUniqueItem(*result, row.Id, row.Action)) return;
  // The inventory's own unit completes the count; the stack never passes its cap.
  constexpr int kCap = eng::Inventario::MaxMultipleCount;
  // With 3 held and a ResultCount of 2, raised is 4 and AddItem brings the fifth. A result not yet
  // held starts from 0, whatever its old count says.
  const int raised = (result->InInventory ? result->InvMultipleCount : 0) + ResultCount - 1;
  result->InvMultipleCount = std::clamp(raised, 0, kCap);
  e_.Inventory->AddItem(e_, *result, false, std::nullopt, false);
  if (Mode == kMelt) {
    // The slot's unit left the inventory when it was placed; the rest of the count comes
    // off the stacks, and a stack that runs out leaves the inventory.
    for (eng::SceneItem* input : {MeltItemTop, MeltItemBottom}) {
      const int more = ResultCount - 1;
      if (!input || more <= 0 || !input->InInventory || input->Used || input->InvMultipleCount <= 0)
        continue;
      // DropItem takes the last unit itself, so one less is subtracted here. For a ResultCount of
      // 3 and a stack of 4, more is 2, the count becomes 3 and the drop leaves 2. For a
      // ResultCount of 5, it becomes 1 and the drop empties the stack.
      input->InvMultipleCount = std::max(1, input->InvMultipleCount - (more - 1));
      e_.Inventory->DropItem(e_, *input, false);
    }
  }
  RefreshInventory();
  // The frames are reset directly, without ReturnSlotItem, because these units have been spent.
  for (int k = 1; k <= 9; ++k) SetGraphFrame(SlotName(k), 1);
  ClearResult();
}

// Writes five fields in the order Load reads them. A missing melt input is an empty field, so the
// text can end in separators. The slots' own frames are not part of it.
std::string CraftingScreen::Save() const {
  const std::string sep = eng::Engine::RecordSeparator;
  auto id = [](const eng::SceneItem* item) { return item ? item->ID : std::string(); };
  return Mode + sep + std::to_string(ResultFrame) + sep + std::to_string(ResultCount) + sep +
         id(MeltItemTop) + sep + id(MeltItemBottom);
}

void CraftingScreen::Load(const std::string& text) {
  const std::string sep = eng::Engine::RecordSeparator;
  std::vector<std::string> fields;
  size_t from = 0;
  for (size_t at; (at = text.find(sep, from)) != std::string::npos; from = at + sep.size())
    fields.push_back(text.substr(from, at - from));
  // Adds the piece after the last separator even when it is empty, so a save without melt inputs
  // still splits into five fields.
  fields.push_back(text.substr(from));
  if (fields.size() < 5)
    eng::Log(e_, "WARNING: the data slot CRAFTING holds " + std::to_string(fields.size()) +
                     " fields, not 5; the missing ones stay unset");
  fields.resize(std::max<size_t>(fields.size(), 5));
  // Restored before CheckRecipe, which uses it to read the grid and to pick the button. That call
  // also sets ResultFrame and ResultCount anew, to the matched recipe's values or to -1.
  Mode = fields[0] == kBuild || fields[0] == kMelt ? fields[0] : std::string();
  auto number = [this](const std::string& field, const char* name) {
    if (std::optional<int> n = WholeText(field)) return *n;
    if (!field.empty())
      eng::Log(e_, "WARNING: the data slot CRAFTING's " + std::string(name) + " \"" + field +
                       "\" is no number; unset");
    return -1;
  };
  ResultFrame = number(fields[1], "ResultFrame");
  ResultCount = number(fields[2], "ResultCount");
  MeltItemTop = fields[3].empty() ? nullptr : eng::FindItem(e_, fields[3]);
  MeltItemBottom = fields[4].empty() ? nullptr : eng::FindItem(e_, fields[4]);
  // The slots already show their saved frames: the result follows from them.
  CheckRecipe();
}

// Finds nothing until the clip's first frame has made the screen, so callers must handle null.
CraftingScreen* FindCraftingScreen(eng::Engine& e) {
  rt::Node* clip = e.RootChild("mcCuartoCrafting");
  return clip ? clip->GetProp(kScreenProp).As<CraftingScreen>() : nullptr;
}

namespace {

CraftingScreen* ScreenOf(rt::Node& clip) {
  return clip.GetProp(kScreenProp).As<CraftingScreen>();
}

// The clip's first frame: the tables, the two always-active buttons and the data slot.
void FirstFrame(eng::Engine& e, rt::Clip& clip, const std::shared_ptr<const TablesRead>& read) {
  // The frame script can run again when the clip returns to frame 1; this stops a second screen,
  // doubled listeners and another data slot.
  if (ScreenOf(clip)) return;
  for (const std::string& error : read->Errors) eng::Log(e, error);
  CraftingScreen* screen = e.Make<CraftingScreen>(e, clip, read->Tables);
  clip.SetProp(kScreenProp, static_cast<rt::Object*>(screen));
  auto button = [&](const char* name, std::function<void()> onClick) {
    rt::Node* b = clip.ChildByName(name);
    if (!b) {
      eng::Log(e, "WARNING: the crafting screen has no " + std::string(name) + "; skipped");
      return;
    }
    // Passing the clip its own current frame keeps its look and changes only the mouse flags.
    SetButtonLook(b, b->AsClip() ? b->AsClip()->CurrentFrame() : 1, true);
    b->AddEventListener(
        rt::EventType::Click, [fn = std::move(onClick)](rt::Event&) { fn(); }, screen);
  };
  button("mcLimpiarCrafting", [screen] { screen->ClickLimpiar(); });
  // The flow is looked up at the click, so the room's declare hook may set the variable after this
  // frame has run.
  button("mcCerrarCrafting",
         [&e] { eng::StartFlow(e, e.TheMain.RootVar("CraftingCloseFlow").As<eng::Friend>()); });
  // Sets the look only. The click listeners of these two come from EnableActionButton, once a
  // recipe matches.
  for (const char* name : {kBuildButton, kMeltButton})
    if (rt::Node* b = clip.ChildByName(name)) SetButtonLook(b, 1, false);
  screen->CraftingData = eng::AddDataElement(e, kCraftingData);
  screen->CraftingData->Save = [screen] { return screen->Save(); };
  screen->CraftingData->Load = [screen](const std::string& text) { screen->Load(text); };
}

}  // namespace

void InstallCraftingScreen(rt::Player& player, eng::Engine& e, const std::string& tablesFile) {
  // The tables are read once, at install, and shared by the clips of this class; reading errors
  // are logged when a clip's first frame makes its screen.
  auto read = std::make_shared<const TablesRead>(ReadCraftingTables(tablesFile));
  rt::ClassBehaviour& b = player.Behaviour(kCraftingClass);
  b.FrameScripts[1] = [&e, read](rt::Clip& clip) { FirstFrame(e, clip, read); };
  auto op = [&b](const char* name, void (CraftingScreen::*fn)()) {
    // The stored function copies fn and does not keep the reference to b. It ignores its arguments
    // and does nothing on a clip that has no screen yet.
    b.Operations[name] = [fn](rt::Node& clip, std::span<const rt::Value>) {
      if (CraftingScreen* screen = ScreenOf(clip)) (screen->*fn)();
      return rt::Value();
    };
  };
  op("StartCraftingMode", &CraftingScreen::StartCraftingMode);
  op("StartMeltingMode", &CraftingScreen::StartMeltingMode);
  op("PutItem", &CraftingScreen::PutItem);
  op("ClickSlot", &CraftingScreen::ClickSlot);
  op("ClickLimpiar", &CraftingScreen::ClickLimpiar);
}

void AddCraftingRoomHooks(RoomHooks& hooks) {
  hooks.AddDeclare("CraftingRoom", [](eng::Engine& e) {
    eng::GameScene* scene = eng::FindScene(e, "CUARTO_CRAFTING");
    // Without the scene or the item, delay is null and both flows are reported as missing, leaving
    // their variables unset.
    eng::SceneItem* delay = scene ? eng::FindItem(e, *scene, "DELAY_CUARTO_CRAFTING") : nullptr;
    for (auto [var, name] : {std::pair{"CraftingCloseFlow", "DELAY_CUARTO_CRAFTING_CERRAR"},
                             std::pair{"AlreadyBuiltFlow", "DELAY_MENSAJE_ITEM"}}) {
      eng::Friend* flow = delay ? eng::FindFriend(*delay, name) : nullptr;
      if (!flow)
        eng::Log(e, std::string("WARNING: the crafting room has no flow ") + name);
      else
        e.TheMain.SetRootVar(var, static_cast<rt::Object*>(flow));
    }
    rt::Node* clip = scene ? scene->Movie : nullptr;
    if (!clip) return;
    for (const char* name : {"txtCounter", "txtInfo"})
      eng::SetVisible(clip->ChildByName(name), false);
    // Marks the four buttons through the clip's children, so it works whether or not the screen
    // object has been made.
    for (const char* name : {"mcLimpiarCrafting", "mcCerrarCrafting", kBuildButton, kMeltButton})
      if (rt::Node* b = clip->ChildByName(name)) b->SetProp("KeepMouseEnabled", true);
  });
}

}  // namespace rooms::blockworld
