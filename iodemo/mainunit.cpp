/*
 * Builds the panel window, configures the board and keeps the 24 bit pictures in step with its
 * lines. The constructor creates the controls and then runs FormCreate, which settles the device,
 * sets the counter modes and starts the 1 ms poll last. LineData is the shared state: the poll
 * reads the levels into it, while clicks on bits and direction buttons change it before calling
 * the device library. Since the poll finds what to repaint by comparing old and new LineData,
 * those click handlers also set RepaintAll.
 */
#include "mainunit.h"

#include "application.h"
#include "bitimage.h"
#include "detectunit.h"
#include "formsetup.h"
#include "imagelist.h"
#include "levelpictures.h"
#include "mainform.h"
#include "orvusb.h"
#include "precisetimer.h"
#include "tag.h"

#include <QApplication>
#include <QLabel>
#include <QToolButton>

#include <memory>

namespace {

// The bit cells: one column of 24 pixels per line, each port's bit 7 leftmost, the bit numbers above
// their pictures.
constexpr int kPortLefts[3] = {8, 208, 416};
constexpr int kCellWidth = 24;
constexpr int kBitLabelTop = 48;
constexpr int kBitLabelHeight = 13;
constexpr int kBitImageTop = 64;
constexpr int kBitImageHeight = 24;

// The left edge of the cell of bit `bit` (0-7) of port `port` (A 0, B 1, C 2).
constexpr int cellLeft(int port, int bit)
{
    // Bit 7 sits at the port's left edge and bit 0 seven cells to its right: port 1, bit 2 gives
    // 208 + 24 * 5 = 328.
    return kPortLefts[port] + kCellWidth * (7 - bit);
}

// The modes the sample gives counters 1 and 2 of each of the board's three 8254 chips.
struct CounterMode {
    std::uint32_t counter;
    std::uint32_t mode;
};
constexpr std::uint32_t kCounterChips = 3;
constexpr CounterMode kCounterModes[] = {
    {.counter = 1, .mode = 2}, // rate generator
    {.counter = 2, .mode = 3}, // square wave
};

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, QRect geometry,
                  Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignTop)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    label->setAlignment(alignment);
    return label;
}

// A toggle button alone in its group: a click presses it when up and releases it when down; it never
// takes the keyboard focus.
QToolButton *makeToggleButton(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    button->setGeometry(geometry);
    return button;
}

} // namespace

