#pragma once

#include "seam.h"

#include <utility>

namespace testsupport {

// Replaces a seam's function for as long as it lives and puts the previous one back when it goes, also
// when a failed check leaves the test function early.
template <typename Signature> class SeamOverride {
public:
    SeamOverride(talvo::Seam<Signature> &seam, typename talvo::Seam<Signature>::Function function)
        : m_seam(seam), m_previous(seam.replace(std::move(function)))
    {}
    ~SeamOverride() { m_seam.replace(std::move(m_previous)); }
    SeamOverride(const SeamOverride &) = delete;
    SeamOverride &operator=(const SeamOverride &) = delete;

private:
    talvo::Seam<Signature> &m_seam;
    typename talvo::Seam<Signature>::Function m_previous;
};

} // namespace testsupport
