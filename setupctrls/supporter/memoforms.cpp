/*
 * Builds two windows that show read-only text above a Close button. The shared base constructor
 * creates the memo and the button, fits the window to them and only then sets the anchors. The
 * derived constructors run after that, so they take the finished memo from memo() and add titles,
 * accessible names and, for technical support, the text.
 */
#include "memoforms.h"

#include "anchors.h"

#include <QPlainTextEdit>
#include <QPushButton>

namespace SetupCtrls {

namespace {

// The width a form created in code starts with.
constexpr int newFormWidth = 320;
// Used for the button itself and for the left position that TPCIForm computes, (320 - 73) / 2 =
// 123, so the two stay in step.
constexpr int closeWidth = 73;

QPlainTextEdit *makeMemo(QWidget *parent, const char *name, const QRect &geometry)
{
    auto *memo = new QPlainTextEdit(parent);
    memo->setObjectName(QLatin1String(name));
    memo->setGeometry(geometry);
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    return memo;
}

} // namespace

TMemoForm::TMemoForm(QWidget *owner, const char *memoName, int closeLeft, bool centreAfterFitting)
    : TSupporterForm(owner), m_memo(makeMemo(this, memoName, QRect(8, 8, 305, 89)))
{
    CloseButton =
        makeButton(this, "CloseButton", QStringLiteral("Close"), QRect(closeLeft, 105, closeWidth, 25));
    setCancelButton(CloseButton);
    makeFirstInTabOrder(CloseButton, m_memo);

    // The button's place must be final before it is anchored, and centring needs the fitted width,
    // hence this order.
    fitToChildren();
    talvo::setAnchors(m_memo, talvo::allAnchors);
    if (centreAfterFitting)
        CloseButton->move((width() - CloseButton->width()) / 2, CloseButton->y());
    talvo::setAnchors(CloseButton, talvo::Anchor::Bottom);
}

TMemoForm::~TMemoForm() = default;

} // namespace SetupCtrls

using namespace SetupCtrls;

// The 165 does not last, as the button is centred after fitting.
TTechForm::TTechForm(QWidget *owner, const QString &supportText)
    : TMemoForm(owner, "TechMemo", 165, true), TechMemo(memo())
{
    setWindowTitle(QStringLiteral("Technical Support"));
    TechMemo->setAccessibleName(QStringLiteral("How to get technical support"));
    // The memo shows line breaks, not the carriage returns of the text.
    QString text = supportText;
    TechMemo->setPlainText(text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
}

TTechForm::~TTechForm() = default;

// Centred on the width the new window had before it was fitted; not centred again afterwards.
TPCIForm::TPCIForm(QWidget *owner, const QString &boardName)
    : TMemoForm(owner, "PCIMemo", (newFormWidth - closeWidth) / 2, false), PCIMemo(memo())
{
    // No text is put in here; the memo is filled through the public PCIMemo.
    setWindowTitle(boardName + QStringLiteral(" Cards installed"));
    PCIMemo->setAccessibleName(boardName + QStringLiteral(" cards found"));
    PCIMemo->setFont(namedFont(QStringLiteral("Tahoma"), 10, true));
}

TPCIForm::~TPCIForm() = default;
