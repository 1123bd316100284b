// Each pattern on a tiny room, against its declarations written out by hand, in the order
// the room API receives them; and the two forms of a text.
#include <gtest/gtest.h>

#include <string>

#include "tests/rooms/rooms_fixture.h"

namespace rooms {
namespace {

using test::AfterFrame;
using test::Printed;

// The seven languages of a text, each its own word.
const char* kSeven =
    R"({"es": "hola", "en": "hello", "pt": "ola", "fr": "salut", "de": "hallo", "it": "ciao",
        "ru": "privet"})";

// The six translations of `kSeven` as declared after its Spanish text.
const std::string kTranslations =
    "AddMessage \"hello\"\nAddMessage \"ola\"\nAddMessage \"salut\"\nAddMessage \"hallo\"\n"
    "AddMessage \"ciao\"\nAddMessage \"privet\"\n";

std::string Room(const std::string& body) {
  return R"({"Room": "CUARTO_X")" + body + "}";
}

TEST(RoomPatterns, TheFrameOpensEveryRoom) {
  EXPECT_EQ(Printed(Room("")),
            "FindScene \"CUARTO_X\"\n"
            "AddItem - \"SCENE_START\" \"S\" -\n"
            "AddItem - \"DELAY_CUARTO_X\" \"D\" -\n"
            "AddItem - \"InventoryCuartoX\" \"I\" -\n"
            "AddItem - \"MouseCuartoX\" \"M\" -\n"
            "AddItem \"mcWalkRange\" \"TerrenoCuartoX\" \"T\" -\n"
            "AddFriend \"MOUSE\"\n"
            "AddTask \"CAMINAR\" \"WALK\" \"MOUSE\" \"\" \"START\"\n");
  // Scene settings right after the scene; the start flow on the S item, the named flows on
  // the D item; a room without ground has no terrain item.
  EXPECT_EQ(Printed(Room(R"(, "Scene": {"MultiCharacterScene": true, "ProximityPercent": 60},
      "Terrain": false,
      "Start": [{"ID": "DUMMY", "Type": "DUMMY", "Parent": "START"}],
      "Delay": [{"Trigger": "DELAY_SKIP_INTRO", "SkipIntro": true, "Tasks": []}])")),
            "FindScene \"CUARTO_X\"\n"
            "Set Scene.MultiCharacterScene true\n"
            "Set Scene.ProximityPercent 60\n"
            "AddItem - \"SCENE_START\" \"S\" -\n"
            "AddFriend \"SCENE_START\"\n"
            "AddTask \"DUMMY\" \"DUMMY\" \"\" \"\" \"START\"\n"
            "AddItem - \"DELAY_CUARTO_X\" \"D\" -\n"
            "AddFriend \"DELAY_SKIP_INTRO\"\n"
            "Set Flow.SkipIntro true\n"
            "AddItem - \"InventoryCuartoX\" \"I\" -\n"
            "AddItem - \"MouseCuartoX\" \"M\" -\n");
}

TEST(RoomPatterns, ACharacterInstanceHasNoCaptionAndAnEmptyTap) {
  EXPECT_EQ(AfterFrame(Printed(Room(R"(, "Items": [{"Character": "KORVO"}])"))),
            "AddItem \"mcKorvo\" \"KORVO_CUARTO_X\" \"W\" -\n"
            "AddFriend \"MOUSE\"\n");
}

TEST(RoomPatterns, AnExitArrowJumpsRevealsChangesAndQueuesTheIntro) {
  EXPECT_EQ(
      AfterFrame(Printed(Room(
          R"(, "Items": [{"Arrow": "ARRIBA", "To": "CUARTO_Y", "Map": true, "Intro": true}])"))),
      "AddItem \"mcFlechaArriba\" \"FLECHA_ARRIBA_CUARTO_X\" \"W\" \"\"\n"
      "AddFriend \"MOUSE\"\n"
      "AddTask \"CAMINAR\" \"WALK\" \"TARGET\" \"\" \"START\"\n"
      "Set Task.Position \"BACK\"\n"
      "AddTask \"SHOW_MAP_CUARTO_Y\" \"MAP\" \"SHOW\" \"CUARTO_Y\" \"CAMINAR\"\n"
      "AddTask \"A_CUARTO_Y\" \"SCENE\" \"CHANGE\" \"CUARTO_Y\" \"CAMINAR\"\n"
      "Set Task.Fade false\n"
      "Set Task.Position \"BACK\"\n"
      "Set Task.MovieName \"mcFlechaAbajo.mcTarget\"\n"
      "AddTask \"DELAY_INTRO\" \"DELAY\" \"\" \"0\" \"A_CUARTO_Y\"\n"
      "Set Task.ItemName \"DELAY_CUARTO_Y\"\n"
      "Set Task.FriendToLunch \"DELAY_CUARTO_Y_INTRO\"\n");
}

TEST(RoomPatterns, AnExitArrowsVariants) {
  // A decision in place of the change and the intro; the mask taken off on leaving; a real
  // walk; a task of the room's own after the walk.
  EXPECT_EQ(
      AfterFrame(Printed(Room(R"(, "Items": [{"Arrow": "IZQUIERDA", "To": "CUARTO_Y",
      "Intro": true, "Decide": "LLEGO_Y", "DirectWalk": false, "Mask": "me saco la mascara",
      "Tasks": [{"ID": "ADD_SALIO", "Type": "ACTION", "SubType": "ADD", "Param": "SALIO",
                 "Parent": "CAMINAR"}]}])"))),
      "AddItem \"mcFlechaIzquierda\" \"FLECHA_IZQUIERDA_CUARTO_X\" \"W\" \"\"\n"
      "AddFriend \"MOUSE\"\n"
      "AddTask \"CAMINAR\" \"WALK\" \"TARGET\" \"\" \"START\"\n"
      "Set Task.Position \"LEFT\"\n"
      "Set Task.DirectWalk false\n"
      "AddTask \"DECIDE_LLEGO_Y\" \"CONDITIONAL\" \"\" \"\" \"CAMINAR\"\n"
      "AddCondition \"HAVE@LLEGO_Y\" \"A_CUARTO_Y\"\n"
      "AddCondition \"ELSE\" \"DELAY_INTRO\"\n"
      "AddTask \"A_CUARTO_Y\" \"SCENE\" \"CHANGE\" \"CUARTO_Y\" \"\"\n"
      "Set Task.Fade false\n"
      "Set Task.Position \"LEFT\"\n"
      "Set Task.MovieName \"mcFlechaDerecha.mcTarget\"\n"
      "AddTask \"DELAY_INTRO\" \"DELAY\" \"\" \"0\" \"\"\n"
      "Set Task.ItemName \"DELAY_CUARTO_Y\"\n"
      "Set Task.FriendToLunch \"DELAY_CUARTO_Y_INTRO\"\n"
      "AddTask \"DECIDE_PUSO_MASCARA\" \"CONDITIONAL\" \"\" \"\" \"A_CUARTO_Y\"\n"
      "AddCondition \"HAVE@PUSO_MASCARA\" \"DROP_PUSO_MASCARA\"\n"
      "AddCondition \"ELSE\" \"NADA\"\n"
      "AddTask \"DROP_PUSO_MASCARA\" \"ACTION\" \"DROP\" \"PUSO_MASCARA\" \"\"\n"
      "AddTask \"PANEL_MASCARA\" \"PANEL\" \"0\" \"me saco la mascara\" \"DROP_PUSO_MASCARA\"\n"
      "AddTask \"ADD_SALIO\" \"ACTION\" \"ADD\" \"SALIO\" \"CAMINAR\"\n");
}

TEST(RoomPatterns, APickUpWalksReachesTakesNamesAndTurns) {
  EXPECT_EQ(AfterFrame(Printed(Room(R"(, "Items": [{"PickUp": "BALDE", "Clip": "mcBalde",
      "Facing": "LEFT", "Pose": "AgachaPerfil", "Info": )" +
                                    std::string(kSeven) + R"(, "Turn": "FRONT"}])"))),
            "AddItem \"mcBalde\" \"BALDE\" \"W\" \"\"\n"
            "AddFriend \"MOUSE\"\n"
            "AddTask \"CAMINAR\" \"WALK\" \"TARGET\" \"\" \"START\"\n"
            "Set Task.Position \"LEFT\"\n"
            "AddTask \"AGACHA_PERFIL\" \"ITEM\" \"GOTOANDSTOP\" \"\" \"CAMINAR\"\n"
            "Set Task.ItemName \"CURRENT_CHARACTER\"\n"
            "Set Task.Label \"AgachaPerfil\"\n"
            "Set Task.WaitMode \"NO_WAIT\"\n"
            "Set Task.EndDelay 10\n"
            "AddTask \"GANA_BALDE\" \"INVENTORY\" \"ITEM\" \"ADD\" \"AGACHA_PERFIL\"\n"
            "Set Task.ItemName \"BALDE\"\n"
            "AddTask \"CAMBIA_INFO\" \"ITEM\" \"CHANGE_INFO\" \"hola\" \"AGACHA_PERFIL\"\n" +
                kTranslations +
                "Set Task.ItemName \"BALDE\"\n"
                "AddTask \"CHAR_FRONT\" \"ORIENTATION\" \"\" \"FRONT\" \"AGACHA_PERFIL\"\n");
}

