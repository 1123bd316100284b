/*
 * Turns each shorthand object of a room file into the items, flows and tasks that longhand would
 * declare. A reader checks the allowed keys, reads the values into optionals, and adds its
 * declarations only once those it cannot do without are there. Faults go to `Fail`, and reading
 * mostly carries on so that one load can report several. Some readers declare an item and open its
 * flow inside `ItemExtras`; others add tasks to a flow the caller has open. Tasks are joined by
 * name alone, through a parent, a condition's target or `FinishParents`, so a renamed task must be
 * renamed wherever it is named.
 */
#include "rooms/loader/room_reader_parts.h"

// The patterns that recur from room to room, each expanded to the declarations it stands
// for, in their order: a character's instance, an exit arrow and its variants, a pick-up, a
// repeatable harvest,
// the channel link button, the lose flow and the lose sequence inside a trap's flow, the win
// and its advert, the guard of a one-time event, the hearts on entering a room and a pickaxe
// on an ore block.
namespace rooms::reading {
namespace {

// One row per way out of a room. `Position` is both the default facing of the walk and the side
// given to the scene change; `Entry` becomes the change's `MovieName`.
struct Exit {
  std::string_view Direction, Clip, Position, Entry;
};

// Each `Entry` is the target of the opposite arrow, so leaving by "ARRIBA" comes in at
// `mcFlechaAbajo.mcTarget`. The error in `ReadArrow` spells out the same four directions and must
// change with this table.
constexpr Exit kExits[] = {
    {"ARRIBA", "mcFlechaArriba", "BACK", "mcFlechaAbajo.mcTarget"},
    {"ABAJO", "mcFlechaAbajo", "FRONT", "mcFlechaArriba.mcTarget"},
    {"IZQUIERDA", "mcFlechaIzquierda", "LEFT", "mcFlechaDerecha.mcTarget"},
    {"DERECHA", "mcFlechaDerecha", "RIGHT", "mcFlechaIzquierda.mcTarget"},
};

// `Label` is both the word the room file writes and the frame label the figure goes to; `Task`
// names the task that shows it, which later tasks take as their parent.
struct Pose {
  std::string_view Label, Task;
};

// `ReadReach` lists these labels in its error text, so a new row needs adding there too.
constexpr Pose kPoses[] = {
    {"AgachaPerfil", "AGACHA_PERFIL"},
    {"AgachaEspalda", "AGACHA_ESPALDA"},
    {"EstiraManoPerfil", "ESTIRA_PERFIL"},
    {"EstiraManoEspalda", "ESTIRA_ESPALDA"},
};

// The figure's pose word for each pickaxe: "Agarra" + word grabs it, "Usa" + word swings it.
struct Pickaxe {
  std::string_view ID, Word;
};

// "PICO_HIERRO_018" gives the labels "AgarraPicoHierro" and "UsaPicoHierro". The error in
// `ReadMine` repeats the four IDs.
constexpr Pickaxe kPickaxes[] = {
    {"PICO_MADERA_011", "PicoMadera"},
    {"PICO_PIEDRA_016", "PicoPiedra"},
    {"PICO_HIERRO_018", "PicoHierro"},
    {"PICO_DIAMANTE_040", "PicoDiamante"},
};

}  // namespace

// Declares the character's item with a mouse flow that holds no tasks. The ID is the word joined
// to the room's key, so one character can stand in several rooms under different IDs. The object
// must hold "Character", whose value is dereferenced without a null test; the other readers here
// treat their leading key the same way.
void Reader::ReadCharacter(const Json& v, const std::string& field) {
  Allow(v, field, {"Character", "Clip", "AddDisfraz", "Friends"}, Record::Item);
  std::optional<std::string> word = Name(*Find(v, "Character"), Sub(field, "Character"));
  if (!word) return;
  std::optional<std::string> clip = "mc" + eng::ToCamelCase(*word);
  // A given clip replaces the derived name. One that cannot be read does not fall back to it: the
  // item is dropped.
  if (const Json* c = Find(v, "Clip")) clip = Name(*c, Sub(field, "Clip"));
  if (!clip) return;
  AddItem(clip, *word + "_" + key_, "W", std::nullopt);
  ItemExtras(v, field, [&] {
    BeginFlow(kMouse);
    FlowTasks none;
    EndFlow(none);
  });
}

// Builds the arrow's flow from the walk `CAMINAR`: the map, the condition, the scene change, the
// intro delay and the mask are each added only when asked for, and the room's own "Tasks" come
// last. Which options are present decides what each task hangs from.
void Reader::ReadArrow(const Json& v, const std::string& field) {
  Allow(v, field,
        {"Arrow", "To", "Map", "Intro", "Change", "Decide", "Mask", "DirectWalk", "Facing", "Tasks",
         "AddDisfraz", "Friends"},
        Record::Item);
  std::optional<std::string> dir = Name(*Find(v, "Arrow"), Sub(field, "Arrow"));
  if (!dir) return;
  // Stays null when no row matches, which is how an unknown direction is told from a known one.
  const Exit* exit = nullptr;
  for (const Exit& x : kExits)
    if (x.Direction == *dir) exit = &x;
  if (!exit) {
    Fail(Sub(field, "Arrow"),
         "must be one of \"ARRIBA\", \"ABAJO\", \"IZQUIERDA\", \"DERECHA\", not " +
             Brief(*Find(v, "Arrow")));
    return;
  }
  const Json* toV = Find(v, "To");
  std::optional<std::string> to = toV ? Name(*toV, Sub(field, "To")) : std::nullopt;
  if (!toV) Fail(Sub(field, "To"), "missing: the key of the next room");
  if (!to) return;
  // Absent and unreadable both count as false, so an optional switch never stops the arrow from
  // being declared.
  auto flag = [&](const char* key) {
    const Json* x = Find(v, key);
    return x ? Bool(*x, Sub(field, key)).value_or(false) : false;
  };
  const bool map = flag("Map"), intro = flag("Intro");
  // An exit into a room whose intro changes scene itself holds no change of its own.
  bool change = true;
  if (const Json* x = Find(v, "Change")) change = Bool(*x, Sub(field, "Change")).value_or(true);
  // "Decide" sends one branch to the change task and "Mask" hangs from it, so neither can stand
  // without a change. Without "Intro" as well, the arrow would lead nowhere.
  if (!change && (!intro || Find(v, "Decide") || Find(v, "Mask")))
    Fail(Sub(field, "Change"), "false only with \"Intro\": true, and no \"Decide\" or \"Mask\"");
  std::optional<std::string> decide;
  if (const Json* x = Find(v, "Decide")) decide = Name(*x, Sub(field, "Decide"));
  std::optional<Text> mask;
  if (const Json* x = Find(v, "Mask")) mask = ReadText(*x, Sub(field, "Mask"));
  std::optional<bool> direct;
  if (const Json* x = Find(v, "DirectWalk")) direct = Bool(*x, Sub(field, "DirectWalk"));
  // The walk to the arrow faces the arrow's way unless the room turns it elsewhere.
  std::string facing(exit->Position);
  if (const Json* x = Find(v, "Facing")) {
    std::optional<std::string> f = Facing(*x, Sub(field, "Facing"));
    if (!f) return;
    facing = *f;
  }

  const std::string id = "FLECHA_" + *dir + "_" + key_;
  AddItem(std::string(exit->Clip), id, "W", Text{});
  ItemExtras(v, field, [&] {
    BeginFlow(kMouse);
    FlowTasks tasks;
    // Taken from the table, not from `facing`: a room that turns the walk elsewhere still enters
    // the next room from the arrow's own side.
    const std::string position(exit->Position);
    TaskSpec walk = Spec("CAMINAR", "WALK", "TARGET", kStart);
    With(walk, "Position", facing);
    if (direct) With(walk, "DirectWalk", *direct);
    Add(tasks, std::move(walk));
    if (map) Add(tasks, Spec("SHOW_MAP_" + *to, "MAP", "SHOW", "CAMINAR", *to));
    // Settled before any task is built, because the condition, the change, the intro delay and the
    // mask all refer to it. With "To" as "X" it is "A_X".
    const std::string changeTask = "A_" + *to;
    if (decide) {
      TaskSpec d = Spec("DECIDE_" + *decide, "CONDITIONAL", "", "CAMINAR");
      // Holding the thing leads to the scene change, and not holding it leads to the intro delay,
      // so a tap takes one branch or the other.
      d.Conditions = {{"HAVE@" + *decide, changeTask}, {kElse, "DELAY_INTRO"}};
      Add(tasks, std::move(d));
    }
    if (change) {
      // Under a condition the change has no parent. If it hung from `CAMINAR` it would follow the
      // walk whatever the condition chose.
      TaskSpec scene = Spec(changeTask, "SCENE", "CHANGE", decide ? "" : "CAMINAR", *to);
      With(scene, "Fade", false);
      With(scene, "Position", position);
      With(scene, "MovieName", std::string(exit->Entry));
      Add(tasks, std::move(scene));
    }
    if (intro) {
      // Three cases: with "Decide" the condition starts the delay, so it has no parent; with a
      // change it follows that, for example "A_X"; with "Change": false it follows `CAMINAR`
      // directly.
      const std::string after = decide ? "" : change ? changeTask : "CAMINAR";
      TaskSpec delay = Spec("DELAY_INTRO", "DELAY", "", after, "0");
      With(delay, "ItemName", "DELAY_" + *to);
      With(delay, "FriendToLunch", "DELAY_" + *to + "_INTRO");
      Add(tasks, std::move(delay));
    }
    if (mask) {
      // The mask comes off on leaving.
      TaskSpec d = Spec("DECIDE_PUSO_MASCARA", "CONDITIONAL", "", changeTask);
      d.Conditions = {{"HAVE@PUSO_MASCARA", "DROP_PUSO_MASCARA"}, {kElse, "NADA"}};
      Add(tasks, std::move(d));
      // Has no parent, since only the condition above may start it. The panel hangs from this
      // drop, so it shows only when there was a mask to take off.
      Add(tasks, Spec("DROP_PUSO_MASCARA", "ACTION", "DROP", "", "PUSO_MASCARA"));
      TaskSpec panel = Spec("PANEL_MASCARA", "PANEL", "0", "DROP_PUSO_MASCARA");
      panel.Param = *mask;
      Add(tasks, std::move(panel));
    }
    if (const Json* more = Find(v, "Tasks")) ReadTasks(tasks, *more, Sub(field, "Tasks"));
    EndFlow(tasks);
  });
}

// Declares an object lying in the room and the flow that takes it: walk, reach, then the add to
// the inventory, the new caption and the turn, all three hanging from the reach. With
// "AgachaPerfil" the chain is `CAMINAR`, `AGACHA_PERFIL`, then `GANA_` and the object's ID.
void Reader::ReadPickUp(const Json& v, const std::string& field) {
  Allow(v, field,
        {"PickUp", "Clip", "Facing", "Pose", "Info", "Turn", "EndDelay", "Count", "AddDisfraz",
         "Friends"},
        Record::Item);
  std::optional<std::string> id = Name(*Find(v, "PickUp"), Sub(field, "PickUp"));
  auto need = [&](const char* key) { return Need(v, field, key); };
  const Json* clipV = need("Clip");
  const Json* facingV = need("Facing");
  const Json* poseV = need("Pose");
  const Json* turnV = need("Turn");
  // Tested only after all four required keys have been looked up, so that a single load can name
  // each one that is missing.
  if (!id || !clipV || !facingV || !poseV || !turnV) return;
  std::optional<std::string> clip = Name(*clipV, Sub(field, "Clip"));
  std::optional<std::string> facing = Facing(*facingV, Sub(field, "Facing"));
  std::optional<std::string> turn = Facing(*turnV, Sub(field, "Turn"));
  // The caption the object takes in the inventory, when it differs from its room caption.
  std::optional<Text> info;
  const Json* infoV = Find(v, "Info");
  if (infoV) info = ReadText(*infoV, Sub(field, "Info"));
  std::optional<Reach> pose = ReadReach(v, *poseV, field);
  std::optional<std::string> count;
  if (const Json* c = Find(v, "Count")) count = Name(*c, Sub(field, "Count"));
  // `infoV && !info` separates a caption that was given but unreadable, which stops the item, from
  // one never given, which only leaves out `CAMBIA_INFO`.
  if (!clip || !facing || !turn || (infoV && !info) || !pose) return;
  AddItem(clip, *id, "W", Text{});
  ItemExtras(v, field, [&] {
    BeginFlow(kMouse);
    FlowTasks tasks;
    WalkToTarget(tasks, *facing);
    const std::string reach = AddReach(tasks, *pose, "CAMINAR");
    TaskSpec take = Spec("GANA_" + *id, "INV", "ITEM", reach, "ADD");
    With(take, "ItemName", *id);
    if (count) With(take, "InvMultipleCount", *count);
    Add(tasks, std::move(take));
    if (info) {
      TaskSpec caption = Spec("CAMBIA_INFO", "ITEM", "CHANGE_INFO", reach);
      caption.Param = *info;
      With(caption, "ItemName", *id);
      Add(tasks, std::move(caption));
    }
    // "Facing" is the way the character looks on the walk; "Turn" is the way it looks once the
    // reach is done.
    Add(tasks, Spec("CHAR_" + *turn, "ORIENTATION", "", reach, *turn));
    EndFlow(tasks);
  });
}

// Matches the pose word to its row and reads the hold time. It takes the whole item `v` because
// "EndDelay" stands beside "Pose", not inside it. A bad pose does not return at once, so a bad
// "EndDelay" in the same item is reported as well.
std::optional<Reader::Reach> Reader::ReadReach(const Json& v, const Json& poseV,
                                               const std::string& field) {
  std::optional<std::string> label = Name(poseV, Sub(field, "Pose"));
  const Pose* pose = nullptr;
  for (const Pose& p : kPoses)
    if (label && p.Label == *label) pose = &p;
  if (label && !pose)
    Fail(Sub(field, "Pose"),
         "must be one of \"AgachaPerfil\", \"AgachaEspalda\", \"EstiraManoPerfil\", "
         "\"EstiraManoEspalda\", not " +
             Brief(poseV));
  // The reach pose shows for 10 frames unless the room says otherwise.
  double hold = 10;
  if (const Json* d = Find(v, "EndDelay")) {
    // Accepts 0 to 1000, both ends included. The test is on the stored JSON type, so 12 passes and
    // 12.0 does not.
    if (d->is_number_integer() && d->get<double>() >= 0 && d->get<double>() <= 1000)
      hold = d->get<double>();
    else {
      Fail(Sub(field, "EndDelay"), "must be a whole number of frames, not " + Brief(*d));
      return std::nullopt;
    }
  }
  if (!pose) return std::nullopt;
  return Reach{std::string(pose->Label), std::string(pose->Task), hold};
}

// The task name and its parent are fixed, and callers pass "CAMINAR" on as the next parent, so a
// flow has room for one such walk.
void Reader::WalkToTarget(FlowTasks& tasks, const std::string& facing) {
  TaskSpec walk = Spec("CAMINAR", "WALK", "TARGET", kStart);
  With(walk, "Position", facing);
  Add(tasks, std::move(walk));
}

// Adds the pose and returns its task name, so the caller can hang what comes next from it without
// knowing which pose was chosen. With `NO_WAIT`, `EndDelay` is what sets how long the pose holds.
std::string Reader::AddReach(FlowTasks& tasks, const Reach& pose, const std::string& after) {
  TaskSpec stoop = Spec(pose.Task, "ITEM", "GOTOANDSTOP", after);
  With(stoop, "ItemName", std::string("CURRENT_CHARACTER"));
  With(stoop, "Label", pose.Label);
  With(stoop, "WaitMode", std::string("NO_WAIT"));
  With(stoop, "EndDelay", pose.Hold);
  Add(tasks, std::move(stoop));
  return pose.Task;
}

// Declares a thing that can be harvested again. "ID" names the thing standing in the room, while
// "Harvest" names the object it yields, which is why the task names below mix the two.
void Reader::ReadHarvest(const Json& v, const std::string& field) {
  Allow(v, field,
        {"Harvest", "ID", "Clip", "Caption", "Facing", "Cut", "Pose", "EndDelay", "Count",
         "AddDisfraz", "Friends"},
        Record::Item);
  std::optional<std::string> object = Name(*Find(v, "Harvest"), Sub(field, "Harvest"));
  const Json* idV = Need(v, field, "ID");
  const Json* clipV = Need(v, field, "Clip");
  const Json* facingV = Need(v, field, "Facing");
  std::optional<std::string> id = idV ? Name(*idV, Sub(field, "ID")) : std::nullopt;
  std::optional<std::string> clip = clipV ? Name(*clipV, Sub(field, "Clip")) : std::nullopt;
  std::optional<std::string> facing =
      facingV ? Facing(*facingV, Sub(field, "Facing")) : std::nullopt;
  Text caption;
  if (const Json* c = Find(v, "Caption"))
    caption = ReadText(*c, Sub(field, "Caption")).value_or(Text{});
  // A thing cut down and grown again, or a thing the character reaches to: one of the two.
  bool cut = false;
  if (const Json* c = Find(v, "Cut")) cut = Bool(*c, Sub(field, "Cut")).value_or(false);
  const Json* poseV = Find(v, "Pose");
  // True for both bad cases: no "Cut" and no "Pose" compares false with false, and both together
  // compares true with true.
  if (cut == (poseV != nullptr)) {
    Fail(field, "a harvest takes either \"Cut\": true or a \"Pose\"");
    return;
  }
  // Only `ReadReach` looks at this key, and a cut never calls it; without the error the number
  // would be ignored silently.
  if (cut && Find(v, "EndDelay")) Fail(Sub(field, "EndDelay"), "only with a \"Pose\"");
  std::optional<Reach> pose;
  if (poseV) pose = ReadReach(v, *poseV, field);
  std::optional<std::string> count;
  if (const Json* c = Find(v, "Count")) count = Name(*c, Sub(field, "Count"));
  if (!object || !id || !clip || !facing || (poseV && !pose)) return;
  AddItem(clip, *id, "W", caption);
  ItemExtras(v, field, [&] {
    BeginFlow(kMouse);
    FlowTasks tasks;
    WalkToTarget(tasks, *facing);
    // Built with an empty parent, since the branch below decides what it follows. `take.Parent`
    // must be set before the task is moved into the list.
    TaskSpec take = Spec("GANA_" + *object, "INV", "ITEM", "", "ADD");
    With(take, "ItemName", *object);
    if (count) With(take, "InvMultipleCount", *count);
    std::string after;
    if (cut) {
      // The character swings while the thing plays its cut; the add waits 5 frames before
      // the thing grows back, so that every tap gives its yield again.
      TaskSpec swing = Spec("BOXEA", "ITEM", "GOTOANDSTOP", "CAMINAR");
      With(swing, "ItemName", std::string("CURRENT_CHARACTER"));
      With(swing, "Label", std::string("Boxea"));
      With(swing, "WaitMode", std::string("NO_WAIT"));
      Add(tasks, std::move(swing));
      // Starts beside the swing, from the same parent. It is this task that waits for its clip, so
      // the yield hangs from it and not from `BOXEA`, which does not wait.
      TaskSpec fell = Spec(*id + "_GPLAY_CORTA", "ITEM", "GOTOANDPLAY", "CAMINAR");
      With(fell, "ItemName", *id);
      With(fell, "Label", std::string("Corta"));
      With(fell, "WaitMode", std::string("WAIT"));
      Add(tasks, std::move(fell));
      after = *id + "_GPLAY_CORTA";
    } else {
      after = AddReach(tasks, *pose, "CAMINAR");
    }
    take.Parent = after;
    if (cut) With(take, "EndDelay", 5.0);
    // A harvest has no "Turn" key, so the character is set back to the way it faced on the walk.
    Add(tasks, Spec("CHAR_" + *facing, "ORIENTATION", "", after, *facing));
    Add(tasks, std::move(take));
    if (cut) {
      // Follows the add and not the cut, so the 5 frames put on the add come between the yield and
      // the regrowth.
      TaskSpec grow = Spec(*id + "_GPLAY_RENACE", "ITEM", "GOTOANDPLAY", "GANA_" + *object);
      With(grow, "ItemName", *id);
      With(grow, "Label", std::string("Renace"));
      With(grow, "WaitMode", std::string("WAIT"));
      Add(tasks, std::move(grow));
    }
    EndFlow(tasks);
  });
}

// Reads one of the four facing words. When `Name` gives no text the function adds no error of its
// own and just returns nullopt, so callers test only the result.
std::optional<std::string> Reader::Facing(const Json& v, const std::string& field) {
  std::optional<std::string> s = Name(v, field);
  if (s && (*s == "LEFT" || *s == "RIGHT" || *s == "FRONT" || *s == "BACK")) return s;
  if (s) Fail(field, "must be one of \"LEFT\", \"RIGHT\", \"FRONT\", \"BACK\", not " + Brief(v));
  return std::nullopt;
}

// Declares the button that opens the channel page from the settings. "Link": false declares
// nothing.
void Reader::ReadLink(const Json& v, const std::string& field) {
  Allow(v, field, {"Link", "ID", "Clip", "AddDisfraz", "Friends"}, Record::Item);
  if (!Bool(*Find(v, "Link"), Sub(field, "Link")).value_or(false)) return;
  // Drops the 7 characters of "CUARTO_" where the key starts with them: "CUARTO_12" leaves "12"
  // and the ID "BOTON_ZANDRO_12". Any other key is used whole.
  std::string rest = key_.rfind("CUARTO_", 0) == 0 ? key_.substr(7) : key_;
  // A few rooms name their button apart from their key.
  std::optional<std::string> id = "BOTON_ZANDRO_" + rest;
  std::optional<std::string> clip = "mcBotonZandro" + eng::ToCamelCase(rest);
  if (const Json* x = Find(v, "ID")) id = Name(*x, Sub(field, "ID"));
  if (const Json* x = Find(v, "Clip")) clip = Name(*x, Sub(field, "Clip"));
  if (!id || !clip) return;
  AddItem(*clip, *id, "W", Text{});
  // The call names no item, so it has to come after the `AddItem` it belongs to and before the
  // flow is opened.
  EmitField(Record::Item, "AlwaysForward", true);
  ItemExtras(v, field, [&] {
    BeginFlow(kMouse);
    FlowTasks tasks;
    Add(tasks, Spec("LINK_ZANDRO", "LINK_YOUTUBE", "URL", kStart, settings_.ChannelPage));
    EndFlow(tasks);
  });
}

// Declares a flow of its own, unlike `ReadInlineLose`. A root task waits out the pause, a
// condition picks the screen of the loss that happened, and the resets follow. At the end it
// checks that each loss recorded is also dropped.
void Reader::ReadLoseFlow(const Json& v, const std::string& field) {
  Allow(v, field, {"Lose", "Trigger", "Pause", "Endings", "Reset"});
  std::optional<std::string> word = Name(*Find(v, "Lose"), Sub(field, "Lose"));
  if (!word) return;
  std::string name = "DELAY_" + key_ + "_PIERDE";
  if (const Json* t = Find(v, "Trigger")) name = Name(*t, Sub(field, "Trigger")).value_or(name);
  std::optional<double> pause = Frames(v, field);
  // `Word` builds both the action that records the loss and the name of its screen task; `Label`
  // is the frame shown in `mcPerdiste`.
  struct Ending {
    std::string Word, Label;
  };
  std::vector<Ending> endings;
  const Json* list = Find(v, "Endings");
  if (!list) Fail(Sub(field, "Endings"), "missing");
  if (list)
    Pairs(*list, Sub(field, "Endings"), "[ending, lose screen label]",
          [&](const Json& a, const Json& b, const std::string& f) {
            std::optional<std::string> w = Name(a, At(f, 0));
            std::optional<std::string> label = Name(b, At(f, 1));
            if (w && label) endings.push_back({*w, *label});
          });

  BeginFlow(name);
  FlowTasks tasks;
  // Does nothing itself. It carries the pause and gives the condition and the resets one known
  // name to follow; `ReadResets` relies on that name.
  TaskSpec root = Spec("REINICIA_JUEGO", "DUMMY", "", kStart);
  if (pause) With(root, "EndDelay", *pause);
  Add(tasks, std::move(root));
  // With "Lose" as "TRAMPA" and an ending "FUEGO", having `PIERDE_TRAMPA_FUEGO` leads to
  // `SCREEN_PERDISTE_FUEGO`. The endings keep the file's order and the else entry closes the list.
  TaskSpec decide = Spec("DECIDE_PIERDE_" + *word, "CONDITIONAL", "", "REINICIA_JUEGO");
  for (const Ending& e : endings)
    decide.Conditions.emplace_back("HAVE@PIERDE_" + *word + "_" + e.Word,
                                   "SCREEN_PERDISTE_" + e.Word);
  decide.Conditions.emplace_back(kElse, "NADA");
  Add(tasks, std::move(decide));
  for (const Ending& e : endings) {
    // No parent: the condition alone opens a screen. With one, the screens of the other endings
    // would open too.
    TaskSpec screen = Spec("SCREEN_PERDISTE_" + e.Word, "SCREEN", "", "");
    With(screen, "MovieName", std::string("mcPerdiste"));
    With(screen, "Label", e.Label);
    Add(tasks, std::move(screen));
  }
  // The ambient sound comes back when a lose screen is closed; the room says where among
  // its reset tasks the step stands, else it closes the list.
  ReadResets(tasks, Find(v, "Reset"), field,
             {{"ResumeSound", [&] {
                 // Which screen opens is known only in play, so the step has no single parent and
                 // lists the screens of all the endings in `FinishParents`.
                 TaskSpec sound = Spec("REACTIVA_SONIDO", "SCENE", "RESUME_SOUND", "");
                 for (const Ending& e : endings)
                   sound.FinishParents.push_back("SCREEN_PERDISTE_" + e.Word);
                 Add(tasks, std::move(sound));
               }}});
  // A lose action left in place would pick its screen again at the room's next loss.
  for (const Ending& e : endings) {
    const std::string action = "PIERDE_" + *word + "_" + e.Word;
    // Looks through the tasks already built, so it must run after `ReadResets` has added the
    // room's drops. `Param` may hold a list, so one drop task can cover several endings.
    const bool dropped = std::any_of(tasks.begin(), tasks.end(), [&](const FlowTask& t) {
      return t.Type == eng::kw::ACTION && t.Spec.SubType == eng::kw::DROP &&
             eng::IsInList(t.Spec.Param.Es, action);
    });
    if (!dropped)
      Fail(Sub(field, "Reset"),
           "drops no " + Quoted(action) + ": the room's next loss would show this screen again");
  }
  EndFlow(tasks);
}

// Reads "Pause" as a whole number from 0 to 100000. Absent and bad both give nullopt, the bad one
// after an error, so callers simply set no delay.
std::optional<double> Reader::Frames(const Json& v, const std::string& field) {
  const Json* p = Find(v, "Pause");
  if (!p) return std::nullopt;
  if (p->is_number_integer() && p->get<double>() >= 0 && p->get<double>() <= 100000)
    return p->get<double>();
  Fail(Sub(field, "Pause"), "must be a whole number of frames, not " + Brief(*p));
  return std::nullopt;
}

// Reads the reset list in order and lets the caller's own steps be placed inside it. An entry
// holding a step's key, such as {"ResumeSound": true}, marks its place; other entries are tasks.
// Steps left unplaced are added after the list, in the order of `steps`, and so are all of them
// when there is no list.
void Reader::ReadResets(FlowTasks& tasks, const Json* reset, const std::string& field,
                        std::vector<ResetStep> steps) {
  // `Done` makes each step run once, so a marker repeated in the list has no further effect.
  auto place = [](ResetStep& step) {
    if (step.Done) return;
    step.Add();
    step.Done = true;
  };
  if (reset && Array(*reset, Sub(field, "Reset")))
    for (size_t i = 0; i < reset->size(); ++i) {
      const Json& t = (*reset)[i];
      std::string f = At(Sub(field, "Reset"), i);
      ResetStep* marker = nullptr;
      if (t.is_object())
        for (ResetStep& step : steps)
          if (Find(t, step.Key)) marker = &step;
      if (marker) {
        Allow(t, f, {marker->Key});
        // A marker set to false places nothing here, but it does not cancel the step, which is
        // then added at the end.
        if (Bool(*Find(t, marker->Key), Sub(f, marker->Key)).value_or(false)) place(*marker);
        continue;
      }
      // A reset task follows the root unless it says otherwise.
      if (t.is_object() && !Find(t, "Parent") && !Find(t, "Win") && !Find(t, "Advert")) {
        // The entry is const, so the default parent goes into a copy. "Win" and "Advert" entries
        // are left as written: `ReadAdvert` allows no "Parent" key, and `ReadWin` wants the room
        // to name one itself.
        Json copy = t;
        copy["Parent"] = "REINICIA_JUEGO";
        ReadTask(tasks, copy, f);
      } else {
        ReadTask(tasks, t, f);
      }
    }
  for (ResetStep& step : steps) place(step);
}

// Adds the lose sequence to a flow that is already open, after the trap's own tasks. There is one
// screen and so no condition: the screen hangs from the root, and the sound from the screen.
void Reader::ReadInlineLose(FlowTasks& tasks, const Json& v, const std::string& field) {
  Allow(v, field, {"LoseScreen", "Parent", "FinishParents", "Pause", "Reset"});
  std::optional<std::string> label = Name(*Find(v, "LoseScreen"), Sub(field, "LoseScreen"));
  const Json* parentV = Find(v, "Parent");
  const Json* joinV = Find(v, "FinishParents");
  if (!parentV && !joinV)
    Fail(Sub(field, "Parent"), "missing: the trap's task that the sequence follows");
  // With only "FinishParents" given, the parent is the empty text and not nullopt, so the check
  // below lets the sequence through.
  std::optional<std::string> parent =
      parentV ? Name(*parentV, Sub(field, "Parent"), true) : std::string();
  std::vector<std::string> join;
  if (joinV) join = Names(*joinV, Sub(field, "FinishParents"));
  std::optional<double> pause = Frames(v, field);
  if (!label || !parent) return;
  TaskSpec root = Spec("REINICIA_JUEGO", "DUMMY", "", *parent);
  root.FinishParents = std::move(join);
  if (pause) With(root, "EndDelay", *pause);
  Add(tasks, std::move(root));
  // Held as a function, like `resume`, because the room's list may decide when it is added.
  auto screen = [&] {
    TaskSpec s = Spec("SCREEN_PERDISTE", "SCREEN", "", "REINICIA_JUEGO");
    With(s, "MovieName", std::string("mcPerdiste"));
    With(s, "Label", *label);
    Add(tasks, std::move(s));
  };
  auto resume = [&] {
    Add(tasks, Spec("REACTIVA_SONIDO", "SCENE", "RESUME_SOUND", "SCREEN_PERDISTE"));
  };
  // The screen opens first, with the resets behind it, unless the room puts a reset first.
  const Json* reset = Find(v, "Reset");
  // The list is searched ahead of time, because the usual place of the screen is before the first
  // reset, and by the time `ReadResets` met a marker it would be too late to choose.
  bool screenMarked = false;
  if (reset && reset->is_array())
    for (const Json& t : *reset)
      screenMarked = screenMarked || (t.is_object() && Find(t, "Screen"));
  std::vector<ResetStep> steps = {{"Screen", screen}, {"ResumeSound", resume}};
  if (!screenMarked) {
    screen();
    // Keeps `ReadResets` from adding the screen a second time. The index relies on "Screen"
    // standing first in `steps`.
    steps[0].Done = true;
  }
  ReadResets(tasks, reset, field, std::move(steps));
}

// Adds only the guard: with the action held nothing follows, and without it the flow goes to the
// task named by "Then". Nothing here adds the action, so the flow must do that itself or the event
// will repeat.
void Reader::ReadOnce(FlowTasks& tasks, const Json& v, const std::string& field) {
  Allow(v, field, {"Once", "Parent", "Then"});
  std::optional<std::string> action = Name(*Find(v, "Once"), Sub(field, "Once"));
  const Json* parentV = Need(v, field, "Parent");
  const Json* thenV = Need(v, field, "Then");
  std::optional<std::string> parent =
      parentV ? Name(*parentV, Sub(field, "Parent"), true) : std::nullopt;
  std::optional<std::string> then = thenV ? Name(*thenV, Sub(field, "Then")) : std::nullopt;
  if (!action || !parent || !then) return;
  TaskSpec d = Spec("DECIDE_" + *action, "CONDITIONAL", "", *parent);
  d.Conditions = {{"HAVE@" + *action, "NADA"}, {kElse, *then}};
  Add(tasks, std::move(d), field);
}

// Gives the hearts on the first visit only and sets the bar on every one. The action
// `ASIGNO_CORAZONES` records that they were given, so coming back does not refill them.
void Reader::ReadHearts(FlowTasks& tasks, const Json& v, const std::string& field) {
  Allow(v, field, {"Hearts", "Bar", "BarTask", "Parent"});
  std::optional<std::string> hearts = Name(*Find(v, "Hearts"), Sub(field, "Hearts"));
  // Hearts stay a text, as `VarValue` takes it, of at most three digits: "12" passes, while "1000"
  // and "-1" are refused.
  if (hearts && (hearts->size() > 3 || !std::all_of(hearts->begin(), hearts->end(),
                                                    [](char c) { return c >= '0' && c <= '9'; }))) {
    Fail(Sub(field, "Hearts"),
         "must be the text of a whole number of hearts, not " + Brief(*Find(v, "Hearts")));
    hearts.reset();
  }
  const Json* barV = Need(v, field, "Bar");
  const Json* parentV = Need(v, field, "Parent");
  std::optional<std::string> bar = barV ? Name(*barV, Sub(field, "Bar")) : std::nullopt;
  std::optional<std::string> parent =
      parentV ? Name(*parentV, Sub(field, "Parent"), true) : std::nullopt;
  // The name can be replaced through "BarTask"; with "Bar" as "mcBarra" it is otherwise
  // "mcBarra_GSTOP".
  std::optional<std::string> barTask = bar ? std::optional(*bar + "_GSTOP") : std::nullopt;
  if (const Json* t = Find(v, "BarTask")) barTask = Name(*t, Sub(field, "BarTask"));
  if (!hearts || !bar || !parent || !barTask) return;
  TaskSpec d = Spec("DECIDE_ASIGNO_CORAZONES", "CONDITIONAL", "", *parent);
  d.Conditions = {{"HAVE@ASIGNO_CORAZONES", *barTask}, {kElse, "SET_CORAZONES_ZANDRO"}};
  Add(tasks, std::move(d));
  TaskSpec set = Spec("SET_CORAZONES_ZANDRO", "VARIABLE", "SET", "", "CORAZONES_ZANDRO");
  With(set, "VarValue", *hearts);
  Add(tasks, std::move(set));
  Add(tasks,
      Spec("ADD_ASIGNO_CORAZONES", "ACTION", "ADD", "SET_CORAZONES_ZANDRO", "ASIGNO_CORAZONES"));
  // Reached two ways: straight from the condition when the hearts were given before, or after
  // `SET_CORAZONES_ZANDRO` when they were not. The label refers to the variable and not to
  // "Hearts", since on a later visit the count may differ.
  TaskSpec show = Spec(*barTask, "ITEM", "GOTOANDSTOP", "SET_CORAZONES_ZANDRO");
  With(show, "ItemName", *bar);
  With(show, "Label", std::string("C<CORAZONES_ZANDRO>"));
  Add(tasks, std::move(show));
}

// Adds the swing of a pickaxe at an ore block and what comes of it. The poses come from the
// pickaxe's row, and the walk always faces left. The tasks that follow hang from `CHAR_GSTOP_USA`,
// so none of them depends on the timing chosen.
void Reader::ReadMine(FlowTasks& tasks, const Json& v, const std::string& field) {
  Allow(v, field, {"Mine", "Timing", "Parent", "Yield", "Count", "Fail", "Outcome"});
  std::optional<std::string> pick = Name(*Find(v, "Mine"), Sub(field, "Mine"));
  const Pickaxe* pickaxe = nullptr;
  for (const Pickaxe& p : kPickaxes)
    if (pick && p.ID == *pick) pickaxe = &p;
  if (pick && !pickaxe)
    Fail(Sub(field, "Mine"),
         "must be one of \"PICO_MADERA_011\", \"PICO_PIEDRA_016\", \"PICO_HIERRO_018\", "
         "\"PICO_DIAMANTE_040\", not " +
             Brief(*Find(v, "Mine")));
  std::optional<std::string> timing;
  if (const Json* t = Need(v, field, "Timing")) {
    timing = Name(*t, Sub(field, "Timing"));
    if (timing && *timing != "together" && *timing != "grab first") {
      Fail(Sub(field, "Timing"), "must be \"together\" or \"grab first\", not " + Brief(*t));
      timing.reset();
    }
  }
  std::optional<std::string> parent = std::string(kStart);
  if (const Json* p = Find(v, "Parent")) parent = Name(*p, Sub(field, "Parent"), true);
  // The outcome: a yield (with its count), the remark of a pickaxe too weak, or none at all
  // when the flow's own tasks follow the swing ("Outcome": false).
  const Json* yieldV = Find(v, "Yield");
  const Json* failV = Find(v, "Fail");
  bool outcome = true;
  if (const Json* o = Find(v, "Outcome")) outcome = Bool(*o, Sub(field, "Outcome")).value_or(true);
  // Counts the outcomes given, which must come to 1. Naming none gives 0, and "Yield" with
  // "Outcome": false gives 2; both are refused.
  if (int(yieldV != nullptr) + int(failV != nullptr) + int(!outcome) != 1) {
    Fail(field, "needs exactly one outcome: \"Yield\", \"Fail\" or \"Outcome\": false");
    return;
  }
  std::optional<std::string> yield, count;
  std::optional<Text> remark;
  if (yieldV) {
    yield = Name(*yieldV, Sub(field, "Yield"));
    // Required here, though optional for a pick-up or a harvest; the last check drops the whole
    // pattern if it is missing.
    if (const Json* c = Need(v, field, "Count")) count = Name(*c, Sub(field, "Count"));
  } else if (Find(v, "Count")) {
    Fail(Sub(field, "Count"), "counts a yield: the flow has none");
  }
  if (failV) remark = ReadText(*failV, Sub(field, "Fail"));
  if (!pickaxe || !timing || !parent || (yieldV && (!yield || !count)) || (failV && !remark))
    return;
  const std::string word(pickaxe->Word);
  TaskSpec walk = Spec("CAMINAR_TARGET", "WALK", "TARGET", *parent);
  With(walk, "Position", std::string("LEFT"));
  Add(tasks, std::move(walk));
  // Together, both poses are set when the walk ends and only the swing shows; grab first,
  // the grab holds 10 frames before the swing.
  const bool together = *timing == "together";
  TaskSpec grab = Spec("CHAR_GSTOP_AGARRA", "ITEM", "GOTOANDSTOP", "CAMINAR_TARGET");
  With(grab, "ItemName", std::string("CURRENT_CHARACTER"));
  With(grab, "Label", "Agarra" + word);
  if (!together) With(grab, "EndDelay", 10.0);
  Add(tasks, std::move(grab));
  TaskSpec swing = Spec("CHAR_GSTOP_USA", "ITEM", "GOTOANDSTOP",
                        together ? "CAMINAR_TARGET" : "CHAR_GSTOP_AGARRA");
  With(swing, "ItemName", std::string("CURRENT_CHARACTER"));
  With(swing, "Label", "Usa" + word);
  With(swing, "EndDelay", 25.0);
  Add(tasks, std::move(swing));
  // The room's own tasks take over from here and should name `CHAR_GSTOP_USA` as their parent to
  // follow the swing. The turn to the left is left out as well.
  if (!outcome) return;
  Add(tasks, Spec("ORIENTA_LEFT", "ORIENTATION", "", "CHAR_GSTOP_USA", "LEFT"));
  if (yield) {
    // The block is hidden and the yield added side by side, both once the swing's 25 frames are
    // over.
    TaskSpec hide = Spec("OCULTA_TARGET", "ITEM", "VISIBLE", "CHAR_GSTOP_USA", "false");
    With(hide, "ItemName", std::string("TARGET"));
    Add(tasks, std::move(hide));
    TaskSpec take = Spec("GANA_" + *yield, "INV", "ITEM", "CHAR_GSTOP_USA", "ADD");
    With(take, "ItemName", *yield);
    With(take, "InvMultipleCount", *count);
    Add(tasks, std::move(take));
  } else {
    // Reached only with "Fail", since the count above has ruled out the other outcomes, so
    // `remark` is set.
    TaskSpec say = Spec("COMENTA_NO_SIRVE", kPanel, "0", "CHAR_GSTOP_USA");
    say.Param = *remark;
    Add(tasks, std::move(say));
  }
}

// Records the victory as `DERROTO_` and the word, then marks the room on the map. "Map" names
// another key to mark when it is not this room's.
void Reader::ReadWin(FlowTasks& tasks, const Json& v, const std::string& field) {
  Allow(v, field, {"Win", "Parent", "Map", "Advert"});
  std::optional<std::string> word = Name(*Find(v, "Win"), Sub(field, "Win"));
  const Json* parentV = Find(v, "Parent");
  if (!parentV) Fail(Sub(field, "Parent"), "missing");
  std::optional<std::string> parent =
      parentV ? Name(*parentV, Sub(field, "Parent"), true) : std::nullopt;
  std::string map = key_;
  if (const Json* m = Find(v, "Map")) map = Name(*m, Sub(field, "Map")).value_or(map);
  if (!word || !parent) return;
  Add(tasks, Spec("ADD_DERROTO_" + *word, "ACTION", "ADD", *parent, "DERROTO_" + *word));
  Add(tasks, Spec("SHOW_X_" + map, "MAP", "SHOW_X", "ADD_DERROTO_" + *word, map));
  // The advert follows the task named here, not the map mark, so the room chooses the moment it
  // comes.
  if (const Json* a = Find(v, "Advert"))
    if (std::optional<std::string> after = Name(*a, Sub(field, "Advert"))) Advert(tasks, *after);
}

void Reader::ReadAdvert(FlowTasks& tasks, const Json& v, const std::string& field) {
  Allow(v, field, {"Advert"});
  if (std::optional<std::string> after = Name(*Find(v, "Advert"), Sub(field, "Advert")))
    Advert(tasks, *after);
}

// Shared by "Win" and by an advert standing alone. It asks for an advert first and shows it only
// if one came back; otherwise nothing follows. The task names are fixed, so a second advert in the
// same flow would repeat them.
void Reader::Advert(FlowTasks& tasks, const std::string& after) {
  Add(tasks, Spec("DUMMY_ANUNCIO", "DUMMY", "", after));
  Add(tasks, Spec("REQUEST_AD", "REQUEST_AD", "", "DUMMY_ANUNCIO"));
  TaskSpec d = Spec("DECIDE_ADS_RETURNED", "CONDITIONAL", "", "REQUEST_AD");
  d.Conditions = {{"HAVE@ADS_RETURNED", "MUESTRA_ANUNCIO"}, {kElse, "NADA"}};
  Add(tasks, std::move(d));
  // Without a parent, so that it runs only through the condition and never straight after the
  // request.
  Add(tasks, Spec("MUESTRA_ANUNCIO", "SHOW_AD", "", ""));
}

}  // namespace rooms::reading