TMainForm::TMainForm() : QWidget(nullptr)
{
    iodemo::setUpForm(this, QStringLiteral("MainForm"), QStringLiteral("TALVO-24 Sample"), QSize(625, 188));
    talvo::registerMainForm(this);
    QWidget *client = talvo::clientArea(this);

    Label1 = makeLabel(client, QStringLiteral("Label1"), QStringLiteral("Digital I/O"), QRect(8, 8, 65, 17));
    Label5 = makeLabel(client, QStringLiteral("Label5"), QStringLiteral("Relays"), QRect(416, 8, 65, 17));
    Label2 = makeLabel(client, QStringLiteral("Label2"), QStringLiteral("Port A"), QRect(8, 32, 65, 17));
    Label3 = makeLabel(client, QStringLiteral("Label3"), QStringLiteral("Port B"), QRect(208, 32, 65, 17));
    Label4 = makeLabel(client, QStringLiteral("Label4"), QStringLiteral("Port C"), QRect(416, 32, 65, 17));

    for (int port = 0; port < 3; ++port) {
        const QChar letter(QLatin1Char('A' + port));
        for (int bit = 7; bit >= 0; --bit) {
            makeLabel(client, QStringLiteral("BitLabel") % letter % QString::number(bit),
                      QString::number(bit),
                      QRect(cellLeft(port, bit), kBitLabelTop, kCellWidth, kBitLabelHeight), Qt::AlignCenter);
        }
    }
    std::array<iodemo::BitImage *, 24> images{};
    for (int line = 0; line < 24; ++line) {
        auto *image = new iodemo::BitImage(client);
        images[line] = image;
        image->setObjectName(QStringLiteral("Image") % QString::number(line + 1));
        talvo::setTag(image, line);
        image->setGeometry(cellLeft(line / 8, line % 8), kBitImageTop, kCellWidth, kBitImageHeight);
        connect(image, &iodemo::BitImage::clicked, this, [this, image] { LevelImageClick(image); });
    }

    // Tab walks the bits as they stand on screen: each port from bit 7 on the left to bit 0.
    QWidget *previous = nullptr;
    for (int port = 0; port < 3; ++port) {
        for (int bit = 7; bit >= 0; --bit) {
            if (previous)
                setTabOrder(previous, images[8 * port + bit]);
            previous = images[8 * port + bit];
        }
    }

    OutButtonA = makeToggleButton(client, "OutButtonA", QStringLiteral("Output"), QRect(8, 96, 193, 25));
    // The tag is the port number, which OutButtonClick turns into a bit shift.
    talvo::setTag(OutButtonA, 0);
    OutButtonB = makeToggleButton(client, "OutButtonB", QStringLiteral("Output"), QRect(208, 96, 193, 25));
    talvo::setTag(OutButtonB, 1);
    OutButtonA->setAccessibleName(QStringLiteral("Port A output"));
    OutButtonB->setAccessibleName(QStringLiteral("Port B output"));
    TristateButton =
        makeToggleButton(client, "TristateButton", QStringLiteral("Tristate DIO"), QRect(8, 128, 393, 25));
    connect(OutButtonA, &QToolButton::clicked, this, [this] { OutButtonClick(OutButtonA); });
    connect(OutButtonB, &QToolButton::clicked, this, [this] { OutButtonClick(OutButtonB); });
    connect(TristateButton, &QToolButton::clicked, this, [this] { TristateButtonClick(TristateButton); });

    LevelImages = new iodemo::ImageList(this, QSize(24, 24));
    LevelImages->setObjectName(QStringLiteral("LevelImages"));
    // Drawn for the densest screen the program can be shown on, so that the bits stay crisp there.
    for (const QImage &picture : iodemo::drawLevelPictures(qApp->devicePixelRatio()))
        LevelImages->add(picture);

    ReadTime = new talvo::PreciseTimer(this);
    ReadTime->setObjectName(QStringLiteral("ReadTime"));
    // The timer stays off while FormCreate may run the modal dialog, whose event loop could
    // otherwise deliver ticks before the device is chosen and BitImages is filled.
    ReadTime->setEnabled(false);
    ReadTime->setInterval(1);
    connect(ReadTime, &talvo::PreciseTimer::timeout, this, [this] { ReadTimeTimer(ReadTime); });

    // No bit has the keyboard focus until the user tabs to one: the window keeps it, so that activation
    // does not hand it to the first bit.
    setFocus();

    // FormCreate looks up the bit pictures by name and copies from LevelImages, so it has to run
    // after both exist.
    FormCreate(this);
}

TMainForm::~TMainForm()
{
    // Also runs for an abandoned window, whose bitmaps are still empty; clearing them again does
    // no harm.
    FormDestroy(this);
}

std::uint8_t TMainForm::directionMask() const
{
    // Bit 0 stands for port A and bit 1 for port B, set while the button is down, so both down
    // give 3. Port C has no button and adds nothing.
    return static_cast<std::uint8_t>((OutButtonA->isChecked() ? 1u : 0u) |
                                     (OutButtonB->isChecked() ? 2u : 0u));
}

std::uint32_t TMainForm::tristateFlag() const
{
    return TristateButton->isChecked() ? ORVUSB_TRUE : ORVUSB_FALSE;
}

