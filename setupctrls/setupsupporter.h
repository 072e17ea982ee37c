#pragma once

#include "events.h"

#include <QLabel>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QPushButton>
#include <QSize>
#include <QString>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <stdexcept>

class QAbstractButton;
class QPlainTextEdit;
class QTextEdit;
class QTimerEvent;

// The system refused a resource the program needs (here: a timer).
class EOutOfResources : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A window of the supporter: a top-level form owned by the main window, kept above other windows, hidden
// (never destroyed) when closed. It has a default button (Enter) and a cancel button (Escape), as dialog
// forms do.
class TSupporterForm : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSupporterForm)

public:
    explicit TSupporterForm(QWidget *owner);
    ~TSupporterForm() override;

    QPushButton *defaultButton() const { return m_defaultButton; }
    void setDefaultButton(QPushButton *button);
    QPushButton *cancelButton() const { return m_cancelButton; }
    void setCancelButton(QPushButton *button) { m_cancelButton = button; }

    // The window opens centred over the main window the first time it is shown.
    bool centreOnMainFormAtFirstShow() const { return m_centreOnMainForm; }
    void setCentreOnMainFormAtFirstShow(bool value) { m_centreOnMainForm = value; }

    // Makes the window visible in the user's sense: shown, brought back from minimized with its place and
    // size, raised above the other windows and activated. A window left minimized stays "visible" to Qt.
    void showInFront();

    // Sets the client size and places the anchored children for it, also while the window is hidden.
    void setClientSize(const QSize &size);
    // Makes the client area the bounding box of the children, moving them so that it starts at the origin.
    void fitToChildren();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QPointer<QPushButton> m_defaultButton;
    QPointer<QPushButton> m_cancelButton;
    bool m_centreOnMainForm = false;
    bool m_shownBefore = false;
};

class THelpForm : public TSupporterForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(THelpForm)

public:
    explicit THelpForm(QWidget *owner);
    ~THelpForm() override;

    QTextEdit *HelpRich = nullptr;
    QLabel *HelpLabel = nullptr;
    QPushButton *StartButton = nullptr;

    // Hides the window and starts the guide at the first board image among the main window's controls.
    void StartButtonClick(QObject *Sender);
};

class TTechForm : public TSupporterForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TTechForm)

public:
    explicit TTechForm(QWidget *owner);
    ~TTechForm() override;

    QPlainTextEdit *TechMemo = nullptr;
    QPushButton *CloseButton = nullptr;
};

class TPCIForm : public TSupporterForm {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TPCIForm)

public:
    explicit TPCIForm(QWidget *owner);
    ~TPCIForm() override;

    QPlainTextEdit *PCIMemo = nullptr;
    QPushButton *CloseButton = nullptr;
};

// The hidden message window that receives the supporter's timer: timers are known by the identifier the
// owner gives them; setting a timer that runs already restarts it.
class TTimerWindow : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TTimerWindow)

public:
    explicit TTimerWindow(QObject *parent = nullptr);
    ~TTimerWindow() override;

    // False when the system refuses the timer.
    bool SetTimer(int id, int milliseconds);
    void KillTimer(int id);
    bool isTimerActive(int id) const;

    // Called for every timer message with the timer's identifier.
    std::function<void(int id)> OnTimer;

    // How a timer is obtained from the system: the function returns Qt's timer id, 0 when it refuses. Tests
    // replace it; an empty function restores QObject::startTimer. Returns the previous function.
    using StartTimerFunction = std::function<int(QObject *receiver, int milliseconds)>;
    static StartTimerFunction setStartTimerFunction(StartTimerFunction function);

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    struct Timer {
        int id;
        int qtId;
    };
    QList<Timer> m_timers;
};

// A reference to the variable that holds a control: the entry always reaches the control stored there at
// the time of use. Any pointer-to-widget variable or QPointer will do.
class TControlRef {
public:
    TControlRef() = default;
    template <typename T> TControlRef(T **variable)
    {
        if (variable)
            m_get = [variable]() -> QWidget * {
                return *variable;
            };
    }
    template <typename T> TControlRef(QPointer<T> *variable)
    {
        if (variable)
            m_get = [variable]() -> QWidget * {
                return variable->data();
            };
    }
    QWidget *get() const { return m_get ? m_get() : nullptr; }

private:
    std::function<QWidget *()> m_get;
};

