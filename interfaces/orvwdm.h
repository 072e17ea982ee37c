#pragma once

// ORVWDM: the board maker's PCI driver library, as the setup guide binds it at run time (driver/) and as our
// substitute (sim/orvwdm) exports it. Only GetNumCards is called by the guide: it takes nothing and answers
// the number of installed cards, 0 or less for none. The other entry points are listed so that a binding
// counts as complete only for a library that offers the whole interface; their signatures are those of our
// own substitute, every one answering a status word, 0 for success.

#include <cstdint>

// Every entry point, in binding order, as X(name, result, (parameters)). This list is the only place the
// names and signatures are written: the binding's references and their types, the binding itself, the
// substitute library's exports and the tests are all generated from it.
#define ORVWDM_ENTRY_POINTS(X)                                                                               \
    X(GetNumCards, std::int32_t, ())                                                                         \
    ORVWDM_STATUS_ENTRY_POINTS(X)
// The entry points after GetNumCards: those the guide never calls, each answering a status word.
#define ORVWDM_STATUS_ENTRY_POINTS(X)                                                                        \
    X(QueryCardInfo, std::uint32_t,                                                                          \
      (std::int32_t /*CardIndex*/, std::uint32_t * /*DeviceID*/, std::uint32_t * /*Base*/,                   \
       std::uint32_t * /*NameSize*/, char * /*Name*/))                                                       \
    X(QueryBARBase, std::uint32_t,                                                                           \
      (std::int32_t /*CardIndex*/, std::int32_t /*BARIndex*/, std::uint32_t * /*Base*/))                     \
    X(WaitForIRQ, std::uint32_t, (std::int32_t /*CardIndex*/))                                               \
    X(COSWaitForIRQ, std::uint32_t,                                                                          \
      (std::int32_t /*CardIndex*/, std::uint32_t /*PortCount*/, void * /*Data*/))                            \
    X(WDGHandleIRQ, std::uint32_t, (std::int32_t /*CardIndex*/, std::uint32_t /*Action*/))                   \
    X(AbortRequest, std::uint32_t, (std::int32_t /*CardIndex*/))                                             \
    X(CloseCard, std::uint32_t, (std::int32_t /*CardIndex*/))                                                \
    X(WDGInit, std::uint32_t, (std::int32_t /*CardIndex*/))                                                  \
    X(WDGSetTimeout, std::uint32_t, (std::int32_t /*CardIndex*/, std::uint32_t /*Milliseconds*/))            \
    X(WDGSetResetDuration, std::uint32_t, (std::int32_t /*CardIndex*/, std::uint32_t /*Milliseconds*/))      \
    X(WDGPet, std::uint32_t, (std::int32_t /*CardIndex*/))                                                   \
    X(WDGReadTemp, std::uint32_t, (std::int32_t /*CardIndex*/, double * /*Celsius*/))                        \
    X(WDGReadStatus, std::uint32_t, (std::int32_t /*CardIndex*/, std::uint32_t * /*Status*/))                \
    X(WDGStart, std::uint32_t, (std::int32_t /*CardIndex*/))                                                 \
    X(WDGStop, std::uint32_t, (std::int32_t /*CardIndex*/))                                                  \
    X(EmergencyReboot, std::uint32_t, (std::int32_t /*CardIndex*/))                                          \
    /* Absolute port access. */                                                                              \
    X(InPortB, std::uint32_t, (std::uint32_t /*Port*/, std::uint8_t * /*Value*/))                            \
    X(OutPortB, std::uint32_t, (std::uint32_t /*Port*/, std::uint8_t /*Value*/))                             \
    X(InPort, std::uint32_t, (std::uint32_t /*Port*/, std::uint16_t * /*Value*/))                            \
    X(OutPort, std::uint32_t, (std::uint32_t /*Port*/, std::uint16_t /*Value*/))                             \
    X(InPortL, std::uint32_t, (std::uint32_t /*Port*/, std::uint32_t * /*Value*/))                           \
    X(OutPortL, std::uint32_t, (std::uint32_t /*Port*/, std::uint32_t /*Value*/))                            \
    X(InPortDWord, std::uint32_t, (std::uint32_t /*Port*/, std::uint32_t * /*Value*/))                       \
    X(OutPortDWord, std::uint32_t, (std::uint32_t /*Port*/, std::uint32_t /*Value*/))                        \
    /* Port access relative to a card's base address. */                                                     \
    X(RelInPortB, std::uint32_t,                                                                             \
      (std::int32_t /*CardIndex*/, std::uint32_t /*Register*/, std::uint8_t * /*Value*/))                    \
    X(RelOutPortB, std::uint32_t,                                                                            \
      (std::int32_t /*CardIndex*/, std::uint32_t /*Register*/, std::uint8_t /*Value*/))                      \
    X(RelInPort, std::uint32_t,                                                                              \
      (std::int32_t /*CardIndex*/, std::uint32_t /*Register*/, std::uint16_t * /*Value*/))                   \
    X(RelOutPort, std::uint32_t,                                                                             \
      (std::int32_t /*CardIndex*/, std::uint32_t /*Register*/, std::uint16_t /*Value*/))                     \
    X(RelInPortL, std::uint32_t,                                                                             \
      (std::int32_t /*CardIndex*/, std::uint32_t /*Register*/, std::uint32_t * /*Value*/))                   \
    X(RelOutPortL, std::uint32_t,                                                                            \
      (std::int32_t /*CardIndex*/, std::uint32_t /*Register*/, std::uint32_t /*Value*/))                     \
    X(RelInPortDWord, std::uint32_t,                                                                         \
      (std::int32_t /*CardIndex*/, std::uint32_t /*Register*/, std::uint32_t * /*Value*/))                   \
    X(RelOutPortDWord, std::uint32_t,                                                                        \
      (std::int32_t /*CardIndex*/, std::uint32_t /*Register*/, std::uint32_t /*Value*/))
