/*
 * Steps through converted bytes by the classifier's character lengths; a newline moves to column 1
 * of the next line.
 */
#include "text_position.h"

namespace icv {

void text_position::advance_text(std::span<const unsigned char> bytes) {
  std::size_t i = 0;
  while (i < bytes.size()) {
    const std::size_t length = units_->character_length(bytes.subspan(i));
    if (units_->is_newline(bytes.subspan(i, length))) {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    i += length;
  }
}

} // namespace icv
