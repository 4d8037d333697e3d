// The two look-ups: one entry by its number, every entry by its exact name.
#include "register/dialogue.h"

namespace noxel {

// A refused word is an empty answer, neither 0 nor an entry number, so it ends in the not-found
// message and the question comes again.
void search_by_number(Desk& desk) {
  Console& console = desk.console;
  for (;;) {
    show<"Search for entry number ('0' to cancel):">(console);
    const auto n = read_number(console);
    if (n == 0) {
      clear_screen(console);
      return;
    }
    if (n && is_entry_number(desk, *n)) {
      const Entry& entry = desk.table[static_cast<std::size_t>(*n)];
      clear_screen(console);
      show<"Name[%d]\t%s\nIn[%d]\t%d:%d\n">(console, *n, name_of(entry), *n, entry.in_hour,
                                            entry.in_minute);
      show<"\n\nPress any key to continue........">(console);
    } else {
      // Follows the typed answer: the screen is not cleared first.
      show<"\nEntry not found.">(console);
      show<"\nPress any key to continue........">(console);
    }
    wait_key(console);
    clear_screen(console);
  }
}

// The name prompt has no cancel: the way out is answering 2 to the question that follows each
// search.
void search_by_name(Desk& desk) {
  Console& console = desk.console;
  for (;;) {
    show<"Search for Name (Case Sensitive):">(console);
    // Unbounded: a word longer than any name simply matches none.
    const std::string word = read_word(console);
    bool found = false;
    // Goes on after a match, since several entries may carry the same name.
    for (int i = 1; i <= desk.entry_count; ++i) {
      const Entry& entry = desk.table[static_cast<std::size_t>(i)];
      if (name_of(entry) == word) {
        show<"Name[%d]\t%s\nIn[%d]\t%d:%d\n\n">(console, i, name_of(entry), i, entry.in_hour,
                                                entry.in_minute);
        found = true;
      }
    }
    if (!found) {
      show<"Not found.\n\n">(console);
    }
    show<"Press any key to continue....">(console);
    wait_key(console);
    // Only this question is repeated after a wrong answer. The rest of the name's line is still
    // pending here, so typing "Bob 2" searches for Bob and then, after the key, answers 2.
    for (;;) {
      show<"\nSearch again? (1=yes 2=no)">(console);
      const auto again = read_number(console);
      if (again == 1 || again == 2) {
        clear_screen(console);
        if (again == 2) {
          return;
        }
        break;
      }
      show<"Type mismatch.\n">(console);
    }
  }
}

}  // namespace noxel
