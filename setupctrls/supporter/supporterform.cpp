#include "supporterform.h"

#include "anchors.h"
#include "mainform.h"

#include <QKeyEvent>
#include <QLabel>
#include <QScreen>

#include <algorithm>

QPoint centredOver(const QRect &owner, const QSize &outer)
{
    return QPoint(owner.left() + (owner.width() - outer.width()) / 2,
                  owner.top() + (owner.height() - outer.height()) / 2);
}

namespace supporterforms {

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

} // namespace supporterforms

TSupporterForm::TSupporterForm(QWidget *owner) : QWidget(owner, Qt::Window | Qt::WindowStaysOnTopHint) {}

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
    // Clearing only the minimized flag restores the window as it was before, maximized or in its place.
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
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
    if (m_shownBefore || event->spontaneous())
        return;
    m_shownBefore = true;
    QWidget *mainForm = talvo::mainForm();
    if (!m_centreOnMainForm || !mainForm || mainForm == this)
        return;
    // Our frame is known only once the window manager has framed us; until then the main window's frame
    // (same kind of window, same decorations) stands in for it.
    const QRect mainFrame = mainForm->frameGeometry();
    const QRect mainClient = mainForm->geometry();
    const QMargins frame(mainClient.left() - mainFrame.left(), mainClient.top() - mainFrame.top(),
                         mainFrame.right() - mainClient.right(), mainFrame.bottom() - mainClient.bottom());
    QPoint place = centredOver(mainFrame, size().grownBy(frame));
    // Never with the title bar off the top or left of the screen.
    if (const QScreen *screen = mainForm->screen()) {
        const QRect available = screen->availableGeometry();
        place.setX(std::max(place.x(), available.left()));
        place.setY(std::max(place.y(), available.top()));
    }
    // Placed by its client area: before the window manager has framed the window, a move() would place the
    // client area where the frame belongs.
    setGeometry(QRect(place + QPoint(frame.left(), frame.top()), size()));
}