TEST(RoomPatterns, TheLinkButtonOpensTheConfiguredPage) {
  EXPECT_EQ(AfterFrame(Printed(Room(R"(, "Items": [{"Link": true}])"))),
            "AddItem \"mcBotonZandroX\" \"BOTON_ZANDRO_X\" \"W\" \"\"\n"
            "Set Item.AlwaysForward true\n"
            "AddFriend \"MOUSE\"\n"
            "AddTask \"LINK_ZANDRO\" \"LINK_YOUTUBE\" \"URL\" \"https://videos.example/zandro\" "
            "\"START\"\n");
}

TEST(RoomPatterns, ACommentIsAPanelOfTheReadingTime) {
  EXPECT_EQ(AfterFrame(Printed(Room(R"(, "Items": [{"ID": "OBJ", "Clip": "mcObj", "Friends": [
      {"Trigger": "MOUSE", "Tasks": [{"ID": "COMENTA_YA", "Comment": "ya esta", "Parent": "START",
                                      "ExtraWidth": 40}]}]}])"))),
            "AddItem \"mcObj\" \"OBJ\" \"W\" -\n"
            "AddFriend \"MOUSE\"\n"
            "AddTask \"COMENTA_YA\" \"PANEL\" \"0\" \"ya esta\" \"START\"\n"
            "Set Task.ExtraWidth 40\n");
}

