#include "boardhighlight.h"

#include "accessiblehighlight.h"
#include "boardimage.h"
#include "designmode.h"
#include "devicepixels.h"
#include "exactclass.h"
#include "mainform.h"
#include "menuentries.h"
#include "messagebox.h"
#include "ownedwindows.h"
#include "popupform.h"
#include "radiopanel.h"
#include "ringblend.h"
#include "tag.h"

#include <QApplication>
#include <QCursor>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>

namespace {

bool isAsciiLetterOrUnderscore(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'_';
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

namespace SetupCtrls {

QString popupCaptionFor(const QString &title)
{
    QString caption = title;
    caption.remove(u'&');
    return caption;
}

QString entryNameBaseFor(const QString &title)
{
    qsizetype start = 0;
    while (start < title.size() && !isAsciiLetterOrUnderscore(title.at(start)))
        ++start;
    QString base;
    for (qsizetype i = start; i < title.size(); ++i) {
        const QChar c = title.at(i);
        if (isAsciiLetterOrUnderscore(c) || isAsciiDigit(c))
            base += c;
    }
    return base;
}

} // namespace SetupCtrls

TBoardHighlight::TBoardHighlight(QWidget *parent) : QWidget(parent)
{
    resize(65, 65);
    m_look = SetupCtrls::highlightTypeMeaning(m_highlightType).look;
}

TBoardHighlight::~TBoardHighlight()
{
    // The popup window goes first, while this highlight can still answer its last notifications.
    delete m_popup.data();
}

TRadioPanel *TBoardHighlight::RadioPanel() const
{
    return m_radioPanel;
}

TPopupForm *TBoardHighlight::Popup() const
{
    return m_popup;
}

QMenuBar *TBoardHighlight::EntryMenu() const
{
    return m_entryMenu;
}

void TBoardHighlight::setHighlightType(SetupCtrls::THighlightType value)
{
    if (m_highlightType == value)
        return;
    m_highlightType = value;
    m_look = SetupCtrls::highlightTypeMeaning(value).look;
    update();
}

void TBoardHighlight::setTitle(const QString &value)
{
    if (m_title == value)
        return;
    m_title = value;
    m_popupCaption = SetupCtrls::popupCaptionFor(value);
    m_entryNameBase = SetupCtrls::entryNameBaseFor(value);
}

void TBoardHighlight::setRadioPanel(TRadioPanel *panel)
{
    linkRadioPanel(panel, false);
}

void TBoardHighlight::setRadioPanel(const QString &name)
{
    if (name == RadioPanelName())
        return;
    if (name.isEmpty()) {
        m_pendingRadioPanel.clear();
        linkRadioPanel(nullptr, false);
    } else if (auto *panel = talvo::findComponent<TRadioPanel>(this, name)) {
        m_pendingRadioPanel.clear();
        linkRadioPanel(panel, false);
    } else {
        m_pendingRadioPanel = name;
    }
}

QString TBoardHighlight::RadioPanelName() const
{
    return m_pendingRadioPanel.isEmpty() && m_radioPanel ? m_radioPanel->objectName() : m_pendingRadioPanel;
}

bool TBoardHighlight::resolveRadioPanel()
{
    if (m_pendingRadioPanel.isEmpty())
        return true;
    auto *panel = talvo::findComponent<TRadioPanel>(this, m_pendingRadioPanel);
    if (!panel)
        return false;
    m_pendingRadioPanel.clear();
    linkRadioPanel(panel, true);
    return true;
}

void TBoardHighlight::linkRadioPanel(TRadioPanel *panel, bool loading)
{
    if (m_radioPanel == panel)
        return;
    if (!panel) {
        m_radioPanel = nullptr;
        return;
    }
    const bool designing = talvo::inDesignMode(this);
    if (QWidget *parent = parentWidget()) {
        // One panel serves one group: a highlight of another group that already shows it keeps it.
        const QObjectList children = parent->children();
        for (QObject *child : children) {
            if (child == this || !talvo::isExactly<TBoardHighlight>(child))
                continue;
            auto *other = static_cast<TBoardHighlight *>(child);
            if (other->m_radioPanel != panel)
                continue;
            if (other->m_title != m_title || other->m_highlightType != m_highlightType) {
                if (designing) {
                    talvo::MessageRequest request;
                    request.title = QApplication::applicationDisplayName();
                    request.text = panel->objectName() + QStringLiteral(" has already been assigned to ") +
                                   other->objectName() + QStringLiteral(".");
                    request.icon = QMessageBox::Critical;
                    request.buttons = QMessageBox::Ok;
                    talvo::showMessage(request);
                }
                return;
            }
        }
    }
    m_radioPanel = panel;
    if (!designing || loading)
        return;
    // While a page is edited, the designer offers the panel to the rest of the group.
    const QList<TBoardHighlight *> group = linkedHighlights();
    for (TBoardHighlight *other : group) {
        if (other == this || other->m_radioPanel == panel)
            continue;
        talvo::MessageRequest request;
        request.title = QApplication::applicationDisplayName();
        request.text = objectName() +
                       QStringLiteral("'s RadioPanel property changed. Synchronize linked component ") +
                       other->objectName() + QStringLiteral("?");
        request.icon = QMessageBox::Question;
        request.buttons = QMessageBox::Yes | QMessageBox::No;
        if (talvo::showMessage(request) == QMessageBox::Yes)
            other->m_radioPanel = panel;
    }
}

bool TBoardHighlight::parentIsBoardImage() const
{
    return talvo::isExactly<TBoardImage>(parent());
}

bool TBoardHighlight::isLinkedTo(const TBoardHighlight *other) const
{
    if (other == this)
        return true;
    return other && talvo::isExactly<TBoardHighlight>(other) && talvo::isExactly<TBoardHighlight>(this) &&
           other->parent() == parent() && parentIsBoardImage() && other->m_title == m_title &&
           other->m_highlightType == m_highlightType;
}

TBoardHighlight *TBoardHighlight::popupHolder()
{
    if (m_popup)
        return this;
    const QList<TBoardHighlight *> group = linkedHighlights();
    for (TBoardHighlight *linked : group) {
        if (linked->m_popup)
            return linked;
    }
    return nullptr;
}

TPopupForm *TBoardHighlight::groupPopup()
{
    const TBoardHighlight *holder = popupHolder();
    return holder ? holder->Popup() : nullptr;
}

QList<TBoardHighlight *> TBoardHighlight::linkedHighlights()
{
    if (!parentIsBoardImage())
        return {this};
    QList<TBoardHighlight *> group;
    const QObjectList children = parent()->children();
    for (QObject *child : children) {
        if (child == this) {
            group << this;
        } else if (talvo::isExactly<TBoardHighlight>(child)) {
            auto *other = static_cast<TBoardHighlight *>(child);
            if (isLinkedTo(other))
                group << other;
        }
    }
    return group;
}

void TBoardHighlight::BuildImages()
{
    // What is drawn beneath the control: the parent's own painting, without its other children, at the
    // screen's own pixels, so that on a dense screen the ring is as fine as the photograph under it.
    const qreal ratio = devicePixelRatio();
    QImage beneath(talvo::devicePixelSize(size(), ratio), QImage::Format_RGB32);
    beneath.setDevicePixelRatio(ratio);
    beneath.fill(Qt::black);
    if (QWidget *parent = parentWidget())
        parent->render(&beneath, QPoint(), QRegion(geometry()), QWidget::DrawWindowBackground);
    SetupCtrls::RingImages images = SetupCtrls::buildRingImages(beneath, m_look.tint, m_look.restWeight,
                                                                m_look.litWeight, m_look.brightWeight);
    m_restImage = std::move(images.rest);
    m_brightImage = std::move(images.bright);
    m_litImage = std::move(images.lit);
}

void TBoardHighlight::paintEvent(QPaintEvent *)
{
    if (talvo::inDesignMode(this)) {
        BuildImages();
    } else if (!m_firstPaintDone) {
        BuildImages();
        if (parentIsBoardImage()) {
            m_entryMenu = static_cast<TBoardImage *>(parent())->Menu();
            if (m_entryMenu)
                AddMenuEntry();
        } else {
            m_entryMenu = nullptr;
        }
        m_firstPaintDone = true;
    }
    const QImage &image = (m_lit && m_popupActive)   ? m_brightImage
                          : (m_lit || m_popupActive) ? m_litImage
                                                     : m_restImage;
    // An opaque copy; a control resized after its first paint keeps the images of its first size.
    QPainter painter(this);
    painter.drawImage(0, 0, image);
}

bool TBoardHighlight::event(QEvent *event)
{
    if (event->type() == SetupCtrls::StartGuideEvent::eventType()) {
        // The guided walk starts here: as if the pointer came onto the circle, clicked it and went away,
        // which leaves the group lit and its popup open and pinned. The propagation flag comes from the
        // message's word parameter, which the help window sends as 0.
        const bool propagated = (static_cast<SetupCtrls::StartGuideEvent *>(event)->wParam() & 0xFFFF) != 0;
        MouseEnter(propagated);
        Click();
        MouseLeave(propagated);
        return true;
    }
    return QWidget::event(event);
}

void TBoardHighlight::enterEvent(QEnterEvent *)
{
    MouseEnter(false);
}

void TBoardHighlight::leaveEvent(QEvent *)
{
    MouseLeave(false);
}

void TBoardHighlight::mousePressEvent(QMouseEvent *event)
{
    m_click.press(event);
}

void TBoardHighlight::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_click.release(event, rect()))
        Click();
}

