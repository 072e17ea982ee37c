#pragma once

#include <QMainWindow>

#include <stdexcept>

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

namespace settings {

// A page whose form names a handler or a component that does not exist.
class PageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace settings

// The setup guide's main window. Its page is designed as a form (template.ui): setupPage creates every
// component from it and binds the handlers; the window itself keeps nothing but the references to its
// components.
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

    // Creates the page's components from the form, in the form's order and with its properties, then binds
    // the handlers and links the components that the form names: a component's "OnClick" property names the
    // handler of this window that its click runs, and references (a highlight's RadioPanel, the board image's
    // First and Menu) name components of the page. Throws settings::PageError for a name that does not
    // resolve.
    void setupPage();
    // The second half of setupPage, once every component exists: binds the handlers and links the
    // components that the components name.
    void bindComponents();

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
