// Feeds arbitrary messages to talvo24-mqtt's parser of what arrives from the broker: the input up to the
// first newline is the topic, the rest the payload. Whatever arrives, the parser answers without crashing,
// and a command it accepts names a line that takes commands.
#include "topics.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char *>(data), size);
    const std::size_t newline = input.find('\n');
    const std::string_view topic = input.substr(0, newline);
    const std::string_view payload =
        newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
    // Relays and port A take commands, port B does not.
    constexpr std::uint32_t commandable = 0xFF00FFu;
    const talvo24mqtt::Message message =
        talvo24mqtt::parseMessage("talvo24/fuzz-0", topic, payload, commandable);
    const bool command =
        message.kind == talvo24mqtt::Message::Kind::Set || message.kind == talvo24mqtt::Message::Kind::Pulse;
    if (command && (message.line < 0 || message.line > 23 || !(commandable & (1u << message.line))))
        std::abort();
    if (message.kind == talvo24mqtt::Message::Kind::Refused && message.reason.empty())
        std::abort();
    (void)talvo24mqtt::quotedPayload(payload);
    return 0;
}
