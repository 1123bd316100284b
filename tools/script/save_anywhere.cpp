/*
 * Checks, while a script plays, that a game saved at many points comes back the same. The line
 * hook handles quiet points and the frame hook flow points; both number their points, take this
 * run's share and go through the same save and continue, which compares named readings from before
 * and after. A quiet point does this in the running process, a flow point in a forked child whose
 * changes to the storage folder are then undone. A flow point's failure is kept until the next
 * line or the end can report it, and a busy flag keeps checks from nesting.
 */
#include "tools/script/save_anywhere.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/engine.h"
#include "flow/task.h"
#include "runtime/clip.h"
#include "save/slot.h"
#include "save/storage.h"
#include "save/stored_text.h"
#include "scene/game_scene.h"
#include "scene/scene_item.h"
#include "ui/inventario.h"

namespace rt {
namespace {

namespace fs = std::filesystem;
using eng::Engine;

// Counts only frames on which flow points are possible, not all frames: the 97th such frame is
// point 0, the 194th point 1.
constexpr int kFlowPointFrames = 97;
// Bounds on each step of a save and a continue, in frames; a step past its bound fails.
constexpr int kPauseFrames = 30;
constexpr int kSaveFrames = 30;
constexpr int kTitleFrames = 600;
constexpr int kContinueFrames = 3000;
constexpr int kAutosaveFrames = 200;

bool PanelShows(const Engine& e) {
  const Node* panel = e.RootChild("mcExit");
  return panel && panel->Visible;
}

// A root without a clip gives frame 0, which the test for a frame above 0 turns into "not in the
// game".
bool OnGameFrame(const Engine& e) {
  const Clip* root = e.Root();
  const int frame = root ? root->FrameOfLabel("BeginGame") : 0;
  return frame > 0 && root->CurrentFrame() == frame;
}

// The game plays, and a player could press the back key to save: no pause, save or advert
// under way.
bool Pausable(const Engine& e) {
  return e.GameState == Engine::GAME_PLAYING && !e.GameOver && !e.ContinueGame &&
         e.LoadStage > Engine::nLoadStages && !e.BackPressed && !e.BackPausing && !e.BackResuming &&
         !e.SavingFromPause && !e.AutoSaving && !e.AdShowing && !PanelShows(e) && e.curScene &&
         OnGameFrame(e);
}

// Splits the pausable moments in two: quiet points need this to hold, flow points need it to fail,
// so no moment is counted as both.
bool NothingMoves(const Engine& e) {
  bool free = false;
  // Free flows are numbered from 1, so slot 0 is skipped. The size test guards a vector shorter
  // than the count: with nFreeFlows 3 and a size of 3, only slots 1 and 2 are read.
  for (int k = 1; k <= e.nFreeFlows && k < static_cast<int>(e.FreeFlows.size()); ++k)
    free = free || e.FreeFlows[k];
  return !e.curFlowFriend && !free && !e.FriendToLunch && e.nWalkingMovieCharacters == 0 &&
         !e.SceneChangeTask && !e.DialogTask && !e.ScreenTask;
}

// A missing node and a hidden one read differently, so a panel that is gone after the continue
// shows up as a difference.
std::string Visible(const Node* n) {
  if (!n) return "none";
  return ShownOnStage(n) ? "shown" : "hidden";
}

// One named reading. The name serves the failure message, and also exposes two lists whose fields
// do not line up.
struct Field {
  std::string Name, Value;
};

// Copies a folder's files aside and puts them back: a copy of the process saves into the
// storage that the script plays on with.
class FolderCopy {
 public:
  explicit FolderCopy(const std::string& folder) : folder_(folder) {
    // mkdtemp writes the final name into this array, so it has to be modifiable and not a string
    // literal.
    char pattern[] = "/tmp/save_anywhere_XXXXXX";
    if (const char* made = ::mkdtemp(pattern)) aside_ = made;
    std::error_code ec;
    if (!aside_.empty())
      fs::copy(folder_, aside_, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    // Without a complete copy there is nothing to restore from, so the caller must ask Ok() before
    // it lets anything change the folder.
    ok_ = !aside_.empty() && !ec;
  }
  ~FolderCopy() {
    // The error code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    if (!aside_.empty()) fs::remove_all(aside_, ec);
  }
  // Two owners of one temporary folder would both delete it, the first while the other might still
  // need it.
  FolderCopy(const FolderCopy&) = delete;
  FolderCopy& operator=(const FolderCopy&) = delete;
  bool Ok() const { return ok_; }
  // Empties the folder before copying back, since a plain copy would leave behind files that were
  // created after the copy aside was made. The folder itself stays in place.
  bool PutBack() {
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_, ec))
      fs::remove_all(entry.path(), ec);
    fs::copy(aside_, folder_, fs::copy_options::recursive | fs::copy_options::copy_symlinks, ec);
    return !ec;
  }