TEST(RoomPatterns, TheLoseFlowPutsTheSoundWhereTheResetListsIt) {
  const std::string printed = Printed(Room(R"(, "Terrain": false, "Delay": [{"Lose": "X",
      "Pause": 15, "Endings": [["1", "Equis1"], ["GOLPEA", "Equis2"]],
      "Reset": [{"ID": "MUESTRA_CURRENT_CHARACTER", "Type": "ITEM", "SubType": "VISIBLE",
                 "Param": "true", "ItemName": "CURRENT_CHARACTER"},
                {"ResumeSound": true},
                {"ID": "MOUSE_ENABLED", "Type": "MOUSE_STATE", "Param": "ENABLED"},
                {"ID": "DROP_PIERDE_X", "Type": "ACTION", "SubType": "DROP",
                 "Param": "PIERDE_X_1;PIERDE_X_GOLPEA"}]}])"));
  const std::string delay = "AddItem - \"DELAY_CUARTO_X\" \"D\" -\n";
  ASSERT_NE(printed.find(delay), std::string::npos);
  EXPECT_EQ(
      printed.substr(
          printed.find(delay) + delay.size(),
          printed.find("AddItem - \"InventoryCuartoX\"") - printed.find(delay) - delay.size()),
      "AddFriend \"DELAY_CUARTO_X_PIERDE\"\n"
      "AddTask \"REINICIA_JUEGO\" \"DUMMY\" \"\" \"\" \"START\"\n"
      "Set Task.EndDelay 15\n"
      "AddTask \"DECIDE_PIERDE_X\" \"CONDITIONAL\" \"\" \"\" \"REINICIA_JUEGO\"\n"
      "AddCondition \"HAVE@PIERDE_X_1\" \"SCREEN_PERDISTE_1\"\n"
      "AddCondition \"HAVE@PIERDE_X_GOLPEA\" \"SCREEN_PERDISTE_GOLPEA\"\n"
      "AddCondition \"ELSE\" \"NADA\"\n"
      "AddTask \"SCREEN_PERDISTE_1\" \"SCREEN\" \"\" \"\" \"\"\n"
      "Set Task.MovieName \"mcPerdiste\"\n"
      "Set Task.Label \"Equis1\"\n"
      "AddTask \"SCREEN_PERDISTE_GOLPEA\" \"SCREEN\" \"\" \"\" \"\"\n"
      "Set Task.MovieName \"mcPerdiste\"\n"
      "Set Task.Label \"Equis2\"\n"
      "AddTask \"MUESTRA_CURRENT_CHARACTER\" \"ITEM\" \"VISIBLE\" \"true\" \"REINICIA_JUEGO\"\n"
      "Set Task.ItemName \"CURRENT_CHARACTER\"\n"
      "AddTask \"REACTIVA_SONIDO\" \"SCENE\" \"RESUME_SOUND\" \"\" \"\"\n"
      "AddFinishParent \"SCREEN_PERDISTE_1\"\n"
      "AddFinishParent \"SCREEN_PERDISTE_GOLPEA\"\n"
      "AddTask \"MOUSE_ENABLED\" \"MOUSE_STATE\" \"\" \"ENABLED\" \"REINICIA_JUEGO\"\n"
      "AddTask \"DROP_PIERDE_X\" \"ACTION\" \"DROP\" \"PIERDE_X_1;PIERDE_X_GOLPEA\" "
      "\"REINICIA_JUEGO\"\n");
}

