#include "console/line_input/line_editor.h"

#include "console/line_input/char_width.h"
#include "console/line_input/escape_sequences.h"
#include "console/line_input/line_bound.h"

namespace noxel {

namespace {

// Where the cursor stands after the line's first `count` characters.
ScreenSpot end_of(const LineEditor& editor, std::size_t count) {
  if (count == 0) {
    return editor.start;
  }
  const PlacedChar& last = editor.chars[count - 1];
  return after_char(last.at, last.columns, editor.width);
}

// Erases from the line's last character that takes a column (the prompt's
// last one where the line has none) to the end of the screen and writes it
// again with all after it: the marks drawn over it are then as the line
// holds them, and the cursor is where writing the line leaves it (at the
// margin, a held wrap).
void redraw_last_cell(LineEditor& editor, std::string& echo) {
  std::size_t from = editor.chars.size();
  while (from > 0 && editor.chars[from - 1].columns == 0) {
    --from;
  }
  ScreenSpot spot = editor.start;
  std::string_view before;
  if (from > 0) {
    --from;
    spot = editor.chars[from].at;
  } else if (!editor.joined.empty() && char_columns(editor.joined) <= spot.col) {
    before = editor.joined;
    spot.col -= char_columns(before);
  } else if (spot.col >= editor.width) {
    // After a prompt that filled its row the line's first character goes
    // on the next row: the cursor waits there.
    spot = {spot.row + 1, 0};
  }
  move_back(editor.end, spot, editor.width, echo);
  echo += escape::erase_below;
  echo += before;
  spot = after_text(before, spot, editor.width);
  for (std::size_t k = from; k < editor.chars.size(); ++k) {
    PlacedChar& c = editor.chars[k];
    c.at = char_place(spot, c.columns, editor.width);
    spot = after_char(c.at, c.columns, editor.width);
  }
  echo.append(editor.line, from < editor.chars.size() ? editor.chars[from].offset : 0);
  editor.end = spot;
  editor.wrote_last_cell = true;
}

void append_char(LineEditor& editor, std::string_view text, std::string& echo) {
  const std::size_t columns = char_columns(text);
  const bool held_wrap = editor.end.col >= editor.width;
  const ScreenSpot at = char_place(editor.end, columns, editor.width);
  editor.chars.push_back({editor.line.size(), columns, at});
  editor.line += text;
  if (columns == 0 && (held_wrap || !editor.wrote_last_cell)) {
    // A mark written on its own in a held wrap goes to the next row on
    // some terminals (libvterm) rather than over the last cell, and one
    // written after the cursor moved back joins nothing: write it with the
    // character it marks.
    redraw_last_cell(editor, echo);
    return;
  }
  echo += text;
  editor.end = after_char(at, columns, editor.width);
  editor.wrote_last_cell = true;
}

// Takes the last character off line and screen.
void rub_out(LineEditor& editor, std::string& echo) {
  const PlacedChar gone = editor.chars.back();
  editor.chars.pop_back();
  editor.line.erase(gone.offset);
  const ScreenSpot line_end = end_of(editor, editor.chars.size());
  if (gone.columns == 0 || gone.at != line_end) {
    // It took no columns and is drawn over the character before, or it
    // wrapped to a row of its own.
    redraw_last_cell(editor, echo);
    return;
  }
  if (editor.end.col < editor.width) {
    // Its cells end before the margin: blank them and step back.
    echo.append(gone.columns, '\b');
    echo.append(gone.columns, ' ');
    echo.append(gone.columns, '\b');
  } else {
    move_back(editor.end, gone.at, editor.width, echo);
    echo += escape::erase_below;
  }
  editor.end = line_end;
  editor.wrote_last_cell = false;
}

}  // namespace

LineEditor begin_line(std::size_t start_col, std::size_t width, std::string_view joined) {
  LineEditor editor;
  if (start_col > 0) {
    editor.joined = joined;
  }
  editor.width = width == 0 ? 1 : width;
  editor.start = {0, start_col < editor.width ? start_col : editor.width};
  editor.end = editor.start;
  return editor;
}

LineEditor begin_line_after(std::string_view prompt, std::size_t width) {
  return begin_line(after_text(prompt, {}, width).col, width, last_drawn_char(prompt));
}

void place_line(LineEditor& editor, ScreenSpot start, std::size_t width) {
  editor.width = width == 0 ? 1 : width;
  editor.start = start;
  editor.end = start;
  editor.wrote_last_cell = true;
  for (PlacedChar& c : editor.chars) {
    c.at = char_place(editor.end, c.columns, editor.width);
    editor.end = after_char(c.at, c.columns, editor.width);
  }
}

bool edit_line(LineEditor& editor, const Key& key, std::string& echo) {
  switch (key.kind) {
    case Key::Kind::enter:
      echo += '\n';
      return true;
    case Key::Kind::character:
      if (editor.chars.size() < max_line_chars) {
        append_char(editor, key.text, echo);
      }
      return false;
    case Key::Kind::backspace:
      if (!editor.chars.empty()) {
        rub_out(editor, echo);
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
