// Fills the dialogue's fixed texts with their values: %d, %s and %.1f, the
// only conversions the screens and record files use.
#pragma once

#include <string>
#include <string_view>

namespace noxel {

// One value for a conversion; built implicitly from the argument's type.
struct FormatValue {
  enum class Kind { integer, text, real };
  Kind kind;
  long integer = 0;
  std::string_view text{};
  float real = 0.0f;

  FormatValue(int value) : kind(Kind::integer), integer(value) {}
  FormatValue(long value) : kind(Kind::integer), integer(value) {}
  FormatValue(std::string_view value) : kind(Kind::text), text(value) {}
  FormatValue(const char* value) : kind(Kind::text), text(value) {}
  FormatValue(float value) : kind(Kind::real), real(value) {}
};

// Appends `pattern` to `out`, each conversion replaced by the next value.
// A conversion without a value, or of the wrong kind, is written as it stands.
void append_format(std::string& out, std::string_view pattern,
                   std::initializer_list<FormatValue> values);

std::string format_text(std::string_view pattern, std::initializer_list<FormatValue> values);

// The exact value rounded to the nearest tenth, an exact half to the even
// tenth; no minus sign when the rounded value is zero. Locale-free.
std::string format_tenths(float value);

}  // namespace noxel
