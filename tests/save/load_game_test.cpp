// LoadGame on the two-room game: what a save holds comes back, a save that does not fit
// takes the abort road, and the restore steps redraw what the records do not show.
#include "save/load_game.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/actions.h"
#include "engine/dynamic_vars.h"
#include "engine/menus.h"
#include "flow/scheduler.h"
#include "save/engine_records.h"
#include "save/slot.h"
#include "save/stored_text.h"
#include "tests/save/golden.h"
#include "tests/save/save_room_fixture.h"
#include "tests/save/slot_edit.h"
#include "ui/block_admin.h"
#include "ui/inventario.h"

namespace eng::test {
namespace {

rt::Clip* ClipAt(SaveRoomGame& g, const char* path) {
  rt::Node* n = g.Room()->FindPath(path);
  return n ? n->AsClip() : nullptr;
}

// The state the golden slot holds, played into a new game: the window moved down the
// room's children and to the right, the lamp on its second frame (its light shows on it
// alone), the drawer's lid stopped at 3 and hidden at alpha 0.4, a variable, a property
// hung on the table, and the clock armed three frames before the pause.
void PlayTheSavedState(SaveRoomGame& g) {
  rt::Clip* room = g.Room();
  rt::Node* window = room->ChildByName("mcVentana");
  room->SetChildIndex(window, 2);
  window->X += 15;
  ClipAt(g, "mcLampara")->GotoAndStop(2);
  rt::Clip* lid = ClipAt(g, "instance3.mcTapa");
  lid->GotoAndStop(3);
  lid->Visible = false;
  lid->Alpha = 0.4;
  SetDynamicVar(g.e, "LLAVES", 3.0);
  room->ChildByName("mcMesa")->SetProp("Nota", "abierta");
  AddAction(g.e, "ARMA_RELOJ");
  g.Frames(3);
  PauseGame(g.e);
}

void ExpectTheSavedState(SaveRoomGame& g) {
  ASSERT_FALSE(g.e.GameOver);
  EXPECT_EQ(g.e.GameState, Engine::GAME_PAUSED);
  EXPECT_EQ(g.e.curScene, g.Scene(kSaveRoom));
  rt::Clip* room = g.Room();
  rt::Node* window = room->ChildByName("mcVentana");
  EXPECT_EQ(room->ChildIndex(window), 2);
  EXPECT_EQ(window->X, 435);
  EXPECT_EQ(ClipAt(g, "mcLampara")->CurrentFrame(), 2);
  EXPECT_TRUE(g.Room()->FindPath("mcLampara.mcLuz"));
  rt::Clip* lid = ClipAt(g, "instance3.mcTapa");
  ASSERT_TRUE(lid);
  EXPECT_EQ(lid->CurrentFrame(), 3);
  EXPECT_FALSE(lid->Visible);
  EXPECT_DOUBLE_EQ(lid->Alpha, 0.4);
  EXPECT_EQ(GetDynamicVar(g.e, "LLAVES").value_or(""), "3");
  EXPECT_EQ(room->ChildByName("mcMesa")->GetProp("Nota").AsText(), "abierta");
  // The clock shows in its panel as it stood.
  EXPECT_TRUE(g.e.mcTimerVisible);
  rt::Node* panel = g.RootChild("mcTimer");
  ASSERT_TRUE(panel);
  EXPECT_TRUE(panel->Visible);
  rt::Node* text = panel->ChildByName("txtTimer");
  ASSERT_TRUE(text && text->AsText());
  EXPECT_EQ(text->AsText()->Text(), "00:30");
}

TEST(LoadGame, ASavedGameComesBackAndSavesAgainByteForByte) {
  rt::MemoryStorage storage;
  std::string first;
  {
    SaveRoomGame g(&storage);
    ASSERT_TRUE(g.Ready());
    const bool plays = g.Play();
    for (const std::string& l : g.log)
      if (l.find("ERROR") != std::string::npos || l.find("WARNING") != std::string::npos)
        ADD_FAILURE() << l;
    ASSERT_TRUE(plays);
    PlayTheSavedState(g);
    ASSERT_EQ(SaveGame(g.e, Engine::PlayerName), kSaved);
    first = ReadSlotFile(g.e);
  }
  SaveRoomGame g(&storage);
  g.PlayUntilLoaded();
  ExpectTheSavedState(g);
  ASSERT_EQ(SaveGame(g.e, Engine::PlayerName), kSaved);
  const std::string second = ReadSlotFile(g.e);
  EXPECT_EQ(FirstDifference(second, first), "");
  // SAVE_DUMP=PATH writes both texts, to review a change of the golden slot by.
  if (const char* dump = std::getenv("SAVE_DUMP")) {
    std::ofstream(std::string(dump) + ".1", std::ios::binary) << first;
    std::ofstream(std::string(dump) + ".2", std::ios::binary) << second;
  }
}

// The golden slot (golden/two_rooms.txt, every entry in save order) and its stored form,
// made by the independent writer: the stored form reads back to the text, loading it gives
// the state it was made of, and saving that state gives the text back byte for byte.
TEST(LoadGame, TheGoldenSlotLoadsAndSavesBackByteForByte) {
  const std::string plain = ReadBytes(kGolden / "two_rooms.txt");
  const std::string stored = ReadBytes(kGolden / "two_rooms.stored");
  ASSERT_FALSE(plain.empty());
  const StoredText read = DecodeStoredText(stored);
  ASSERT_EQ(read.Damage, "");
  ASSERT_EQ(read.Text, plain);

  rt::MemoryStorage storage;
  storage.Write(kStoredSlot, stored);
  SaveRoomGame g(&storage);
  g.PlayUntilLoaded();
  ExpectTheSavedState(g);
  ASSERT_EQ(SaveGame(g.e, Engine::PlayerName), kSaved);
  EXPECT_EQ(FirstDifference(ReadSlotFile(g.e), plain), "");
}

// An autosave runs inside the frame pass, so the Engine record holds the pass's own mark
// set; the load restores it inside the loading pass, whose guard must still clear it, or
// no pass would run again.
TEST(LoadGame, ThePassGuardClearsTheRestoredPassMark) {
  rt::MemoryStorage storage;
  {
    SaveRoomGame g(&storage);
    ASSERT_TRUE(g.Play());
    PauseGame(g.e);
    g.e.ProcessingExitFrame = true;  // as inside the pass
    ASSERT_EQ(SaveGame(g.e, Engine::PlayerName), kSaved);
    g.e.ProcessingExitFrame = false;
    const std::string engine = EntryOf(ReadSlotFile(g.e), "Engine.txt");
    ASSERT_EQ(
        SplitText(engine, kRecordLineEnd).at(FieldIndex(EngineFields(), "ProcessingExitFrame")),
        "B%t");
  }
  SaveRoomGame g(&storage);
  g.PlayUntilLoaded();
  ASSERT_TRUE(g.Logged("Entra a LoadGame!!!!!!!!!"));
  ASSERT_FALSE(g.e.GameOver);
  EXPECT_FALSE(g.e.ProcessingExitFrame);
  const int frames = g.e.NewVersion;
  g.Frames(10);
  EXPECT_GT(g.e.NewVersion, frames);  // the passes go on
  EXPECT_EQ(g.e.GameState, Engine::GAME_PLAYING);
}

// A game saved while an advert was asked for has nobody to answer it after the load: the
// waiting advert task finishes as after a failed advert and its flow goes on.
TEST(LoadGame, AnAdvertTaskSavedWaitingFinishesAfterTheLoad) {
  rt::MemoryStorage storage;
  {
    SaveRoomGame g(&storage);
    ASSERT_TRUE(g.Play());
    g.main.IsMobileApp = true;
    g.main.RequestMidRollInterstitial = [] {};  // asked, never answers
    StartFlow(g.e, g.Flow("ANUNCIO"), {}, nullptr, true);
    g.Frames(3);
    ASSERT_EQ(g.Flow("ANUNCIO")->FindTask("PIDE")->State, 1);
    PauseGame(g.e);
    ASSERT_EQ(SaveGame(g.e, Engine::PlayerName), kSaved);
  }
  SaveRoomGame g(&storage);
  g.PlayUntilLoaded();
  ASSERT_FALSE(g.e.GameOver);
  EXPECT_EQ(g.Flow("ANUNCIO")->FindTask("PIDE")->State, 3);
  EXPECT_EQ(g.e.RequestAdTask, nullptr);
  g.Frames(30);
  EXPECT_EQ(g.e.GameState, Engine::GAME_PLAYING);
  EXPECT_TRUE(HasAction(g.e, "ANUNCIO_VISTO"));
}

// What lives outside the rooms' clips comes back as it was saved, not as a fresh world shows
// it: the inventory bar hidden (on the map, in the opening) stays hidden, and a locked talk
// shows neither the quit button nor the help label, which would do nothing.
TEST(LoadGame, TheBarAndTheTalksControlsComeBackAsSaved) {
  struct Case {
    const char* Name;
    bool BarShown;
    bool TalkLocked;
  } cases[] = {{"bar hidden, talk locked", false, true}, {"bar shown, talk open", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    rt::MemoryStorage storage;
    {
      SaveRoomGame g(&storage);
      ASSERT_TRUE(g.Play());
      ShowInventory(g.e, c.BarShown);
      LockDialogs(g.e, c.TalkLocked);
      g.e.DialogWindow->Visible = g.e.DialogManager->DialogWindowVisible = true;
      PauseGame(g.e);
      ASSERT_EQ(SaveGame(g.e, Engine::PlayerName), kSaved);
    }
    SaveRoomGame g(&storage);
    g.PlayUntilLoaded();
    ASSERT_FALSE(g.e.GameOver);
    EXPECT_EQ(g.e.Inventory->Visible, c.BarShown);
    EXPECT_EQ(g.RootChild("mcFondoInventario")->Visible, c.BarShown);
    EXPECT_EQ(g.RootChild("mcBox1")->Visible, c.BarShown);
    rt::Node* window = g.RootChild("mcDialogWindow");
    EXPECT_TRUE(window->Visible);
    EXPECT_EQ(window->ChildByName("btnQuitDialogSpanish")->Visible, !c.TalkLocked);
    EXPECT_EQ(window->ChildByName("mcDialogHelp")->Visible, !c.TalkLocked);
    EXPECT_FALSE(window->ChildByName("btnQuitDialogEnglish")->Visible);
    EXPECT_EQ(g.e.DialogsLocked, c.TalkLocked);
  }
}

}  // namespace
}  // namespace eng::test
