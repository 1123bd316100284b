// The room API: flows by trigger, tasks with their alias rewrites and constructor fields,
// translations, and the authoring errors that stop loading after the room's script.
#include <gtest/gtest.h>

#include "engine/dynamic_vars.h"
#include "flow/dispatch.h"
#include "flow/keywords.h"
#include "rooms/loader/room_fields.h"
#include "tests/flow/flow_fixture.h"

namespace eng {
namespace {

using test::FlowGame;

// A type and subtype as a room script writes them, and the pair the engine has to work with
// afterwards.
struct Rewrite {
  const char* Type;
  const char* SubType;
  const char* WantType;
  const char* WantSubType;
};

// A rewrite can depend on the subtype as well as the type. DIALOG with TALK becomes TALK with an
// empty subtype, while DIALOG with OTHER passes through untouched; ORIENT and RESUME_SCENE_SOUND
// are rewritten only when their subtype is empty. Pairs that match no rule come back as they went
// in, as WALK with TARGET does.
TEST(RoomApi, AliasTypesAreRewrittenInOrder) {
  const Rewrite cases[] = {
      {"INV", "ITEM", "INVENTORY", "ITEM"},
      {"INV", "SLOTS_VISIBLE", "INVENTORY", "VISIBLE"},
      {"MENU_INVENTORY", "X", "MENUINV", "X"},
      {"MOVIE_ITEM", "GOTOANDPLAY", "ITEM", "GOTOANDPLAY"},
      {"ITEM_MOVIE", "STOP", "ITEM", "STOP"},
      {"CHANGE_SCENE_SOUND", "", "SCENE", "CHANGE_SOUND"},
      {"SCENE", "", "SCENE", "CHANGE"},
      {"SCENE", "CHANGE_PREVIOUS", "SCENE", "CHANGE_PREVIOUS"},
      {"DIALOG", "TALK", "TALK", ""},
      {"DIALOG", "OTHER", "DIALOG", "OTHER"},
      {"RESUME_SCENE_SOUND", "", "SCENE", "RESUME_SOUND"},
      {"RESUME_SCENE_SOUND", "X", "RESUME_SCENE_SOUND", "X"},
      {"ORIENT", "", "ORIENTATION", ""},
      {"ORIENT", "DYNAMIC", "ORIENT", "DYNAMIC"},
      {"CHANGE_SCENE", "", "FINISH_GAME", ""},
      {"WALK", "TARGET", "WALK", "TARGET"},
  };
  for (const Rewrite& c : cases) {
    TaskKind k = RewriteTaskType(c.Type, c.SubType);
    EXPECT_EQ(k.Type, c.WantType) << c.Type << "/" << c.SubType;
    EXPECT_EQ(k.SubType, c.WantSubType) << c.Type << "/" << c.SubType;
  }
}

// These are names as they stand after the rewrite. A type added to the room API needs a handler
// too, or a script that uses it stops the loader.
TEST(RoomApi, EveryRewrittenRoomTypeHasAHandler) {
  for (const char* type : {"WALK",
                           "TALK",
                           "PANEL",
                           "SCREEN",
                           "MENUSCENE",
                           "MENUINV",
                           "XFILESTEXT",
                           "SCENE",
                           "CHARACTER",
                           "INVENTORY",
                           "ACTION",
                           "DUMMY",
                           "VARIABLE",
                           "FUNCTION",
                           "DISABLE_EVENTS",
                           "REMOVE_EVENTS",
                           "ENABLE_EVENTS",
                           "LUNCHER",
                           "VISIBILITY",
                           "PROXIMITY",
                           "CHARACTER_POSITION",
                           "FREEZE",
                           "ITEM_RESTRICTION",
                           "DISFRAZ",
                           "SOUND",
                           "REQUEST_AD",
                           "SHOW_AD",
                           "FACEBOOK_SHARE",
                           "TEST_MODE",
                           "SCORE_TIMER",
                           "POOL",
                           "DATA",
                           "MOVE",
                           "ITEM",
                           "MOVIE",
                           "FLOW",
                           "CONDITIONAL",
                           "ZOOM",
                           "WATCH",
                           "WAIT_FOR_ACTION",
                           "SORT_RULE",
                           "FRAME_RATE",
                           "LINK_YOUTUBE",
                           "CHECKTASK",
                           "CHECKTASK_ENABLE",
                           "DELAY",
                           "FREE_FLOW",
                           "MAP",
                           "FINISH_MAIN_FLOW",
                           "CHANGE_FLOW",
                           "MOUSE_STATE",
                           "ORIENTATION",
                           "FINISH_GAME",
                           "START_DRAG",
                           "ALIGN",
                           "EXPRESION",
                           "MASK"})
    EXPECT_TRUE(HasTaskHandler(type)) << type;
  // Aliases must have no handler of their own. An alias that no rewrite matched is then refused
  // when the room is built, instead of running under a name the engine does not use. The
  // lower-case "walk" shows that the lookup minds capitals.
  for (const char* alias : {"INV", "MENU_INVENTORY", "DIALOG", "ORIENT", "walk", "NULL_TASK", ""})
    EXPECT_FALSE(HasTaskHandler(alias)) << alias;
}

// The trigger word decides both the name of the flow and what gets wired to it. MOUSE and
// INVENTORY take the room's name as a suffix, another item's key makes a drag flow, and SKIP_INTRO
// and SCENE_START reach the engine and the room.
TEST(RoomApi, TriggersNameTheFlowsAndWireTheirItems) {
  FlowGame g([](Engine& e, GameScene& scene) {
    SceneItem* prop = test::Declared(scene, "PROP1");
    AddFriend(e, prop, "MOUSE");
    AddFriend(e, prop, "any");
    AddFriend(e, prop, "ANY");
    AddFriend(e, prop, "prop2");
    AddFriend(e, prop, "INVENTORY");
    AddFriend(e, test::Declared(scene, test::kDelayItem), "SKIP_INTRO");
    AddFriend(e, test::Declared(scene, "SCENE_START"), "SCENE_START");
  });
  ASSERT_TRUE(g.Load());
  SceneItem* prop = g.Item("PROP1");
  ASSERT_EQ(prop->nFriends, 5);
  std::vector<std::string> names;
  for (Friend* f : prop->Friends) names.push_back(f->Name);
  // Names are stored in capitals, so "any" and "ANY" give two flows of the same name, and "prop2"
  // becomes PROP2. Repeated names are kept, not merged.
  EXPECT_EQ(names, (std::vector<std::string>{test::kMouseItem, "ANY", "ANY", "PROP2",
                                             "INVENTORYCUARTOPRUEBA"}));
  EXPECT_TRUE(prop->HasAnyFriend);  // only the trigger written in capitals sets it
  // An item's own list of flows starts at 0, unlike the engine's tables, which start at 1.
  EXPECT_EQ(prop->MouseFriend, prop->Friends[0]);
  EXPECT_EQ(prop->InventoryFriend, prop->Friends[4]);
  // For a drag flow the item named by the trigger is the one dragged, and the owner of the flow is
  // where it is dropped.
  EXPECT_EQ(prop->Friends[3]->DragItem, g.Item("PROP2"));
  EXPECT_EQ(prop->Friends[3]->TargetItem, prop);
  // The dragged item gets a link back to the flow, so the flow can be reached from either item.
  // The assertion guards the index on the next line.
  ASSERT_EQ(g.Item("PROP2")->nFriendLinks, 1);
  EXPECT_EQ(g.Item("PROP2")->FriendLinks[0]->Friend, prop->Friends[3]);
  EXPECT_EQ(g.e.SkipIntroFlow, g.Flow(test::kDelayItem, "SKIP_INTRO"));
  EXPECT_TRUE(g.e.curScene->HasStartFriend);
  // Each flow carries its own slot number in the engine's table, counted from 1.
  for (int k = 1; k <= g.e.nFriends; ++k) EXPECT_EQ(g.e.Friends[k]->Index, k);
}

// A room script as the rooms write one: a class whose static builder declares the room.
struct SF_CuartoPruebaTasks {
  static void DeclareRoom(Engine& e) {
    // AddItem takes no room, so the items go to the current scene, which has to be set first.
    e.curScene = FindScene(e, test::kRoom);
    SceneItem* prop = AddItem(e, "mcProp1", "PROP1", "W");
    // Declared ahead of the room's mouse item, which is what gets this flow refused. The call
    // still returns a record, so the script can go on using the pointer.
    Friend* early = AddFriend(e, prop, "MOUSE");
    // The refused flow is a detached record: writing into it harms nothing.
    AddTask(e, early, "R", "DUMMY", "", "", "START")->EndDelay = 3;
    AddItem(e, nullptr, "MouseCuartoPrueba", "M");
    // The same call as before, accepted now that the mouse item exists.
    AddFriend(e, prop, "MOUSE");
  }
};

TEST(RoomApi, AMouseFlowBeforeTheMouseItemIsRefusedButTheScriptGoesOn) {
  // The player is declared before the world built on it, so it is destroyed after it.
  rt::Player player;
  test::World w(player);
  w.AddRoom(test::kRoom, 1);
  RegisterRoomScript(w.engine, "SF_CuartoPruebaTasks", &SF_CuartoPruebaTasks::DeclareRoom);
  // The script and the room registration are both handed over before Start, since the engine calls
  // them back while it starts up.
  w.main.RegisterScenes = [&w] {
    AddScene(w.engine, test::kRoom, w.root->ChildByName("mcCuartoPrueba"), "");
  };
  w.engine.StartSceneName = test::kRoom;
  w.Start();
  w.RunUntilPlaying();
  EXPECT_TRUE(
      w.Logged("Se intentó agregar como amigo al item :PROP1 MOUSE ... y el item Mouse aun "
               "no está definido"));
  // Unlike the errors of BuildErrors below, a refused flow is only logged and the game goes on.
  EXPECT_FALSE(w.engine.GameOver);
  // Only the second MOUSE flow is counted; the refused one takes no slot.
  EXPECT_EQ(w.engine.nFriends, 1);
  EXPECT_EQ(w.engine.nTasks, 1);  // the engine's placeholder task only
}

TEST(RoomApi, TaskFieldsComeFromTheConstructorValues) {
  FlowGame g([](Engine& e, GameScene& scene) {
    Friend* f = AddFriend(e, test::Declared(scene, "PROP1"), "MOUSE");
    AddTask(e, f, "ROOT", "DUMMY", "", "POSITIVE", "START");
    // An empty parent makes a task manual, so nothing releases it by itself.
    AddTask(e, f, "MAN", "ACTION", "ADD", "A;B", "");
    Task* man = AddTask(e, f, "MAN2", "DUMMY", "", "", "");
    // MAN2 also has an empty parent, but the finish parent gives it something to start on, which
    // turns its mode back to NORMAL.
    AddFinishParent(e, man, "ROOT");
    AddTask(e, f, "D", "DELAY", "", "2", "ROOT");
    Task* p = AddTask(e, f, "P", "PANEL", "0", "Hola", "ROOT");
    // These translations follow the constructor's text, so their order matters: "Hola" is message
    // 1, "Hello" message 2, and so on up to 7.
    for (const char* text : {"Hello", "Ola", "Salut", "Hallo", "Ciao", "Privet"})
      AddMessage(e, p, text);
    AddTask(e, f, "W", "WALK", "TARGET", "", "ROOT");
    AddTask(e, f, "G", "ITEM", "GOTOANDPLAY", "Label", "ROOT");
    AddTask(e, f, "S", "SCENE", "", "*DESTINO", "ROOT");
    AddTask(e, f, "SND", "SOUND", "ASYNC", "", "ROOT");
  });
  // The room script runs in English.
  g.w.main.SetRootVar("Language", "English");
  // Index 2 picks the second message of a task. It is set before Load because the script runs
  // during Load.
  g.e.CurLanguageIndex = 2;
  ASSERT_TRUE(g.Load());
  Friend* f = g.Flow("PROP1", test::kMouseItem);
  Task* root = f->FindTask("ROOT");
  EXPECT_TRUE(root->IsStartTask);
  // START is a keyword and not the id of a parent, so it marks the root without being counted.
  EXPECT_EQ(root->nParents, 0);
  EXPECT_EQ(root->Mode, "NORMAL");
  EXPECT_EQ(root->SceneChange().ScaleSign, "POSITIVE");
  EXPECT_EQ(f->StartTask, root);
  EXPECT_EQ(f->FindTask("MAN")->Mode, "MANUAL");
  EXPECT_EQ(f->FindTask("MAN")->Logic().ActionList, "A;B");
  EXPECT_EQ(f->FindTask("MAN2")->Mode, "NORMAL");
  // The param "2" becomes 30 frames, that is 15 frames for each unit.
  EXPECT_EQ(f->FindTask("D")->FlowChange().DelayFrames, 30);
  Task* p = f->FindTask("P");
  EXPECT_EQ(p->nMessages, 7);
  EXPECT_EQ(p->Talk().PanelText, "Hello");
  EXPECT_TRUE(p->UnblockMouseAtStart);
  EXPECT_EQ(p->Talk().PanelDelay, 0);
  // WALK and GOTOANDPLAY both refresh the terrain, but only the walk is also set to wait for it.
  // The flags come from the type and subtype, as the script sets neither.
  EXPECT_TRUE(f->FindTask("W")->RefreshTerrain());
  EXPECT_TRUE(f->FindTask("W")->WaitTerrainUntilFinish);
  EXPECT_EQ(f->FindTask("G")->Clip().ItemSubType, "GOTOANDPLAY");
  EXPECT_EQ(f->FindTask("G")->Clip().GraphLabel, "Label");
  EXPECT_TRUE(f->FindTask("G")->RefreshTerrain());
  EXPECT_FALSE(f->FindTask("G")->WaitTerrainUntilFinish);
  // The empty subtype was filled in by the alias rewrite before the task was built.
  EXPECT_EQ(f->FindTask("S")->SubType, "CHANGE");
  // Tasks of type SOUND are also gathered in a list of their own, counted from 1.
  ASSERT_EQ(g.e.nSoundTasks, 1);
  EXPECT_EQ(g.e.SoundTasks[1], f->FindTask("SND"));
  for (int k = 1; k <= g.e.nTasks; ++k) EXPECT_EQ(g.e.Tasks[k]->Index, k);

  // A star param takes its scene key from the dynamic variable at every perform.
  SetDynamicVar(g.e, "DESTINO", "CUARTO_ZOO");
  Task* s = f->FindTask("S");
  // The variable is set only after loading, so the key cannot have been fixed by the constructor:
  // "*DESTINO" names the variable DESTINO, whose value CUARTO_ZOO becomes the scene name at this
  // call.
  s->Perform(g.e);
  EXPECT_EQ(s->SceneName, "CUARTO_ZOO");
  Task* assigned = f->FindTask("G");
  assigned->SetRefreshTerrain(false);
  // State 2 stands for a flag that was assigned, whatever the value: false leads to it here and
  // true does so for CanStop below.
  EXPECT_EQ(assigned->RefreshTerrainState, 2);
  assigned->SetCanStop(true);
  EXPECT_EQ(assigned->CanStopState, 2);
}

// A task holds only the parts its type fills; an unmade part reads as a fresh one.
TEST(RoomApi, ATaskHoldsOnlyThePartsItsTypeFills) {
  struct Case {
    const char* Type;
    const char* SubType;
    const char* Param;
    // A plain function pointer is enough, since none of the lambdas captures anything, and it can
    // be null for the types that make no part.
    bool (*Made)(const Task&);  // the one part the constructor makes, or null for none
  };
  const Case cases[] = {
      {"WALK", "TARGET", "", nullptr},
      {"SOUND", "ASYNC", "", nullptr},
      {"DUMMY", "", "POSITIVE", [](const Task& t) { return t.SceneChangePart.Made(); }},
      {"ACTION", "ADD", "A", [](const Task& t) { return t.LogicPart.Made(); }},
      {"INVENTORY", "ADD", "X", [](const Task& t) { return t.InventoryPart.Made(); }},
      {"FLOW", "", "F", [](const Task& t) { return t.ClipPart.Made(); }},
      {"ITEM", "GOTOANDPLAY", "L", [](const Task& t) { return t.ClipPart.Made(); }},
      {"PANEL", "0", "Hola", [](const Task& t) { return t.TalkPart.Made(); }},
      {"TALK", "", "B", [](const Task& t) { return t.TalkPart.Made(); }},
      {"XFILESTEXT", "", "T", [](const Task& t) { return t.EffectPart.Made(); }},
      {"DELAY", "", "2", [](const Task& t) { return t.FlowChangePart.Made(); }},
      {"MOUSE_STATE", "WALK", "ENABLED", [](const Task& t) { return t.LocksPart.Made(); }},
      {"FINISH_GAME", "", "Fin", [](const Task& t) { return t.EndPart.Made(); }},
  };
  for (const Case& c : cases) {
    // Built directly, with no flow and no room script, so that only the constructor can have made
    // a part.
    Task t("T", c.Type, c.SubType, rt::Value(c.Param), nullptr, "START");
    // The count and the check below work together: one part is made and it is the expected one, so
    // no other part can exist.
    EXPECT_EQ(t.PartsMade(), c.Made ? 1 : 0) << c.Type;
    EXPECT_TRUE(!c.Made || c.Made(t)) << c.Type;
  }

  // DUMMY again, but with an empty value. With "POSITIVE" above it makes its scene change part;
  // here it makes none, so the reads that follow all meet unmade parts.
  Task t("T", "DUMMY", "", rt::Value(), nullptr, "START");
  EXPECT_EQ(t.Walk().WalkSpeed, TaskWalk{}.WalkSpeed);
  EXPECT_TRUE(t.Walk().StopIfUnreachable);
  EXPECT_EQ(t.Talk().PanelSide, "AUTO");
  EXPECT_EQ(t.Talk().PanelArrow, "none");
  EXPECT_EQ(t.Sound().Loops, 1);
  EXPECT_EQ(t.Sound().LastSoundPosition, -1);
  EXPECT_EQ(t.Tween().AlphaTo, 100);
  EXPECT_EQ(t.Tween().MoveType, "DIRECT");
  EXPECT_EQ(t.Clip().WaitMode, "NO_WAIT");
  EXPECT_EQ(t.Clip().GraphMode, "STOP");
  EXPECT_TRUE(t.Event().OnlyInParentScene);
  EXPECT_EQ(t.End().EndSceneName, "Scene 2");
  EXPECT_TRUE(t.Messages.empty());
  EXPECT_TRUE(t.MenuOptions.empty());
  // Checked last, because it proves that reading the defaults above made no part. A write goes
  // through the Edit accessors instead.
  EXPECT_EQ(t.PartsMade(), 0);
}

// A room's field lands in the part that holds it, made by the setting alone.
TEST(RoomApi, ARoomFieldMakesOnlyThePartThatHoldsIt) {
  // No room is declared or loaded; SetField only needs an engine to be given.
  FlowGame g;
  struct Case {
    const char* Field;
    // Numbers are passed as doubles even for whole-number fields, so 5.0 has to arrive in EndDelay
    // as 5.
    rooms::FieldValue Value;
    bool (*Holds)(const Task&);
  };
  const Case cases[] = {
      {"EndDelay", 5.0, [](const Task& t) { return t.EndDelay == 5 && t.PartsMade() == 0; }},
      {"FaceToFace", false,
       [](const Task& t) { return !t.Walk().FaceToFace && t.WalkPart.Made(); }},
      {"WalkSpeed", std::string("SLOW"),
       [](const Task& t) { return t.Walk().WalkSpeed == "SLOW" && t.WalkPart.Made(); }},
      {"PanelShadow", true,
       [](const Task& t) { return t.Talk().PanelShadow == true && t.TalkPart.Made(); }},
      {"Loops", 3.0, [](const Task& t) { return t.Sound().Loops == 3 && t.SoundPart.Made(); }},
      {"TweenFrames", 12.0,
       [](const Task& t) { return t.Tween().TweenFrames == 12 && t.TweenPart.Made(); }},
      {"SkipFlows", std::string("A;B"),
       [](const Task& t) {
         // Setting the text also splits it: "A;B" is kept as written and gives the list A, B. Both
         // forms have to change together.
         return t.Event().SkipFlows == "A;B" &&
                t.Event().SkipFlowList == std::vector<std::string>{"A", "B"};
       }},
      {"EnableAction", std::string("GO"),
       [](const Task& t) { return t.EnableAction == "GO" && t.PartsMade() == 0; }},
  };
  for (const Case& c : cases) {
    Task t("T", "DUMMY", "", rt::Value(), nullptr, "START");
    // An unknown field name ends the test here, before SetField is called with it.
    ASSERT_NE(rooms::FindField(rooms::Record::Task, c.Field), nullptr) << c.Field;
    rooms::SetField(g.e, rooms::Record::Task, &t, c.Field, c.Value);
    EXPECT_TRUE(c.Holds(t)) << c.Field;
    // The limit is 1 and not exactly 1, because EndDelay and EnableAction sit in the task itself
    // and make no part.
    EXPECT_LE(t.PartsMade(), 1) << c.Field;
  }
}

// A check task is reachable from three places after loading: the room's event list, its own flow
// and, through its parent scene, back to the room. The room itself is counted once among the
// engine's event scenes.
TEST(RoomApi, ACheckTaskJoinsTheEventListOfTheDeclaringRoom) {
  FlowGame g([](Engine& e, GameScene& scene) {
    Friend* f = AddFriend(e, test::Declared(scene, test::kDelayItem), "TIMER_X");
    Task* check = AddTask(e, f, "CHECK", "CHECKTASK", "TIMER", "", "");
    // Set after AddTask has returned, as room scripts do with fields the constructor has no
    // argument for.
    check->EnableAction = "ARMA_TIMER";
  });
  ASSERT_TRUE(g.Load());
  GameScene& scene = *g.e.curScene;
  ASSERT_EQ(scene.nEventTasks, 1);
  // The event list counts from 1, so this is its first entry.
  Task* check = scene.EventTasks[1];
  EXPECT_EQ(check->Event().ParentScene, &scene);
  EXPECT_EQ(check->TimerState, "S");
  EXPECT_EQ(check->ItemName, test::kDelayItem);  // taken from the owner at start-up
  EXPECT_EQ(g.Flow(test::kDelayItem, "TIMER_X")->EventTask, check);
  EXPECT_EQ(g.e.nEventScenes, 1);
}

// Authoring errors found while a room script is built: the script runs to its end, the
// loader stops after it, and no task whose type has no handler exists.
struct BuildError {
  const char* Name;
  // Gets the mouse flow already made on PROP1 and adds to it the tasks that break a rule.
  std::function<void(Engine&, Friend*)> Declare;
  // Only the start of the logged line is compared, so a row may leave out what follows.
  const char* Line;
};

void PrintTo(const BuildError& c, std::ostream* os) {
  *os << c.Name;
}

class BuildErrors : public ::testing::TestWithParam<BuildError> {};

TEST_P(BuildErrors, StopTheLoaderAfterTheScript) {
  const BuildError& c = GetParam();
  // Set by the script's last statement, so it tells a script that ran to its end from one cut
  // short at the error.
  bool scriptEnded = false;
  FlowGame g([&c, &scriptEnded](Engine& e, GameScene& scene) {
    c.Declare(e, AddFriend(e, test::Declared(scene, "PROP1"), "MOUSE"));
    scriptEnded = true;
  });
  // These are expectations and not assertions, so a row that loads by mistake still shows which of
  // the other effects are absent.
  EXPECT_FALSE(g.Load());
  EXPECT_TRUE(scriptEnded);
  EXPECT_TRUE(g.e.FatalBuildError);
  EXPECT_TRUE(g.e.GameOver);
  EXPECT_TRUE(g.LoggedStart(c.Line)) << c.Line;
  for (int k = 1; k <= g.e.nTasks; ++k) {
    // The engine's placeholder sits in the same table and is exempt from the rule that a task's
    // type has a handler.
    if (g.e.Tasks[k] != g.e.NullTask) {
      EXPECT_TRUE(HasTaskHandler(g.e.Tasks[k]->Type));
    }
  }
}

// An error can come from the type, from the start keywords or from a parent. DIALOG with BLOCK
// fails like a misspelt type: no rewrite matches the pair, the type stays DIALOG, and that has no
// handler.
const BuildError kBuildErrors[] = {
    {"DoubleStart",
     [](Engine& e, Friend* f) {
       AddTask(e, f, "A", "DUMMY", "", "", "START");
       // The second START triggers the error; a flow has room for one root of each kind.
       AddTask(e, f, "B", "DUMMY", "", "", "START");
     },
     "FATAL ERROR: EL FLUJO: MOUSECUARTOPRUEBA perteneciente al Item: PROP1 de la escena: "
     "CUARTO_PRUEBA tiene mas de una tarea START"},
    {"DoubleStartInv",
     [](Engine& e, Friend* f) {
       AddTask(e, f, "A", "DUMMY", "", "", "START_INV");
       // START_INV is counted apart from START, with a line of its own.
       AddTask(e, f, "B", "DUMMY", "", "", "START_INV");
     },
     "FATAL ERROR: EL FLUJO: MOUSECUARTOPRUEBA perteneciente al Item: PROP1 de la escena: "
     "CUARTO_PRUEBA tiene mas de una tarea START_INV"},
    {"UnknownType",
     [](Engine& e, Friend* f) {
       Task* t = AddTask(e, f, "A", "DUMY", "", "", "START");
       t->EndDelay = 2;  // the refused task can still be written into
     },
     "FATAL ERROR: the task A of the flow MOUSECUARTOPRUEBA on PROP1"},
    {"AliasWithTheWrongSubtype",
     [](Engine& e, Friend* f) { AddTask(e, f, "A", "DIALOG", "BLOCK", "", "START"); },
     "FATAL ERROR: the task A of the flow MOUSECUARTOPRUEBA on PROP1"},
    {"DecisionAsParent",
     [](Engine& e, Friend* f) {
       AddTask(e, f, "D", "CONDITIONAL", "", "", "START");
       // D is already declared as a CONDITIONAL, a type that may not be a parent, so its kind is
       // known when C names it.
       AddTask(e, f, "C", "DUMMY", "", "", "D");
     },
     "FATAL ERROR: ESCENA: CUARTO_PRUEBA La tarea: C del flujo: MOUSECUARTOPRUEBA sobre: PROP1 "
     "tiene como padre a una tarea que no puede ser padre: D por ser de tipo : CONDITIONAL"},
    {"MenuDeclaredAfterItsChild",
     [](Engine& e, Friend* f) {
       AddTask(e, f, "R", "DUMMY", "", "", "START");
       AddTask(e, f, "C", "DUMMY", "", "", "R");
       // M does not exist yet, so its type cannot be judged at this call. The parent is accepted
       // by name, and the error has to be found once M is known to be a MENUINV.
       AddParent(e, f->FindTask("C"), "M");
       AddTask(e, f, "M", "MENUINV", "", "", "R");
     },
     "FATAL ERROR: ESCENA: CUARTO_PRUEBA La tarea: C del flujo: MOUSECUARTOPRUEBA sobre: PROP1 "
     "tiene como padre a una tarea que no puede ser padre: M por ser de tipo : MENUINV"},
};

INSTANTIATE_TEST_SUITE_P(Rooms, BuildErrors, ::testing::ValuesIn(kBuildErrors),
                         [](const auto& info) { return std::string(info.param.Name); });

// One START and one START_INV can share a flow, but a second START does not replace the first. The
// extra task is still added to the flow, so the count is 3 and not 2.
TEST(RoomApi, ASecondStartKeepsTheFirstAsTheRoot) {
  FlowGame g([](Engine& e, GameScene& scene) {
    Friend* f = AddFriend(e, test::Declared(scene, "PROP1"), "MOUSE");
    AddTask(e, f, "A", "DUMMY", "", "", "START");
    AddTask(e, f, "B", "DUMMY", "", "", "START");
    AddTask(e, f, "C", "DUMMY", "", "", "START_INV");
  });
  // The result is left unread, since two START tasks make loading fail; what matters is the state
  // the script left behind.
  g.Load();
  Friend* f = FindFriend(*test::Declared(*FindScene(g.e, test::kRoom), "PROP1"), test::kMouseItem);
  EXPECT_EQ(f->StartTask, f->FindTask("A"));
  EXPECT_EQ(f->StartInvTask, f->FindTask("C"));
  EXPECT_EQ(f->nTasks, 3);
}

}  // namespace
}  // namespace eng
