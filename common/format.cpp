#include "common/format.h"

#include <cstdio>

namespace noxel {

// The float widens to double exactly; glibc's printf rounds that exact value
// to the nearest tenth, ties to even. (std::to_chars would do the same for
// the float but drags libm into the link, about a seventh of the start-up
// time.)
std::string_view tenths_text(float value, ConversionRoom& room) {
  const int length = std::snprintf(room.data(), room.size(), "%.1f", static_cast<double>(value));
  if (length < 0 || static_cast<std::size_t>(length) >= room.size()) {
    return "?";
  }
  std::string_view text(room.data(), static_cast<std::size_t>(length));
  if (text.front() == '-' && text.find_first_not_of("-0.") == std::string_view::npos) {
    text.remove_prefix(1);
  }
  return text;
}

std::string format_tenths(float value) {
  ConversionRoom room;
  return std::string(tenths_text(value, room));
}

char* put_tenths(char* at, float value) {
  ConversionRoom room;
  const std::string_view text = tenths_text(value, room);
  return std::copy(text.begin(), text.end(), at);
}

namespace {

// The formatting's sink for a text of its own.
struct PlainText {
  std::string& out;

  static bool stops_at(char c) { return c == '%'; }
  void text(std::string_view run) { out.append(run); }
  void value(std::string_view value) { out.append(value); }
  std::size_t stop(std::string_view rest) {
    out += rest[0];
    return 1;
  }
};

}  // namespace

std::string format_text(std::string_view pattern, std::initializer_list<FormatValue> values) {
  std::string out;
  PlainText text{out};
  format_into(text, pattern, values);
  return out;
}

}  // namespace noxel
