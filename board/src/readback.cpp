#include "talvo24/readback.h"

#include <bit>

namespace talvo24 {

struct ReadBackProblem::Impl {
    Kind kind = Kind::Error;
    int line = 0;
    std::string message;
};

ReadBackProblem::ReadBackProblem(Kind kind, int line, std::string message)
    : m_impl(std::make_unique<Impl>(Impl{kind, line, std::move(message)}))
{}

ReadBackProblem::~ReadBackProblem() = default;
ReadBackProblem::ReadBackProblem(const ReadBackProblem &other) : m_impl(std::make_unique<Impl>(*other.m_impl))
{}

ReadBackProblem &ReadBackProblem::operator=(const ReadBackProblem &other)
{
    *m_impl = *other.m_impl;
    return *this;
}

// A moved-from problem keeps a copy: its accessors stay valid.
ReadBackProblem::ReadBackProblem(ReadBackProblem &&other) noexcept
    : m_impl(std::make_unique<Impl>(std::move(*other.m_impl)))
{}

ReadBackProblem &ReadBackProblem::operator=(ReadBackProblem &&other) noexcept
{
    *m_impl = std::move(*other.m_impl);
    return *this;
}

ReadBackProblem::Kind ReadBackProblem::kind() const noexcept
{
    return m_impl->kind;
}

int ReadBackProblem::line() const noexcept
{
    return m_impl->line;
}

const std::string &ReadBackProblem::message() const noexcept
{
    return m_impl->message;
}

namespace {

std::string portLetter(int port)
{
    return std::string(1, static_cast<char>('A' + port));
}

} // namespace

// A digital line that does not read its level belongs to a port that does not drive; a relay that does not
// is a fault of the board. The six calls report neither a port's direction nor the tristate state, so a
// digital line that read its new level already before the write proves nothing: unless another line of its
// port changed and read back (then the port drives), that is a warning, since an input port's lines float
// at 1.
std::vector<ReadBackProblem> checkReadBack(std::uint32_t before, std::uint32_t after,
                                           const std::vector<Assignment> &written)
{
    std::uint32_t mask = 0, wanted = 0;
    for (const Assignment &assignment : written) {
        const Target &target = assignment.target;
        mask |= target.mask();
        wanted = (wanted & ~target.mask()) |
                 (assignment.value << (8 * target.port + (target.isPort() ? 0 : target.bit)) & target.mask());
    }
    const std::uint32_t wrong = (after ^ wanted) & mask;
    const std::uint32_t proven = (before ^ wanted) & mask & ~wrong;
    std::vector<ReadBackProblem> problems;
    for (int port = 0; port < 3; ++port) {
        const std::uint32_t portWrong = (wrong >> (8 * port)) & 0xFFu;
        const std::uint32_t portUnproven = (mask & ~wrong & ~proven) >> (8 * port) & 0xFFu;
        const bool warn = port < 2 && !portWrong && portUnproven && !((proven >> (8 * port)) & 0xFFu);
        if (!portWrong && !warn)
            continue;
        const std::uint32_t lines = portWrong ? portWrong : portUnproven;
        const int line = 8 * port + std::countr_zero(lines);
        const int others = std::popcount(lines) - 1;
        const std::string more = others > 0
                                     ? " (and " + std::to_string(others) + " more line" +
                                           (others > 1 ? "s" : "") + " of port " + portLetter(port) + ")"
                                     : std::string();
        const std::string fix =
            "talvo24-io config --out " + portLetter(port) + " makes it an output and turns tristate off";
        if (warn) {
            problems.emplace_back(ReadBackProblem::Kind::Warning, line,
                                  lineName(line) + " already read " + std::to_string((after >> line) & 1u) +
                                      more + ", so the read-back cannot tell whether port " +
                                      portLetter(port) + " drives it; if it is an input or tristate is on, " +
                                      fix);
            continue;
        }
        std::string message = lineName(line) + " reads " + std::to_string((after >> line) & 1u) +
                              " after writing " + std::to_string((wanted >> line) & 1u) + more;
        if (port < 2)
            message +=
                ": port " + portLetter(port) + " does not drive: it is an input, or tristate is on; " + fix;
        else
            message += ": the relay did not switch";
        problems.emplace_back(ReadBackProblem::Kind::Error, line, std::move(message));
    }
    return problems;
}

} // namespace talvo24
