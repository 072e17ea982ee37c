#include "supporterform.h"

#include "anchors.h"
#include "mainform.h"
#include "ownedwindows.h"
#include "windowframe.h"

#include <QHideEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QScreen>
#include <QWindow>

namespace SetupCtrls {

QFont namedFont(const QString &family, int points, bool bold)
{
    QFont font(family, points);
    font.setBold(bold);
    return font;
}

void alignTop(QLabel *label)
{
    QWidget *parent = label->parentWidget();
    label->setGeometry(0, 0, parent->width(), QFontMetrics(label->font()).height());
    talvo::setAnchors(label, talvo::Anchors(talvo::Anchor::Left) | talvo::Anchor::Top | talvo::Anchor::Right);
}

QPushButton *makeButton(QWidget *parent, const char *name, const QString &caption, const QRect &geometry)
{
    auto *button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    button->setGeometry(geometry);
    return button;
}

void makeFirstInTabOrder(QPushButton *button, QWidget *next)
{
    QWidget::setTabOrder(button, next);
    button->setFocus(Qt::OtherFocusReason);
}

TSupporterForm::TSupporterForm(QWidget *owner)
    : QWidget(owner, talvo::ownedWindowFlags | Qt::WindowStaysOnTopHint)
{}

TSupporterForm::~TSupporterForm() = default;

void TSupporterForm::setDefaultButton(QPushButton *button)
{
    if (m_defaultButton)
        m_defaultButton->setDefault(false);
    m_defaultButton = button;
    if (button)
        button->setDefault(true);
}

void TSupporterForm::showInFront()
{
    // Shown while its owner is minimized, the window would stay minimized with it.
    if (QWidget *owner = parentWidget())
        talvo::bringBackFromMinimized(owner->window());
    talvo::bringBackFromMinimized(this);
    show();
    raise();
    activateWindow();
}

void TSupporterForm::setClientSize(const QSize &size)
{
    resize(size);
    talvo::applyAnchors(this);
}

void TSupporterForm::fitToChildren()
{
    QRect box;
    const QList<QWidget *> children = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    for (const QWidget *child : children) {
        if (!child->isWindow() && child->isVisibleTo(this))
            box = box.united(child->geometry());
    }
    if (box.isNull())
        return;
    for (QWidget *child : children) {
        if (!child->isWindow() && child->isVisibleTo(this))
            child->move(child->pos() - box.topLeft());
    }
    setClientSize(box.size());
}

void TSupporterForm::keyPressEvent(QKeyEvent *event)
{
    const auto clickable = [](QPushButton *button) {
        return button && button->isVisible() && button->isEnabled();
    };
    if (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier) {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            // A focused button takes Enter itself; otherwise the default button does.
            auto *focused = qobject_cast<QPushButton *>(focusWidget());
            QPushButton *target = (focused && focused->window() == this) ? focused : m_defaultButton.data();
            if (clickable(target)) {
                target->click();
                return;
            }
        } else if (event->key() == Qt::Key_Escape) {
            if (clickable(m_cancelButton)) {
                m_cancelButton->click();
                return;
            }
        }
    }
    QWidget::keyPressEvent(event);
}

void TSupporterForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    if (m_shownBefore) {
        returnToPlace();
        return;
    }
    m_shownBefore = true;
    if (m_centreOnMainForm)
        centreOnMainForm();
}

void TSupporterForm::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // A window hidden by the window manager (minimized with its owner) stays where it is anyway.
    if (event->spontaneous())
        return;
    if (talvo::frameOf(this).isNull())
        return;
    m_place = geometry().topLeft();
}

void TSupporterForm::centreOnMainForm()
{
    QWidget *mainForm = talvo::mainForm();
    if (!mainForm || mainForm == this)
        return;
    // Never with the title bar off the top or left of the screen. Centred by its own outer size: the main
    // window's frame is only a first guess (a maximized main window has a thinner one); the fitter places the
    // window again once the window manager has framed it, over the main window as it stands then.
    talvo::OuterRules rules;
    rules.client = size();
    if (const QScreen *screen = mainForm->screen()) {
        rules.screenRule = talvo::ScreenRule::KeepTopLeftInside;
        rules.screen = screen->availableGeometry();
    }
    auto *fitter = new talvo::FrameFitter(this, rules);
    fitter->centreOver(mainForm);
    fitter->start(talvo::learntFrame(this, talvo::currentFrame(mainForm)));
}

// Shown again without a place of its own the window would go wherever the window manager puts new windows.
// The place goes to the native window itself: the widget skips a place it believes the window has already
// (seen: the window came back at the window manager's place), the native window takes it.
void TSupporterForm::returnToPlace()
{
    if (!m_place)
        return;
    if (QWindow *handle = windowHandle())
        handle->setGeometry(QRect(*m_place, size()));
    else
        setGeometry(QRect(*m_place, size()));
}

} // namespace SetupCtrls
