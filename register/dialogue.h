// The dialogue from the welcome screen to Exit, and its actions.
#pragma once

#include "register/desk.h"

namespace noxel {

// Runs the whole dialogue; returns the exit status of Exit. At the end of
// input the console's port ends the program instead.
int run_dialogue(Desk& desk);

// Records the name and In time of entry k.
void input_entry(Desk& desk, int k);

// Main menu actions.
void add_entry(Desk& desk);
void output_entries(Desk& desk);
void search_by_number(Desk& desk);
void search_by_name(Desk& desk);
void modify_entry(Desk& desk);
void calculate_usage(Desk& desk);

// Returns when the operator chooses Exit.
void run_main_menu(Desk& desk);

}  // namespace noxel
