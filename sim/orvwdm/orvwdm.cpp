// Our own stand-in for the maker's PCI driver library. It exports the whole interface the guide binds by
// name. There is no PCI card behind it: GetNumCards reports the number of cards set in the environment
// variable ORVWDM_SIM_CARDS (0 when unset), and every other entry point answers that there is no such card.

#include "llorvwdm.h"
#include "strictnumber.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <type_traits>

#define ORVWDM_EXPORT extern "C" __attribute__((visibility("default")))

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
    const auto count = talvosim::parseStrictNumber(text, talvosim::NumberForm::Decimal,
                                                   std::numeric_limits<std::int32_t>::min(),
                                                   std::numeric_limits<std::int32_t>::max());
    if (!count) {
        std::fprintf(stderr, "ORVWDM: ORVWDM_SIM_CARDS is not a whole number (\"%s\"); reporting no cards\n",
                     text);
        return 0;
    }
    return static_cast<std::int32_t>(*count);
}

ORVWDM_EXPORT std::uint32_t QueryCardInfo(std::int32_t, std::uint32_t *, std::uint32_t *, std::uint32_t *,
                                          char *)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t QueryBARBase(std::int32_t, std::int32_t, std::uint32_t *)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t WaitForIRQ(std::int32_t)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t COSWaitForIRQ(std::int32_t, std::uint32_t, void *)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t WDGHandleIRQ(std::int32_t, std::uint32_t)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t AbortRequest(std::int32_t)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t CloseCard(std::int32_t)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t WDGInit(std::int32_t)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t WDGSetTimeout(std::int32_t, std::uint32_t)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t WDGSetResetDuration(std::int32_t, std::uint32_t)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t WDGPet(std::int32_t)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t WDGReadTemp(std::int32_t, double *)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t WDGReadStatus(std::int32_t, std::uint32_t *)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t WDGStart(std::int32_t)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t WDGStop(std::int32_t)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t EmergencyReboot(std::int32_t)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t InPortB(std::uint32_t, std::uint8_t *)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t OutPortB(std::uint32_t, std::uint8_t)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t InPort(std::uint32_t, std::uint16_t *)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t OutPort(std::uint32_t, std::uint16_t)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t InPortL(std::uint32_t, std::uint32_t *)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t OutPortL(std::uint32_t, std::uint32_t)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t InPortDWord(std::uint32_t, std::uint32_t *)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t OutPortDWord(std::uint32_t, std::uint32_t)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t RelInPortB(std::int32_t, std::uint32_t, std::uint8_t *)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t RelOutPortB(std::int32_t, std::uint32_t, std::uint8_t)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t RelInPort(std::int32_t, std::uint32_t, std::uint16_t *)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t RelOutPort(std::int32_t, std::uint32_t, std::uint16_t)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t RelInPortL(std::int32_t, std::uint32_t, std::uint32_t *)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t RelOutPortL(std::int32_t, std::uint32_t, std::uint32_t)
{
    return errorNoCard;
}
ORVWDM_EXPORT std::uint32_t RelInPortDWord(std::int32_t, std::uint32_t, std::uint32_t *)
{
    return errorNoCard;
}
#ifndef ORVWDM_WITHOUT_RELOUTPORTDWORD
ORVWDM_EXPORT std::uint32_t RelOutPortDWord(std::int32_t, std::uint32_t, std::uint32_t)
{
    return errorNoCard;
}
#endif

// Each export has exactly the signature the binding expects.
static_assert(std::is_same_v<decltype(&::GetNumCards), LLORVWDM::TGetNumCards>);
static_assert(std::is_same_v<decltype(&::QueryCardInfo), LLORVWDM::TQueryCardInfo>);
static_assert(std::is_same_v<decltype(&::QueryBARBase), LLORVWDM::TQueryBARBase>);
static_assert(std::is_same_v<decltype(&::WaitForIRQ), LLORVWDM::TWaitForIRQ>);
static_assert(std::is_same_v<decltype(&::COSWaitForIRQ), LLORVWDM::TCOSWaitForIRQ>);
static_assert(std::is_same_v<decltype(&::WDGHandleIRQ), LLORVWDM::TWDGHandleIRQ>);
static_assert(std::is_same_v<decltype(&::AbortRequest), LLORVWDM::TAbortRequest>);
static_assert(std::is_same_v<decltype(&::CloseCard), LLORVWDM::TCloseCard>);
static_assert(std::is_same_v<decltype(&::WDGInit), LLORVWDM::TWDGInit>);
static_assert(std::is_same_v<decltype(&::WDGSetTimeout), LLORVWDM::TWDGSetTimeout>);
static_assert(std::is_same_v<decltype(&::WDGSetResetDuration), LLORVWDM::TWDGSetResetDuration>);
static_assert(std::is_same_v<decltype(&::WDGPet), LLORVWDM::TWDGPet>);
static_assert(std::is_same_v<decltype(&::WDGReadTemp), LLORVWDM::TWDGReadTemp>);
static_assert(std::is_same_v<decltype(&::WDGReadStatus), LLORVWDM::TWDGReadStatus>);
static_assert(std::is_same_v<decltype(&::WDGStart), LLORVWDM::TWDGStart>);
static_assert(std::is_same_v<decltype(&::WDGStop), LLORVWDM::TWDGStop>);
static_assert(std::is_same_v<decltype(&::EmergencyReboot), LLORVWDM::TEmergencyReboot>);
static_assert(std::is_same_v<decltype(&::InPortB), LLORVWDM::TInPortB>);
static_assert(std::is_same_v<decltype(&::OutPortB), LLORVWDM::TOutPortB>);
static_assert(std::is_same_v<decltype(&::InPort), LLORVWDM::TInPort>);
static_assert(std::is_same_v<decltype(&::OutPort), LLORVWDM::TOutPort>);
static_assert(std::is_same_v<decltype(&::InPortL), LLORVWDM::TInPortL>);
static_assert(std::is_same_v<decltype(&::OutPortL), LLORVWDM::TOutPortL>);
static_assert(std::is_same_v<decltype(&::InPortDWord), LLORVWDM::TInPortDWord>);
static_assert(std::is_same_v<decltype(&::OutPortDWord), LLORVWDM::TOutPortDWord>);
static_assert(std::is_same_v<decltype(&::RelInPortB), LLORVWDM::TRelInPortB>);
static_assert(std::is_same_v<decltype(&::RelOutPortB), LLORVWDM::TRelOutPortB>);
static_assert(std::is_same_v<decltype(&::RelInPort), LLORVWDM::TRelInPort>);
static_assert(std::is_same_v<decltype(&::RelOutPort), LLORVWDM::TRelOutPort>);
static_assert(std::is_same_v<decltype(&::RelInPortL), LLORVWDM::TRelInPortL>);
static_assert(std::is_same_v<decltype(&::RelOutPortL), LLORVWDM::TRelOutPortL>);
static_assert(std::is_same_v<decltype(&::RelInPortDWord), LLORVWDM::TRelInPortDWord>);
#ifndef ORVWDM_WITHOUT_RELOUTPORTDWORD
static_assert(std::is_same_v<decltype(&::RelOutPortDWord), LLORVWDM::TRelOutPortDWord>);
#endif
