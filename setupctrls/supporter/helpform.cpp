/*
 * Composes the help text as RTF and shows it in a window whose button leads on to the guided walk.
 * The text is assembled from fixed passages and a few options, and the form's constructor has
 * readRtf turn such a document into formatted text. The constructor then works in a fixed order:
 * children at their designed places, window fitted to them, anchors set, and last the enlargement
 * for the screen. A click on the button hides the window before it looks for a board image to
 * start from.
 */
#include "helpform.h"

#include "anchors.h"
#include "boardimage.h"
#include "guidedwalk.h"
#include "mainform.h"
#include "rtfreader.h"
#include "vclmath.h"
#include "windowframe.h"

#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QTextStream>

#include <algorithm>

namespace SetupCtrls {

namespace {
// Line breaks in the RTF source show nothing, as \par makes the paragraphs, but they do end a
// control word. Without one, "\par" followed by "Mouse" would be read as the single word
// "parMouse".
const QString crlf = QStringLiteral("\r\n");
} // namespace

QString setupHelpDocument(const QString &companyName, const QString &boardName, bool series, bool multiPort,
                          bool cardListing)
{
    QString text;
    // Each semicolon in the colour table closes an entry, counted from 0: \cf0 is the dark grey
    // body text, \cf1 yellow, \cf2 blue and \cf3 red. Sizes are in half points, so \fs32 is 16
    // points.
    text +=
        QStringLiteral(
            R"({\rtf1\ansi\ansicpg1252\deff0\deflang1033{\fonttbl{\f0\fswiss\fprq2\fcharset0 Verdana;}})"
            R"({\colortbl\red64\green64\blue64;\red255\green255\blue64;\red64\green64\blue255;\red255\green64\blue64;})"
            R"(\viewkind4\uc1\pard\f0\fs32\cf0)") +
        crlf + QStringLiteral(R"({\b )");
    // The names go into the RTF as they are, so a backslash or brace in them would be read as
    // markup.
    text += companyName + QLatin1Char(' ') + boardName;
    if (series)
        text += QStringLiteral(" Series");
    // The brace ends the bold group of the title. The size was set outside that group, so it has
    // to be changed explicitly for the body, to 12 points.
    text += QStringLiteral(R"( Settings Program}\par\par\fs24)") + crlf;
    text +=
        QStringLiteral(R"(This program will help you configure the option jumpers and settings associated )"
                       R"(with this product. You should have the product in-hand when first using this )"
                       R"(program.\par\par)") +
        crlf;
    text +=
        QStringLiteral(
            R"({\cf1\fs24\b Yellow circles} provide information on configuring jumpers and switches.\par\par)") +
        crlf;
    text +=
        QStringLiteral(R"({\cf2\fs24\b Blue circles} are informational only. They provide information on )"
                       R"(standard and optional features of the product family.\par\par)") +
        crlf;
    text += QStringLiteral(
        R"({\cf3\fs24\b Red circles} handle calibration and types of configuration that require )"
        R"(actually controlling the hardware device. Run this settings program again once the )"
        R"(card is installed. )");
    text += QStringLiteral(R"(Repeat the {\cf1 setup circles} (using the same settings) to configure this )"
                           R"(program, then perform the {\cf3 calibration circles}.\par\par)") +
            crlf;
    text += QStringLiteral(
        R"(Mouse over the highlight circles to see configuration or information popups for )"
        R"({\cf1 setup}, {\cf2 features}, and {\cf3 calibration}. Click a highlight circle to )"
        R"(make its popup remain on-screen. )");
    text += QStringLiteral(R"(You can have all or as many of these popups onscreen at the same time as you )"
                           R"(desire.\par\par)") +
            crlf;
    if (multiPort) {
        // Of the two spaces after \emdash the first ends the control word and the second is shown.
        text += QStringLiteral(
            R"({\fs32\b Note:} Make sure to set the jumpers for each option group \emdash  the )"
            R"(configuration options for each port are handled identically; )");
        text += QStringLiteral(
                    R"(this program only shows the setup once, but you need to perform this setup for )"
                    R"(each group of options on your device.\par\par)") +
                crlf;
    }
    if (cardListing) {
        text += QStringLiteral("To see a list of ") + boardName + QStringLiteral(" cards installed, click ") +
                QLatin1Char('"') + QStringLiteral("Display ") + boardName +
                QStringLiteral(" Cards Installed") + QLatin1Char('"') +
                QStringLiteral(R"( under the File menu.\par\par)") + crlf;
    }
    // Closes the group opened by the document's first character; readRtf reports a text with an
    // open group as damaged.
    text += QLatin1Char('}');
    return text;
}

QSize scaledClientSize(const QSize &client, const QSize &screen)
{
    // The smaller ratio keeps the window's proportions. A 1024 x 768 screen gives min(1.28, 1.71)
    // = 1.28, so a width of 305 becomes 390; a 640 x 480 screen gives 0.8, which is raised to 1.
    double scale = std::min(screen.width() / 800.0, screen.height() / 450.0);
    if (scale < 1)
        scale = 1;
    return QSize(talvo::roundHalfEven(client.width() * scale), talvo::roundHalfEven(client.height() * scale));
}

} // namespace SetupCtrls

