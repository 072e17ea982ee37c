#pragma once

#include <QMainWindow>

class QAction;
class QMenu;
class QMenuBar;
class QLabel;
class QRadioButton;
class TBoardImage;
class TBoardHighlight;
class TRadioPanel;
class TThreeJumper;
class TSetupSupporter;

// The setup guide's main window. The page description (page.cpp) creates every component and binds the
// handlers; the window itself keeps nothing but the references to its components.
class TMainForm : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TMainForm)

public:
    explicit TMainForm(QWidget *parent = nullptr);
    ~TMainForm() override;

    // The page's components, in declaration order. All are owned by the window; a reference stays null
    // until the page description creates its component.
    QMenuBar *MainMenu1 = nullptr;
    QMenu *File1 = nullptr;
    QMenu *Help1 = nullptr;
    QAction *Howtousethisprogram1 = nullptr;
    QAction *Exit2 = nullptr;
    QAction *TechnicalSupport1 = nullptr;
    TBoardImage *BoardImage1 = nullptr;
    TBoardHighlight *TTLHighlight = nullptr;
    TRadioPanel *TTLPanel = nullptr;
    TThreeJumper *VJumper = nullptr;
    QLabel *Label13 = nullptr;
    QLabel *Label14 = nullptr;
    TSetupSupporter *SetSup = nullptr;
    QRadioButton *TTLRadio = nullptr;
    QRadioButton *LVTTLRadio = nullptr;
    QLabel *Label4 = nullptr;
    TBoardHighlight *USBHighlight = nullptr;
    TRadioPanel *USBPanel = nullptr;
    TRadioPanel *DIOPanel = nullptr;
    TBoardHighlight *LedHighlight = nullptr;
    TRadioPanel *LEDPanel = nullptr;
    TBoardHighlight *DataHighlight = nullptr;
    TBoardHighlight *MiniUSBHighlight = nullptr;
    TBoardHighlight *RelayHighlight = nullptr;
    TRadioPanel *RelayPanel = nullptr;
    QRadioButton *CustomHighRadio = nullptr;

public Q_SLOTS:
    // Creation handler: runs once every component of the page exists and has its properties.
    void FormCreate();
    // "&File" / "&Exit": closes the window, which ends the program.
    void Exit2Click();
    // "&Help" / "H&ow to use this program": shows the setup supporter's help window.
    void Howtousethisprogram1Click();
    // "&Help" / "&Technical Support": shows the setup supporter's support window.
    void TechnicalSupport1Click();
    // The jumper drawing was clicked to its next state: check the matching radio button.
    void VJumperClick();
    // One of the three radio buttons became checked: put the jumper where the checked one says.
    void TTLRadioClick();

protected:
    void closeEvent(QCloseEvent *event) override;
};