 private:
  std::string folder_, aside_;
  bool ok_ = false;
};

}  // namespace

struct SaveAnywhere::State {
  ScriptPlayer& script;
  HeadlessHost& host;
  std::function<Engine*()> engine;

  bool on = false;
  int part = 0, parts = 1;
  bool busy = false;
  std::string pending;  // a flow point that failed, reported at the next line
  long long lastQuietFrame = -1;
  long long flowFrames = 0;
  // Seen counts the points of all parts, held only those that this part took and that came back
  // equal. With 24 quiet points and 8 parts, a passing run ends with 24 seen and 3 held.
  int quietSeen = 0, flowSeen = 0, quietHeld = 0, flowHeld = 0;
  size_t largestSlot = 0, largestText = 0;  // the largest stored slot written, and its text

  // What the log of the engine that plays now said since it was watched.
  const Engine* watched = nullptr;
  // Grows with each finished save in the log. SaveAndContinue compares it with an earlier value,
  // so a save finished before the tap cannot pass for the one it asked for.
  int saves = 0;
  std::string refusal;

  State(ScriptPlayer& s, HeadlessHost& h, std::function<Engine*()> e)
      : script(s), host(h), engine(std::move(e)) {}

  Engine* E() {
    Engine* e = engine ? engine() : nullptr;
    // A relaunched app's engine may stand where the last one stood; it has no sink yet.
    if (e && (e != watched || !e->TheLogger.Sink)) Watch(*e);
    return e;
  }

  void Watch(Engine& e) {
    watched = &e;
    // The sink that was there before is called first, so watching takes no message away from it.
    e.TheLogger.Sink = [this, previous = e.TheLogger.Sink](std::string_view m) {
      if (previous) previous(m);
      if (m == "Termina SaveGame") ++saves;
      const bool alarm = m.starts_with("CRITICAL ERROR") || m.starts_with("FATAL ERROR") ||
                         m.starts_with("WARNING: the game could not be saved") ||
                         m == "Entra a : AbortLoadAndExit!!!!!!";
      // Only the first alarm is kept, cut to 160 characters, as later ones may merely follow from
      // it. Clearing the text arms it again for the next step.
      if (alarm && refusal.empty()) refusal = std::string(m.substr(0, 160));
    };
  }

  // Frames until `done` holds; false past the bound.
  template <class Done>
  bool FramesUntil(Done done, int bound) {
    // Tests before the first frame and after the last: a bound of 30 plays at most 30 frames and
    // tests up to 31 times. A condition that already holds costs no frame.
    for (int n = 0; n <= bound; ++n) {
      if (done()) return true;
      if (n < bound) script.Frame();
    }
    return false;
  }

  bool Line(const std::string& line, std::string& why) {
    std::string error;
    if (script.RunLine(line, error)) return true;
    why = line + ": " + error;
    return false;
  }

