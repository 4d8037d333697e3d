// Screens the program shows on its way, as the emulator renders them.
#pragma once

#include <string>
#include <vector>

namespace noxel::terminal_test {

inline const std::string welcome_last_line = "Press any key to continue.....";

// Asked for each name: 23 columns.
inline const std::string name_prompt = "Name (One string only):";

inline const std::vector<std::string> start_menu = {
    "Enter selection number:",
    "",
    "1. Input",
    "2. Exit",
};

inline const std::vector<std::string> main_menu = {
    "Enter selection number:", "",          "1. Add Entry", "2. Output", "3. Searh by Entry Number",
    "4. Search by Name",       "5. Modify", "6. Calculate", "7. Exit",
};

}  // namespace noxel::terminal_test
