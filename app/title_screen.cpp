/*
 * Builds the title's pages as frame scripts that set visibility and attach tap handlers to the
 * children. Handlers move between pages by frame label, and arriving on a page runs its script and
 * then refreshes its captions. From the intro the path leads to the instructions directly, by way
 * of the new-game confirmation, or by way of the page for a save of another version; the
 * instructions page then starts the game. The language page stores its choice as a property on the
 * clip, which `ApplyLanguage` reads back.
 */
#include "app/title_screen.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "app/languages.h"
#include "app/main_doc.h"
#include "engine/engine.h"
#include "engine/languages.h"
#include "engine/sound.h"
#include "engine/utils.h"
#include "runtime/clip.h"
#include "runtime/value.h"
#include "save/settings.h"
#include "save/slot.h"

namespace app {
namespace {

using eng::Engine;
using eng::SetVisible;

// The first five names are frame labels of the symbol; the last two are properties kept on the
// clip, both holding a language number.
constexpr const char* kIntro = "Intro";
constexpr const char* kConfirm = "Confirmacion";
constexpr const char* kInstructions = "Instructions";
constexpr const char* kLanguage = "Language";
constexpr const char* kIncompatible = "Incompatible";
constexpr const char* kSelected = "SelectedLanguage";
constexpr const char* kCurrentIndex = "CurLanguageIndex";

// The screen and what it works with.
struct Title {
  // Three references, so a copy is cheap. Handlers capture the `Title` by value and may run long
  // after the page script has returned, which means the document, engine and clip must outlive
  // them.
  Main& main;
  Engine& e;
  rt::Clip& clip;

  rt::Node* Kid(const std::string& name) const { return clip.ChildByName(name); }

  void Go(const char* label) const { clip.GotoAndStop(label); }

  // A click handler; a page visited again attaches it again under the same key, which
  // keeps one handler per button.
  void OnClick(rt::Node* button, std::function<void()> fn, bool handCursor = false) const {
    if (!button) return;
    button->ButtonMode = true;
    if (handCursor) button->UseHandCursor = true;
    // Because a handler outlives the visit that attached it, it should read changing state when
    // tapped, as the play button does with `HasSave`, and not capture it while the page is built.
    button->AddEventListener(
        rt::EventType::Click, [fn = std::move(fn)](rt::Event&) { fn(); }, &main);
  }
  void OnClick(const char* name, std::function<void()> fn, bool handCursor = false) const {
    OnClick(Kid(name), std::move(fn), handCursor);
  }