using namespace SetupCtrls;

THelpForm::THelpForm(QWidget *owner, const QString &helpDocument) : TSupporterForm(owner)
{
    setCentreOnMainFormAtFirstShow(true);
    setWindowTitle(QStringLiteral("Instructions for Settings utility"));

    HelpLabel = new QLabel(QStringLiteral("How to use this program"), this);
    HelpLabel->setObjectName(QStringLiteral("HelpLabel"));
    HelpLabel->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    HelpLabel->setFont(namedFont(QStringLiteral("Verdana"), 12, true));

    HelpRich = new QTextEdit(this);
    HelpRich->setObjectName(QStringLiteral("HelpRich"));
    // The view ends at 24 + 73 = 97, which leaves 8 pixels above the button at 105.
    HelpRich->setGeometry(0, 24, 305, 73);
    HelpRich->setReadOnly(true);
    HelpRich->setAccessibleName(HelpLabel->text());
    HelpRich->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = HelpRich->palette();
    palette.setColor(QPalette::Base, QColor(221, 221, 221));
    HelpRich->setPalette(palette);

    // The stream needs a modifiable string, hence the copy. The result of readRtf is not used: a
    // text it reports as damaged still shows as far as it was read.
    QString text = helpDocument;
    QTextStream stream(&text, QIODevice::ReadOnly);
    readRtf(stream, HelpRich->document());
    // The view's own cursor was pushed along by the loading; the text shows from its beginning.
    HelpRich->moveCursor(QTextCursor::Start);

    StartButton = makeButton(this, "StartButton", QStringLiteral("Start"), QRect(0, 105, 173, 25));
    setDefaultButton(StartButton);
    // Start is the cancel button as well as the default one, so leaving the window by Escape also
    // begins the walk.
    setCancelButton(StartButton);
    makeFirstInTabOrder(StartButton, HelpRich);
    connect(StartButton, &QPushButton::clicked, this, [this] { StartButtonClick(StartButton); });

    // Layout: as wide as the text, fitted to the children, 8 pixels more below the button.
    setClientSize(QSize(HelpRich->width(), height()));
    fitToChildren();
    setClientSize(QSize(width(), height() + 8));
    alignTop(HelpLabel);
    // Set while the children have their designed places and before the enlargement below, which
    // the text view is to follow.
    talvo::setAnchors(HelpRich, talvo::allAnchors);
    // With a width of 305 the button goes to (305 - 173) / 2 = 66.
    StartButton->move((width() - StartButton->width()) / 2, StartButton->y());
    talvo::setAnchors(StartButton, talvo::Anchor::Bottom);

    // Larger screens get a larger window; the fonts stay as they are.
    setClientSize(scaledClientSize(size(), talvo::screenSize()));
}

THelpForm::~THelpForm() = default;

void THelpForm::StartButtonClick(QObject *)
{
    hide();
    QWidget *mainForm = talvo::mainForm();
    // Without a main window the click only hides the help; the same holds if the loop below finds
    // no board image.
    if (!mainForm)
        return;
    // The first board image among the window's own controls, a derived one too; none further down.
    for (QObject *child : talvo::clientArea(mainForm)->children()) {
        if (const auto *image = qobject_cast<TBoardImage *>(child)) {
            SetupCtrls::GuidedWalk::start(image);
            return;
        }
    }
}