void TMainForm::FormCreate(QObject *)
{
    LevelBitmaps = {QImage(), QImage()};
    DeviceIndex = kStartDeviceIndex;
    // A mask of 0 matches the direction buttons, which both start released.
    std::uint8_t mask = 0;
    LineData = 0xFFFFFFFF;
    if (DIO_Configure(DeviceIndex, ORVUSB_FALSE, &mask, &LineData) != ORVUSB_SUCCESS) {
        auto dialog = std::make_unique<TDetectForm>(this);
        // Any result but Accepted counts as a refusal. The early return leaves BitImages unfilled
        // and the timer off, and m_abandoned makes main end without showing the window.
        if (iodemo::showModal(*dialog) != QDialog::Accepted) {
            dialog.reset();
            m_abandoned = true;
            if (talvo::Application *application = talvo::Application::instance())
                application->terminate();
            else
                QCoreApplication::exit(0);
            return;
        }
        // The index has to be taken before the dialog that holds it is destroyed.
        DeviceIndex = static_cast<std::uint32_t>(dialog->ChosenIndex);
        dialog.reset();
        // The failed attempt had the address of mask, so it is set back to 0 for the second one.
        mask = 0;
        DIO_Configure(DeviceIndex, ORVUSB_FALSE, &mask, &LineData);
    }
    for (std::uint32_t chip = 0; chip < kCounterChips; ++chip) {
        for (const CounterMode &setting : kCounterModes)
            CTR_8254Mode(DeviceIndex, chip, setting.counter, setting.mode);
    }
    QWidget *client = talvo::clientArea(this);
    for (int line = 0; line < 24; ++line)
        BitImages[line] = client->findChild<iodemo::BitImage *>(
            QStringLiteral("Image") % QString::number(line + 1), Qt::FindDirectChildrenOnly);
    OutButtons = {OutButtonA, OutButtonB};
    // The list keeps the order drawLevelPictures returned, so the index equals the level the
    // picture stands for.
    LevelBitmaps[0] = LevelImages->image(0);
    LevelBitmaps[1] = LevelImages->image(1);
    // The first tick has to draw every picture: a line that reads the same as the value already in
    // LineData would otherwise count as unchanged and stay undrawn.
    RepaintAll = true;
    ReadTime->setEnabled(true);
}

void TMainForm::FormDestroy(QObject *)
{
    LevelBitmaps[0] = QImage();
    LevelBitmaps[1] = QImage();
}

void TMainForm::ReadTimeTimer(QObject *)
{
    const std::uint32_t old = LineData;
    DIO_ReadAll(DeviceIndex, &LineData);
    std::uint32_t changed = old ^ LineData;
    if (RepaintAll) {
        changed = 0xFFFFFFFF;
        RepaintAll = false;
    }
    for (int line = 0; line < 24; ++line) {
        if (changed & (1u << line)) {
            const auto level = static_cast<int>((LineData >> line) & 1u);
            BitImages[line]->showLevel(level, LevelBitmaps[level]);
        }
    }
}

void TMainForm::LevelImageClick(QObject *sender)
{
    const int line = talvo::tag(sender);
    LineData ^= 1u << line;
    DIO_Write1(DeviceIndex, static_cast<std::uint32_t>(line),
               (LineData & (1u << line)) ? ORVUSB_TRUE : ORVUSB_FALSE);
    // When the next read returns the level just written, it equals LineData and shows no change,
    // so without this flag the picture would keep its old level.
    RepaintAll = true;
}

void TMainForm::OutButtonClick(QObject *sender)
{
    // The mask covers both ports, so a click on one button passes on the other port's direction as
    // it stands.
    std::uint8_t mask = directionMask();
    const int port = talvo::tag(sender);
    // All eight lines of the clicked port are preset to 1, whether the button went down or up;
    // port 1 sets 0xFF00. The other ports keep their last known levels.
    LineData |= 0xFFu << (8 * port);
    DIO_Configure(DeviceIndex, tristateFlag(), &mask, &LineData);
    RepaintAll = true;
}

void TMainForm::TristateButtonClick(QObject *)
{
    // The flag and the directions travel in one configure call, so the current directions are sent
    // again with it.
    std::uint8_t mask = directionMask();
    DIO_Configure(DeviceIndex, tristateFlag(), &mask, &LineData);
}
