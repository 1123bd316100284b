/*
 * Holds one uncounted empty block, lent as a string or block pointer.
 */
#include "runtime/shared_text.h"

namespace rt::text_detail {

namespace {
const Block kEmptyBlock{0, true, {}};
}  // namespace

const std::string& Empty() {
  return kEmptyBlock.Text;
}

const Block* EmptyBlock() {
  return &kEmptyBlock;
}

}  // namespace rt::text_detail
