#pragma once

#include <functional>
#include <utility>

namespace talvo {

// A place where a test may put its own function in place of a real one that blocks, beeps or asks the
// system (a modal box, a timer, the screen's size). The program calls the seam like the function it stands
// for; it runs the replacement when there is one and the real function otherwise.
template <typename Signature> class Seam;

template <typename R, typename... Args> class Seam<R(Args...)> {
public:
    using Function = std::function<R(Args...)>;

    explicit Seam(R (*real)(Args...)) : m_real(real) {}
    Seam(const Seam &) = delete;
    Seam &operator=(const Seam &) = delete;

    R operator()(Args... args) const
    {
        if (!m_replacement)
            return m_real(std::forward<Args>(args)...);
        // A copy: the replacement may replace itself while it runs.
        const Function replacement = m_replacement;
        return replacement(std::forward<Args>(args)...);
    }

    // Puts `function` in place (an empty one restores the real function) and returns the replacement it
    // displaces, empty when that was the real function.
    Function replace(Function function)
    {
        Function previous = std::move(m_replacement);
        m_replacement = std::move(function);
        return previous;
    }

    bool isReplaced() const { return bool(m_replacement); }

private:
    R (*m_real)(Args...);
    Function m_replacement;
};

} // namespace talvo
