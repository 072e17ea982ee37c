/*
 * Turns text such as "1.5s" into whole microseconds, and checks durations that already are
 * numbers, against the same limits. The parser walks the text once from left to right: sign,
 * digits, fraction, exponent, and whatever remains is the unit. The number stays a string of
 * digits with a power of ten, so no floating-point rounding takes place. Both ways in refuse with
 * an InvalidArgument that ends in the same rule sentence.
 */
#include "talvo24/errors.h"
#include "talvo24/lines.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <iterator>
#include <string>
#include <tuple>

namespace talvo24 {

namespace {

constexpr const char *kDurationRule =
    "a duration is a number with a unit (us, ms, s or min) from 1us to 7 days, such as 200ms, 1.5s or 2e-3s";

} // namespace

std::chrono::microseconds parseDuration(std::string_view text)
{
    const auto refuse = [&](const std::string &why) {
        return InvalidArgument("\"" + std::string(text) + "\" " + why + "; " + kDurationRule);
    };
    // Tests the range before the character, so the scans below can run up to the end of the text.
    const auto isDigit = [&](std::size_t at) {
        return at < text.size() && text[at] >= '0' && text[at] <= '9';
    };
    std::size_t at = 0;
    // The sign is only remembered here and refused after the unit is known: "-5" is told that it
    // has no unit, "-5s" that it is negative. A leading plus is no number.
    const bool negative = !text.empty() && text[0] == '-';
    if (negative)
        ++at;
    // The number: digits, an optional fraction, an optional exponent; kept as its digits and a power of ten.
    std::string digits;
    std::size_t wholeDigits = 0, fractionDigits = 0;
    for (; isDigit(at); ++at, ++wholeDigits)
        digits += text[at];
    // A digit is required on both sides of the point: ".5s" and "1.s" are refused.
    bool isNumber = wholeDigits > 0;
    if (isNumber && at < text.size() && text[at] == '.') {
        for (++at; isDigit(at); ++at, ++fractionDigits)
            digits += text[at];
        isNumber = fractionDigits > 0;
    }
    int exponent = 0;
    if (isNumber && at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        const bool down = at < text.size() && text[at] == '-';
        if (at < text.size() && (text[at] == '-' || text[at] == '+'))
            ++at;
        std::size_t exponentDigits = 0;
        // Stops after a fourth digit, which makes the number invalid, so the exponent stays within
        // 999 and cannot overflow.
        for (; isDigit(at) && exponentDigits < 4; ++at, ++exponentDigits)
            exponent = exponent * 10 + (text[at] - '0');
        isNumber = exponentDigits > 0 && exponentDigits < 4;
        if (down)
            exponent = -exponent;
    }
    std::string unit(text.substr(at));
    for (char &c : unit)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // True for an empty unit too, so that a missing unit gets its own message below. A space or
    // other stray character makes it false, as in "5 s".
    const bool unitIsWord =
        std::all_of(unit.begin(), unit.end(), [](char c) { return c >= 'a' && c <= 'z'; });
    if (!isNumber || !unitIsWord)
        throw refuse("is not a number with a unit");
    if (unit.empty())
        throw refuse("has no unit");
    // Each unit as a power of ten of microseconds and a factor: a minute is 60 seconds.
    static const std::tuple<std::string_view, int, std::int64_t> units[] = {
        {"us", 0, 1}, {"ms", 3, 1}, {"s", 6, 1}, {"min", 6, 60}};
    const auto found = std::find_if(std::begin(units), std::end(units),
                                    [&](const auto &entry) { return std::get<0>(entry) == unit; });
    if (found == std::end(units))
        throw refuse("has the unknown unit \"" + unit + "\"");
    if (negative)
        throw refuse("is negative");
    // Whole microseconds, exactly: the digits moved by the power of ten, finer digits dropped.
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    // For "1.5s" the digits are "15" and the shift is 0 - 1 + 6 = 5, so 7 whole digits give
    // 1500000. For "2e-3s" the shift is -3 - 0 + 6 = 3, which gives 2000.
    const long long shift =
        static_cast<long long>(exponent) - static_cast<long long>(fractionDigits) + std::get<1>(*found);
    const long long wholeLength = static_cast<long long>(digits.size()) + shift;
    // Must come before the loop: with at most 12 digits, even the factor 60 keeps the result far
    // inside 64 bits.
    if (wholeLength > 12) // at least 10^12 us, beyond a week whatever the unit
        throw refuse("is longer than 7 days");
    std::int64_t micro = 0;
    // Positions past the last digit count as zeros. A length of zero or less skips the loop and
    // leaves 0, which is refused below as shorter than 1us.
    for (long long i = 0; i < wholeLength; ++i)
        micro = micro * 10 +
                (i < static_cast<long long>(digits.size()) ? digits[static_cast<std::size_t>(i)] - '0' : 0);
    micro *= std::get<2>(*found);
    if (micro < 1)
        throw refuse("is shorter than 1us");
    if (micro > maxDuration.count())
        throw refuse("is longer than 7 days");
    return std::chrono::microseconds(micro);
}

// The caller names the value in `what` for the message and decides whether zero is allowed;
// negative values are refused either way.
void checkDuration(std::chrono::microseconds duration, std::string_view what, bool zeroAllowed)
{
    const std::string name(what);
    if (duration.count() < 0)
        throw InvalidArgument(name + " is negative; " + kDurationRule);
    if (duration.count() == 0 && !zeroAllowed)
        throw InvalidArgument(name + " is shorter than 1us; " + kDurationRule);
    if (duration > maxDuration)
        throw InvalidArgument(name + " is longer than 7 days; " + kDurationRule);
}

} // namespace talvo24
