// The engine menus: which way a character faces a target, the verb hot spots, the
// inventory option menu, dialogue options and the dialogue lock.
#include "engine/menus.h"

#include <gtest/gtest.h>

#include "engine/actions.h"
#include "flow/friend.h"
#include "flow/task.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "tests/engine/play_fixture.h"
#include "ui/block_admin.h"

namespace eng {
namespace {

using test::PlayGame;

// The root keeps the clip alive once it is added, so the returned raw pointer stays good for as
// long as the clip remains in the tree.
rt::Node* At(PlayGame& g, const char* name, double x, double y) {
  auto n = g.player.CreateClip("Blank", name);
  n->X = x;
  n->Y = y;
  return g.w.root->AddChild(n);
}

// FRONT means the character stands above the target, BACK below it. Off a corner, the axis with
// the larger gap to the rectangle decides: from (95, 80) the gaps are 5 across and 20 up, so
// FRONT; from (80, 95) they are 20 and 5, so RIGHT. Equal gaps, as at (90, 90) with 10 and 10, go
// to the vertical facing.
TEST(Menus, ACharacterFacesTheTargetByWhereItStandsAroundItsRectangle) {
  PlayGame g;
  rt::Node* target = At(g, "mcTarget1", 100, 100);  // covers 100 .. 110 both ways
  struct Case {
    double x, y;
    const char* facing;
  } cases[] = {
      {105, 103, "FRONT"}, {105, 108, "BACK"},                      // inside
      {90, 105, "RIGHT"},  {120, 105, "LEFT"},                      // beside
      {105, 90, "FRONT"},  {105, 120, "BACK"},                      // above, below
      {95, 80, "FRONT"},   {80, 95, "RIGHT"},  {90, 90, "FRONT"},   // above left; a tie
      {130, 95, "LEFT"},   {115, 80, "FRONT"}, {120, 90, "FRONT"},  // above right
      {80, 115, "RIGHT"},  {95, 130, "BACK"},  {90, 120, "BACK"},   // below left
      {130, 115, "LEFT"},  {115, 130, "BACK"}, {120, 120, "BACK"},  // below right
  };
  rt::Node* hero = At(g, "mcHero", 0, 0);
  for (const Case& c : cases) {
    hero->X = c.x;
    hero->Y = c.y;
    EXPECT_EQ(GetFacingToTarget(g.e, hero, target), c.facing) << c.x << "," << c.y;
  }
  // The cast picks the overload: a target may be a node or a SceneItem, and a bare nullptr would
  // fit either pointer.
  EXPECT_FALSE(GetFacingToTarget(g.e, hero, static_cast<rt::Node*>(nullptr)));
  EXPECT_FALSE(GetFacingToTarget(g.e, nullptr, target));
}

TEST(Menus, AnItemTargetIsMeasuredByItsBaseMarker) {
  PlayGame g;
  auto prop = g.player.CreateClip("Prop", "mcStatue");
  prop->X = 100;
  prop->Y = 100;
  // The marker's position is relative to the prop, so the base sits at 100 + 50 = 150 on the root.
  // The hero at 130 is above that, although it is below the prop's own origin at 100.
  prop->ChildByName("mcBase")->Y = 50;  // the footprint lies below the art
  g.w.root->AddChild(prop);
  SceneItem item;
  item.mc = prop.get();
  rt::Node* hero = At(g, "mcHero", 105, 130);
  EXPECT_EQ(GetFacingToTarget(g.e, hero, &item), "FRONT");  // above the base, below the art
  // An item without a clip has nothing to measure, so no facing comes back.
  SceneItem bare;
  EXPECT_FALSE(GetFacingToTarget(g.e, hero, &bare));
}

// A room with a hero, a statue as the target and an open verb menu. The member initializers run
// after the PlayGame base is built and before the constructor body, so they may use e; flow must
// stay declared ahead of menuTask, which takes it as an argument.
struct Verbs : PlayGame {
  // Static because its result is an argument to the base constructor, when no Verbs members exist
  // yet. The Hero symbol has to be registered before the body creates a clip from it.
  static Options WithHero() {
    Options o;
    o.AddSymbols = [](rt::Player& p) {
      test::AddSymbol(p, "Hero", 4, {test::Kid("mcCabeza", "Head")}, 10,
                      {{"Stand_Front", 1}, {"Stand_Back", 2}, {"Stand_Lateral", 3}, {"Walk", 4}});
    };
    return o;
  }
  Verbs() : PlayGame(WithHero()) {
    auto clip = player.CreateClip("Hero", "mcHero");
    clip->X = 200;
    clip->Y = 100;
    hero = clip->AsClip();
    Room()->AddChild(clip);
    // The body starts on Walk and the head on Triste, poses that differ from the expected ones, so
    // a turn or a change of expression shows up in the labels.
    hero->GotoAndStop("Walk");
    hero->ChildByName("mcCabeza")->AsClip()->GotoAndStop("Triste");
    heroItem.mc = hero;
    heroItem.NormalExpresion = "Normal";
    e.curScene->Personaje = hero;
    e.curScene->CurCharacterItem = &heroItem;
    auto statue = player.CreateClip("Blank", "mcStatue");
    statue->X = 100;  // to the hero's left
    statue->Y = 100;
    Room()->AddChild(statue);
    target.mc = statue.get();
    flow->TargetItem = &target;
    // FindTask looks these up by id; the menu names its tasks by the same ids below.
    for (const char* id : {"LOOK", "USE", "TALK"}) {
      Task* t = e.Make<Task>(id, "DUMMY", "", rt::Value(), flow);
      flow->Tasks.push_back(t);
    }
    menuTask->EditTalk().EyeTask = "LOOK";
    menuTask->EditTalk().HandTask = "USE";
    menuTask->EditTalk().MouthTask = "TALK";
    menuTask->State = 1;
    // This property ties the task to the menu clip whose hot spots are clicked.
    Root("mcMenuScene")->SetProp("Task", rt::Value(static_cast<rt::Object*>(menuTask)));
  }
  // Only looks the task up, whether or not it was launched; the caller has to check its State.
  Task* Launched(const char* id) { return flow->FindTask(id); }

