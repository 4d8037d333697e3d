/*
 * Applies each key to the line, its character count and the echo together, so the screen keeps
 * matching what is held.
 */
#include "console/line_editor.h"

#include "console/escape_sequences.h"
#include "console/line_bound.h"
#include "console/utf8.h"

namespace noxel {

bool edit_line(LineEditor& editor, const Key& key, std::string& echo) {
  switch (key.kind) {
    case Key::Kind::enter:
      echo += '\n';
      return true;
    case Key::Kind::character:
      // The bound counts characters, not bytes; once it is reached, a further character changes
      // neither line nor echo.
      if (editor.chars < max_line_chars) {
        editor.line += key.text;
        ++editor.chars;
        echo += key.text;
      }
      return false;
    case Key::Kind::backspace:
      if (!editor.line.empty()) {
        editor.line.erase(utf8_last_char_start(editor.line));
        --editor.chars;
        echo += escape::rub_out;
      }
      return false;
    case Key::Kind::escape:
    case Key::Kind::control:
    case Key::Kind::sequence:
      return false;
  }
  return false;
}

}  // namespace noxel
