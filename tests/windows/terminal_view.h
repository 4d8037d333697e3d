// What a terminal shows of a pseudo console: the escape sequences the
// console writes to its terminal, played on a grid of cells. Wine's console
// writes there only the cells it takes to have changed, so the terminal can
// show what the console's own buffer no longer holds.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace noxel::windows_test {

// The rows a terminal `columns` x `rows` shows once it has been given
// `output` (UTF-8, from its start), trailing blanks dropped. It takes the
// cursor's moves, erasures and the held wrap at the right margin as xterm
// does, and ignores colours, the cursor's visibility and titles.
std::vector<std::wstring> terminal_rows(std::string_view output, std::size_t columns,
                                        std::size_t rows);

}  // namespace noxel::windows_test
