/*
 * Holds one process-wide flag, off at first, which answers for every control alike.
 */
#include "designmode.h"

namespace talvo {
namespace {
bool &designMode()
{
    static bool on = false;
    return on;
}
} // namespace

void setDesignMode(bool on)
{
    designMode() = on;
}

bool inDesignMode(const QObject * /*control*/)
{
    return designMode();
}

} // namespace talvo
