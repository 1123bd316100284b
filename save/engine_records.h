// The engine's and the inventory's statics as one record each: the entries "Engine.txt"
// (139 lines) and "Inventario.txt" (22 lines).
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "save/record_table.h"

namespace eng {

struct Engine;
struct Inventario;

std::span<const RecordField<Engine>> EngineFields();
std::span<const RecordField<Inventario>> InventoryFields();

// The records' texts; false (logged, nothing appended) when a text holds a separator.
bool SaveEngineVariables(Engine& e, std::string& out);
bool SaveInventoryVariables(Engine& e, std::string& out);
// Restore the statics from the records and check what the rest of the load relies on:
// the registries' counts are the running game's, every list as long as its count, the
// indices in range. False (logged) when the record does not fit.
bool LoadEngineVariables(Engine& e, std::string_view text);
bool LoadInventoryVariables(Engine& e, std::string_view text);

// The entries: write into the slot buffer, read from the parsed slot.
int SaveEngine(Engine& e);
int SaveInventory(Engine& e);
bool LoadEngine(Engine& e);
bool LoadInventory(Engine& e);

}  // namespace eng
