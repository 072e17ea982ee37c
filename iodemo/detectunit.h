#pragma once

#include "seam.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QListWidget;
class QPlainTextEdit;
class QPushButton;

// The device selection dialog: lists device indexes 0 to 7 as the device library reports them, marks the
// devices this sample cannot drive, and returns the index the user accepts with "Go".
class TDetectForm : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TDetectForm)

public:
    explicit TDetectForm(QWidget *owner);
    ~TDetectForm() override;

    QWidget *Panel1 = nullptr;
    QPushButton *GoButton = nullptr;
    QPushButton *DetectButton = nullptr;
    QListWidget *DeviceList = nullptr;
    QPlainTextEdit *StatusMemo = nullptr;

    // Per device index 0-7: a device with the TALVO-24's product ID is present there.
    std::array<bool, 8> Compatible{};
    // The index accepted with "Go"; valid only after the dialog closed with the Accepted result.
    std::int32_t ChosenIndex = 0;

    void FormCreate(QObject *sender);
    void DetectButtonClick(QObject *sender);
    void GoButtonClick(QObject *sender);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

namespace iodemo {

// Shows a dialog modally and returns its result. Tests replace it so that nothing blocks.
extern talvo::Seam<int(QDialog &dialog)> showModal;

// The system beep; replaceable for tests.
extern talvo::Seam<void()> beep;

} // namespace iodemo
