// Reads a record file back the way an auditor would: every line ends with
// CR LF and has one of the three listings' shapes, and the listings follow
// one another whole. The fuzzer holds each file the dialogue wrote to this.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace noxel::fuzz {

struct Listing {
  enum class Kind { full, modification, billing } kind;
  int day = 0;
  int month = 0;
  int year = 0;
  int hour = 0;  // the time in the first line
  int minute = 0;
  int entries = 0;
};

struct FileCheck {
  std::vector<Listing> listings;
  std::string fault;  // empty when the file is sound
};

// data1.txt: one full listing first (or none, when the file was created by
// a Modify), then modification listings.
FileCheck check_roster(std::string_view bytes);

// data2.txt: billing listings only.
FileCheck check_billing_log(std::string_view bytes);

}  // namespace noxel::fuzz
