// The line editor's echo for a console that shows escape sequences as text
// (Windows before 10, Wine): text to write at a spot and erasures from a
// spot, the editor's spots followed through its moves as a terminal
// follows them (a held wrap at the margin included), so the binding can put
// the cursor at each spot with the console's own calls. Pure.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_input/screen_spot.h"

namespace noxel {

struct EchoStep {
  enum class Kind {
    write,        // `text` from `at`; a line end starts the row below
    erase_below,  // from `at` to the end of the screen
  };
  Kind kind;
  ScreenSpot at;
  std::string text{};

  bool operator==(const EchoStep&) const = default;
};

// Splits `echo`, written from `at` on a screen `width` columns wide, into
// steps; `at` is then where the echo leaves the cursor.
std::vector<EchoStep> echo_steps(std::string_view echo, ScreenSpot& at, std::size_t width);

}  // namespace noxel