TEST(RoomPatterns, AWinAddsItsActionCrossesTheMapAndAsksForAnAdvert) {
  EXPECT_EQ(AfterFrame(Printed(Room(R"(, "Items": [{"ID": "OBJ", "Clip": "mcObj", "Friends": [
      {"Trigger": "MOUSE", "Tasks": [
        {"ID": "DUMMY", "Type": "DUMMY", "Parent": "START"},
        {"Win": "JEFE", "Parent": "DUMMY", "Advert": "MOUSE_ENABLED"},
        {"ID": "MOUSE_ENABLED", "Type": "MOUSE_STATE", "Param": "ENABLED", "Parent": "DUMMY"}]}]}])"))),
            "AddItem \"mcObj\" \"OBJ\" \"W\" -\n"
            "AddFriend \"MOUSE\"\n"
            "AddTask \"DUMMY\" \"DUMMY\" \"\" \"\" \"START\"\n"
            "AddTask \"ADD_DERROTO_JEFE\" \"ACTION\" \"ADD\" \"DERROTO_JEFE\" \"DUMMY\"\n"
            "AddTask \"SHOW_X_CUARTO_X\" \"MAP\" \"SHOW_X\" \"CUARTO_X\" \"ADD_DERROTO_JEFE\"\n"
            "AddTask \"DUMMY_ANUNCIO\" \"DUMMY\" \"\" \"\" \"MOUSE_ENABLED\"\n"
            "AddTask \"REQUEST_AD\" \"REQUEST_AD\" \"\" \"\" \"DUMMY_ANUNCIO\"\n"
            "AddTask \"DECIDE_ADS_RETURNED\" \"CONDITIONAL\" \"\" \"\" \"REQUEST_AD\"\n"
            "AddCondition \"HAVE@ADS_RETURNED\" \"MUESTRA_ANUNCIO\"\n"
            "AddCondition \"ELSE\" \"NADA\"\n"
            "AddTask \"MUESTRA_ANUNCIO\" \"SHOW_AD\" \"\" \"\" \"\"\n"
            "AddTask \"MOUSE_ENABLED\" \"MOUSE_STATE\" \"\" \"ENABLED\" \"DUMMY\"\n");
}

