// The supporter's calibration flow: the timed polling of the page's channels, the status lines and the
// stopping of a run.
#include "calibration.h"

#include "messagebox.h"
#include "setupsupporter.h"

#include <QAbstractButton>
#include <QListWidget>

namespace SetupCtrls {

namespace {

// Holds a button's replaceable click handler.
class ButtonClickSlot : public QObject {
public:
    // The key by which `of` finds the slot again among the button's children. No other direct
    // child of the button may carry this object name, because the result is cast without a check.
    static constexpr const char *name = "qt_talvo_buttonclick";
    explicit ButtonClickSlot(QAbstractButton *button) : QObject(button)
    {
        setObjectName(QLatin1String(name));
        // Connected once per slot. The lambda reads `handler` at click time, so a replacement
        // takes effect without reconnecting, and an empty handler makes the click do nothing.
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            if (handler)
                talvo::fireEvent(handler, static_cast<QObject *>(button));
        });
    }
    static ButtonClickSlot *of(const QAbstractButton *button)
    {
        // The class has no Q_OBJECT, so the search goes by name over plain QObjects. A button
        // without a slot gives null.
        return static_cast<ButtonClickSlot *>(
            button->findChild<QObject *>(QLatin1String(name), Qt::FindDirectChildrenOnly));
    }
    TNotifyEvent handler;
};

} // namespace

void setButtonClick(QAbstractButton *button, TNotifyEvent handler)
{
    ButtonClickSlot *slot = ButtonClickSlot::of(button);
    // The first call for a button installs the slot, which the button owns as its child; later
    // calls only swap the handler, so one click never fires two.
    if (!slot)
        slot = new ButtonClickSlot(button);
    slot->handler = std::move(handler);
}

} // namespace SetupCtrls

using namespace SetupCtrls;

void TSetupSupporter::SetCalibrating(bool Value)
{
    if (Value == m_calibrating)
        return;
    m_calibrating = Value;
    UpdateTimer();
}

void TSetupSupporter::StartCalibration(QObject *)
{
    if (m_changeButtons)
        setChannelButtons(QStringLiteral("Stop"), OnStopButtonClick);
    SetCalibrating(true);
}

// The buttons are reset even if calibrating is already off. calibrationTick relies on this: it
// lowers the flag before its message boxes and calls this afterwards.
void TSetupSupporter::StopCalibration(QObject *)
{
    if (m_changeButtons)
        setChannelButtons(QStringLiteral("Start"), OnStartButtonClick);
    SetCalibrating(false);
}

void TSetupSupporter::setChannelButtons(const QString &caption, const TNotifyEvent &handler)
{
    for (const ChannelEntry &entry : std::as_const(m_channelEntries)) {
        // The cast gives null for an empty reference as well as for a control that is not a
        // button; both are passed over.
        if (auto *button = qobject_cast<QAbstractButton *>(entry.Button.get())) {
            setButtonClick(button, handler);
            button->setText(caption);
        }
    }
}

void TSetupSupporter::SetChannelText(std::uint8_t Channel, const QString &Text)
{
    const QString line = QStringLiteral("Channel ") + QString::number(Channel) + QLatin1Char('\t') + Text;
    // Every list display gets the line, at the row equal to the channel number: channel 2 on an
    // empty list adds rows 0 to 2 and fills the last.
    for (const ChannelEntry &entry : std::as_const(m_channelEntries)) {
        auto *display = qobject_cast<QListWidget *>(entry.Display.get());
        if (!display)
            continue;
        // A display that lacks the line gets empty lines up to it.
        while (display->count() <= Channel)
            display->addItem(QString());
        display->item(Channel)->setText(line);
    }
}

void TSetupSupporter::AddChannelEntry(TControlRef Display, TControlRef Button, TControlRef Indicator,
                                      TControlRef Extra)
{
    // The references point at the variables that hold the controls, so those variables must
    // outlive the entry.
    m_channelEntries.append({std::move(Display), std::move(Button), std::move(Indicator), std::move(Extra)});
}

void TSetupSupporter::calibrationTick()
{
    QObject *const self = this;
    if (m_onBeginCalib)
        talvo::fireEvent(m_onBeginCalib, self);

    // Checked after the begin event, so a handler of that event can still assign OnGetCalibString
    // in time.
    if (!OnGetCalibString) {
        SetCalibrating(false);
        talvo::showMessage(
            {.title = QStringLiteral("OnGetCalibString Not Assigned"),
             .text = QStringLiteral("Error: calibration begun, but OnGetCalibString isn't assigned."),
             .icon = QMessageBox::Warning,
             .defaultButton = QMessageBox::Ok,
             .stayOnTop = true});
        StopCalibration(self);
        return;
    }

    // Hidden before the channels are polled, so an indicator that a handler shows during this tick
    // stays visible.
    for (const ChannelEntry &entry : std::as_const(m_channelEntries)) {
        if (QWidget *indicator = entry.Indicator.get())
            indicator->hide();
    }

    // One flag for the whole tick: every channel's handler sees what the earlier ones left in it.
    bool itsAllBad = true;
    for (int channel = 0; channel < m_channels; ++channel) {
        if (!OnGetCalibString)
            break; // a handler unassigned the event during the tick
        const auto number = static_cast<std::uint8_t>(channel);
        const QString text = talvo::fireEvent(OnGetCalibString, self, number, itsAllBad);
        SetChannelText(number, text);
    }

    if (itsAllBad) {
        // No tick may run while the question is open.
        SetCalibrating(false);
        const QMessageBox::StandardButton answer = talvo::showMessage(
            {.title = QStringLiteral("Total A/D failure"),
             .text =
                 QStringLiteral("Total A/D failure. The card may not be installed, or it may be installed at "
                                "a different base address."),
             .icon = QMessageBox::Warning,
             .buttons = QMessageBox::Retry | QMessageBox::Cancel,
             .defaultButton = QMessageBox::Cancel,
             .stayOnTop = true});
        // On Retry the channel buttons were never reset, so only the flag has to go up again; any
        // other answer ends the run and restores them.
        if (answer == QMessageBox::Retry)
            SetCalibrating(true);
        else
            StopCalibration(self);
    }
}
