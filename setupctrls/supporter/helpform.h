#pragma once

#include "supporterform.h"

#include <QSize>
#include <QString>

class QLabel;
class QObject;
class QPushButton;
class QTextEdit;

// The help window: a title, the help text and a Start button that begins the guided walk. It opens
// centred over the main window and grows with larger screens.
class THelpForm : public SetupCtrls::TSupporterForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(THelpForm)

public:
    // Builds the window around the help text, an RTF document.
    THelpForm(QWidget *owner, const QString &helpDocument);
    ~THelpForm() override;

    QTextEdit *HelpRich = nullptr;
    QLabel *HelpLabel = nullptr;
    QPushButton *StartButton = nullptr;

    // Hides the window and starts the guide at the first board image among the main window's controls.
    void StartButtonClick(QObject *Sender);
};

namespace SetupCtrls {

// The help text, an RTF document, for the supporter's settings.
QString setupHelpDocument(const QString &companyName, const QString &boardName, bool series, bool multiPort,
                          bool cardListing);

// The help window's client size on a screen: the designed size scaled by the smaller of width / 800 and
// height / 450, never below 1.
QSize scaledClientSize(const QSize &client, const QSize &screen);

} // namespace SetupCtrls
