// Calculate: a leaving customer's Out time, usage, charge and balance, and
// the billing listing appended to the billing log.
#include <cmath>

#include "charging/usage_charge.h"
#include "records/billing_log.h"
#include "register/dialogue.h"
#include "register/end_with_listing.h"

namespace noxel {

namespace {

// An amount that is a number and finite, and for which `result` of it is
// finite too; asked again until one is typed.
template <typename Result>
float read_finite_amount(Console& console, const ScreenPattern& prompt, Result result) {
  for (;;) {
    show(console, prompt);
    const auto amount = read_amount(console);
    if (!amount) {
      show<"Please type an amount, for example 2.50.\n">(console);
    } else if (!std::isfinite(*amount) || !std::isfinite(result(*amount))) {
      show<"That amount is too large.\n">(console);
    } else {
      return *amount;
    }
  }
}

}  // namespace

void calculate_usage(Desk& desk) {
  Console& console = desk.console;
  const int n = choose_entry(desk, "Entry to calculate ('0' to cancel):",
                             "\nEntry not found.\nPress any key to continue........");
  if (n == 0) {
    clear_screen(console);
    return;
  }
  Entry& entry = desk.table[static_cast<std::size_t>(n)];
  clear_screen(console);
  show<"Name[%d]\t%s\nIn[%d]\t%d:%d">(console, n, name_of(entry), n, entry.in_hour,
                                      entry.in_minute);
  const ClockReading out = read_clock(desk);
  entry.out_hour = out.hour;
  entry.out_minute = out.minute;
  show<"\nOut <hour><minute>:">(console);
  const Usage usage =
      usage_between(entry.in_hour, entry.in_minute, entry.out_hour, entry.out_minute);
  entry.usage_hours = usage.hours;
  entry.usage_minutes = usage.minutes;
  clear_screen(console);

  show<"Usage: %d hour[s] %d minute[s].">(console, entry.usage_hours, entry.usage_minutes);
  const std::int16_t minutes = total_minutes({entry.usage_hours, entry.usage_minutes});
  const float charge_per_hour = read_finite_amount(
      console, "\nEnter charge per hour: RM",
      [minutes](float rate) { return total_charge(minutes, rate_per_minute(rate)); });
  const float charge = total_charge(minutes, rate_per_minute(charge_per_hour));
  show<"Total charge: RM%.1f0">(console, charge);
  const float payment = read_finite_amount(console, "\nPayment: RM",
                                           [charge](float paid) { return balance(paid, charge); });
  show<"Balance: RM%.1f0">(console, balance(payment, charge));
  end_with_listing(desk, billing_log_name, [](Desk& done, WaitNotice notice) {
    return append_billing_log(done.table, done.entry_count, done.run_date, done.last_reading,
                              notice);
  });
}

}  // namespace noxel