void TBoardHighlight::MouseEnter(bool Propagated)
{
    // A page under edit opens no popup (see ShowPopup), and only a closing popup puts the light out again.
    if (m_lit || talvo::inDesignMode(this))
        return;
    m_lit = true;
    update();
    if (m_createPopup)
        ShowPopup();
    if (!Propagated) {
        const QList<TBoardHighlight *> group = linkedHighlights();
        for (TBoardHighlight *h : group)
            h->MouseEnter(true);
    }
}

void TBoardHighlight::MouseLeave(bool Propagated)
{
    if (!m_lit)
        return;
    if (m_popup && !m_pinned) {
        if (m_popup->outerRect().contains(QCursor::pos())) {
            // The mouse went straight into the popup: it stays, and goes when the mouse leaves it.
            m_popup->setCloseOnLeave(true);
            Pin();
        } else {
            m_popup->closeWindow();
        }
    }
    if (!Propagated) {
        const QList<TBoardHighlight *> group = linkedHighlights();
        for (TBoardHighlight *h : group)
            h->MouseLeave(true);
    }
}

void TBoardHighlight::Click()
{
    if (OnClick)
        talvo::fireEvent(OnClick, this);
    Pin();
}

void TBoardHighlight::ShowPopup()
{
    // Every way to a popup comes through here: the pointer, a click, the menu entries, the guide's start and
    // the accessibility actions. A popup takes its radio panel out of the page, so while the page is edited
    // in a designer none opens: the panel stays in the form, and the form is saved with it.
    if (talvo::inDesignMode(this))
        return;
    // The popup belongs to this window: shown while the window is minimized, it would stay minimized with it.
    talvo::bringBackFromMinimized(window());
    if (m_popup) {
        if (m_popup->isHidden())
            m_pinned = false;
        m_popup->showAndRaise();
        return;
    }
    // A window of the same caption and tag is the group's popup, built by a linked highlight, which shows it
    // itself.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (const QWidget *window : windows) {
        if (window->windowTitle() == m_popupCaption && talvo::tag(window) == m_highlightType)
            return;
    }
    m_popup = buildPopup();
    m_pinned = false;
    m_popup->showAndRaise();
}

