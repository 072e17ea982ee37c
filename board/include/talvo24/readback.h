#pragma once

#include "talvo24/export.h"
#include "talvo24/lines.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// What reading the lines back after a write shows. The six calls report neither a port's direction nor the
// tristate state, so a write to a port that does not drive returns success: only the levels read afterwards
// tell. talvo24-io and the Python module say the same things in the same words from here.
namespace talvo24 {

class TALVO24_API ReadBackProblem {
public:
    enum class Kind {
        // A line does not read what was written: its port does not drive (an input, or tristate), or a
        // relay did not switch.
        Error,
        // A digital line already read its new level before the write, and no other line of its port proved
        // that the port drives: it may be an input that floats at 1.
        Warning,
    };
    ReadBackProblem(Kind kind, int line, std::string message);
    ~ReadBackProblem();
    ReadBackProblem(const ReadBackProblem &other);
    ReadBackProblem &operator=(const ReadBackProblem &other);
    ReadBackProblem(ReadBackProblem &&other) noexcept;
    ReadBackProblem &operator=(ReadBackProblem &&other) noexcept;

    Kind kind() const noexcept;
    // The first line of the port concerned that shows it.
    int line() const noexcept;
    // As talvo24-io says it, for example "A0 reads 1 after writing 0: port A does not drive: it is an input,
    // or tristate is on; talvo24-io config --out A makes it an output and turns tristate off".
    const std::string &message() const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// At most one problem a port, port A first, from the levels read before (`before`) and after (`after`)
// writing `written`, in order. Empty when every written line reads its value and each port proved it drives.
TALVO24_API std::vector<ReadBackProblem> checkReadBack(std::uint32_t before, std::uint32_t after,
                                                       const std::vector<Assignment> &written);

} // namespace talvo24
