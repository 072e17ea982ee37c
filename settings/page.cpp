// The TALVO-24 board page: the main window's settings and every component on it, in the order the page
// creates them, with their properties and handler bindings. The tables are the page; the small functions
// below them only create what the tables say.

#include "page.h"

#include "application.h"
#include "boardhighlight.h"
#include "boardimage.h"
#include "jpegdecoder.h"
#include "mainform.h"
#include "picture.h"
#include "radiopanel.h"
#include "setupsupporter.h"
#include "template.h"
#include "threejumper.h"

#include <QAction>
#include <QColor>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QRadioButton>
#include <QRect>

#include <vector>

namespace settings {
namespace {

// ---------------------------------------------------------------------------------------------------------
// MainForm (TMainForm): the window's own settings.

// Its font, "MS Sans Serif" 8 point, is the application's default font (Application::defaultFont).
struct FormSettings {
    const char *caption;
    QColor color;         // the client area's background
    QRect designedBounds; // outer left, top, width, height at 96 dpi
    Qt::WindowState windowState;
};

const FormSettings mainFormSettings{
    "Setup",
    QColor(255, 255, 255),
    QRect(307, 83, 873, 712),
    Qt::WindowMaximized,
};

// ---------------------------------------------------------------------------------------------------------
// BoardImage1 (TBoardImage), child of the main window. AutoSize goes off before the picture arrives, so the
// photograph does not resize the image; the properties not named keep their defaults (Center off,
// CenterOnForm on, Scale on, Transparent off).

struct BoardImageSettings {
    const char *name;
    QRect bounds;
    bool autoSize;
    bool stretch;
    // Menu := MainMenu1 and First := TTLHighlight are references, resolved once every component exists.
};

const BoardImageSettings boardImage1{"BoardImage1", QRect(142, 66, 600, 503), false, true};

// ---------------------------------------------------------------------------------------------------------
// The highlights of BoardImage1, in creation order (which is also their paint order and so the order of their
// menu entries). Positions are in the photograph's pixels. CreatePopup keeps its default (on) for all.
// USBHighlight and MiniUSBHighlight share title and type: they are linked and share USBPanel.

struct HighlightSettings {
    const char *name;
    QRect bounds;
    THighlightType type;
    TRadioPanel *TMainForm::*panel;
    const char *title;
    TBoardHighlight *TMainForm::*field;
};

const std::vector<HighlightSettings> &highlights()
{
    static const std::vector<HighlightSettings> table{
        {"TTLHighlight", QRect(65, 12, 84, 40), htSettings, &TMainForm::TTLPanel, "&TTL/LVTTL Configuration",
         &TMainForm::TTLHighlight},
        {"USBHighlight", QRect(261, 447, 75, 56), htOptions, &TMainForm::USBPanel, "&USB Connector",
         &TMainForm::USBHighlight},
        {"LedHighlight", QRect(384, 461, 46, 32), htOptions, &TMainForm::LEDPanel, "LED Light",
         &TMainForm::LedHighlight},
        {"DataHighlight", QRect(4, 56, 56, 385), htOptions, &TMainForm::DIOPanel, "&Digital I/O Connector",
         &TMainForm::DataHighlight},
        {"MiniUSBHighlight", QRect(263, 406, 70, 34), htOptions, &TMainForm::USBPanel, "&USB Connector",
         &TMainForm::MiniUSBHighlight},
        {"RelayHighlight", QRect(534, 56, 62, 345), htOptions, &TMainForm::RelayPanel, "Relay Connector",
         &TMainForm::RelayHighlight},
    };
    return table;
}

// ---------------------------------------------------------------------------------------------------------
// The radio panels, children of the main window, hidden there until a highlight moves its panel into a
// popup. A panel's place on the page is where its popup opens relative to the board image. Every panel has
// no outer bevel and otherwise its defaults (MemoHeight 58, RadioEnabled off, FinalAnchors left and top).

struct RadioPanelSettings {
    const char *name;
    QRect bounds;
    int tabOrder;
    const char *line; // Lines: exactly one line, shown in the popup's status memo
    TRadioPanel *TMainForm::*field;
};

const std::vector<RadioPanelSettings> &radioPanels()
{
    static const std::vector<RadioPanelSettings> table{
        {"TTLPanel", QRect(312, 80, 153, 121), 1,
         "The digital I/O bits can use a high-level of 5 volts (TTL, most common), 3.3 volts (LVTTL), or a "
         "custom voltage as low as 1.2 volts brought in on the middle post of this jumper.",
         &TMainForm::TTLPanel},
        {"USBPanel", QRect(144, 576, 242, 9), 2,
         "The main USB connector on this board is a USB type micro-B socket. A header connector is also "
         "provided, linked to the main USB connector to provide a compact interface within embedded devices.",
         &TMainForm::USBPanel},
        {"DIOPanel", QRect(-56, 128, 192, 9), 3, "The digital I/O pins are on this 34-pin header.",
         &TMainForm::DIOPanel},
        {"LEDPanel", QRect(592, 576, 145, 9), 4, "The LED indicates power and activity.",
         &TMainForm::LEDPanel},
        {"RelayPanel", QRect(744, 128, 192, 9), 5, "The relay pins are on this 26-pin header.",
         &TMainForm::RelayPanel},
    };
    return table;
}

// TTLPanel's contents, in creation order; all take the main window's font. The labels are of fixed size.

struct LabelSettings {
    const char *name;
    QRect bounds;
    const char *caption;
    Qt::Alignment alignment;
    QLabel *TMainForm::*field;
};

struct RadioButtonSettings {
    const char *name;
    QRect bounds;
    const char *caption;
    bool checked;
    QRadioButton *TMainForm::*field;
};

const LabelSettings label4{"Label4", QRect(48, 8, 41, 17), "VIO", Qt::AlignHCenter | Qt::AlignTop,
                           &TMainForm::Label4};

// VJumper: JumperState jsLeft and the click handler; the other settings keep their defaults (otUp, gray base,
// yellow pins, maroon jumper, single border, AllowOpen on).
const QRect vJumperBounds(48, 26, 43, 18);

const LabelSettings label14{"Label14", QRect(88, 8, 41, 17), "+3.3V", Qt::AlignLeft | Qt::AlignTop,
                            &TMainForm::Label14};
const LabelSettings label13{"Label13", QRect(8, 8, 41, 17), "+5V", Qt::AlignRight | Qt::AlignTop,
                            &TMainForm::Label13};

// The three radio buttons share TTLPanel as parent, so they form one group; tab order follows this order.
const std::vector<RadioButtonSettings> &ttlRadios()
{
    static const std::vector<RadioButtonSettings> table{
        {"TTLRadio", QRect(32, 56, 121, 17), "TTL", true, &TMainForm::TTLRadio},
        {"LVTTLRadio", QRect(32, 72, 121, 17), "LVTTL", false, &TMainForm::LVTTLRadio},
        {"CustomHighRadio", QRect(32, 88, 121, 17), "Custom", false, &TMainForm::CustomHighRadio},
    };
    return table;
}

// ---------------------------------------------------------------------------------------------------------
// MainMenu1: the menus on the bar with their items. A menu has no handler of its own (it only opens).

using Handler = void (TMainForm::*)();

struct MenuItemSettings {
    const char *name;
    const char *caption;
    QAction *TMainForm::*field;
    Handler onClick;
};

struct MenuSettings {
    const char *name;
    const char *caption;
    QMenu *TMainForm::*field;
    std::vector<MenuItemSettings> items;
};

const std::vector<MenuSettings> &mainMenu1()
{
    static const std::vector<MenuSettings> menus{
        {"File1",
         "&File",
         &TMainForm::File1,
         {
             {"Exit2", "&Exit", &TMainForm::Exit2, &TMainForm::Exit2Click},
         }},
        {"Help1",
         "&Help",
         &TMainForm::Help1,
         {
             {"Howtousethisprogram1", "H&ow to use this program", &TMainForm::Howtousethisprogram1,
              &TMainForm::Howtousethisprogram1Click},
             {"TechnicalSupport1", "&Technical Support", &TMainForm::TechnicalSupport1,
              &TMainForm::TechnicalSupport1Click},
         }},
    };
    return menus;
}

// ---------------------------------------------------------------------------------------------------------
// The setup supporter SetSup, last. None of its events is assigned: no installed-cards window, no
// calibration. CallHow continues the support text's sentence "You can call us ".

struct SupporterSettings {
    const char *name;
    const char *companyName;
    const char *cardNameA;
    const char *cardNameB;
    bool useCardNameB;
    const char *callHow;
    bool multiPort;
    quint8 channels;
    bool changeButtons;
    bool bSeries;
};

const SupporterSettings setSup{
    "SetSup",   "Orvex",
    "TALVO-24", "TALVO-24",
    false,      "Monday through Friday from 8:00 a.m. to 5:00 p.m. Central European Time at +49 30 5550 1424",
    false,      4,
    true,       false,
};

// ---------------------------------------------------------------------------------------------------------
// The builder.

QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

void applyFormSettings(TMainForm &form, const FormSettings &settings)
{
    form.setWindowTitle(text(settings.caption));
    QWidget *client = talvo::clientArea(&form);
    client->setAutoFillBackground(true);
    QPalette palette = client->palette();
    palette.setColor(QPalette::Window, settings.color);
    client->setPalette(palette);
    // The designed bounds are the window's place and size when it is not maximized. Qt knows a window's frame
    // only once it is shown, so the designed outer size goes to the window itself and the window manager's
    // frame comes on top of it.
    form.move(settings.designedBounds.topLeft());
    form.resize(settings.designedBounds.size());
    form.setWindowState(settings.windowState);
}

void createBoardImage(TMainForm &form, const BoardImageSettings &settings, const QByteArray &photograph)
{
    auto *image = new TBoardImage(talvo::clientArea(&form));
    image->setObjectName(text(settings.name));
    image->setGeometry(settings.bounds);
    image->setAutoSize(settings.autoSize);
    image->setStretch(settings.stretch);
    // A photograph that does not decode costs the page its picture, not the program its life: the standard
    // error box says why, and the guide goes on over an empty board image.
    TPicture picture;
    try {
        picture.loadJpeg(photograph);
    } catch (const talvo::JpegError &error) {
        Application::instance()->showException(error);
    }
    image->setPicture(picture);
    form.BoardImage1 = image;
}

void createHighlights(TMainForm &form, const std::vector<HighlightSettings> &table)
{
    for (const HighlightSettings &h : table) {
        auto *highlight = new TBoardHighlight(form.BoardImage1);
        highlight->setObjectName(text(h.name));
        highlight->setGeometry(h.bounds);
        highlight->setHighlightType(h.type);
        highlight->setTitle(text(h.title));
        form.*h.field = highlight;
    }
}

void createRadioPanels(TMainForm &form, const std::vector<RadioPanelSettings> &table)
{
    QWidget *client = talvo::clientArea(&form);
    QWidget *previous = nullptr;
    for (const RadioPanelSettings &p : table) {
        auto *panel = new TRadioPanel(client);
        panel->setObjectName(text(p.name));
        panel->setGeometry(p.bounds);
        panel->setBevelOuter(bvNone);
        panel->setLines({text(p.line)});
        panel->setVisible(false);
        // The table is in tab order.
        if (previous)
            QWidget::setTabOrder(previous, panel);
        previous = panel;
        form.*p.field = panel;
    }
}

QLabel *createLabel(TMainForm &form, QWidget *parent, const LabelSettings &settings)
{
    auto *label = new QLabel(text(settings.caption), parent);
    label->setObjectName(text(settings.name));
    label->setGeometry(settings.bounds);
    label->setAlignment(settings.alignment);
    form.*settings.field = label;
    return label;
}

void createTTLPanelContents(TMainForm &form)
{
    TRadioPanel *panel = form.TTLPanel;
    createLabel(form, panel, label4);

    auto *jumper = new TThreeJumper(panel);
    jumper->setObjectName(QStringLiteral("VJumper"));
    jumper->setGeometry(vJumperBounds);
    jumper->setJumperState(jsLeft);
    jumper->OnClick = [&form](QObject *) {
        form.VJumperClick();
    };
    form.VJumper = jumper;

    createLabel(form, panel, label14);
    createLabel(form, panel, label13);

    for (const RadioButtonSettings &r : ttlRadios()) {
        auto *radio = new QRadioButton(text(r.caption), panel);
        radio->setObjectName(text(r.name));
        radio->setGeometry(r.bounds);
        radio->setChecked(r.checked);
        // A radio button's click handler runs when it becomes checked, by the user or by the program.
        QObject::connect(radio, &QRadioButton::toggled, &form, [&form](bool checked) {
            if (checked)
                form.TTLRadioClick();
        });
        form.*r.field = radio;
    }
}

void createSupporter(TMainForm &form, const SupporterSettings &settings)
{
    auto *supporter = new TSetupSupporter(&form);
    supporter->setObjectName(text(settings.name));
    supporter->setCompanyName(text(settings.companyName));
    supporter->setCardNameA(text(settings.cardNameA));
    supporter->setCardNameB(text(settings.cardNameB));
    supporter->setUseCardNameB(settings.useCardNameB);
    supporter->setCallHow(text(settings.callHow));
    supporter->setMultiPort(settings.multiPort);
    supporter->setChannels(settings.channels);
    supporter->setChangeButtons(settings.changeButtons);
    supporter->setbSeries(settings.bSeries);
    form.SetSup = supporter;
}

void createMenu(TMainForm &form, const std::vector<MenuSettings> &menus)
{
    auto *bar = new QMenuBar(&form);
    bar->setObjectName(QStringLiteral("MainMenu1"));
    form.setMenuBar(bar);
    form.MainMenu1 = bar;
    for (const MenuSettings &m : menus) {
        auto *menu = new QMenu(text(m.caption), bar);
        menu->setObjectName(text(m.name));
        bar->addMenu(menu);
        form.*m.field = menu;
        for (const MenuItemSettings &i : m.items) {
            auto *item = new QAction(text(i.caption), menu);
            item->setObjectName(text(i.name));
            menu->addAction(item);
            form.*i.field = item;
            if (i.onClick)
                QObject::connect(item, &QAction::triggered, &form, i.onClick);
        }
    }
}

// References between components, set once every component exists (a component may name one created
// after it).
void resolveReferences(TMainForm &form)
{
    form.BoardImage1->setMenu(form.MainMenu1);
    form.BoardImage1->setFirst(form.TTLHighlight);
    for (const HighlightSettings &h : highlights())
        (form.*h.field)->setRadioPanel(form.*h.panel);
}

} // namespace

QByteArray boardPhotograph()
{
    QFile file(QStringLiteral(":/settings/board.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void buildPage(TMainForm &form, const QByteArray &photograph)
{
    applyFormSettings(form, mainFormSettings);
    createBoardImage(form, boardImage1, photograph);
    createHighlights(form, highlights());
    createRadioPanels(form, radioPanels());
    createTTLPanelContents(form);
    createMenu(form, mainMenu1());
    createSupporter(form, setSup);
    resolveReferences(form);
    form.FormCreate();
}

std::unique_ptr<TMainForm> createMainForm(const QByteArray &photograph)
{
    auto form = std::make_unique<TMainForm>();
    buildPage(*form, photograph);
    return form;
}

} // namespace settings
