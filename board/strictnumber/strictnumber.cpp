/*
 * Reads a whole number from text and gives nothing unless the entire text fits the form and the
 * range. The sign and the hex prefix are taken off first, then the digits are gathered as an
 * unsigned magnitude and the sign is applied last, so "-0x10" gives -16 where hex is allowed.
 */
#include "strictnumber.h"

namespace talvo24 {

std::optional<std::int64_t> parseStrictNumber(std::string_view text, NumberForm form, std::int64_t min,
                                              std::int64_t max)
{
    const bool negative = !text.empty() && text.front() == '-';
    if (negative) {
        // Where negatives are out of range even "-0" is refused.
        if (min >= 0)
            return std::nullopt;
        text.remove_prefix(1);
    }
    int base = 10;
    // A bare "0x" is too short to count as a prefix and fails at the x.
    if (form == NumberForm::DecimalOrHex && text.size() > 2 && text[0] == '0' &&
        (text[1] == 'x' || text[1] == 'X')) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty())
        return std::nullopt;
    // Accumulated as a magnitude that may reach one past the largest positive value, for the most negative.
    constexpr std::uint64_t kLimit = std::uint64_t(1) << 63;
    std::uint64_t magnitude = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        // Tests before multiplying, so nothing overflows: 9223372036854775808 still passes here,
        // 9223372036854775809 does not.
        if (magnitude > (kLimit - static_cast<std::uint64_t>(digit)) / static_cast<std::uint64_t>(base))
            return std::nullopt;
        magnitude = magnitude * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);
    }
    if (!negative && magnitude >= kLimit)
        return std::nullopt;
    const std::int64_t value = negative
                                   ? (magnitude == kLimit ? INT64_MIN : -static_cast<std::int64_t>(magnitude))
                                   : static_cast<std::int64_t>(magnitude);
    if (value < min || value > max)
        return std::nullopt;
    return value;
}

} // namespace talvo24
