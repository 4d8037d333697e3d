// Several copies of noxel.exe at work in one folder at once, each as fast as
// its piped input comes: every change each desk makes is saved, none is
// reported as failed, and the record files hold whole listings only.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "desk_run.h"

namespace noxel::windows_test {
namespace {

constexpr int desks = 3;
// Each round has a fresh folder; one round in a few met the clash this
// guards against when it was found.
constexpr int rounds = 5;
constexpr int table_size = 36;

// One desk's session: one entry to start with, then Add Entry until the
// table is full, with a Modify of entry 1 after every third and a
// Calculate of entry 1 after every fourth, and Exit.
std::string desk_input() {
  std::string input = "\n1\n1\nA\n";
  for (int k = 2; k <= table_size; ++k) {
    const std::string number = std::to_string(k);
    input += "1\n" + number + "\nN" + number + "\n";
    if (k % 3 == 0) {
      input += "5\n1\n1\nM" + number + "\n\n";
    }
    if (k % 4 == 0) {
      input += "6\n1\n3\n5\n\n";
    }
  }
  return input + "7\n";
}

// The entries in the table at each Calculate, added up over one desk.
int entries_listed_per_desk() {
  int entries = 0;
  for (int k = 4; k <= table_size; k += 4) {
    entries += k;
  }
  return entries;
}

std::size_t occurrences(std::string_view text, std::string_view part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string_view::npos;
       at = text.find(part, at + part.size())) {
    ++count;
  }
  return count;
}

TEST(Desks, ShareOneFolder) {
  const std::string input = desk_input();
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    const Folder folder;
    std::vector<PipedRun> runs(desks);
    {
      std::vector<std::jthread> running;
      for (PipedRun& run : runs) {
        running.emplace_back([&folder, &input, &run] { run = run_piped(folder, input); });
      }
    }
    for (const PipedRun& run : runs) {
      ASSERT_TRUE(run.status.has_value()) << "still running; output so far:\n" << run.output;
      EXPECT_EQ(*run.status, 0U) << run.errors;
      EXPECT_EQ(occurrences(run.output, "Could not write"), 0U) << run.output;
      EXPECT_EQ(occurrences(run.output, "may not survive"), 0U) << run.output;
    }
    // The roster is one desk's whole table, with the modification listings
    // that came after it, each of the whole table too.
    const std::string roster = folder.file("data1.txt");
    const std::size_t listings = occurrences(roster, "Name[1]\t");
    EXPECT_GE(listings, 1U) << roster;
    EXPECT_EQ(occurrences(roster, "Name[36]\t"), listings) << roster;
    EXPECT_EQ(occurrences(roster, "Modified data."), listings - 1) << roster;
    // Every billing listing of every desk, whole.
    const std::string log = folder.file("data2.txt");
    EXPECT_EQ(occurrences(log, "User information("), desks * (table_size / 4)) << log;
    EXPECT_EQ(occurrences(log, "\r\nName["), desks * entries_listed_per_desk()) << log;
    for (const auto& entry : std::filesystem::directory_iterator(folder.run())) {
      EXPECT_NE(entry.path().filename().wstring().front(), L'.') << entry.path();
    }
  }
}

}  // namespace
}  // namespace noxel::windows_test
