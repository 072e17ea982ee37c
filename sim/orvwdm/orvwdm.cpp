// Our own stand-in for the maker's PCI driver library. It exports the whole interface the guide binds by
// name. There is no PCI card behind it: GetNumCards reports the number of cards set in the environment
// variable ORVWDM_SIM_CARDS (0 when unset), and every other entry point answers that there is no such card.

#include "orvwdm.h"

#include "strictnumber.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#define ORVWDM_EXPORT extern "C" __attribute__((visibility("default")))

// Every export declared from the interface's list, so that a definition below whose signature strays from
// the one the binding expects does not compile.
#define ORVWDM_DECLARE(name, result, parameters) ORVWDM_EXPORT result name parameters;
ORVWDM_ENTRY_POINTS(ORVWDM_DECLARE)
#undef ORVWDM_DECLARE

namespace {

// The status the entry points answer when there is no card to work on.
constexpr std::uint32_t errorNoCard = 1167; // "the device is not connected"

} // namespace

ORVWDM_EXPORT std::int32_t GetNumCards()
{
    const char *text = std::getenv("ORVWDM_SIM_CARDS");
    if (text == nullptr || *text == '\0')
        return 0;
    // Decimal only; a count of 0 or less is meaningful to the binding, so a minus sign is allowed.
    const auto count = talvo24::parseStrictNumber(text, talvo24::NumberForm::Decimal,
                                                  std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max());
    if (!count) {
        std::fprintf(stderr, "ORVWDM: ORVWDM_SIM_CARDS is not a whole number (\"%s\"); reporting no cards\n",
                     text);
        return 0;
    }
    return static_cast<std::int32_t>(*count);
}

// Every other entry point answers that there is no such card.
#define ORVWDM_DEFINE_NO_CARD(name, result, parameters)                                                      \
    ORVWDM_EXPORT result name parameters                                                                     \
    {                                                                                                        \
        return errorNoCard;                                                                                  \
    }
ORVWDM_STATUS_ENTRY_POINTS(ORVWDM_DEFINE_NO_CARD)
#undef ORVWDM_DEFINE_NO_CARD