  // Reads the state in a fixed order, because Difference pairs the fields by position. A new
  // reading must not depend on things that a continue legitimately changes, such as the pointer's
  // place.
  std::vector<Field> Digest() {
    Engine& e = *E();
    std::vector<Field> f;
    auto read = [this](const char* reader, const std::string& arg = "") {
      // A reader that gives nothing becomes a visible text, so a reading that works on only one
      // side counts as a difference.
      return script.Read(reader, arg).value_or("(none)");
    };
    const std::string character = read("character");
    f.push_back({"scene", read("scene")});
    f.push_back({"character", character});
    std::string held;
    if (e.Inventory)
      for (const eng::SceneItem* item : e.Inventory->Items) {
        if (!item || !item->InInventory || item->Used) continue;
        // An object reads as ID*count@owner, such as "key*1@" for a single one without an owner.
        // The order of the items counts too, so a reshuffled inventory is a difference.
        held += (held.empty() ? "" : ";") + item->ID + "*" +
                std::to_string(item->InvMultiple ? item->InvMultipleCount : 1) + "@" +
                item->Owner.value_or("");
      }
    f.push_back({"inventory", held});
    f.push_back({"actions", read("actions")});
    f.push_back({"dynvars", read("dynvars")});
    // Without a character these three fields are left out and the later ones move up. The
    // character field stands before them, so a character lost on the way is reported by that name
    // first.
    if (!character.empty()) {
      f.push_back({"cell", read("cell", character)});
      f.push_back({"facing", read("facing", character)});
      f.push_back({"walking", read("walking", character)});
    }
    f.push_back({"ambient", read("ambient")});
    f.push_back({"bar", read("bar")});
    f.push_back({"blocked", read("blocked")});
    for (const char* timer : {"mcTimer", "mcTimer2"}) {
      const Node* panel = e.RootChild(timer);
      const Node* text = panel ? panel->ChildByName("txtTimer") : nullptr;
      f.push_back({timer, Visible(panel) + " " +
                              (text && text->AsText() ? text->AsText()->Text() : std::string())});
    }
    // Takes each mark's own flag and not whether it shows on stage, so the marks are compared
    // while the map is closed as well. Two marks might read "mcA+mcB-".
    std::string marks;
    if (const Node* map = e.RootChild("mcCuartoMapa"))
      for (int k = 0; k < map->NumChildren(); ++k)
        if (const Node* mark = map->ChildAt(k); mark && mark->Name.starts_with("mc"))
          marks += mark->Name + (mark->Visible ? "+" : "-");
    f.push_back({"map", marks});
    f.push_back({"craft", read("craftmode") + " " + read("craftgrid") + " " + read("craftresult")});
    f.push_back(
        {"flows", read("mainflow") + " | " + read("freeflows") + " | " + read("delayedflow")});
    f.push_back({"selected", read("selected")});
    // What lives on the root beside the rooms: the balloons, the talk's window and its
    // controls, the open screen, the skip-intro caption and the notes panel.
    for (const char* name : {"mcPopUp", "mcPopUp2"}) {
      const Node* balloon = e.RootChild(name);
      const Node* text = balloon ? balloon->ChildByName("txtPopUp") : nullptr;
      // A caption follows the pointer, which a continued game has not moved yet: only the
      // balloons of talks and panels on show count.
      const std::string source = balloon ? balloon->GetProp("Source").AsText() : std::string();
      const bool talk = (source == "TALK" || source == "PANEL") && Visible(balloon) == "shown";
      f.push_back({name, talk && text && text->AsText() ? text->AsText()->Text() : "no talk"});
    }
    if (const Node* window = e.RootChild("mcDialogWindow")) {
      std::string controls = Visible(window);
      for (const char* name : {"btnQuitDialogSpanish", "btnQuitDialogEnglish", "mcDialogHelp"})
        controls += std::string(" ") + name + "=" + Visible(window->ChildByName(name));
      f.push_back({"dialog window", controls});
    }
    std::string screen;
    if (e.ScreenTask)
      if (const Node* clip = e.RootChild(e.ScreenTask->MovieName))
        screen = clip->Name + " " + Visible(clip) + " " +
                 (clip->AsClip() ? clip->AsClip()->CurrentLabel() : std::string());
    f.push_back({"screen", screen});
    f.push_back({"skip intro", Visible(e.RootChild("mcSkipIntroText"))});
    f.push_back({"notes", Visible(e.RootChild("mcXFiles"))});
    return f;
  }

  static std::string Difference(const std::vector<Field>& before, const std::vector<Field>& after) {
    // Runs to the longer length, so fields that only one side has are compared with a placeholder
    // instead of being dropped. The first difference ends the search.
    for (size_t k = 0; k < std::max(before.size(), after.size()); ++k) {
      const Field none{"(none)", "(none)"};
      const Field& a = k < before.size() ? before[k] : none;
      const Field& b = k < after.size() ? after[k] : none;
      if (a.Name != b.Name || a.Value != b.Value)
        return a.Name + " was \"" + a.Value + "\", came back \"" + b.Value + "\"";
    }
    return {};
  }

