#pragma once

#include "supporterform.h"

class QPlainTextEdit;
class QPushButton;

namespace SetupCtrls {

// A supporter window that shows a read-only text above a Close button (Escape); the window is fitted to
// the two, the text grows with the window and the button stays centred at the bottom.
class TMemoForm : public TSupporterForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMemoForm)

public:
    ~TMemoForm() override;

    QPushButton *CloseButton = nullptr;

protected:
    // The memo goes at (8, 8) and the button at `closeLeft`; a button not centred after fitting keeps the
    // place it had.
    TMemoForm(QWidget *owner, const char *memoName, int closeLeft, bool centreAfterFitting);

    QPlainTextEdit *memo() const { return m_memo; }

private:
    QPlainTextEdit *m_memo = nullptr;
};

} // namespace SetupCtrls

// The technical support window.
class TTechForm : public SetupCtrls::TMemoForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TTechForm)

public:
    TTechForm(QWidget *owner, const QString &supportText);
    ~TTechForm() override;

    QPlainTextEdit *const TechMemo;
};

// The installed-cards window: one line per card the driver library reports.
class TPCIForm : public SetupCtrls::TMemoForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPCIForm)

public:
    TPCIForm(QWidget *owner, const QString &boardName);
    ~TPCIForm() override;

    QPlainTextEdit *const PCIMemo;
};
