// noxel running on a pseudo-terminal of 80 x 24, its output read back
// through the emulator. The tester keeps the terminal's own end open too, so
// it can read the terminal mode at any time and nothing written is lost.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <termios.h>
#include <vector>

#include "screen.h"
#include "workspace.h"

namespace noxel::terminal_test {

class PtyProgram {
 public:
  enum class Start {
    // The program leads a session of its own.
    alone,
    // The program is the foreground job of a job-control shell, so that
    // Ctrl+Z can stop it; signals and the status go through the shell.
    as_a_job,
    // As a job, run by a script that does not exec it: the shell sees the
    // script stop and continues the script.
    in_a_script_job,
    // Typed as a command at an interactive bash, which reads `fg` and its
    // other commands from the terminal as well. The status is bash's own,
    // once it has been told to `exit`; `wait_stopped` does not apply.
    typed_at_bash,
  };

  // Which of the program's standard streams the terminal is.
  enum class Streams {
    terminal,
    // Standard input is a pipe that `type` writes into.
    keys_piped,
    // Standard output is a file; what the program shows is then in
    // `output_file`, and the terminal's screen stays blank.
    output_to_file,
  };

  // `typed_ahead` is typed before the program starts, so it waits in the
  // terminal's input queue when the program sets its mode; `own_setting`
  // changes the terminal's mode before then, as an operator's stty would.
  explicit PtyProgram(const Workspace& workspace, Start start = Start::alone,
                      std::string_view typed_ahead = {},
                      const std::function<void(termios&)>& own_setting = {},
                      Streams streams = Streams::terminal);
  ~PtyProgram();
  PtyProgram(const PtyProgram&) = delete;
  PtyProgram& operator=(const PtyProgram&) = delete;

  // Keys as the terminal sends them.
  void type(std::string_view bytes);

  // Each waits, reading the output as it comes, until the screen meets the
  // condition or `patience` runs out; false on running out.
  bool wait_until(const std::function<bool(const Screen&)>& done);
  bool wait_for_text(std::string_view text);
  bool wait_for_row(int row, std::string_view text);
  bool wait_for_screen(const std::vector<std::string>& top);
  // Until `text` has been written from the byte `from` of output() on,
  // whatever drew over it since: a screen is only looked at once all there
  // is has been read, by which time the program may have drawn again.
  bool wait_for_written(std::string_view text, std::size_t from = 0);

  // The status as a shell shows it, once the program has ended; nothing if
  // it is still running when `patience` runs out. All it wrote is then on
  // the screen.
  std::optional<int> wait_exit();
  // Once it has ended: whether a signal killed it (rather than its exit).
  bool killed_by_signal() const { return killed_by_signal_; }

  // True once the program has stopped (as a job: once the shell has seen
  // it stop), false if it has not within `patience`. All it wrote before
  // it stopped is then on the screen.
  bool wait_stopped();
  // Continues the stopped program: as a job, the shell gives it the
  // terminal and continues it, as `fg`; alone, it is sent SIGCONT.
  void continue_in_foreground();
  // As a job: the shell continues it and keeps the terminal, as `bg`.
  void continue_in_background();

  // Text someone else writes on the terminal meanwhile, as a shell's job
  // messages: it reaches the screen, not the program.
  void shown_by_others(std::string_view bytes) { screen_.feed(bytes); }

  const Screen& screen() const { return screen_; }
  // Every byte the program has written on the terminal and the tester has
  // read so far, escape sequences included.
  const std::string& output() const { return output_; }
  // With Streams::output_to_file: what the program has written into it, and
  // a wait until that holds `text`.
  std::string output_file() const;
  bool wait_for_output_file(std::string_view text);
  // The terminal mode as the program leaves it, read at the terminal's end.
  termios mode() const;
  // The mode the terminal had before the program started.
  const termios& mode_at_start() const { return mode_at_start_; }
  // Sets the terminal's mode as another program on it would, as a shell's
  // line editor does at its prompt.
  void set_mode(const termios& mode);
  // Waits until the terminal is in `wanted`; false when `patience` runs out.
  bool wait_for_mode(const termios& wanted);
  // What the program wrote on standard error, once it has ended.
  std::string error_output();

  // As a script's job: the stop Ctrl+Z gives, sent to the script's shell,
  // which stops at once and which the shell above sees stop, and `gap` later
  // to the program. The terminal signals a job's members one by one too.
  void stop_script_then_program(std::chrono::microseconds gap);

  void send_signal(int sig);
  // To the terminal's foreground job, the program itself rather than the
  // shell it runs under.
  void signal_foreground(int sig);
  // The window changes size: the emulator first, then the terminal, which
  // tells the foreground job.
  void resize(int rows, int cols);
  // Closes the tester's side of the terminal: the program's terminal hangs up.
  void hang_up();

 private:
  // Feeds the emulator with what the program wrote, waiting at most
  // `timeout_ms`; false when the terminal has no more to give.
  void pump(int timeout_ms);
  // Takes what the program wrote on the terminal.
  void take(const std::string& bytes);

  int master_ = -1;
  int slave_ = -1;
  int error_read_ = -1;
  int report_read_ = -1;
  int command_write_ = -1;
  int keys_write_ = -1;
  int output_file_ = -1;
  pid_t pid_ = -1;
  // As a script's job, once looked up: noxel, the script's child.
  pid_t program_pid_ = -1;
  std::optional<int> status_;
  bool killed_by_signal_ = false;
  termios mode_at_start_{};
  Screen screen_;
  std::string output_;
};

// The terminal mode as stty -g would put it, to compare and to print.
std::string describe(const termios& mode);

}  // namespace noxel::terminal_test
