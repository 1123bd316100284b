/*
 * Appends Data slots to a 1-based engine list and finds them by linear search.
 */
#include "engine/data_slots.h"

#include "engine/engine.h"
#include "engine/logger.h"

namespace eng {

Data* AddDataElement(Engine& e, std::string name) {
  Data* d = e.Make<Data>();
  d->Name = std::move(name);
  return Register(e.DataElements, e.nDataElements, d);
}

std::optional<int> FindDataElement(Engine& e, std::string_view name) {
  // The first match wins, so a later slot of the same name is not reached.
  for (int k = 1; k <= e.nDataElements; ++k)
    if (e.DataElements[k]->Name == name) return k;
  Log(e, "No se encontró el elemento Data : " + std::string(name));
  return std::nullopt;
}

}  // namespace eng
