#pragma once

#include "boardhighlight.h"

#include <QStringList>

namespace testsupport {

// A highlight that writes down what the start of the guided walk asks of it.
class RecordingHighlight : public TBoardHighlight {
public:
    using TBoardHighlight::TBoardHighlight;
    QStringList calls;
    void MouseEnter(bool propagated) override { calls << QStringLiteral("enter %1").arg(propagated); }
    void Click() override { calls << QStringLiteral("click"); }
    void MouseLeave(bool propagated) override { calls << QStringLiteral("leave %1").arg(propagated); }
};

} // namespace testsupport
