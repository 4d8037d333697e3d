// Characters that change how a line reads without being seen themselves:
// the bidirectional overrides and isolates, the zero-width characters and
// the line and paragraph separators. In a name they would make it look like
// another, or reorder the line it stands in; like the control characters,
// they are never typed text.
#pragma once

#include <string_view>

namespace noxel {

// True when `character`, one whole character in UTF-8, is one of them.
bool is_hidden_character(std::string_view character);

}  // namespace noxel
