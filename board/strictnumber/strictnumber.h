#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The one reader of the whole numbers that the board library (a port's value), talvo24-io, the simulated
// libraries and talvo-sim take from their callers, the environment and the command line. Exactly what the
// documented formats allow: decimal digits (a leading 0 is still decimal), or "0x"/"0X" and hex digits where
// a format allows hex, a minus sign only where a format allows it, and nothing else: no whitespace, no '+',
// no other prefix. The value must lie within [min, max].
namespace talvo24 {

enum class NumberForm { Decimal, DecimalOrHex };

std::optional<std::int64_t> parseStrictNumber(std::string_view text, NumberForm form, std::int64_t min,
                                              std::int64_t max);

} // namespace talvo24