TPopupForm *TBoardHighlight::buildPopup()
{
    SetupCtrls::PopupSetup setup;
    setup.caption = m_popupCaption;
    setup.tag = m_highlightType;
    setup.panel = m_radioPanel;
    setup.placement = popupPlacement();
    auto *popup = new TPopupForm(this, setup);
    // Direct connections: closing the popup runs PopupClosed before close() returns.
    connect(popup, &TPopupForm::closed, this, &TBoardHighlight::PopupClosed, Qt::DirectConnection);
    connect(
        popup, &TPopupForm::activeChanged, this, [this](bool active) { SetPopupActive(active, true); },
        Qt::DirectConnection);
    connect(
        popup, &TPopupForm::shownOrHidden, this, [this] { SetupCtrls::reportHighlightState(this); },
        Qt::DirectConnection);
    connect(popup, &TPopupForm::previousAsked, this, &TBoardHighlight::PreviousClick, Qt::DirectConnection);
    connect(popup, &TPopupForm::nextAsked, this, &TBoardHighlight::NextClick, Qt::DirectConnection);
    connect(popup, &TPopupForm::doneAsked, this, &TBoardHighlight::DoneClick, Qt::DirectConnection);
    return popup;
}

SetupCtrls::PopupPlacement TBoardHighlight::popupPlacement() const
{
    // The panel's designed place, moved as far as the board image has moved since its first paint, or below
    // the parent without a panel. The parent's place is in the main window's client area, which is not where
    // the screen starts: it is taken to the screen from there.
    SetupCtrls::PopupPlacement placement;
    if (m_radioPanel)
        placement.panel = m_radioPanel->pos();
    if (const QWidget *parent = parentWidget()) {
        placement.parentPos = parent->pos();
        placement.parentHeight = parent->height();
        if (const QWidget *area = parent->isWindow() ? nullptr : parent->parentWidget())
            placement.origin = area->mapToGlobal(QPoint(0, 0));
        if (parentIsBoardImage()) {
            const auto *image = static_cast<const TBoardImage *>(parent);
            placement.design = QPoint(image->DesignLeft(), image->DesignTop());
        }
    }
    return placement;
}

