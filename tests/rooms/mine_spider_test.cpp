// The mine and the spider rooms as shipped: the outcome of every pickaxe on every ore block
// (its poses and timing, then the yield and its count, the remark of a pickaxe too weak, the
// gravel's reward, or no flow at all, so the drop is refused), and the two danger zones'
// checks and catches.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tests/rooms/shipped_rooms.h"

namespace rooms {
namespace {

using test::Lines;
using test::Shipped;

// The printed declarations of the flow `trigger` on the item `id` of room `key`, empty when
// the item has no such flow.
std::vector<std::string> FlowLines(const std::string& key, const std::string& id,
                                   const std::string& trigger) {
  const RoomScript* room = Shipped().Find(key);
  if (!room) return {};
  std::vector<std::string> out;
  bool inItem = false, inFlow = false;
  for (const std::string& line : Lines(PrintRoom(*room))) {
    if (line.starts_with("AddItem ")) {
      inItem = line.find(" \"" + id + "\" ") != std::string::npos;
      inFlow = false;
      continue;
    }
    if (line.starts_with("AddFriend ")) {
      inFlow = inItem && line == "AddFriend \"" + trigger + "\"";
      continue;
    }
    if (inFlow) out.push_back(line);
  }
  return out;
}

bool Has(const std::vector<std::string>& lines, const std::string& text) {
  for (const std::string& l : lines)
    if (l.find(text) != std::string::npos) return true;
  return false;
}

// What a pickaxe does on a block, in one line: "none", or the pose word, the timing and the
// outcome ("yield ID xN", "fail", "gravel").
std::string Outcome(const std::string& key, const std::string& block, const std::string& pick) {
  const std::vector<std::string> f = FlowLines(key, block, pick);
  if (f.empty()) return "none";
  std::string word;
  for (size_t i = 0; i + 2 < f.size(); ++i)
    if (f[i].starts_with("AddTask \"CHAR_GSTOP_AGARRA\""))
      word = f[i + 2].substr(f[i + 2].find("Agarra") + 6), word.pop_back();
  std::string out = word;
  out += Has(f, "AddTask \"CHAR_GSTOP_USA\" \"ITEM\" \"GOTOANDSTOP\" \"\" \"CAMINAR_TARGET\"")
             ? " together"
             : " grab first";
  if (!Has(f, "AddTask \"CAMINAR_TARGET\" \"WALK\" \"TARGET\"") ||
      !Has(f, "Set Task.Label \"Usa" + word + "\"") || !Has(f, "Set Task.EndDelay 25"))
    return out + " (no mining walk and swing)";
  for (size_t i = 0; i + 2 < f.size(); ++i)
    if (f[i].starts_with("AddTask \"GANA_") && Has(f, "AddTask \"OCULTA_TARGET\"")) {
      const std::string id = f[i].substr(14, f[i].find('"', 14) - 14);
      const std::string count = f[i + 2].substr(f[i + 2].find('"') + 1);
      return out + " yield " + id + " x" + count.substr(0, count.size() - 1);
    }
  if (Has(f, "AddTask \"COMENTA_NO_SIRVE\" \"PANEL\"")) return out + " fail";
  if (Has(f, "AddTask \"DELAY_GANA_PEDERNAL\" \"DELAY\"") && !Has(f, "ORIENTA_LEFT"))
    return out + " gravel";
  return out + " (no outcome)";
}

struct MiningCase {
  const char* Room;
  const char* Block;
  const char* Pickaxe;
  const char* Expected;
};

void PrintTo(const MiningCase& c, std::ostream* os) {
  *os << c.Block << " with " << c.Pickaxe;
}

class MiningTable : public ::testing::TestWithParam<MiningCase> {};

TEST_P(MiningTable, EachPickaxeOnEachBlockHasItsOutcome) {
  const MiningCase& c = GetParam();
  EXPECT_EQ(Outcome(c.Room, c.Block, c.Pickaxe), c.Expected);
}

constexpr const char* kMina = "CUARTO_MINA";
constexpr const char* kArana = "CUARTO_ARANA";
constexpr const char* kMadera = "PICO_MADERA_011";
constexpr const char* kPiedra = "PICO_PIEDRA_016";
constexpr const char* kHierro = "PICO_HIERRO_018";
constexpr const char* kDiamante = "PICO_DIAMANTE_040";

const MiningCase kMining[] = {
    {kMina, "MINA_PIEDRA", kMadera, "PicoMadera together yield BLOQUE_PIEDRA_006 x11"},
    {kMina, "MINA_PIEDRA", kPiedra, "none"},
    {kMina, "MINA_PIEDRA", kHierro, "none"},
    {kMina, "MINA_PIEDRA", kDiamante, "none"},
    {kMina, "MINA_CARBON", kMadera, "PicoMadera together fail"},
    {kMina, "MINA_CARBON", kPiedra, "PicoPiedra grab first yield BLOQUE_CARBON_020 x1"},
    {kMina, "MINA_CARBON", kHierro, "PicoHierro grab first yield BLOQUE_CARBON_020 x1"},
    {kMina, "MINA_CARBON", kDiamante, "PicoDiamante grab first yield BLOQUE_CARBON_020 x1"},
    {kMina, "MINA_ROJA", kMadera, "PicoMadera together fail"},
    {kMina, "MINA_ROJA", kPiedra, "PicoPiedra together fail"},
    {kMina, "MINA_ROJA", kHierro, "PicoHierro grab first fail"},
    {kMina, "MINA_ROJA", kDiamante, "PicoDiamante grab first yield BLOQUE_ROJO_031 x1"},
    {kMina, "MINA_AZUL", kMadera, "PicoMadera together fail"},
    {kMina, "MINA_AZUL", kPiedra, "PicoPiedra together fail"},
    {kMina, "MINA_AZUL", kHierro, "PicoHierro grab first fail"},
    {kMina, "MINA_AZUL", kDiamante, "PicoDiamante grab first yield BLOQUE_AZUL_032 x1"},
    {kMina, "MINA_DIAMANTE", kMadera, "PicoMadera together fail"},
    {kMina, "MINA_DIAMANTE", kPiedra, "PicoPiedra together fail"},
    {kMina, "MINA_DIAMANTE", kHierro, "PicoHierro grab first yield BLOQUE_DIAMANTE_044 x5"},
    {kMina, "MINA_DIAMANTE", kDiamante, "none"},
    {kArana, "MINA_HIERRO", kMadera, "PicoMadera together fail"},
    {kArana, "MINA_HIERRO", kPiedra, "PicoPiedra grab first yield BLOQUE_HIERRO_017 x26"},
    {kArana, "MINA_HIERRO", kHierro, "none"},
    {kArana, "MINA_HIERRO", kDiamante, "none"},
    {kArana, "MINA_GRAVA", kMadera, "PicoMadera together gravel"},
    {kArana, "MINA_GRAVA", kPiedra, "PicoPiedra grab first gravel"},
    {kArana, "MINA_GRAVA", kHierro, "PicoHierro grab first gravel"},
    {kArana, "MINA_GRAVA", kDiamante, "none"},
};

INSTANTIATE_TEST_SUITE_P(Blocks, MiningTable, ::testing::ValuesIn(kMining),
                         [](const ::testing::TestParamInfo<MiningCase>& info) {
                           return std::string(info.param.Block) + "_" + info.param.Pickaxe;
                         });

// Only the stone's flow uses the wooden pickaxe up, after the turn; a failure keeps it.
TEST(MineRoom, TheWoodenPickaxeIsUsedUpOnTheStoneOnly) {
  EXPECT_TRUE(Has(FlowLines(kMina, "MINA_PIEDRA", kMadera),
                  "AddTask \"PIERDE_PICO_MADERA_011\" \"INVENTORY\" \"ITEM\" \"DROP\" "
                  "\"ORIENTA_LEFT\""));
  for (const char* block : {"MINA_CARBON", "MINA_ROJA", "MINA_AZUL", "MINA_DIAMANTE"})
    EXPECT_FALSE(Has(FlowLines(kMina, block, kMadera), "PIERDE_PICO_MADERA_011")) << block;
}

// Each zone is the only task of its own flow, armed and disarmed by its own actions, and
// queues its own catch on the spider room's delay item.
TEST(SpiderRoom, EachDangerZoneChecksItsOwnZoneAndQueuesItsOwnCatch) {
  for (const auto& [flow, zone, on, off, catchFlow] :
       {std::tuple{"CHECKZONE_ARANA", "mcDangerZoneArana", "ACTIVA_CHECKZONE_ARANA",
                   "DESACTIVA_CHECKZONE_ARANA", "DELAY_ATRAPA_ARANA"},
        std::tuple{"CHECKZONE_CHANCHO", "mcDangerZoneChancho", "ACTIVA_CHECKZONE_CHANCHO",
                   "DESACTIVA_CHECKZONE_CHANCHO", "DELAY_ATRAPA_CHANCHO"}}) {
    const std::vector<std::string> f = FlowLines(kArana, "DELAY_CUARTO_ARANA", flow);
    ASSERT_FALSE(f.empty()) << flow;
    EXPECT_EQ(f[0], "AddTask \"CHECK_TASK\" \"CHECKTASK\" \"HIT_CHAR\" \"\" \"\"") << flow;
    EXPECT_TRUE(Has(f, std::string("Set Task.ZoneMovie \"") + zone + "\"")) << flow;
    EXPECT_TRUE(Has(f, std::string("Set Task.EnableAction \"") + on + "\"")) << flow;
    EXPECT_TRUE(Has(f, std::string("Set Task.DisableAction \"") + off + "\"")) << flow;
    EXPECT_TRUE(Has(f, std::string("Set Task.FriendToLunch \"") + catchFlow + "\"")) << flow;
    EXPECT_TRUE(Has(f, "Set Task.OnlyInParentScene true")) << flow;
    // A catch re-arms only its own zone.
    const std::vector<std::string> c = FlowLines(kArana, "DELAY_CUARTO_ARANA", catchFlow);
    EXPECT_TRUE(Has(c, std::string("\"ACTION\" \"ADD\" \"") + on + "\"")) << catchFlow;
    const std::string other =
        std::string(on) == "ACTIVA_CHECKZONE_ARANA" ? "CHECKZONE_CHANCHO" : "CHECKZONE_ARANA";
    EXPECT_FALSE(Has(c, other)) << catchFlow;
  }
}

}  // namespace
}  // namespace rooms
