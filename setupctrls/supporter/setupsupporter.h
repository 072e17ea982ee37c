#pragma once

#include "calibration.h"
#include "events.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <stdexcept>

class QLabel;
class THelpForm;
class TPCIForm;
class TTechForm;

namespace SetupCtrls {

class TMemoForm;
class TTimerWindow;

// The system refused a resource the program needs (here: a timer).
class EOutOfResources : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The texts the supporter builds, as pure functions of its settings (the help text: setupHelpDocument).
QString setupSupportText(const QString &companyName, const QString &callHow);
QString setupHeaderText(const QString &boardName, bool series, bool found);

} // namespace SetupCtrls

// The non-visual component that builds the guide's supporting windows once the main window exists (the
// title label, the help, support and installed-cards windows), shows the help window shortly after, and
// runs the timed calibration flow of boards that have one.
//
// It is a widget only so that a form can hold it: a designer shows, selects and stores it, and the form
// compiler creates it and sets its properties by their setters. At run time it stays invisible; while a page
// is edited it shows its name.
class TSetupSupporter : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSetupSupporter)
    Q_PROPERTY(QString CompanyName READ CompanyName WRITE setCompanyName)
    Q_PROPERTY(QString CardNameA READ CardNameA WRITE setCardNameA)
    Q_PROPERTY(QString CardNameB READ CardNameB WRITE setCardNameB)
    Q_PROPERTY(bool UseCardNameB READ UseCardNameB WRITE setUseCardNameB)
    Q_PROPERTY(QString CallHow READ CallHow WRITE setCallHow)
    Q_PROPERTY(bool MultiPort READ MultiPort WRITE setMultiPort)
    // An 8-bit count; a designer edits it as a number, kept within 0 to 255.
    Q_PROPERTY(int Channels READ Channels WRITE setChannels)
    Q_PROPERTY(bool ChangeButtons READ ChangeButtons WRITE setChangeButtons)
    Q_PROPERTY(bool bSeries READ bSeries WRITE setBSeries)

public:
    explicit TSetupSupporter(QWidget *owner = nullptr);
    ~TSetupSupporter() override;

    QString CompanyName() const { return m_companyName; }
    void setCompanyName(const QString &value) { m_companyName = value; }
    QString CardNameA() const { return m_cardNameA; }
    void setCardNameA(const QString &value) { m_cardNameA = value; }
    QString CardNameB() const { return m_cardNameB; }
    void setCardNameB(const QString &value) { m_cardNameB = value; }
    bool UseCardNameB() const { return m_useCardNameB; }
    void setUseCardNameB(bool value) { m_useCardNameB = value; }
    QString CallHow() const { return m_callHow; }
    void setCallHow(const QString &value) { m_callHow = value; }
    bool MultiPort() const { return m_multiPort; }
    void setMultiPort(bool value) { m_multiPort = value; }
    quint8 Channels() const { return m_channels; }
    void setChannels(int value);
    bool ChangeButtons() const { return m_changeButtons; }
    void setChangeButtons(bool value) { m_changeButtons = value; }
    bool bSeries() const { return m_series; }
    // Named as the form compiler calls the setter of bSeries.
    void setBSeries(bool value) { m_series = value; }

    // Called at the start of every calibration tick; assigning it re-runs UpdateTimer.
    const TNotifyEvent &OnBeginCalib() const { return m_onBeginCalib; }
    void setOnBeginCalib(TNotifyEvent handler);
    // Text for one installed card; when assigned, the build lists the cards.
    TPCIEvent OnGetCardString;
    // Status text of one calibration channel.
    TCalibEvent OnGetCalibString;
    // The page's to assign (in code: a form holds no handlers); starting a run gives it to the channel
    // buttons.
    TNotifyEvent OnStopButtonClick;
    // Stopping a run gives it to the channel buttons.
    TNotifyEvent OnStartButtonClick;

    // CardNameB when UseCardNameB, else CardNameA.
    QString BoardName() const;

    // The application's idle handler (talvo::Application::idle): disconnects itself, then builds.
    void ApplicationIdle(QObject *Sender, bool &Done);
    void BuildWindows();
    void ShowCardsWindow(QObject *Sender);
    // Hides the window that holds the clicked control.
    void CloseButtonClick(QObject *Sender);
    // Starts or stops the timer as HelpPending and Calibrating require; throws EOutOfResources when the
    // system refuses the timer.
    void UpdateTimer();
    void TimerTick();

    // Calibration.
    bool Calibrating() const { return m_calibrating; }
    void SetCalibrating(bool Value);
    // Starts a run: the channel buttons become Stop buttons (when ChangeButtons), then the ticks begin.
    void StartCalibration(QObject *Sender);
    void StopCalibration(QObject *Sender);
    void SetChannelText(std::uint8_t Channel, const QString &Text);
    // Adds a channel entry: a list widget showing one line per channel, the channel's start/stop button, an
    // indicator hidden at every tick, and one more control the flow does not use.
    void AddChannelEntry(SetupCtrls::TControlRef Display, SetupCtrls::TControlRef Button,
                         SetupCtrls::TControlRef Indicator, SetupCtrls::TControlRef Extra = {});

    bool HelpPending() const { return m_helpPending; }
    QLabel *HeaderLabel() const;
    THelpForm *HelpForm() const;
    TTechForm *TechForm() const;
    TPCIForm *PCIForm() const;
    SetupCtrls::TTimerWindow *TimerWindow() const { return m_timerWindow; }

private:
    struct ChannelEntry {
        SetupCtrls::TControlRef Display;
        SetupCtrls::TControlRef Button;
        SetupCtrls::TControlRef Indicator;
        SetupCtrls::TControlRef Extra;
    };

    void timerMessage();
    void calibrationTick();
    bool buildCardsWindow(QWidget *mainForm, const QString &boardName);
    // Hides the window when its Close button is clicked.
    void connectCloseButton(SetupCtrls::TMemoForm *form);
    void setChannelButtons(const QString &caption, const TNotifyEvent &handler);

    QString m_companyName;
    QString m_cardNameA;
    QString m_cardNameB;
    bool m_useCardNameB = false;
    QString m_callHow;
    bool m_multiPort = false;
    quint8 m_channels = 8;
    bool m_changeButtons = true;
    bool m_series = true;
    bool m_helpPending = false;
    bool m_calibrating = false;
    SetupCtrls::TTimerWindow *m_timerWindow = nullptr;
    TNotifyEvent m_onBeginCalib;
    QPointer<QLabel> m_headerLabel;
    QPointer<TPCIForm> m_pciForm;
    QPointer<THelpForm> m_helpForm;
    QPointer<TTechForm> m_techForm;
    QList<ChannelEntry> m_channelEntries;
};