void TBoardHighlight::Pin()
{
    if (m_popup) {
        // Pinning a hidden popup shows it first, or the check mark would promise a window that is not there.
        if (m_popup->isHidden())
            ShowPopup();
        m_pinned = true;
        CheckMenuEntry(true);
    }
    const QList<TBoardHighlight *> group = linkedHighlights();
    for (TBoardHighlight *h : group)
        h->PinAndFocus();
    SetupCtrls::reportHighlightState(this);
}

void TBoardHighlight::PinAndFocus()
{
    if (!m_popup)
        return;
    if (m_popup->isHidden())
        ShowPopup();
    m_pinned = true;
    CheckMenuEntry(true);
    m_popup->activateWindow();
}

void TBoardHighlight::SetPopupActive(bool Value, bool Propagate)
{
    m_popupActive = Value;
    raise();
    update();
    if (!Propagate || !parentIsBoardImage())
        return;
    // Bringing a child to the front moves it to the end of the child list: stay at the same index and pull
    // the end in, so that every child is visited exactly once.
    QObject *image = parent();
    qsizetype end = image->children().size();
    qsizetype i = 0;
    while (i < end) {
        QObject *child = image->children().at(i);
        if (child != this && talvo::isExactly<TBoardHighlight>(child) &&
            isLinkedTo(static_cast<TBoardHighlight *>(child))) {
            static_cast<TBoardHighlight *>(child)->SetPopupActive(Value, false);
            --end;
        } else {
            ++i;
        }
    }
}

void TBoardHighlight::PopupClosed()
{
    CheckMenuEntry(false);
    if (m_popup)
        m_popup->setCloseOnLeave(false);
    Unlight();
    const QList<TBoardHighlight *> group = linkedHighlights();
    for (TBoardHighlight *h : group)
        h->Unlight();
}

void TBoardHighlight::Unlight()
{
    m_lit = false;
    update();
}

void TBoardHighlight::AddMenuEntry()
{
    if (!m_entryMenu)
        return;
    const SetupCtrls::HighlightCategory &category =
        SetupCtrls::highlightTypeMeaning(m_highlightType).category;
    if (TMenuEntry *entry = SetupCtrls::addMenuEntry(m_entryMenu, category, m_title, m_entryNameBase)) {
        entry->OnClick = [this](QObject *sender) {
            MenuEntryClick(sender);
        };
    }
}

void TBoardHighlight::CheckMenuEntry(bool Value)
{
    if (m_entryMenu)
        SetupCtrls::checkMenuEntry(m_entryMenu, categoryCaption(), m_title, Value);
}

QString TBoardHighlight::categoryCaption() const
{
    return SetupCtrls::highlightTypeMeaning(m_highlightType).category.caption;
}

void TBoardHighlight::MenuEntryClick(QObject *Sender)
{
    auto *item = qobject_cast<QAction *>(Sender);
    if (item && item->isChecked()) {
        if (TPopupForm *popup = groupPopup())
            popup->closeWindow();
        return;
    }
    MouseEnter(false);
    Pin();
    MouseLeave(false);
}

void TBoardHighlight::walkCategory(int step)
{
    if (!m_entryMenu)
        return;
    QAction *target = SetupCtrls::neighbourEntry(m_entryMenu, categoryCaption(), m_title, step);
    if (!target)
        return;
    if (m_popup)
        m_popup->closeWindow();
    else
        PopupClosed();
    SetupCtrls::runMenuEntryClick(target, this);
}

void TBoardHighlight::PreviousClick()
{
    walkCategory(-1);
}

void TBoardHighlight::NextClick()
{
    walkCategory(1);
}

void TBoardHighlight::DoneClick()
{
    if (m_popup)
        m_popup->closeWindow();
}
