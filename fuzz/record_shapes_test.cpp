// The record-file reader against the program's own listings (all sound) and
// against listings broken in one place each (all refused).
#include <cstdio>
#include <string>
#include <string_view>

#include "common/entry.h"
#include "fuzz/record_shapes.h"
#include "records/listings.h"

namespace {

using noxel::fuzz::FileCheck;
using noxel::fuzz::Listing;

int failures = 0;

// A failed check is printed and counted, but the run goes on, so one run shows each failing case
// and later checks cannot rely on earlier ones.
void expect(bool ok, const std::string& what) {
  if (!ok) {
    std::fprintf(stderr, "FAILED: %s\n", what.c_str());
    ++failures;
  }
}

// Replaces the first `from` in `text` with `to`; a missing `from` is a
// fault of the test itself.
std::string with(std::string text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  // Without this check, a sound listing passed on unbroken would look like a reader that lets the
  // broken one through; the message names the text that was not found.
  if (at == std::string::npos) {
    expect(false, "no \"" + std::string(from) + "\" to break");
    return text;
  }
  return text.replace(at, from.size(), to);
}

}  // namespace

int main() {
  // Day and month differ, 5 and 3, so a reader that swapped them would fail the check of the third
  // listing below.
  const noxel::CalendarDate date{5, 3, 1995};
  // Entries are numbered from 1, so slot 0 stays unused. Entry 1 keeps an Out time of 0:0, which
  // the "no Out line" case looks for.
  noxel::EntryTable table{};
  noxel::set_name(table[1], "Alfa");
  table[1].in_hour = 2;
  table[1].in_minute = 10;
  // Continuation bytes 0x80 to 0x9F inside characters, and a stray byte.
  noxel::set_name(table[2], "Br\xC4\x80vo\xF0\x9F\x98\x80\xFF");
  table[2].in_hour = 2;
  table[2].in_minute = 5;
  table[2].out_hour = 4;
  table[2].out_minute = 20;
  // The readings 2:7 and 3:42 differ from Alfa's In time, so replacing the first "2:10" hits In[1]
  // and not the first line. The billing reading 4:20 equals Out[2], so the case that breaks that
  // minute also matches the line end and the blank after it.
  const std::string full = noxel::full_listing(date, {2, 7}, table, 2);
  const std::string modified = noxel::modification_listing(date, {3, 42}, table, 2);
  const std::string billing = noxel::billing_listing(date, {4, 20}, table, 2);

  const FileCheck roster = noxel::fuzz::check_roster(full + modified + modified);
  expect(roster.fault.empty(), "a full and two modification listings: " + roster.fault);
  expect(roster.listings.size() == 3 && roster.listings[0].kind == Listing::Kind::full &&
             roster.listings[1].kind == Listing::Kind::modification,
         "the three roster listings told apart");
  // The size is tested again because the check above may have failed without ending the run; &&
  // then keeps listings[2] from being read in a shorter vector.
  expect(roster.listings.size() == 3 && roster.listings[0].entries == 2 &&
             roster.listings[0].hour == 2 && roster.listings[0].minute == 7 &&
             roster.listings[2].hour == 3 && roster.listings[2].minute == 42 &&
             roster.listings[2].day == 5 && roster.listings[2].month == 3 &&
             roster.listings[2].year == 1995,
         "the first lines and entry counts read back");
  expect(noxel::fuzz::check_roster(modified).fault.empty(), "a roster begun by a Modify");
  const FileCheck log = noxel::fuzz::check_billing_log(billing + billing);
  expect(log.fault.empty() && log.listings.size() == 2, "two billing listings: " + log.fault);

  // The roster flag picks the reader, check_roster or check_billing_log; bytes holds a whole file,
  // with any sound listings around the broken one.
  struct Broken {
    const char* what;
    bool roster;
    std::string bytes;
  };
  // Rows that break a modification listing put a sound full listing before it. A pattern missing
  // from its listing is reported while the table is built, before the loop runs. Two names are
  // split before "fa" because a hex escape takes in every hex digit that follows: "\x9Ffa" would
  // be one escape, too large for a char.
  const Broken broken[] = {
      {"no CR LF after the last line", true, full.substr(0, full.size() - 2)},
      {"a bare LF", true, with(full, "\r\nIn[1]", "\nIn[1]")},
      {"a bare CR", false, with(billing, "\r\nOut[1]", "\rOut[1]")},
      {"two blanks after the full listing's asterisks", true, with(full, "*   \r", "*  \r")},
      {"no blank after the modification's asterisks", true, full + with(modified, "* \r", "*\r")},
      {"no Modified data. line", true, full + with(modified, "Modified data.\r\n", "")},
      {"no blank after a modified In time", true, full + with(modified, "2:10 \r", "2:10\r")},
      {"an empty line after a modified entry", true,
       full + with(modified, "\r\n \r\n", "\r\n\r\n")},
      {"a blank line after a full entry", true, with(full, "2:10\r\n\r\n", "2:10\r\n \r\n")},
      {"entries out of order", true, with(full, "Name[2]", "Name[3]")},
      {"In of another entry", true, with(full, "In[2]", "In[1]")},
      {"a minute with a leading zero", true, with(full, "2:10", "2:010")},
      {"an hour off the dial", true, with(full, "In[1]\t2:", "In[1]\t13:")},
      {"a minute past 59", false, with(billing, "4:20\r\n \r", "4:60\r\n \r")},
      {"a blank in a name", true, with(full, "Alfa", "Al fa")},
      {"an empty name", true, with(full, "Alfa", "")},
      {"a C1 control in a name", true,
       with(full, "Alfa",
            "Al\xC2\x9B"
            "fa")},
      {"a byte 0x80 to 0x9F of no character in a name", true,
       with(full, "Alfa",
            "Al\x9F"
            "fa")},
      {"the byte after an overlong lead in a name", true, with(full, "Alfa", "\xC0\x80")},
      {"an unfinished character ending in 0x80 in a name", false,
       with(billing, "Alfa", "Alfa\xE2\x80")},
      {"a full listing after a modification", true, modified + full},
      {"a month past 12", true, with(full, "5/3/", "5/13/")},
      {"34 asterisks in a billing listing", false, with(billing, "**\r", "*\r")},
      {"no Out line", false, with(billing, "Out[1]\t0:0\r\n", "")},
      {"no User information", false, with(billing, "User information(", "(")},
      {"a roster listing in the billing log", false, billing + full},
      {"a listing without entries", true, full.substr(0, full.find("Name["))},
      {"a stray line after the last entry", true, full + "Thank you.\r\n"},
  };
  for (const Broken& b : broken) {
    const FileCheck check =
        b.roster ? noxel::fuzz::check_roster(b.bytes) : noxel::fuzz::check_billing_log(b.bytes);
    // Any non-empty fault passes; its wording is not compared, so the reader's messages may change
    // freely.
    expect(!check.fault.empty(), std::string("refused: ") + b.what);
  }

  noxel::EntryTable crowded{};
  // In minutes are left at 0, so these entries print as 1:0.
  for (std::size_t k = 1; k < crowded.size(); ++k) {
    noxel::set_name(crowded[k], "X");
    crowded[k].in_hour = 1;
  }
  const std::string most = noxel::full_listing(date, {1, 0}, crowded, 36);
  expect(noxel::fuzz::check_roster(most).fault.empty(), "36 entries are allowed");
  // Written by hand in the shape of a full entry, with name, In time and empty line, so that the
  // number 37 is the one thing wrong with it.
  std::string beyond = most + "Name[37]\tX\r\nIn[37]\t1:0\r\n\r\n";
  expect(!noxel::fuzz::check_roster(beyond).fault.empty(), "refused: a 37th entry");

  if (failures == 0) {
    std::puts("record shapes: all cases pass");
  }
  return failures == 0 ? 0 : 1;
}
