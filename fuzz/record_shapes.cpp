/*
 * Decides whether the bytes of a record file are whole listings placed back to back, and returns
 * what was read of each together with a fault text. The bytes are first cut into lines that view
 * the caller's buffer. check_file then walks those lines with a single index, while the first-line
 * and entry readers run a Cursor over one line at a time. The first fault ends the walk, and
 * listings completed before it stay in the result.
 */
#include "fuzz/record_shapes.h"

#include <optional>

namespace noxel::fuzz {

namespace {

constexpr int most_entries = 36;

// A read position within one line. A failed take leaves pos where it was, but a failed number may
// have moved past digits, so callers give up on the line at the first failure.
struct Cursor {
  std::string_view text;
  std::size_t pos = 0;

  bool take(std::string_view literal) {
    // pos never passes the end of text, so substr cannot throw; near the end it gives a shorter
    // view, which then differs from the literal.
    if (text.substr(pos, literal.size()) != literal) {
      return false;
    }
    pos += literal.size();
    return true;
  }
  bool at_end() const { return pos == text.size(); }

  // A decimal written as "%d" writes it: no sign, no leading zero.
  std::optional<int> number(int lowest, int highest) {
    const std::size_t start = pos;
    // Six digits keep the value at 999999 or less, so the sum below cannot overflow. A longer run
    // is refused all the same: its first six digits make at least 100000, above every highest
    // passed here.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 6) {
      ++pos;
    }
    if (pos == start || (text[start] == '0' && pos - start > 1)) {
      return std::nullopt;
    }
    int value = 0;
    for (std::size_t i = start; i < pos; ++i) {
      value = value * 10 + (text[i] - '0');
    }
    if (value < lowest || value > highest) {
      return std::nullopt;
    }
    return value;
  }
};

// Splits at CR LF; a CR or LF anywhere else is a fault.
bool split_lines(std::string_view bytes, std::vector<std::string_view>& lines, std::string& fault) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n') {
      fault = "a line feed without a carriage return before it";
      return false;
    }
    if (bytes[i] == '\r') {
      if (i + 1 >= bytes.size() || bytes[i + 1] != '\n') {
        fault = "a carriage return without a line feed after it";
        return false;
      }
      lines.push_back(bytes.substr(start, i - start));
      start = i + 2;
      // Steps over the LF just matched, which the loop's first test would otherwise refuse as a
      // bare one.
      ++i;
    }
  }
  // For "a\r\n\r\n" start goes from 0 to 3 to 5, the size, giving the lines "a" and "". Empty
  // input passes with no lines.
  if (start != bytes.size()) {
    fault = "a last line without CR LF";
    return false;
  }
  return true;
}

// "h:m" on the dial; an Out time may also be 0:0, never calculated.
bool take_time(Cursor& c, int lowest_hour, int& hour, int& minute) {
  const auto h = c.number(lowest_hour, 12);
  if (!h || !c.take(":")) {
    return false;
  }
  const auto m = c.number(0, 59);
  if (!m) {
    return false;
  }
  // Stored only once both have been read, so a failed call leaves the caller's values alone.
  hour = *h;
  minute = *m;
  return true;
}

// Reads day, month and year in that order. Each is held to its own range and not to the calendar,
// so 31/2/1995 passes.
bool take_date(Cursor& c, Listing& listing) {
  const auto d = c.number(1, 31);
  if (!d || !c.take("/")) {
    return false;
  }
  const auto m = c.number(1, 12);
  if (!m || !c.take("/")) {
    return false;
  }
  const auto y = c.number(0, 32767);
  if (!y) {
    return false;
  }
  listing.day = *d;
  listing.month = *m;
  listing.year = *y;
  return true;
}

// Finishes a label after its opening bracket. Demanding exactly k makes the entries run 1, 2, 3
// with no gap or repeat.
bool take_index(Cursor& c, int k) {
  const auto n = c.number(1, most_entries);
  return n && *n == k && c.take("]\t");
}

// Length of the well-formed UTF-8 character that `text` starts with, or 0
// when its first byte is part of none. Kept apart from the program's own
// reading of UTF-8, so that a fault there cannot hide from this check.
std::size_t character_length(std::string_view text) {
  // The first byte is read unchecked, so text must not be empty.
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  unsigned char lowest = 0x80;
  unsigned char highest = 0xBF;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    lowest = lead == 0xE0 ? 0xA0 : lowest;    // overlong
    highest = lead == 0xED ? 0x9F : highest;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    lowest = lead == 0xF0 ? 0x90 : lowest;    // overlong
    highest = lead == 0xF4 ? 0x8F : highest;  // past U+10FFFF
  } else {
    return 0;
  }
  if (text.size() < length) {
    return 0;
  }
  // Only the second byte has a narrowed range. ED A0 80 would be the surrogate U+D800: highest is
  // 9F after ED, so A0 gives 0.
  const auto second = static_cast<unsigned char>(text[1]);
  if (second < lowest || second > highest) {
    return 0;
  }
  for (std::size_t k = 2; k < length; ++k) {
    if ((static_cast<unsigned char>(text[k]) & 0xC0) != 0x80) {
      return 0;
    }
  }
  return length;
}

