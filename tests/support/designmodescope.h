#pragma once

#include "designmode.h"

namespace testsupport {

// Puts the process into design mode (or out of it) for one test, as the Designer plugin does, and back out
// when it goes.
class DesignModeScope {
public:
    explicit DesignModeScope(bool on = true) { talvo::setDesignMode(on); }
    ~DesignModeScope() { talvo::setDesignMode(false); }
    DesignModeScope(const DesignModeScope &) = delete;
    DesignModeScope &operator=(const DesignModeScope &) = delete;
};

} // namespace testsupport