  // From a settled play or pause: saved from the pause panel, the app started again and the
  // saved game continued from the title, and the state that comes back compared with the
  // state before. Why the point did not hold; "" when it held.
  std::string SaveAndContinue(bool readInPause) {
    Engine* e = E();
    std::vector<Field> before;
    // At a quiet point nothing moves, so the state is read before the pause. While flows run, the
    // frames that lead into the pause can still change it, so the flow point reads it once the
    // pause has settled.
    if (!readInPause) before = Digest();
    std::string why;
    if (!Line("key back", why)) return why;
    if (!FramesUntil(
            [&] {
              return e->GameState == Engine::GAME_PAUSED && e->PausePhase == 3 && !e->BackPausing;
            },
            kPauseFrames))
      return "the game did not settle in its pause";
    if (readInPause) before = Digest();
    const int savesBefore = saves;
    refusal.clear();
    if (!Line("tap mcExit.mcSave", why)) return why;
    // Waits for both the logged end of the save and the return to play: the log line alone would
    // let the relaunch cut off what the game still does after saving.
    if (!FramesUntil([&] { return saves > savesBefore && e->GameState == Engine::GAME_PLAYING; },
                     kSaveFrames))
      return "the save from the pause panel did not complete" +
             (refusal.empty() ? std::string() : ": " + refusal);
    // A save can log its end and still have raised an alarm, so completion alone is not enough.
    if (!refusal.empty()) return "the save logged: " + refusal;
    const std::optional<std::string> stored =
        host.GetStorage().Read(eng::StoredPath(e->PlayerFolder, eng::kSlotFile));
    // Kept in this process's memory: what a flow point's child measures ends with the child, so
    // these sizes come from quiet points.
    if (stored && stored->size() > largestSlot) {
      largestSlot = stored->size();
      largestText = eng::DecodeStoredText(*stored).Text.size();
    }
    if (!Line("relaunch continue", why)) return why;
    refusal.clear();
    if (!Line("until label . == BeginGame2 " + std::to_string(kTitleFrames), why) ||
        !Line("tap mcPresentation.btnMainJugar", why) ||
        !Line("expect label mcPresentation == Instructions", why) ||
        !Line("tap mcPresentation.btnMainContinuar", why))
      return why;
    if (!FramesUntil(
            [&] {
              // The relaunch replaces the engine, so the pointer from before must not be used any
              // more. Asking again on each test also puts the log watch on the new engine, and
              // copes with there being none yet.
              e = E();
              // An alarm or a stopped game ends the wait at once, instead of playing out the whole
              // bound.
              return !refusal.empty() ||
                     (e && (e->GameOver || e->GameState == Engine::GAME_PLAYING));
            },
            kContinueFrames))
      return "the continued game did not come to play";
    // Comes before the test for a stopped game, because the logged alarm says more about the
    // cause.
    if (!refusal.empty()) return "the continue logged: " + refusal;
    if (e->GameOver) return "the continued game stopped";
    return Difference(before, Digest());
  }

  bool OnLine(std::string& error) {
    // The check plays lines and frames of its own through the same script; without this flag those
    // could start another check inside it.
    if (busy) return true;
    // The comma expression sets the error and returns false. The text is not cleared, so the
    // failure stands for the rest of the run.
    if (!pending.empty()) return error = pending, false;
    Engine* e = E();
    if (!e) return true;
    // An autosave pauses the game for its save: the line waits for play to resume, as a
    // player waits for the saving sign to go.
    busy = true;
    const bool resumed = FramesUntil([&] { return !E()->AutoSaving; }, kAutosaveFrames);
    busy = false;
    if (!resumed) return error = "save-anywhere: an autosave did not end", false;
    // Several lines can run without a frame between them; they share one state, so only the first
    // makes a point.
    if (!Pausable(*e) || !NothingMoves(*e) || script.FramesPlayed() == lastQuietFrame) return true;
    lastQuietFrame = script.FramesPlayed();
    // The point gets its number before the share is tested, so points of other parts are counted
    // too. With part 2 of 8, this run takes points 2, 10 and 18.
    const int point = quietSeen++;
    if (point % parts != part) return true;
    busy = true;
    const std::string why = SaveAndContinue(false);
    busy = false;
    // The continue has played many frames. Without this update the next line would find a new
    // frame number and test the same place again.
    lastQuietFrame = script.FramesPlayed();
    script.Trace("saveanywhere quiet " + std::to_string(point) +
                 (why.empty() ? " held" : " failed"));
    if (!why.empty())
      return error = "save-anywhere: the quiet point " + std::to_string(point) +
                     " before this line did not come back: " + why,
             false;
    ++quietHeld;
    return true;
  }

  void OnFrame() {
    // Frames played during a check are not counted, so a check does not by its own length shift
    // where the next flow point falls.
    if (busy || !pending.empty()) return;
    Engine* e = E();
    if (!e || !Pausable(*e) || NothingMoves(*e)) return;
    if (++flowFrames % kFlowPointFrames != 0) return;
    const int point = flowSeen++;
    if (point % parts != part) return;
    busy = true;
    const std::string why = FlowPoint();
    busy = false;
    script.Trace("saveanywhere flow " + std::to_string(point) +
                 (why.empty() ? " held" : " failed"));
    if (why.empty())
      ++flowHeld;
    else
      pending = "save-anywhere: the save made while flows ran at flow point " +
                std::to_string(point) + " did not come back: " + why;
  }