// A stored name has no blank and no control: no C0, DEL or C1 control,
// neither as a character (U+0080 to U+009F) nor as a byte 0x80 to 0x9F that
// is part of no character. Other stray bytes may stand in a name.
bool is_name(std::string_view name) {
  if (name.empty() || name.size() > 20 * 4) {
    return false;
  }
  for (std::size_t pos = 0; pos < name.size();) {
    const std::size_t length = character_length(name.substr(pos));
    if (length == 0) {
      // Plain ASCII comes here too, since character_length gives 0 for any lead below C2. A broken
      // sequence is walked byte by byte: in a final E2 80 the E2 passes and the 80 is then
      // refused.
      const auto byte = static_cast<unsigned char>(name[pos]);
      if (byte <= 0x20 || byte == 0x7F || (byte >= 0x80 && byte <= 0x9F)) {
        return false;
      }
      ++pos;
    } else if (name[pos] == '\xC2' && static_cast<unsigned char>(name[pos + 1]) <= 0x9F) {
      return false;
    } else {
      pos += length;
    }
  }
  return true;
}

// Accepts "5/3/1995(2:7)" in a roster and "User information(5/3/1995)(4:20)" in the billing log.
// The kind must be set beforehand, and the date may already be filled in when this returns false.
bool first_line(std::string_view line, Listing& listing) {
  Cursor c{line};
  const bool billing = listing.kind == Listing::Kind::billing;
  if (billing && !c.take("User information(")) {
    return false;
  }
  if (!take_date(c, listing) || (billing && !c.take(")")) || !c.take("(")) {
    return false;
  }
  return take_time(c, 1, listing.hour, listing.minute) && c.take(")") && c.at_end();
}

// One entry's block, starting at lines[i]; advances i past it.
bool entry_block(const std::vector<std::string_view>& lines, std::size_t& i, Listing::Kind kind,
                 int k) {
  // Billing has an Out line between the In line and the spacer. The size is tested before any line
  // is read, so every index below is in range.
  const std::size_t size = kind == Listing::Kind::billing ? 4 : 3;
  if (i + size > lines.size()) {
    return false;
  }
  Cursor name{lines[i]};
  if (!name.take("Name[") || !take_index(name, k) || !is_name(lines[i].substr(name.pos))) {
    return false;
  }
  int hour = 0;
  int minute = 0;
  Cursor in{lines[i + 1]};
  if (!in.take("In[") || !take_index(in, k) || !take_time(in, 1, hour, minute) ||
      (kind == Listing::Kind::modification && !in.take(" ")) || !in.at_end()) {
    return false;
  }
  if (kind == Listing::Kind::billing) {
    Cursor out{lines[i + 2]};
    // Hour 0 is let in for 0:0 alone: 0:5 is read without complaint and then refused by the last
    // test.
    if (!out.take("Out[") || !take_index(out, k) || !take_time(out, 0, hour, minute) ||
        !out.at_end() || (hour == 0 && minute != 0)) {
      return false;
    }
  }
  const std::string_view spacer = lines[i + size - 1];
  if (spacer != (kind == Listing::Kind::full ? "" : " ")) {
    return false;
  }
  // Moved only on success, so after a failure the caller's fault names the block's first line.
  i += size;
  return true;
}

// i counts from 0, the text from 1. When the file ends too early, i equals the number of lines and
// the text names the line after the last.
std::string at_line(std::size_t i, const char* what) {
  return std::string(what) + " at line " + std::to_string(i + 1);
}

FileCheck check_file(std::string_view bytes, bool roster) {
  FileCheck result;
  std::vector<std::string_view> lines;
  if (!split_lines(bytes, lines, result.fault)) {
    return result;
  }
  std::size_t i = 0;
  while (i < lines.size()) {
    Listing listing{roster ? Listing::Kind::full : Listing::Kind::billing};
    const std::size_t head = i;
    // Only the line after the first tells a modification listing from a full one, hence the look
    // ahead. Anything else stays full and must then match the full listing's asterisk line.
    if (roster && i + 1 < lines.size() && lines[i + 1] == "***************** ") {
      listing.kind = Listing::Kind::modification;
    }
    if (!first_line(lines[i], listing)) {
      result.fault = at_line(i, "not the first line of a listing");
      return result;
    }
    ++i;
    const std::string_view rule = listing.kind == Listing::Kind::full ? "*****************   "
                                  : listing.kind == Listing::Kind::modification
                                      ? "***************** "
                                      : "***********************************";
    if (i >= lines.size() || lines[i] != rule) {
      result.fault = at_line(i, "not the asterisk line of the listing");
      return result;
    }
    ++i;
    if (listing.kind == Listing::Kind::full && head != 0) {
      result.fault = at_line(head, "a full listing after other content");
      return result;
    }
    if (listing.kind == Listing::Kind::modification) {
      if (i >= lines.size() || lines[i] != "Modified data.") {
        result.fault = at_line(i, "no \"Modified data.\" line");
        return result;
      }
      ++i;
    }
    // A 37th block fails the limit before it is read. A line of any other kind ends this listing
    // and must open the next, so a stray line is reported as not being a first line.
    while (i < lines.size() && lines[i].substr(0, 5) == "Name[") {
      if (listing.entries == most_entries ||
          !entry_block(lines, i, listing.kind, listing.entries + 1)) {
        result.fault = at_line(i, "a malformed entry block");
        return result;
      }
      ++listing.entries;
    }
    if (listing.entries == 0) {
      result.fault = at_line(i, "a listing without entries");
      return result;
    }
    result.listings.push_back(listing);
  }
  return result;
}

}  // namespace

FileCheck check_roster(std::string_view bytes) { return check_file(bytes, true); }

FileCheck check_billing_log(std::string_view bytes) { return check_file(bytes, false); }

}  // namespace noxel::fuzz