// A button's click handler as an event slot that the calibration flow can replace.
void setButtonClick(QAbstractButton *button, TNotifyEvent handler);
TNotifyEvent buttonClick(const QAbstractButton *button);

// The texts the supporter builds, as pure functions of its settings.
QString setupHelpDocument(const QString &companyName, const QString &boardName, bool series, bool multiPort,
                          bool cardListing);
QString setupSupportText(const QString &companyName, const QString &callHow);
QString setupHeaderText(const QString &boardName, bool series, bool found);
// The help window's client size on a screen: the designed size scaled by the smaller of width / 800 and
// height / 450, never below 1.
QSize scaledClientSize(const QSize &client, const QSize &screen);

// The non-visual component that builds the guide's supporting windows once the main window exists (the
// title label, the help, support and installed-cards windows), shows the help window shortly after, and
// runs the timed calibration flow of boards that have one.
class TSetupSupporter : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSetupSupporter)
    Q_PROPERTY(QString CompanyName READ CompanyName WRITE setCompanyName)
    Q_PROPERTY(QString CardNameA READ CardNameA WRITE setCardNameA)
    Q_PROPERTY(QString CardNameB READ CardNameB WRITE setCardNameB)
    Q_PROPERTY(bool UseCardNameB READ UseCardNameB WRITE setUseCardNameB)
    Q_PROPERTY(QString CallHow READ CallHow WRITE setCallHow)
    Q_PROPERTY(bool MultiPort READ MultiPort WRITE setMultiPort)
    Q_PROPERTY(quint8 Channels READ Channels WRITE setChannels)
    Q_PROPERTY(bool ChangeButtons READ ChangeButtons WRITE setChangeButtons)
    Q_PROPERTY(bool bSeries READ bSeries WRITE setbSeries)

public:
    explicit TSetupSupporter(QObject *owner = nullptr);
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
    void setChannels(quint8 value) { m_channels = value; }
    bool ChangeButtons() const { return m_changeButtons; }
    void setChangeButtons(bool value) { m_changeButtons = value; }
    bool bSeries() const { return m_series; }
    void setbSeries(bool value) { m_series = value; }

    // Called at the start of every calibration tick; assigning it re-runs UpdateTimer.
    const TNotifyEvent &OnBeginCalib() const { return m_onBeginCalib; }
    void setOnBeginCalib(TNotifyEvent handler);
    // Text for one installed card; when assigned, the build lists the cards.
    TPCIEvent OnGetCardString;
    // Status text of one calibration channel.
    TCalibEvent OnGetCalibString;
    // Stored with the page; starting a run gives it to the channel buttons.
    TNotifyEvent OnStopButtonClick;
    // Stopping a run gives it to the channel buttons.
    TNotifyEvent OnStartButtonClick;

    // CardNameB when UseCardNameB, else CardNameA.
    QString BoardName() const;

    // The application's idle handler: removes itself from the application, then builds.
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
    void AddChannelEntry(TControlRef Display, TControlRef Button, TControlRef Indicator,
                         TControlRef Extra = {});
    int channelEntryCount() const { return static_cast<int>(m_channelEntries.size()); }

    bool HelpPending() const { return m_helpPending; }
    QLabel *HeaderLabel() const { return m_headerLabel; }
    THelpForm *HelpForm() const { return m_helpForm; }
    TTechForm *TechForm() const { return m_techForm; }
    TPCIForm *PCIForm() const { return m_pciForm; }
    TTimerWindow *TimerWindow() const { return m_timerWindow; }

private:
    struct ChannelEntry {
        TControlRef Display;
        TControlRef Button;
        TControlRef Indicator;
        TControlRef Extra;
    };

    void timerMessage();
    void calibrationTick();
    void buildHelpForm(QWidget *mainForm, const QString &boardName);
    void buildTechForm(QWidget *mainForm);
    bool buildCardsWindow(QWidget *mainForm, const QString &boardName);
    // The Close button under a window's memo; the window is fitted to the two.
    QPushButton *addCloseButton(TSupporterForm *form, QPlainTextEdit *memo, int left,
                                bool centreAfterFitting);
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
    TTimerWindow *m_timerWindow = nullptr;
    TNotifyEvent m_onBeginCalib;
    QPointer<QLabel> m_headerLabel;
    QPointer<TPCIForm> m_pciForm;
    QPointer<THelpForm> m_helpForm;
    QPointer<TTechForm> m_techForm;
    QList<ChannelEntry> m_channelEntries;
};
