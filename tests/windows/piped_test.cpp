// noxel.exe driven through pipes or files, as a script drives it: the
// transcript and the record files are byte for byte those of the Linux
// program, with "\n" line ends and form feeds, whatever line ends the input
// has.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <tuple>

#include "desk_run.h"
#include "tests/support/case_name.h"

namespace noxel::windows_test {
namespace {

// No line end follows the prompt, because the key that answers it is not echoed and the next
// screen opens with its own form feed. When the input ends here instead, the program ends the open
// line, so that case expects one "\n" more.
const std::string welcome =
    "WELCOME to Noxel.\n\nThis program was designed to simplify the job of calculating usage of\n"
    "INTERNET at your premises.\n\n\n\n"
    "                                                        ---------------\n"
    "                                                        Noxel design team\n"
    "                                                        ---------------\n\n"
    "Press any key to continue.....";
const std::string start_menu = "\fEnter selection number:\n\n1. Input\n2. Exit\n";
const std::string main_menu =
    "\fEnter selection number:\n\n1. Add Entry\n2. Output\n3. Searh by Entry Number\n"
    "4. Search by Name\n5. Modify\n6. Calculate\n7. Exit\n";
// The answers stand in the expected text because the program writes back each line it reads: the
// count, then each name as typed.
const std::string two_names =
    "\fEnter number of entry ('0' to cancel):2\n\nName (One string only):Alfa Zulu\n\n"
    "Name (One string only):Bravo\n";
// Only the first word of "Alfa Zulu" is kept as the name, so the listing and the record files show
// "Alfa".
const std::string listing =
    "\fName[1] Alfa\nIn[1]   {time}\n\nName[2] Bravo\nIn[2]   {time}\n\n\n"
    "Press any key to continue........";
// What data1.txt holds after Output. Its lines end in "\r\n" even though the transcript's end in
// "\n".
const std::string roster =
    "{date}({time})\r\n*****************   \r\nName[1]\tAlfa\r\nIn[1]\t{time}\r\n\r\n"
    "Name[2]\tBravo\r\nIn[2]\t{time}\r\n\r\n";

// The run's date and time of day as the program shows and writes them.
struct Stamp {
  std::string date;
  std::string time;
  bool operator==(const Stamp&) const = default;
};

// The hour is on a twelve-hour dial and nothing is padded with zeros: 00:07 gives "12:7" and 13:05
// gives "1:5".
Stamp now() {
  SYSTEMTIME local;
  GetLocalTime(&local);
  const int dial_hour = local.wHour % 12 == 0 ? 12 : local.wHour % 12;
  return {std::to_string(local.wDay) + "/" + std::to_string(local.wMonth) + "/" +
              std::to_string(local.wYear),
          std::to_string(dial_hour) + ":" + std::to_string(local.wMinute)};
}

std::string stamped(std::string text, const Stamp& stamp) {
  for (const auto& [mark, value] : {std::pair{std::string("{date}"), stamp.date},
                                    std::pair{std::string("{time}"), stamp.time}}) {
    for (std::size_t at = text.find(mark); at != std::string::npos; at = text.find(mark, at)) {
      text.replace(at, mark.size(), value);
      // The search resumes after the inserted value: in "In[1]\t{time}" the mark is found at 6,
      // "9:5" replaces it, and the next search starts at 9.
      at += value.size();
    }
  }
  return text;
}

// One scripted session and all it must leave behind. A record file the run must not create is
// given as "<missing>", which is what Folder::file returns for it.
struct PipedCase {
  const char* what;
  std::string input;
  DWORD status;
  std::string output;  // with {date} and {time} for the run's
  std::string errors;
  std::string data1;
  std::string data2;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PipedCase; a failure then shows the case's name.
void PrintTo(const PipedCase& row, std::ostream* out) { *out << row.what; }

enum class Through { pipes, files };

void PrintTo(Through through, std::ostream* out) {
  *out << (through == Through::files ? "files" : "pipes");
}

class Piped : public ::testing::TestWithParam<std::tuple<PipedCase, Through>> {};

TEST_P(Piped, GivesTheLinuxTranscriptAndFiles) {
  const PipedCase& row = std::get<0>(GetParam());
  const bool files = std::get<1>(GetParam()) == Through::files;
  // A run that straddles a minute is run again.
  for (int attempt = 0; attempt < 3; ++attempt) {
    // Made anew for each attempt, so that record files from a discarded run cannot reach the
    // comparison.
    const Folder folder;
    const Stamp before = now();
    const PipedRun run = files ? run_with_files(folder, row.input) : run_piped(folder, row.input);
    // The expected texts carry a single time, and the usage of 0 minutes holds only if entry and
    // calculation fall in the same minute. Equal stamps before and after the run show that one
    // stamp fits all of it.
    if (now() != before) {
      continue;
    }
    // Must come before the status is read, since a run that outlasted the patience has none;
    // ASSERT leaves the test here.
    ASSERT_TRUE(run.status.has_value()) << "still running; output so far:\n" << run.output;
    EXPECT_EQ(*run.status, row.status);
    EXPECT_EQ(run.output, stamped(row.output, before));
    EXPECT_EQ(run.errors, row.errors);
    EXPECT_EQ(folder.file("data1.txt"), stamped(row.data1, before));
    EXPECT_EQ(folder.file("data2.txt"), stamped(row.data2, before));
    return;
  }
  FAIL() << "every run straddled a minute";
}

// In order: a key, Input, two names, Output and a key, then Calculate for entry 1 with charge 3,
// payment 5 and a key, then Exit. The "Out" prompt takes no line: the program fills in the current
// time itself.
const std::string session_input = "\n1\n2\nAlfa Zulu\nBravo\n2\n\n6\n1\n3\n5\n\n7\n";

std::string with_cr_lf(const std::string& lines) {
  std::string text;
  for (const char c : lines) {
    text += c == '\n' ? "\r\n" : std::string(1, c);
  }
  return text;
}

// Built at start-up from the strings above. Within one source file such constants are initialised
// in order of definition, so the table must stay below them and with_cr_lf's input is ready in
// time.
const PipedCase run_cases[] = {
    {.what = "SessionEndingWithExit",
     .input = session_input,
     .status = 0,
     .output = welcome + start_menu + "1\n" + two_names + main_menu + "2\n" + listing + main_menu +
               "6\n\fEntry to calculate ('0' to cancel):1\n"
               "\fName[1] Alfa\nIn[1]   {time}\nOut <hour><minute>:"
               "\fUsage: 0 hour[s] 0 minute[s].\nEnter charge per hour: RM3\n"
               "Total charge: RM0.00\nPayment: RM5\nBalance: RM5.00" +
               main_menu + "7\n\fThank you.\n",
     .errors = "",
     .data1 = roster,
     .data2 = "User information({date})({time})\r\n***********************************\r\n"
              "Name[1]\tAlfa\r\nIn[1]\t{time}\r\nOut[1]\t{time}\r\n \r\n"
              "Name[2]\tBravo\r\nIn[2]\t{time}\r\nOut[2]\t0:0\r\n \r\n"},
    {.what = "CrLfLinesAreLines",
     .input = with_cr_lf("\n1\n2\nAlfa Zulu\nBravo\n2\n\n7\n"),
     .status = 0,
     .output = welcome + start_menu + "1\n" + two_names + main_menu + "2\n" + listing + main_menu +
               "7\n\fThank you.\n",
     .errors = "",
     .data1 = roster,
     .data2 = "<missing>"},
    {.what = "EndOfInputAtAName",
     .input = "\n1\n2\nAlfa\n",
     .status = 1,
     .output = welcome + start_menu +
               "1\n\fEnter number of entry ('0' to cancel):2\n\nName (One string "
               "only):Alfa\n\n"
               "Name (One string only):\n",
     .errors = "noxel: end of input\n",
     .data1 = "<missing>",
     .data2 = "<missing>"},
    {.what = "EndOfInputAtTheFirstKey",
     .input = "",
     .status = 1,
     .output = welcome + "\n",
     .errors = "noxel: end of input\n",
     .data1 = "<missing>",
     .data2 = "<missing>"},
};

INSTANTIATE_TEST_SUITE_P(Runs, Piped,
                         ::testing::Combine(::testing::ValuesIn(run_cases),
                                            ::testing::Values(Through::pipes, Through::files)),
                         [](const ::testing::TestParamInfo<std::tuple<PipedCase, Through>>& row) {
                           // The suffix keeps names unique, which GoogleTest requires: each case
                           // runs twice, as in "CrLfLinesAreLinesThroughPipes" and
                           // "CrLfLinesAreLinesThroughFiles".
                           return testing::case_name(std::get<0>(row.param).what) +
                                  (std::get<1>(row.param) == Through::files ? "ThroughFiles"
                                                                            : "ThroughPipes");
                         });

}  // namespace
}  // namespace noxel::windows_test
