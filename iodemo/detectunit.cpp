#include "detectunit.h"

#include "formsetup.h"
#include "orvusb.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kNameCapacity = 256;
constexpr int kListedIndexes = 8;

QPushButton *makeButton(QWidget *parent, const char *name, const QString &text, QRect geometry)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    // Neither button is the dialog's default button, but the focused one takes Return, as users expect.
    button->setAutoDefault(true);
    button->setDefault(false);
    return button;
}

} // namespace

TDetectForm::TDetectForm(QWidget *owner) : QDialog(owner)
{
    iodemo::setUpForm(this, QStringLiteral("DetectForm"), QStringLiteral("Device Selection"),
                      QSize(265, 196));
    setSizeGripEnabled(false);

    // Docked as designed: the memo along the bottom, the button panel along the right of the area above it,
    // the list filling the rest.
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    column->addLayout(row, 1);

    DeviceList = new QListWidget(this);
    DeviceList->setObjectName(QStringLiteral("DeviceList"));
    DeviceList->setSelectionMode(QAbstractItemView::SingleSelection);
    DeviceList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DeviceList->setUniformItemSizes(true);
    DeviceList->setAccessibleName(QStringLiteral("Devices"));
    row->addWidget(DeviceList, 1);

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedWidth(89);
    row->addWidget(Panel1);
    GoButton = makeButton(Panel1, "GoButton", QStringLiteral("Go"), QRect(8, 8, 73, 25));
    DetectButton = makeButton(Panel1, "DetectButton", QStringLiteral("Redetect"), QRect(8, 40, 73, 25));
    GoButton->setAccessibleDescription(QStringLiteral("Works with the selected device"));
    DetectButton->setAccessibleDescription(QStringLiteral("Looks for devices again"));

    StatusMemo = new QPlainTextEdit(this);
    StatusMemo->setObjectName(QStringLiteral("StatusMemo"));
    StatusMemo->setFixedHeight(57);
    StatusMemo->setAccessibleName(QStringLiteral("Status"));
    StatusMemo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    StatusMemo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    column->addWidget(StatusMemo);

    setTabOrder(GoButton, DetectButton);
    setTabOrder(DetectButton, DeviceList);
    setTabOrder(DeviceList, StatusMemo);
    GoButton->setFocus(); // the first control in tab order

    connect(GoButton, &QPushButton::clicked, this, [this] { GoButtonClick(GoButton); });
    connect(DetectButton, &QPushButton::clicked, this, [this] { DetectButtonClick(DetectButton); });

    FormCreate(this);
}

TDetectForm::~TDetectForm() = default;

void TDetectForm::FormCreate(QObject *)
{
    DetectButtonClick(this);
    DeviceList->setCurrentRow(0);
}

void TDetectForm::DetectButtonClick(QObject *)
{
    DeviceList->clear();
    bool found = false;
    const std::uint32_t present = GetDevices();
    for (int i = 0; i < kListedIndexes; ++i) {
        Compatible[i] = false;
        QString name;
        if (present & (1u << i)) {
            std::uint32_t productId = 0;
            std::uint32_t length = kNameCapacity;
            char buffer[kNameCapacity] = {};
            QueryDeviceInfo(static_cast<std::uint32_t>(i), &productId, &length, buffer, nullptr, nullptr);
            // The length is the library's word: a plainly wrong one must not read outside the buffer.
            const int shown =
                std::clamp(static_cast<int>(static_cast<std::int32_t>(length)), 0, kNameCapacity);
            // A list line ends at a zero character, as the name would when shown as a C string. The library
            // speaks UTF-8; a byte that is not shows as the replacement character.
            name = QString::fromUtf8(buffer, static_cast<qsizetype>(strnlen(buffer, shown)));
            if (productId == ORVUSB_PRODUCT_TALVO24) {
                Compatible[i] = true;
                found = true;
            } else {
                name += QStringLiteral(" <not for this sample>");
            }
        } else {
            name = QStringLiteral("<no device at this index>");
        }
        auto *item = new QListWidgetItem(QString::number(i) % QStringLiteral(": ") % name);
        item->setSizeHint(QSize(DeviceList->fontMetrics().horizontalAdvance(item->text()) + 4, 13));
        DeviceList->addItem(item);
    }
    StatusMemo->setPlainText(
        found ? QStringLiteral("Select the device you want to work with and click Go.")
              : QStringLiteral("No compatible devices found; your device may not be installed, or may not be "
                               "installed properly. Click Redetect to check again."));
}

void TDetectForm::GoButtonClick(QObject *)
{
    const QModelIndexList selected = DeviceList->selectionModel()->selectedRows();
    const int k = selected.isEmpty() ? -1 : selected.first().row();
    if (k != -1 && k < kListedIndexes && Compatible[k]) {
        ChosenIndex = k;
        accept();
        return;
    }
    iodemo::beep();
}

void TDetectForm::keyPressEvent(QKeyEvent *event)
{
    // There is no cancel button, so Escape does not close the dialog; only its frame does. A focused button
    // takes Return itself; anywhere else Return does nothing, although Qt would pass it to the button that
    // was focused last.
    const bool plain = event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier;
    if (plain &&
        (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

namespace iodemo {

talvo::Seam<int(QDialog &dialog)> showModal([](QDialog &dialog) { return dialog.exec(); });
talvo::Seam<void()> beep([] { QApplication::beep(); });

} // namespace iodemo
