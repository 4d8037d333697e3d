// The main menu and its entry-keeping actions Add Entry and Output.
#include "register/dialogue.h"
#include "register/save_roster.h"

namespace noxel {

namespace {

struct MenuChoice {
  int selection;
  void (*action)(Desk&);
};

// Selection 7 is absent because it ends the loop in run_main_menu instead of starting an action.
constexpr MenuChoice menu_actions[] = {
    {1, add_entry},      {2, output_entries}, {3, search_by_number},
    {4, search_by_name}, {5, modify_entry},   {6, calculate_usage},
};

constexpr int exit_selection = 7;

// Gives nullptr both for an answer that was no number and for a number outside the table, so the
// caller treats the two alike.
void (*action_for(std::optional<std::int16_t> selection))(Desk&) {
  if (!selection) {
    return nullptr;
  }
  for (const MenuChoice& choice : menu_actions) {
    if (choice.selection == *selection) {
      return choice.action;
    }
  }
  return nullptr;
}

}  // namespace

void run_main_menu(Desk& desk) {
  Console& console = desk.console;
  for (;;) {
    show<
        "Enter selection number:\n\n1. Add Entry\n2. Output"
        "\n3. Searh by Entry Number\n4. Search by Name\n"
        "5. Modify\n6. Calculate\n7. Exit\n">(console);
    const auto selection = read_number(console);
    clear_screen(console);
    // An empty selection never equals 7, so a refused word goes on to the mismatch message below.
    if (selection == exit_selection) {
      show<"Thank you.">(console);
      return;
    }
    if (const auto action = action_for(selection)) {
      action(desk);
      continue;
    }
    show<"Type mismatch.">(console);
    show<"\nPress any key to continue.......">(console);
    wait_key(console);
    clear_screen(console);
  }
}

void add_entry(Desk& desk) {
  Console& console = desk.console;
  // Entries are numbered from 1, so a count equal to max_entries leaves no next number to give
  // out.
  if (desk.entry_count >= max_entries) {
    show<"The table is full: it holds %d entries.">(console, max_entries);
    show<"\nPress any key to continue.......">(console);
    wait_key(console);
    clear_screen(console);
    return;
  }
  const int next = desk.entry_count + 1;
  for (;;) {
    show<"Entry number ('0' to cancel):">(console);
    const auto n = read_number(console);
    if (n == 0) {
      clear_screen(console);
      return;
    }
    if (n && is_entry_number(desk, *n)) {
      show<"File already exist.\nPlease enter number %d.\n\n">(console, next);
      continue;
    }
    // An empty answer also differs from next: with four entries next is 5, and both 6 and a
    // refused word are turned down here.
    if (n != next) {
      // Beyond the next free number, negative, or no number at all.
      show<"Not allowed.\nPlease enter number %d.\n\n">(console, next);
      continue;
    }
    // The count goes up before the save, because save_roster hands entry_count to the rewrite as
    // the number of entries.
    desk.entry_count = static_cast<std::int16_t>(next);
    input_entry(desk, next);
    save_roster(desk);
    return;
  }
}

void output_entries(Desk& desk) {
  Console& console = desk.console;
  // Entry k is kept in slot k, so the loop starts at 1; with no entries only the prompt appears.
  for (int k = 1; k <= desk.entry_count; ++k) {
    const Entry& entry = desk.table[static_cast<std::size_t>(k)];
    show<"Name[%d]\t%s\nIn[%d]\t%d:%d\n\n">(console, k, name_of(entry), k, entry.in_hour,
                                            entry.in_minute);
  }
  show<"\nPress any key to continue........">(console);
  wait_key(console);
  clear_screen(console);
}

}  // namespace noxel