  bool HasSave() const { return e.nSavedGames == 1; }
  // Returns 0 for an unknown name, which callers test for, so no real language may be numbered 0.
  int LanguageNumber(const std::string& name) const {
    const eng::LanguageInfo* info = eng::FindLanguage(e, name);
    return info ? info->Number : 0;
  }
};

// ---------------------------------------------------------------- the pages

// Why a saved game of another version, or of none, is not continued: for the log.
std::string OtherVersion(const Title& t) {
  const double saved = t.e.SavedGameVersion;
  const std::string release = rt::NumberToText(t.main.RootVar("Release").AsNumber());
  if (saved == -1)
    return "the version file game_version.txt is missing, empty or cannot be read, so the "
           "saved game counts as another version's";
  if (std::isnan(saved)) return "the version file game_version.txt holds no version number";
  return "the saved game is version " + rt::NumberToText(saved) + "'s, this is version " + release;
}

void Init(const Title& t) {
  t.clip.Stop();
  SetVisible(t.main.Root() ? t.main.Root()->ChildByName("mcSetupGame") : nullptr, true);
  const bool save = t.HasSave();
  // A slot that could not be read was kept aside at start-up; the title behaves as on a
  // first run and says so.
  const bool unreadable = t.e.SavedGameUnreadable && !save;
  SetVisible(t.Kid("mcTextoPartidaIlegible"), unreadable);
  SetVisible(t.Kid("mcTextoGuardadaAparte"), unreadable && t.e.SlotKeptAside);
  // With a save the play button carries the continue caption, and a new game is offered.
  SetVisible(t.Kid("mcTextoBotonJugar"), !save);
  SetVisible(t.Kid("mcTextoBotonContinuarJuego"), save);
  SetVisible(t.Kid("btnMainNuevoJuego"), save);
  SetVisible(t.Kid("mcTextoNuevoJuego"), save);
  t.OnClick(
      "mcIdiomas", [t] { t.Go(kLanguage); }, true);
  t.OnClick("btnMainJugar", [t] {
    // NaN is unequal to every number, so a version file without a number also leads to the
    // incompatible page.
    if (t.HasSave() && t.e.SavedGameVersion != t.main.RootVar("Release").AsNumber()) {
      // The page's button empties the slot: its bytes go aside first, as a refused load's do.
      eng::KeepSlotAside(t.e, "the saved game is not continued: " + OtherVersion(t));
      t.Go(kIncompatible);
      return;
    }
    // Reached with a save only when its version equals the release; without a save the flag is
    // left alone.
    if (t.HasSave()) t.e.ContinueGame = true;
    t.Go(kInstructions);
  });
  t.OnClick("btnMainNuevoJuego", [t] { t.Go(kConfirm); });
  eng::PlayMenuMusic(t.e);
}

void Confirmation(const Title& t) {
  t.clip.Stop();
  t.OnClick(
      "mcConfirmacionSI",
      [t] {
        t.Go(kInstructions);
        eng::DeleteSavedGame(t.e);
      },
      true);
  t.OnClick(
      "mcConfirmacionNO", [t] { t.Go(kIntro); }, true);
}

void Instructions(const Title& t) {
  t.clip.Stop();
  eng::SaveSettings(t.e);
  t.OnClick("btnMainContinuar", [t] { t.main.GotoBeginGame(); });
}

// Takes the number from the clip's property, not from an argument, so the operation of the same
// name and a tap on a language button share this path. A number with no language changes nothing.
void ApplyLanguage(const Title& t) {
  const int selected = static_cast<int>(t.clip.GetProp(kSelected).AsNumber());
  const eng::LanguageInfo* info = eng::At(t.e.Languages, selected);
  if (!info) return;
  t.main.SetRootVar("Language", info->Name);
  rt::Node* panel = t.main.Root() ? t.main.Root()->ChildByName("mcExit") : nullptr;
  if (panel && panel->HasOperation("ChangeLanguage")) panel->Call("ChangeLanguage");
  // Comes after the root's `Language` is set, so the new choice is in place when the settings are
  // written. The jump that follows rebuilds the intro with its captions in that language.
  eng::SaveSettings(t.e);
  t.Go(kIntro);
}

void ChangeLanguage(const Title& t, const std::string& buttonName) {
  // "btnSpanish" gives "Spanish". A name shorter than three characters would make `substr` throw;
  // the caller here puts "btn" in front.
  const std::string name = buttonName.substr(3);  // after "btn"
  const int number = t.LanguageNumber(name);
  if (number == 0) {
    t.main.Log("WARNING: the language button " + buttonName + " names no language");
    return;
  }
  t.clip.SetProp(kSelected, number);
  // The page of the product in that language; an app does not open it.
  t.main.LanguagePageUrl(name);
  ApplyLanguage(t);
}

void LanguagePage(const Title& t) {
  t.clip.Stop();
  int current = t.LanguageNumber(CurrentLanguage(t.main));
  if (current == 0) current = 1;
  t.clip.SetProp(kCurrentIndex, current);
  rt::Node* languages = t.Kid("mcLanguages");
  // The frame number is the language number, so the frames of mcLanguages must follow the
  // numbering of the language list.
  if (rt::Clip* marks = languages ? languages->AsClip() : nullptr) marks->GotoAndStop(current);
  // Preselects the current language, so `ApplyLanguage` called before any button is tapped keeps
  // it.
  t.clip.SetProp(kSelected, current);
  auto text = [languages](const std::string& name) {
    return languages ? languages->ChildByName("mcLangText" + name) : nullptr;
  };
  // Captures by reference because it is used only while the page is being built; the tap handler
  // inside copies the `Title` and the name, since it runs later.
  auto offer = [&t, &text](const std::string& name) {
    rt::Node* button = t.Kid("btn" + name);
    SetVisible(button, true);
    SetVisible(text(name), true);
    t.OnClick(button, [t, name] { ChangeLanguage(t, "btn" + name); });
  };
  // Hides the buttons and texts from number 3 up before the offered ones are shown again, because
  // children keep their visibility between visits. Entries up to `nLanguages` must be non-null.
  for (int k = 3; k <= t.e.nLanguages; ++k) {
    const std::string& name = t.e.Languages[k]->Name;
    SetVisible(t.Kid("btn" + name), false);
    SetVisible(text(name), false);
  }
  offer("Spanish");
  offer("English");
  const std::string others = t.main.RootVar("OtherLanguages").AsText();
  // For "French;Italian" the first pass ends at 6 and offers "French"; the second starts at 7,
  // finds no separator, ends at the length 14 and offers "Italian". The start then becomes 15 and
  // the loop stops. Empty pieces, and an empty list, offer nothing.
  for (size_t start = 0; start <= others.size();) {
    const size_t end = std::min(others.find(';', start), others.size());
    if (end > start) offer(others.substr(start, end - start));
    start = end + 1;
  }
}

void IncompatiblePage(const Title& t) {
  t.clip.Stop();
  SetVisible(t.Kid("mcTextoGuardadaAparte"), t.e.SlotKeptAside);
  t.OnClick("btnMainContinuar", [t] {
    // With `LoadAborted` set the button quits, and the return keeps the saved game from being
    // deleted. Otherwise the slot is emptied and play goes on as a new game.
    if (t.main.RootVar("LoadAborted").AsBool()) {
      t.main.Player.GetSystem().Exit(0);
      return;
    }
    eng::DeleteSavedGame(t.e);
    t.Go(kInstructions);
  });
}

}  // namespace

void RefreshCaptions(Main& main, rt::Clip& page) {
  for (int k = 0; k < page.NumChildren(); ++k) {
    rt::Clip* child = page.ChildAt(k) ? page.ChildAt(k)->AsClip() : nullptr;
    // A child that is no clip is passed over together with whatever lies beneath it.
    if (!child) continue;
    if (child->HasLabel("Spanish") && child->HasLabel("English")) {
      GotoLanguageFrame(main, *child, kTitleClass);
      // A caption lies over its button: the button takes the taps.
      child->MouseEnabled = child->MouseChildren = false;
    }
    RefreshCaptions(main, *child);
  }
}

void InstallTitleScreen(Main& main, Engine& engine) {
  rt::ClassBehaviour& b = main.Player.Behaviour(kTitleClass);
  // Wraps a page builder as a frame script. Captions are refreshed after the build, on every
  // arrival.
  auto page = [&main, &engine](void (*build)(const Title&)) {
    return [&main, &engine, build](rt::Clip& clip) {
      build(Title{main, engine, clip});
      RefreshCaptions(main, clip);
    };
  };
  // Scripts are bound by frame number while jumps use labels, so the symbol's frames must stay in
  // the order intro, confirmation, instructions, language, incompatible.
  b.FrameScripts[1] = page(Init);
  b.FrameScripts[2] = page(Confirmation);
  b.FrameScripts[3] = page(Instructions);
  b.FrameScripts[4] = page(LanguagePage);
  b.FrameScripts[5] = page(IncompatiblePage);
  auto op = [&main, &engine](void (*fn)(const Title&)) {
    return [&main, &engine, fn](rt::Node& self, std::span<const rt::Value>) {
      if (rt::Clip* clip = self.AsClip()) fn(Title{main, engine, *clip});
      return rt::Value();
    };
  };
  // The operation runs without the playhead arriving, so it has to refresh the captions itself;
  // `ApplyLanguage` gets this from its jump to the intro.
  b.Operations["Init"] = op([](const Title& t) {
    Init(t);
    RefreshCaptions(t.main, t.clip);
  });
  b.Operations["NewGame"] = op([](const Title& t) { t.Go(kConfirm); });
  b.Operations["StartGame"] = op([](const Title& t) { t.main.GotoBeginGame(); });
  b.Operations["ApplyLanguage"] = op(ApplyLanguage);
}

}  // namespace app
