#include "console/format.h"

#include <cstdio>

namespace noxel {

std::string format_tenths(float value) {
  // The float widens to double exactly; glibc's printf rounds that exact
  // value to the nearest tenth, ties to even. (std::to_chars would do the
  // same but drags libm into the link, about a seventh of the start-up time.)
  char digits[64];
  const int length = std::snprintf(digits, sizeof digits, "%.1f", static_cast<double>(value));
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof digits) {
    return "?";
  }
  std::string text(digits, static_cast<std::size_t>(length));
  if (!text.empty() && text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) {
    text.erase(0, 1);
  }
  return text;
}

void append_format(std::string& out, std::string_view pattern,
                   std::initializer_list<FormatValue> values) {
  const FormatValue* next = values.begin();
  std::size_t i = 0;
  while (i < pattern.size()) {
    // The text up to the next conversion goes out in one piece.
    std::size_t percent = i;
    while (percent < pattern.size() && pattern[percent] != '%') {
      ++percent;
    }
    out.append(pattern, i, percent - i);
    i = percent;
    if (i == pattern.size()) {
      break;
    }
    const char c = pattern[i];
    const std::string_view rest = pattern.substr(i);
    const bool have_value = next != values.end();
    if (rest.starts_with("%d") && have_value && next->kind == FormatValue::Kind::integer) {
      out += std::to_string(next->integer);
      ++next;
      i += 2;
    } else if (rest.starts_with("%s") && have_value && next->kind == FormatValue::Kind::text) {
      out += next->text;
      ++next;
      i += 2;
    } else if (rest.starts_with("%.1f") && have_value && next->kind == FormatValue::Kind::real) {
      out += format_tenths(next->real);
      ++next;
      i += 4;
    } else {
      out += c;
      ++i;
    }
  }
}

std::string format_text(std::string_view pattern, std::initializer_list<FormatValue> values) {
  std::string out;
  append_format(out, pattern, values);
  return out;
}

}  // namespace noxel
