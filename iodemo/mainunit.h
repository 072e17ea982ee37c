#pragma once

#include "orvusb.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>

class QLabel;
class QToolButton;

namespace talvo {
class PreciseTimer;
}

namespace iodemo {
class BitImage;
class ImageList;
} // namespace iodemo

// The sample's I/O panel window: the board's 24 lines as clickable bit pictures, direction buttons for
// ports A and B and a tristate button, and a 1 ms timer that reads all lines back and repaints the bits
// that changed. It talks to the board only through the ORVUSB device library.
class TMainForm : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMainForm)

public:
    // Builds the window and runs FormCreate: this configures the device and, when the reserved index
    // fails, shows the device selection dialog first. When that is refused the application is asked to
    // terminate and the window must not be shown (see abandoned()).
    TMainForm();
    ~TMainForm() override;

    // The device tried before the user has chosen one: the library's index for the only device present.
    static constexpr std::uint32_t kStartDeviceIndex = ORVUSB_ONLY_DEVICE;

    QLabel *Label1 = nullptr;
    QLabel *Label5 = nullptr;
    QLabel *Label2 = nullptr;
    QLabel *Label3 = nullptr;
    QLabel *Label4 = nullptr;
    QToolButton *OutButtonA = nullptr;
    QToolButton *OutButtonB = nullptr;
    QToolButton *TristateButton = nullptr;
    iodemo::ImageList *LevelImages = nullptr;
    talvo::PreciseTimer *ReadTime = nullptr;

    // Entry n is Image(n+1), showing line n.
    std::array<iodemo::BitImage *, 24> BitImages{};
    std::array<QToolButton *, 2> OutButtons{};
    // Entry 0 is shown for a line that reads 0, entry 1 for a line that reads 1.
    std::array<QImage, 2> LevelBitmaps;

    std::uint32_t deviceIndex() const { return DeviceIndex; }
    std::uint32_t lineData() const { return LineData; }
    bool repaintAll() const { return RepaintAll; }
    // The device selection dialog was refused: the program ends without polling.
    bool abandoned() const { return m_abandoned; }

    void FormCreate(QObject *sender);
    void FormDestroy(QObject *sender);
    void ReadTimeTimer(QObject *sender);
    void LevelImageClick(QObject *sender);
    void OutButtonClick(QObject *sender);
    void TristateButtonClick(QObject *sender);

private:
    std::uint8_t directionMask() const;
    std::uint32_t tristateFlag() const;

    std::uint32_t DeviceIndex = kStartDeviceIndex;
    std::uint32_t LineData = 0xFFFFFFFF;
    bool RepaintAll = false;
    bool m_abandoned = false;
};
