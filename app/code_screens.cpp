/*
 * Runs the numeric keypad and the mirror picture, two screens that a task shows and waits on, and
 * the close component they share. Init prepares each showing; finishing the screen's task ends it.
 * On the keypad, the text field itself holds the digits typed so far, and only Accept copies them
 * to the engine. Behaviour is installed per class, so what belongs to one clip lives in its
 * properties and children.
 */
#include "app/code_screens.h"

#include <span>

#include "app/main_doc.h"
#include "app/screen_clips.h"
#include "app/screen_parts.h"
#include "engine/dynamic_vars.h"
#include "engine/engine.h"
#include "flow/task.h"
#include "runtime/clip.h"
#include "runtime/events.h"
#include "runtime/text.h"

namespace app {
namespace {

constexpr const char* kCodeVar = "CLAVE_INGRESADA";
// The variable holds this from Init until a code is accepted, which lets its readers tell a closed
// keypad from an entered code.
constexpr const char* kUndefined = "UNDEFINED";
constexpr const char* kDigitLimit = "DigitLimit";

// Null when the child is missing or is not a text field; reading the code then gives "" and
// writing it does nothing.
rt::TextField* CodeField(rt::Node& keypad) {
  rt::Node* n = keypad.ChildByName("txtCodigo");
  return n ? n->AsText() : nullptr;
}

std::string CodeText(rt::Node& keypad) {
  rt::TextField* field = CodeField(keypad);
  return field ? field->Text() : std::string();
}

void SetCodeText(rt::Node& keypad, const std::string& text) {
  if (rt::TextField* field = CodeField(keypad)) field->SetText(text);
}

// The limit is a property of the clip, set by the first frame and again by Init. Anything but a
// number falls back to the default.
int DigitLimit(const rt::Node& keypad) {
  rt::Value v = keypad.GetProp(kDigitLimit);
  return v.IsNumber() ? static_cast<int>(v.AsNumber()) : kDefaultDigitLimit;
}

// The screen's close through its component: the screen sets the component's callback.
void SetOnClose(rt::Node& screen, const char* op) {
  rt::Node* closer = screen.ChildByName("mcCloseScreen");
  if (!closer) return;
  // The operation is looked up by name at the moment of closing. The handler keeps the op pointer
  // itself, so it must be text that lasts, such as the literals passed here.
  closer->SetOperation("OnClose", [&screen, op](rt::Node&, std::span<const rt::Value>) {
    return screen.HasOperation(op) ? screen.Call(op) : rt::Value();
  });
}

void Accept(eng::Engine& e, rt::Node& keypad) {
  // A tap that comes when no task is running, or while the keypad is hidden, must not overwrite
  // the last code.
  if (!RunningScreenTask(keypad) || !keypad.Visible) return;
  const std::string code = CodeText(keypad);
  e.CodigoIngresado = code;
  // The code is stored before the task finishes, because whatever continues after the task may
  // read it. An empty field is accepted too and stores "".
  eng::SetDynamicVar(e, kCodeVar, code);
  FinishScreenTask(e, keypad);
}

void KeypadFirstFrame(eng::Engine& e, rt::Clip& keypad) {
  keypad.Stop();
  keypad.SetProp(kDigitLimit, kDefaultDigitLimit);
  SetCodeText(keypad, "");
  const void* key = &keypad;
  OnTap(
      keypad.ChildByName("btnAceptarTablero"), [&e, &keypad] { Accept(e, keypad); }, key);
  OnTap(
      keypad.ChildByName("btnLimpiarTablero"), [&keypad] { SetCodeText(keypad, ""); }, key);
  for (int d = 0; d <= 9; ++d) {
    const std::string digit = std::to_string(d);
    // The digit is the seventh character of the button's name: "btnNum7" types "7".
    rt::Node* button = keypad.ChildByName("btnNum" + digit);
    OnTap(
        button,
        [&keypad, button] {
          const std::string text = CodeText(keypad);
          // With a limit of 4, "123" and a tap on 7 give "1237"; a further tap finds four
          // characters and is dropped. The size test guards the index 6 below.
          if (button->Name.size() < 7 || static_cast<int>(text.size()) >= DigitLimit(keypad))
            return;
          SetCodeText(keypad, text + button->Name[6]);
        },
        key);
    Deafen(keypad.ChildByName("mcNum" + digit));
  }
  Deafen(keypad.ChildByName("txtnum10"));
  Deafen(keypad.ChildByName("txtnum11"));
  SetOnClose(keypad, "CloseScreen");
}

rt::Value KeypadInit(eng::Engine& e, rt::Node& keypad) {
  SetCodeText(keypad, "");
  // A keypad shown by a task without a code length takes 4 again, not the last task's.
  eng::Task* task = keypad.GetProp("Task").As<eng::Task>();
  // Applied at each Init, since the clip keeps its properties from one showing to the next.
  keypad.SetProp(kDigitLimit,
                 task && task->Talk().CodeLength ? *task->Talk().CodeLength : kDefaultDigitLimit);
  // Without this reset, closing the keypad would leave the code of an earlier showing in the
  // variable.
  eng::SetDynamicVar(e, kCodeVar, kUndefined);
  return {};
}

rt::Value MirrorInit(rt::Node& mirror, std::span<const rt::Value> args) {
  SetOnClose(mirror, "CloseScreen");
  const std::string label = args.empty() ? std::string() : args[0].AsText();
  rt::Clip* clip = mirror.AsClip();
  // A non-empty result is the error text; an empty value means success. With an unknown label the
  // clip stays on its present frame.
  if (!clip || !clip->HasLabel(label)) return "the mirror screen has no picture labelled " + label;
  clip->GotoAndStop(label);
  return {};
}

// A frame shown again keeps the one handler the button got first.
void CloserFirstFrame(rt::Clip& closer) {
  closer.Stop();
  closer.SetProp("KeepMouseEnabled", true);
  rt::Node* button = closer.ChildByName("btnCerrarSpanish");
  if (!button || button->HasEventListener(rt::EventType::Click)) return;
  // A tap runs Release, which calls OnClose, which calls the screen's own CloseScreen, and that
  // finishes the task.
  OnTap(
      button, [&closer] { closer.Call("Release"); }, &closer);
}

}  // namespace

// "12a345" with a limit of 4 gives "1234": other characters are dropped without using up the
// limit. A limit of 0 or less gives "".
std::string KeypadText(std::string_view text, int limit) {
  std::string out;
  for (char c : text)
    if (c >= '0' && c <= '9' && static_cast<int>(out.size()) < limit) out += c;
  return out;
}

void InstallCodeScreens(Main& main, eng::Engine& e) {
  rt::ClassBehaviour& keypad = main.Player.Behaviour(kKeypadClass);
  keypad.FrameScripts[1] = [&e](rt::Clip& clip) { KeypadFirstFrame(e, clip); };
  keypad.Operations["Init"] = [&e](rt::Node& self, std::span<const rt::Value>) {
    return KeypadInit(e, self);
  };
  // Closed without a code: the variable stays "UNDEFINED".
  keypad.Operations["CloseScreen"] = [&e](rt::Node& self, std::span<const rt::Value>) {
    FinishScreenTask(e, self);
    return rt::Value();
  };
  keypad.Operations["RestoreText"] = [](rt::Node& self, std::span<const rt::Value> args) {
    // Init empties the field and sets the limit, so a restore has to come after it; the text is
    // cut to the limit in force at that moment.
    SetCodeText(self, KeypadText(args.empty() ? "" : args[0].AsText(), DigitLimit(self)));
    return rt::Value();
  };

  rt::ClassBehaviour& mirror = main.Player.Behaviour(kMirrorClass);
  mirror.FrameScripts[1] = [](rt::Clip& clip) { clip.Stop(); };
  mirror.Operations["Init"] = [](rt::Node& self, std::span<const rt::Value> args) {
    return MirrorInit(self, args);
  };
  // Closing is the only way the mirror ends its task here, and it stores no result.
  mirror.Operations["CloseScreen"] = [&e](rt::Node& self, std::span<const rt::Value>) {
    FinishScreenTask(e, self);
    return rt::Value();
  };

  rt::ClassBehaviour& closer = main.Player.Behaviour(kCloseScreenClass);
  closer.FrameScripts[1] = CloserFirstFrame;
  // An unset callback does nothing.
  closer.Operations["Release"] = [](rt::Node& self, std::span<const rt::Value>) {
    return self.HasOperation("OnClose") ? self.Call("OnClose") : rt::Value();
  };
}

}  // namespace app
