// The linked highlights of a group: who belongs to it, which member holds its popup, and what the whole
// group does together when the popup is activated or closes.
#include "boardhighlight.h"
#include "boardimage.h"
#include "exactclass.h"
#include "popupform.h"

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
