// The TALVO-24 board page: the main window's settings and every component on it, in the order the page
// creates them, with their properties and handler bindings. The tables are the page; the small functions
// below them only create what the tables say.

#include "page.h"

#include "boardimage.h"
#include "mainform.h"
#include "picture.h"
#include "template.h"

#include <QAction>
#include <QColor>
#include <QFile>
#include <QFont>
#include <QMenu>
#include <QMenuBar>
#include <QPalette>
#include <QRect>

#include <vector>

namespace settings {
namespace {

// ---------------------------------------------------------------------------------------------------------
// MainForm (TMainForm): the window's own settings.

struct FormSettings {
    const char *caption;
    QColor color;           // the client area's background
    const char *fontFamily; // "MS Sans Serif" 8 pt: 11 pixels high at 96 dpi
    int fontPixelSize;
    QRect designedBounds; // outer left, top, width, height at 96 dpi
    Qt::WindowState windowState;
};

const FormSettings mainFormSettings{
    "Setup", QColor(255, 255, 255), "MS Sans Serif", 11, QRect(307, 83, 873, 712), Qt::WindowMaximized,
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
// The highlights of BoardImage1 come here, in their creation order, before the radio panels.

// ---------------------------------------------------------------------------------------------------------
// The radio panels, children of the main window, and TTLPanel's contents come here.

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
// The setup supporter SetSup comes here, last.

// ---------------------------------------------------------------------------------------------------------
// The builder.

QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

void applyFormSettings(TMainForm &form, const FormSettings &settings)
{
    form.setWindowTitle(text(settings.caption));
    QFont font(text(settings.fontFamily));
    font.setPixelSize(settings.fontPixelSize);
    form.setFont(font);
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

void createBoardImage(TMainForm &form, const BoardImageSettings &settings)
{
    auto *image = new TBoardImage(talvo::clientArea(&form));
    image->setObjectName(text(settings.name));
    image->setGeometry(settings.bounds);
    image->setAutoSize(settings.autoSize);
    image->setStretch(settings.stretch);
    TPicture picture;
    picture.loadJpeg(boardPhotograph());
    image->setPicture(picture);
    form.BoardImage1 = image;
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
}

} // namespace

QByteArray boardPhotograph()
{
    QFile file(QStringLiteral(":/settings/board.jpg"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

void buildPage(TMainForm &form)
{
    applyFormSettings(form, mainFormSettings);
    createBoardImage(form, boardImage1);
    createMenu(form, mainMenu1());
    resolveReferences(form);
    form.FormCreate();
}

std::unique_ptr<TMainForm> createMainForm()
{
    auto form = std::make_unique<TMainForm>();
    buildPage(*form);
    return form;
}

} // namespace settings