  rt::Clip* hero = nullptr;
  SceneItem heroItem, target;
  Friend* flow = e.Make<Friend>("MOUSESTATUE");
  Task* menuTask = e.Make<Task>("MENU", "MENUSCENE", "", rt::Value(), flow);
};

TEST(Menus, AVerbTurnsTheCharacterToTheTargetAndLaunchesItsTask) {
  struct Case {
    const char* spot;
    const char* task;
    bool frozen, turn;
  } cases[] = {
      {"mcEye", "LOOK", false, true},   {"mcHand", "USE", false, true},
      {"mcMouth", "TALK", false, true}, {"mcTouchEye", "LOOK", false, true},
      {"mcEye", "LOOK", true, true},    {"mcEye", "LOOK", false, false},
  };
  for (const Case& c : cases) {
    // A fresh game for each case, since a click changes the pose, the expression and the task
    // states.
    Verbs g;
    g.heroItem.Frozen = c.frozen;
    g.menuTask->EditTalk().TurnToTarget = c.turn;
    rt::Node* spot = g.Root("mcMenuScene")->ChildByName(c.spot);
    if (std::string_view(c.spot).starts_with("mcTouch"))
      SetupVerbButton(g.e, spot);  // touch mode's
    PlayGame::Click(spot);
    // A turn needs both TurnToTarget and a character that is not frozen. Without it the body stays
    // on Walk, but the expression still returns to normal and the task still launches.
    bool turns = c.turn && !c.frozen;
    EXPECT_EQ(g.hero->CurrentLabel(), turns ? "Stand_Lateral" : "Walk")
        << c.spot << c.frozen << c.turn;
    // The statue is on the left, and the lateral pose serves that side with a positive scale; a
    // mirrored hero would fail here.
    EXPECT_GT(g.hero->ScaleX, 0);
    EXPECT_EQ(g.hero->ChildByName("mcCabeza")->AsClip()->CurrentLabel(), "Normal");
    EXPECT_EQ(g.hero->GetProp("Expresion").AsText(), "Normal");
    // No frame runs after the click, so both the verb's task and the menu's own must reach state 3
    // within the click itself.
    EXPECT_EQ(g.Launched(c.task)->State, 3) << c.spot;
    EXPECT_EQ(g.menuTask->State, 3);
  }
}

TEST(Menus, AnInventoryMenuOptionLaunchesItsTaskAndClosesTheMenu) {
  Verbs g;
  Task* menu = g.e.Make<Task>("MENUINV", "MENUINV", "", rt::Value(), g.flow);
  // Options count from 1, to match the clip names: slot 0 is a null filler, mcOpcion1 is Usar and
  // mcOpcion2 is Arrastrar.
  menu->MenuOptions = {nullptr, g.e.Make<MenuOption>("Usar", "USE"),
                       g.e.Make<MenuOption>("Arrastrar", "DRAG")};
  menu->State = 1;
  rt::Node* inv = g.Root("mcMenuInv");
  inv->SetProp("Task", rt::Value(static_cast<rt::Object*>(menu)));
  PlayGame::Click(inv->ChildByName("mcOpcion1"));
  EXPECT_EQ(g.Launched("USE")->State, 3);
  EXPECT_EQ(menu->State, 3);
  // Back to 1 before each further click, or the 3 left by the last one would satisfy the check by
  // itself.
  menu->State = 1;
  PlayGame::Click(inv->ChildByName("mcOpcion2"));  // a drag, not a task
  EXPECT_EQ(menu->State, 3);
  menu->State = 1;
  PlayGame::Click(inv->ChildByName("mcOpcion4"));  // no such option: the menu closes all the same
  EXPECT_EQ(menu->State, 3);
}

// A dialogue already under way: current block, running task and visible window, so that ending it
// has visible effects on each.
struct Dialogue : PlayGame {
  Dialogue() {
    block->BlockType = "O";
    e.DialogManager->curBlock = block;
    talk->State = 1;
    e.DialogTask = talk;
    e.DialogWindow->Visible = true;
  }
  // Appends to the block, so an option's number is its place in the order of the calls, from 1.
  DialogOption* Add(const char* text) {
    DialogOption* o = e.Make<DialogOption>();
    o->OptionText = text;
    o->Parent = block;
    block->OptionList.push_back(o);
    return o;
  }
  Block* block = e.Make<Block>();
  Task* talk = e.Make<Task>("TALK", "TALK", "", rt::Value(), e.Make<Friend>("TALKER"));
};

TEST(Menus, ADialogueOptionJumpsOrEndsTheDialogue) {
  Dialogue g;
  DialogOption* ask = g.Add("¿Quién eres?");
  ask->NextBlockName = "B_QUIEN";
  ask->OnlyOnce = true;
  ask->Action = "PREGUNTO";
  DialogOption* bye = g.Add("Adiós");
  bye->EndDialog = true;
  ChooseDialogOption(g.e, 1);
  EXPECT_EQ(g.block->MessageSelected, "¿Quién eres?");
  EXPECT_TRUE(ask->Used);
  EXPECT_TRUE(HasAction(g.e, "PREGUNTO"));
  EXPECT_EQ(g.e.DialogManager->BlockName, "B_QUIEN");
  // A once-only option is gone once chosen.
  g.e.DialogManager->BlockName = "";
  // The option is both OnlyOnce and Used by now, so choosing it again must leave the cleared block
  // name alone.
  ChooseDialogOption(g.e, 1);
  EXPECT_EQ(g.e.DialogManager->BlockName, "");
  // The spent option keeps its place in the list: Adiós is still number 2, not 1.
  ChooseDialogOption(g.e, 2);
  EXPECT_EQ(g.talk->State, 3);
  EXPECT_FALSE(g.e.DialogWindow->Visible);
  EXPECT_EQ(g.block->curTalkDelay, 0);
  ChooseDialogOption(g.e, 3);  // no such option
  EXPECT_TRUE(g.w.Logged("WARNING: the dialogue has no option 3"));
}

TEST(Menus, AnOptionRowOrItsButtonChoosesTheRowsOption) {
  Dialogue g;
  g.Add("Uno")->NextBlockName = "B1";
  g.Add("Dos")->NextBlockName = "B2";
  rt::Node* window = g.e.DialogWindow;
  rt::Node* row = window->AddChild(g.player.CreateClip("Blank", "mcOption2"));
  rt::Node* button = window->AddChild(g.player.CreateClip("Blank", "mcOption2Button"));
  // The row refers to its button through this property; the click below goes to the button, not to
  // the row.
  row->SetProp("mcButton", rt::Value::FromNode(button));
  g.e.TouchMode = true;
  SetupOptionButton(g.e, row, 3, 4, 2);
  PlayGame::Click(button);
  EXPECT_EQ(g.e.DialogManager->BlockName, "B2");
  // Cleared so that a listener left behind after the removal would show by setting B2 again.
  g.e.DialogManager->BlockName = "";
  RemoveOptionListeners(g.e, row, button);
  PlayGame::Click(button);
  EXPECT_EQ(g.e.DialogManager->BlockName, "");
}

// Unlocking does not simply show everything again: the help returns in both languages, but the
// Spanish quit button only when the language is Spanish. With Frances, neither the Spanish nor the
// English button appears.
TEST(Menus, LockingADialogueHidesItsQuitButtonsAndHelp) {
  for (const char* language : {"Spanish", "Frances"}) {
    PlayGame g;
    rt::Node* window = g.e.DialogWindow;
    window->AddChild(g.player.CreateClip("Blank", "mcDialogHelp"));
    g.w.main.SetRootVar("Language", language);
    LockDialogs(g.e, true);
    EXPECT_TRUE(g.e.DialogsLocked);
    EXPECT_FALSE(window->ChildByName("mcDialogHelp")->Visible);
    EXPECT_FALSE(window->ChildByName("btnQuitDialogSpanish")->Visible);
    LockDialogs(g.e, false);
    EXPECT_FALSE(g.e.DialogsLocked);
    EXPECT_TRUE(window->ChildByName("mcDialogHelp")->Visible);
    EXPECT_EQ(window->ChildByName("btnQuitDialogSpanish")->Visible,
              std::string(language) == "Spanish");
    EXPECT_FALSE(window->ChildByName("btnQuitDialogEnglish")->Visible);
  }
}

}  // namespace
}  // namespace eng
