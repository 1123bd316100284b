// Dynamic variables, text references and the path resolver.
#include "engine/dynamic_vars.h"

#include <gtest/gtest.h>

#include "flow/friend.h"
#include "flow/task.h"
#include "tests/engine/engine_fixture.h"
#include "ui/inventario.h"

namespace eng {
namespace {

using test::Kid;
using test::World;

struct Vars {
  // The order of these members matters: the world is built on the player, and the engine reference
  // points into the world, so each must be declared after what it uses.
  rt::Player player;
  World w{player};
  Engine& e = w.engine;
  GameScene* scene = nullptr;
  rt::Node* arrowTarget = nullptr;
  rt::Node* balloon = nullptr;
  rt::Node* crafting = nullptr;
  int calls = 0;

  Vars() {
    test::AddSymbol(player, "Arrow", 1, {Kid("mcTarget", "Blank")});
    w.AddRoom("CUARTO_TORRE", 0, {Kid("mcFlechaIzquierda", "Arrow")});
    scene = AddScene(e, "CUARTO_TORRE", w.root->ChildByName("mcCuartoTorre"), "");
    // Looked up once through the scene's clip and kept as the expected answer, so the path cases
    // compare against the very node and not merely a name.
    arrowTarget = scene->Movie->FindPath("mcFlechaIzquierda.mcTarget");
    balloon = w.root->ChildByName("mcPopUp");
    auto clip = player.CreateClip("Blank", "mcCuartoCrafting");
    // The operation only counts its calls, which lets the tests prove that resolving its path does
    // not run it. It captures this, so a Vars must stay where it was built.
    clip->SetOperation("PutItem", [this](rt::Node&, std::span<const rt::Value>) {
      ++calls;
      return rt::Value();
    });
    crafting = clip.get();
    w.root->AddChild(clip);
    // The dot is part of this clip's name. It can be reached only by a path split at "/", since
    // splitting at dots would look for "mc" and then "Punto".
    auto dotted = player.CreateClip("Blank", "mc.Punto");
    w.root->AddChild(dotted);
    SetDynamicVar(e, "CORAZONES_ZANDRO", 3);
    SetDynamicVar(e, "FLECHA_TORRE", 2);
    // NEST holds the tail of another variable's name, for the nested reference; PATH holds a path
    // as text, for a reference whose value must itself be resolved.
    SetDynamicVar(e, "NEST", "ZANDRO");
    SetDynamicVar(e, "PATH", "Main.Root.mcPopUp");
    // Setup may have logged something, and the tests read an empty log as "no warning", so they
    // start from a cleared one.
    w.log.clear();
  }
};

TEST(DynamicVars, StoredAsTextReplacedInPlace) {
  Vars v;
  // The fixture has already set variables, so counts are compared with this starting value rather
  // than with fixed numbers.
  int n = v.e.nDynamicVars;
  SetDynamicVar(v.e, "CLAVE_INGRESADA", 1234);
  EXPECT_EQ(GetDynamicVar(v.e, "CLAVE_INGRESADA"), "1234");
  SetDynamicVar(v.e, "CLAVE_INGRESADA", 1500);
  EXPECT_EQ(GetDynamicVar(v.e, "CLAVE_INGRESADA"), "1500");
  EXPECT_EQ(v.e.nDynamicVars, n + 1);
  SetDynamicVar(v.e, "ABIERTA", true);
  EXPECT_EQ(GetDynamicVar(v.e, "ABIERTA"), "true");
  EXPECT_EQ(v.e.DynamicVars[0], "");  // slot 0 stays empty
  // Slot 0 is unused, so the newest variable's index equals the count.
  EXPECT_EQ(FindDynamicVar(v.e, "ABIERTA"), v.e.nDynamicVars);
  EXPECT_EQ(FindDynamicVar(v.e, "abierta"), std::nullopt);  // names compare exactly

  // A name written as a whole reference names the variable to set.
  SetDynamicVar(v.e, "ELEGIDA", "CLAVE_INGRESADA");
  // "<ELEGIDA>" is read first and gives "CLAVE_INGRESADA"; that variable then goes from "1500" to
  // "99", and ELEGIDA keeps its own value.
  SetDynamicVar(v.e, "<ELEGIDA>", 99);
  EXPECT_EQ(GetDynamicVar(v.e, "CLAVE_INGRESADA"), "99");
  EXPECT_TRUE(v.w.log.empty());
  // A reference to nothing names nothing: nothing is set.
  int count = v.e.nDynamicVars;
  SetDynamicVar(v.e, "<NADA>", 1);
  EXPECT_EQ(v.e.nDynamicVars, count);
  EXPECT_TRUE(v.w.LoggedStart("WARNING"));
}

TEST(DynamicVars, PseudoVariablesAnswerFirst) {
  Vars v;
  v.w.log.clear();
  // Storing under these two names has no effect on reading them: with nothing dragged the answer
  // is an empty text, not "GUARDADO", and no warning is logged.
  SetDynamicVar(v.e, "DRAGGED_ITEM", "GUARDADO");
  SetDynamicVar(v.e, "TARGET", "GUARDADO");
  EXPECT_EQ(GetDynamicVar(v.e, "DRAGGED_ITEM"), "");
  EXPECT_EQ(GetDynamicVar(v.e, "TARGET"), "");
  EXPECT_TRUE(v.w.log.empty());

  v.e.curScene = v.scene;
  SceneItem* key = AddItem(v.e, nullptr, "LLAVE", "W");
  SceneItem* door = AddItem(v.e, nullptr, "PUERTA", "W");
  SceneItem* last = AddItem(v.e, nullptr, "ULTIMO", "W");
  v.e.Inventory->LastItemDragged = last;
  Friend* flow = v.e.Make<Friend>("LLAVE");
  Task* task = v.e.Make<Task>("T", "ITEM", "", rt::Value(), flow);
  EXPECT_EQ(GetDynamicVar(v.e, "DRAGGED_ITEM"), "ULTIMO");
  // The task's flow has no drag item yet, so the answer falls back to the inventory's last dragged
  // item, as it does without a task.
  EXPECT_EQ(GetDynamicVar(v.e, "DRAGGED_ITEM", task), "ULTIMO");
  flow->DragItem = key;
  flow->TargetItem = door;
  // Once the flow has its own items they win over the inventory's last one, so a flow keeps
  // speaking of the objects it was started with.
  EXPECT_EQ(GetDynamicVar(v.e, "DRAGGED_ITEM", task), "LLAVE");
  EXPECT_EQ(GetDynamicVar(v.e, "TARGET", task), "PUERTA");
  // The task has to be passed along by the text evaluation, or "<TARGET>" would not find the
  // flow's door.
  EXPECT_EQ(EvalText(v.e, "ABRE_<TARGET>", task).AsText(), "ABRE_PUERTA");
}

TEST(DynamicVars, MissingVariableWarnsOnlyWhenAsked) {
  Vars v;
  // The last argument switches the warning off. The result is unset either way, which differs from
  // a variable that holds an empty text.
  EXPECT_EQ(GetDynamicVar(v.e, "NO_EXISTE", nullptr, false), std::nullopt);
  EXPECT_TRUE(v.w.log.empty());
  EXPECT_EQ(GetDynamicVar(v.e, "NO_EXISTE"), std::nullopt);
  EXPECT_TRUE(v.w.Logged("WARNING!!!!!!!!!! La variable dinamica: NO_EXISTE no existe"));
}

// In the nested case "<CORAZONES_<NEST>>" first becomes "<CORAZONES_ZANDRO>" and then "3". A "<"
// without its ">" is left as written, so comparisons such as "STOCK_FLECHAS<4" pass through
// unchanged.
TEST(EvalText, ReferenceForms) {
  Vars v;
  struct Case {
    const char* text;
    const char* want;  // null: unset
    bool warns;
  } cases[] = {
      {"<CORAZONES_ZANDRO>", "3", false},
      {"C<CORAZONES_ZANDRO>", "C3", false},
      {"FLECHA_TORRE<FLECHA_TORRE>", "FLECHA_TORRE2", false},
      {"<CORAZONES_ZANDRO>-<FLECHA_TORRE>", "3-2", false},
      {"<CORAZONES_<NEST>>", "3", false},  // inner references first
      {"<NO_EXISTE>", nullptr, false},     // a whole reference to nothing is unset, quietly
      {"X<NO_EXISTE>Y", "XY", true},       // inside a longer text it becomes empty
      {"*CORAZONES_ZANDRO", "3", false},
      {"*NO_EXISTE", nullptr, true},
      {"<", "<", false},
      {"<ABIERTO", "<ABIERTO", false},
      {"DYNVAR@STOCK_FLECHAS<4", "DYNVAR@STOCK_FLECHAS<4", false},
      {"DYNVAR@STOCK_FLECHAS>4", "DYNVAR@STOCK_FLECHAS>4", false},
      {"a>b<FLECHA_TORRE>", "a>b2", false},  // a ">" that nothing opened stays
      {"<<FLECHA_TORRE>", "<2", false},
      {"plain text", "plain text", false},
      {"", "", false},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so that a warning from one row is not counted for the next.
    v.w.log.clear();
    rt::Value got = EvalText(v.e, c.text);
    if (c.want) {
      // The result must be text even where it looks like a number: "3" was set as the number 3 but
      // is stored as text.
      EXPECT_TRUE(got.IsText()) << c.text;
      EXPECT_EQ(got.AsText(), c.want) << c.text;
    } else {
      EXPECT_TRUE(got.IsEmpty()) << c.text;
    }
    EXPECT_EQ(!v.w.log.empty(), c.warns) << c.text;
  }
}

TEST(EvalText, RootPathsAndValuesThatAreNotText) {
  Vars v;
  EXPECT_EQ(EvalText(v.e, "Main.Root.mcPopUp").AsNode(), v.balloon);
  // Two steps: the reference yields the text "Main.Root.mcPopUp", and that text is then resolved
  // to the clip. The "*" form on the next line does the same.
  EXPECT_EQ(EvalText(v.e, "<PATH>").AsNode(), v.balloon);
  EXPECT_EQ(EvalText(v.e, "*PATH").AsNode(), v.balloon);
  EXPECT_EQ(EvalText(v.e, "Main.Root.mcNada").IsEmpty(), true);
  // Numbers, booleans, nodes and the unset value come back as they went in; only text is searched
  // for references and paths.
  EXPECT_EQ(EvalText(v.e, 5).AsNumber(), 5);
  EXPECT_EQ(EvalText(v.e, true).AsBool(), true);
  EXPECT_EQ(EvalText(v.e, rt::Value::FromNode(v.balloon)).AsNode(), v.balloon);
  EXPECT_TRUE(EvalText(v.e, rt::Value()).IsEmpty());
  // A function path never runs through a text evaluation.
  EXPECT_TRUE(EvalText(v.e, "Main.Root.mcCuartoCrafting.PutItem").IsEmpty());
  EXPECT_EQ(v.calls, 0);
  EXPECT_EQ(DotsToSlashes("mcFlechaIzquierda.mcTarget"), "mcFlechaIzquierda/mcTarget");
  EXPECT_EQ(DotsToSlashes("mcFlecha"), "mcFlecha");
}

TEST(Eval, PathsFromTheBaseTheRootAndTheCurrentScene) {
  Vars v;
  // The retry from the current scene needs one to be set. The two cases that expect the arrow's
  // target from the menu or from no base depend on it.
  v.e.curScene = v.scene;
  rt::Node* sceneClip = v.scene->Movie;
  rt::Node* menu = v.w.root->ChildByName("mcMenuInv");
  rt::Node* root = v.w.root;
  struct Case {
    rt::Node* base;
    const char* path;
    rt::Node* want;
  } cases[] = {
      {sceneClip, "mcFlechaIzquierda.mcTarget", v.arrowTarget},
      {sceneClip, "mcFlechaIzquierda/mcTarget", v.arrowTarget},
      {menu, "_root/mcPopUp", v.balloon},
      {sceneClip, "_root.mcPopUp", v.balloon},
      {nullptr, "Main.Root.mcPopUp", v.balloon},
      {nullptr, "_root", root},
      {menu, "mcTarget", menu->ChildByName("mcTarget")},  // a member of the base
      {menu, "mcMenuScene.mcTarget", root->FindPath("mcMenuScene.mcTarget")},  // of the root
      // Neither the base's nor the root's: retried from the current scene's clip.
      {menu, "mcFlechaIzquierda.mcTarget", v.arrowTarget},
      {nullptr, "mcFlechaIzquierda/mcTarget", v.arrowTarget},
      {sceneClip, "mcNada.mcTarget", nullptr},           // the scene clip itself: no retry
      {sceneClip, "mcFlechaIzquierda.mcNada", nullptr},  // a missing last member
      {nullptr, "_root/mc.Punto", root->ChildByName("mc.Punto")},  // "/" keeps the dots
      {nullptr, "", nullptr},
  };
  // From the menu, "mcFlechaIzquierda.mcTarget" fails below the menu, then below the root, and is
  // found below the scene's clip. A null want means the path must lead to no node.
  for (const Case& c : cases)
    EXPECT_EQ(eval(v.e, c.base, rt::Value(c.path)).Value.AsNode(), c.want) << c.path;
}

TEST(Eval, ReadsPropertiesAndNamesRegisteredOperationsWithoutCallingThem) {
  Vars v;
  EXPECT_EQ(eval(v.e, nullptr, "Main.Root.Language").Value.AsText(), "Spanish");
  // The result carries the owning clip and the operation's name instead of a value, so a caller
  // can decide to run it; the call count below stays 0.
  EvalResult op = eval(v.e, nullptr, "Main.Root.mcCuartoCrafting.PutItem");
  EXPECT_TRUE(op.IsOperation());
  EXPECT_EQ(op.Owner, v.crafting);
  EXPECT_EQ(op.Operation, "PutItem");
  EXPECT_EQ(v.calls, 0);
  // Only registered operations are named; anything else leads nowhere.
  for (const char* path : {"Main.Root.mcCuartoCrafting.Remove",
                           "Main.Root.mcCuartoCrafting.PutItem.x", "Main.Root.Language.length"})
    EXPECT_FALSE(eval(v.e, nullptr, path).Found()) << path;
  // A value that is not text is no path and is handed back unchanged, even without a base.
  EXPECT_EQ(eval(v.e, nullptr, rt::Value(7)).Value.AsNumber(), 7);
}

}  // namespace
}  // namespace eng
