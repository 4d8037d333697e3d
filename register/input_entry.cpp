// Entry input: a name and its In time, for the start menu, Add Entry and
// Modify.
#include "register/dialogue.h"

namespace noxel {

void input_entry(Desk& desk, int k) {
  show<"\nName (One string only):">(desk.console);
  const std::string name = read_word(desk.console, name_chars);
  discard_line(desk.console);
  set_name(desk.table[static_cast<std::size_t>(k)], name);
  // Stamped after the name is in: the In time is when it was typed.
  stamp_in_time(desk, k);
}

}  // namespace noxel
