#include "mainunit.h"

#include "application.h"
#include "detectunit.h"
#include "formsetup.h"
#include "iocontrols.h"
#include "levelpictures.h"
#include "mainform.h"
#include "orvusb.h"

#include <QLabel>
#include <QToolButton>

#include <memory>

namespace {

constexpr std::uint32_t kTrue = 0xFFFFFFFF;
constexpr std::uint32_t kFalse = 0;
constexpr int kPortOrigins[3] = {8, 208, 416};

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
    setUpForm(this, QStringLiteral("MainForm"), QStringLiteral("TALVO-24 Sample"), QSize(625, 188));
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
            const int left = kPortOrigins[port] + 24 * (7 - bit);
            makeLabel(client, QStringLiteral("BitLabel") % letter % QString::number(bit),
                      QString::number(bit), QRect(left, 48, 24, 13), Qt::AlignCenter);
        }
    }
    for (int line = 0; line < 24; ++line) {
        const int port = line / 8;
        const int bit = line % 8;
        auto *image = new TImage(client);
        image->setObjectName(QStringLiteral("Image") % QString::number(line + 1));
        image->setTag(line);
        image->setGeometry(kPortOrigins[port] + 24 * (7 - bit), 64, 24, 24);
        image->OnClick = [this](QObject *sender) {
            LevelImageClick(sender);
        };
    }

    OutButtonA = makeToggleButton(client, "OutButtonA", QStringLiteral("Output"), QRect(8, 96, 193, 25));
    OutButtonA->setProperty("Tag", 0);
    OutButtonB = makeToggleButton(client, "OutButtonB", QStringLiteral("Output"), QRect(208, 96, 193, 25));
    OutButtonB->setProperty("Tag", 1);
    TristateButton =
        makeToggleButton(client, "TristateButton", QStringLiteral("Tristate DIO"), QRect(8, 128, 393, 25));
    connect(OutButtonA, &QToolButton::clicked, this, [this] { OutButtonClick(OutButtonA); });
    connect(OutButtonB, &QToolButton::clicked, this, [this] { OutButtonClick(OutButtonB); });
    connect(TristateButton, &QToolButton::clicked, this, [this] { TristateButtonClick(TristateButton); });

    LevelImages = new TImageList(this, QSize(24, 24));
    LevelImages->setObjectName(QStringLiteral("LevelImages"));
    for (const QImage &picture : drawLevelPictures())
        LevelImages->add(picture);

    ReadTime = new TTimer(this);
    ReadTime->setObjectName(QStringLiteral("ReadTime"));
    ReadTime->setEnabled(false);
    ReadTime->setInterval(1);
    ReadTime->OnTimer = [this](QObject *sender) {
        ReadTimeTimer(sender);
    };

    FormCreate(this);
}

TMainForm::~TMainForm()
{
    FormDestroy(this);
}

std::uint8_t TMainForm::directionMask() const
{
    return static_cast<std::uint8_t>((OutButtonA->isChecked() ? 1u : 0u) |
                                     (OutButtonB->isChecked() ? 2u : 0u));
}

std::uint32_t TMainForm::tristateFlag() const
{
    return TristateButton->isChecked() ? kTrue : kFalse;
}

void TMainForm::FormCreate(QObject *)
{
    LevelBitmaps = {QImage(), QImage()};
    DeviceIndex = kStartDeviceIndex;
    std::uint8_t mask = 0;
    LineData = 0xFFFFFFFF;
    if (DIO_Configure(DeviceIndex, kFalse, &mask, &LineData) != 0) {
        auto dialog = std::make_unique<TDetectForm>(this);
        if (iodemo::showModal(*dialog) != QDialog::Accepted) {
            dialog.reset();
            m_abandoned = true;
            if (Application *application = Application::instance())
                application->terminate();
            else
                QCoreApplication::exit(0);
            return;
        }
        DeviceIndex = static_cast<std::uint32_t>(dialog->ChosenIndex);
        dialog.reset();
        mask = 0;
        DIO_Configure(DeviceIndex, kFalse, &mask, &LineData);
    }
    for (std::uint32_t i = 0; i < 3; ++i) {
        CTR_8254Mode(DeviceIndex, i, 1, 2);
        CTR_8254Mode(DeviceIndex, i, 2, 3);
    }
    QWidget *client = talvo::clientArea(this);
    for (int line = 0; line < 24; ++line)
        BitImages[line] = client->findChild<TImage *>(QStringLiteral("Image") % QString::number(line + 1),
                                                      Qt::FindDirectChildrenOnly);
    OutButtons = {OutButtonA, OutButtonB};
    LevelBitmaps[0] = LevelImages->image(0);
    LevelBitmaps[1] = LevelImages->image(1);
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
        if (changed & (1u << line))
            BitImages[line]->setPicture(LevelBitmaps[(LineData >> line) & 1u]);
    }
}

void TMainForm::LevelImageClick(QObject *sender)
{
    const int line = sender->property("Tag").toInt();
    LineData ^= 1u << line;
    DIO_Write1(DeviceIndex, static_cast<std::uint32_t>(line), (LineData & (1u << line)) ? kTrue : kFalse);
    RepaintAll = true;
}

void TMainForm::OutButtonClick(QObject *sender)
{
    std::uint8_t mask = directionMask();
    const int port = sender->property("Tag").toInt();
    LineData |= 0xFFu << (8 * port);
    DIO_Configure(DeviceIndex, tristateFlag(), &mask, &LineData);
    RepaintAll = true;
}

void TMainForm::TristateButtonClick(QObject *)
{
    std::uint8_t mask = directionMask();
    DIO_Configure(DeviceIndex, tristateFlag(), &mask, &LineData);
}