  // The save and the continue in a copy of the process, which reports through a pipe; the
  // storage is put back afterwards.
  std::string FlowPoint() {
    FolderCopy storage(host.GetStorage().Folder());
    if (!storage.Ok()) return "the storage could not be copied aside";
    int fds[2];
    if (::pipe(fds) != 0) return "no pipe";
    // Empties the output buffers before the fork; otherwise the child would inherit text not yet
    // written and could print it a second time.
    std::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) {
      ::close(fds[0]);
      ::close(fds[1]);
      return "no fork";
    }
    if (pid == 0) {
      ::close(fds[0]);
      // The child plays silently, so that the trace and output tell only of the play that goes on.
      // It leaves through _exit, which runs no destructors: the folder set aside is still there
      // for the parent.
      script.SetTrace(nullptr);
      script.SetQuiet(true);
      std::string why = SaveAndContinue(true);
      if (!why.empty() && ::write(fds[1], why.data(), why.size()) < 0) why.clear();
      ::_exit(why.empty() ? 0 : 1);
    }
    ::close(fds[1]);
    std::string report;
    char buffer[512];
    // Ends when read returns 0, which needs every writing end closed; that is why the parent
    // closed its own above. The pipe is drained before waitpid, as a child blocked on a full pipe
    // would not exit.
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) != 0;) {
      if (n < 0) break;
      report.append(buffer, static_cast<size_t>(n));
    }
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Done before the child's fate is looked at, so the storage is restored after a crash or a
    // failed check as well.
    if (!storage.PutBack()) return "the storage could not be put back";
    if (WIFSIGNALED(status))
      return "the copy of the process died of signal " + std::to_string(WTERMSIG(status));
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
      return report.empty() ? "the copy of the process failed" : report;
    return {};
  }

  bool OnEnd(std::string& error) {
    // Catches a flow point that failed after the last line, when no further OnLine comes to report
    // it.
    if (!pending.empty()) return error = pending, false;
    const std::string summary =
        "save-anywhere part " + std::to_string(part) + " of " + std::to_string(parts) + ": " +
        std::to_string(quietHeld) + " of " + std::to_string(quietSeen) + " quiet points and " +
        std::to_string(flowHeld) + " of " + std::to_string(flowSeen) +
        " flow points saved and continued here, all held; the largest stored slot " +
        std::to_string(largestSlot) + " bytes, its text " + std::to_string(largestText);
    script.Trace(summary);
    std::printf("%s\n", summary.c_str());
    return true;
  }
};

SaveAnywhere::SaveAnywhere(ScriptPlayer& script, HeadlessHost& host,
                           std::function<Engine*()> engine)
    : s_(std::make_unique<State>(script, host, std::move(engine))) {
  // The hooks keep this reference. It stays valid because the state lives on the heap behind s_
  // and does not move.
  State& s = *s_;
  script.AddCommand(
      "saveanywhere",
      [&s](const std::vector<std::string>& args, std::string& error) {
        if (args.size() != 2)
          return error = "saveanywhere: a part and the count of parts, such as 0 8", false;
        if (!ReadScriptCount(args[0], "saveanywhere: the part", s.part, error) ||
            !ReadScriptCount(args[1], "saveanywhere: the count of parts", s.parts, error, 1000))
          return false;
        // Parts count from 0: of 8 parts, 7 is the last one accepted, and "8 8" would take no
        // point at all.
        if (s.parts < 1 || s.part >= s.parts)
          return error = "saveanywhere: the part must be below the count of parts", false;
        s.on = true;
        // The hooks are set only when this line is played, so a script without it runs with none
        // of the checks.
        s.script.SetLineHook([&s](const std::string&, std::string& e) { return s.OnLine(e); });
        s.script.SetFrameHook([&s] { s.OnFrame(); });
        s.script.SetEndHook([&s](std::string& e) { return s.OnEnd(e); });
        return true;
      },
      ScriptPlayer::When::SetUp);
}

SaveAnywhere::~SaveAnywhere() {
  // Hooks are removed only if this object set them; otherwise it could wipe hooks that belong to
  // someone else.
  if (s_->on) {
    s_->script.SetLineHook(nullptr);
    s_->script.SetFrameHook(nullptr);
    s_->script.SetEndHook(nullptr);
  }
}

}  // namespace rt
