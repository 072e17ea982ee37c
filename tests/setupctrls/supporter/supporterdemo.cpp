// A small main window with the setup supporter installed, for the real-window tests: a "&File" and "&Help"
// menu, a board image whose first highlight opens a popup window when the guide starts, and installed cards
// when ORVWDM_SIM_CARDS names some.
#include "application.h"
#include "boardhighlight.h"
#include "boardimage.h"
#include "helpform.h"
#include "mainform.h"
#include "memoforms.h"
#include "setupsupporter.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

#include <cstdio>

namespace {

// Stands in for a highlight: the guide's start opens its popup.
class DemoHighlight : public TBoardHighlight {
public:
    using TBoardHighlight::TBoardHighlight;
    void MouseEnter(bool propagated) override { log("enter", propagated); }
    void MouseLeave(bool propagated) override { log("leave", propagated); }
    void Click() override
    {
        std::printf("first highlight: click\n");
        std::fflush(stdout);
        if (!m_popup) {
            m_popup = new QLabel(QStringLiteral("The first highlight's popup"), window(), Qt::Tool);
            m_popup->setWindowTitle(QStringLiteral("First highlight popup"));
            m_popup->resize(260, 60);
        }
        m_popup->show();
    }

private:
    static void log(const char *what, bool propagated)
    {
        std::printf("first highlight: %s %d\n", what, propagated ? 1 : 0);
        std::fflush(stdout);
    }
    QLabel *m_popup = nullptr;
};

} // namespace

int main(int argc, char **argv)
{
    talvo::Application app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Supporter demo"));
    talvo::registerMainForm(&window);

    QMenu *file = window.menuBar()->addMenu(QStringLiteral("&File"));
    QObject::connect(file->addAction(QStringLiteral("&Exit")), &QAction::triggered, &window, &QWidget::close);
    QMenu *help = window.menuBar()->addMenu(QStringLiteral("&Help"));
    QAction *howTo = help->addAction(QStringLiteral("H&ow to use this program"));
    QAction *support = help->addAction(QStringLiteral("&Technical Support"));

    auto *image = new TBoardImage(talvo::clientArea(&window));
    image->setCenterOnForm(false);
    image->setGeometry(40, 60, 300, 200);
    auto *first = new DemoHighlight(image);
    first->setGeometry(20, 20, 65, 65);
    image->setFirst(first);

    auto *supporter = new TSetupSupporter(&window);
    supporter->setObjectName(QStringLiteral("SetSup"));
    supporter->setCompanyName(QStringLiteral("Orvex"));
    supporter->setCardNameA(QStringLiteral("TALVO-24"));
    supporter->setCardNameB(QStringLiteral("TALVO-24"));
    supporter->setCallHow(QStringLiteral("weekdays from 8 to 5 at 555-0100"));
    supporter->setBSeries(false);
    supporter->setMultiPort(true);
    // With cards reported by the substitute driver library, the page lists them in an installed-cards window.
    if (!qEnvironmentVariableIsEmpty("ORVWDM_SIM_CARDS"))
        supporter->OnGetCardString = [](QObject *, std::int32_t index) {
            return QStringLiteral("TALVO-24 card %1").arg(index);
        };

    QObject::connect(howTo, &QAction::triggered, &window, [supporter] {
        if (supporter->HelpForm())
            supporter->HelpForm()->showInFront();
    });
    QObject::connect(support, &QAction::triggered, &window, [supporter] {
        if (supporter->TechForm())
            supporter->TechForm()->showInFront();
    });

    QObject::connect(&app, &talvo::Application::idle, supporter, &TSetupSupporter::ApplicationIdle);
    window.resize(1000, 700);
    window.move(200, 100);
    window.show();
    return talvo::Application::exec();
}
