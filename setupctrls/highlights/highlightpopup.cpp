// A highlight's popup: lighting on entry, showing and building the popup, closing or pinning it when the
// pointer leaves, and pinning on a click.
#include "accessiblehighlight.h"
#include "boardhighlight.h"
#include "boardimage.h"
#include "designmode.h"
#include "ownedwindows.h"
#include "popupform.h"
#include "radiopanel.h"

#include <QCursor>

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
    // The group's popup, built by a linked highlight, is that highlight's to show, in its own MouseEnter.
    if (groupPopup())
        return;
    // Any other window that has the popup's caption and tag stands for it as well: the popup of a ring whose
    // title differs only by '&' marks, or a window that is not a popup at all.
    if (SetupCtrls::windowClaimsPopup(m_popupCaption, m_highlightType))
        return;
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