// After the objects: the hidden clips, the sort rule, the blocks, the hooks.
TEST(RoomPatterns, HiddenClipsSortRulesAndBlocksCloseTheRoom) {
  RoomHooks hooks;
  hooks.AddDeclare("RECETAS", [](eng::Engine&) {});
  EXPECT_EQ(AfterFrame(Printed(Room(R"(, "Items": [{"ID": "OBJ", "Clip": "mcObj"}],
      "Hidden": ["mcMaskIntro", "mcMapa.mcSignoX"],
      "SortRules": [{"Name": "RULE_OBJ", "LookAhead": true, "Items": ["OBJ"]}],
      "Blocks": [{"Name": "PREGUNTA", "BlockType": "O", "Options": [
                   {"OptionText": "una", "NextBlockName": "RESPUESTA", "ShowCondition": "DONTHAVE@F"}]},
                 {"Name": "RESPUESTA", "Speaker": "PLAYER", "NextBlockName": "LAST_OPTION",
                  "MainExpresionStart": "Asustado", "MainExpresionEnd": "Normal",
                  "Texto": )" + std::string(kSeven) +
                                    R"(, "EndDialog": true}],
      "Hooks": ["RECETAS"])"),
                               hooks)),
            "AddItem \"mcObj\" \"OBJ\" \"W\" -\n"
            "Hide \"mcMaskIntro\"\n"
            "Hide \"mcMapa.mcSignoX\"\n"
            "AddSortRule \"RULE_OBJ\"\n"
            "Set SortRule.LookAhead true\n"
            "AddSortItem \"OBJ\"\n"
            "Block \"PREGUNTA\" \"\" \"\" \"O\" - - - -\n"
            "AddOption \"una\" \"RESPUESTA\" \"false\"\n"
            "Set Option.ShowCondition \"DONTHAVE@F\"\n"
            "AddBlock\n"
            "Block \"RESPUESTA\" \"PLAYER\" \"LAST_OPTION\" \"B\" \"Asustado\" \"Normal\" - -\n"
            "Texto \"hola\"\n" +
                kTranslations +
                "Set Block.EndDialog true\n"
                "AddBlock\n"
                "CallHook \"RECETAS\"\n");
}

// A plain string is one text for every language: no translations follow it. An object
// gives the Spanish text and the six others in the engine's order.
TEST(RoomTexts, APlainStringOrAllSevenLanguages) {
  EXPECT_EQ(AfterFrame(Printed(Room(R"(, "Items": [{"ID": "OBJ", "Clip": "mcObj", "Caption": "Obj"},
      {"ID": "OBJ2", "Clip": "mcObj2", "Caption": ""},
      {"ID": "OBJ3", "Clip": "mcObj3", "Caption": )" +
                                    std::string(kSeven) + "}]"))),
            "AddItem \"mcObj\" \"OBJ\" \"W\" \"Obj\"\n"
            "AddItem \"mcObj2\" \"OBJ2\" \"W\" \"\"\n"
            "AddItem \"mcObj3\" \"OBJ3\" \"W\" \"hola\"\n" +
                kTranslations);
}

}  // namespace
}  // namespace rooms
