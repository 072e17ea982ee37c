// A highlight's menu entry and its popup's buttons: the entry joins the main menu's guided walk, which runs
// the entry's clicks and the Previous and Next buttons.
#include "boardhighlight.h"

#include "guidedwalk.h"
#include "highlighttypes.h"
#include "menuentries.h"
#include "popupform.h"

#include <QMenuBar>

void TBoardHighlight::AddMenuEntry()
{
    if (!m_entryMenu)
        return;
    const SetupCtrls::HighlightCategory &category =
        SetupCtrls::highlightTypeMeaning(m_highlightType).category;
    if (SetupCtrls::MenuEntry *entry =
            SetupCtrls::addMenuEntry(m_entryMenu, category, m_title, m_entryNameBase))
        SetupCtrls::GuidedWalk::of(m_entryMenu)->addGroup(this, entry);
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

void TBoardHighlight::PreviousClick()
{
    if (m_entryMenu)
        SetupCtrls::GuidedWalk::of(m_entryMenu)->previous(this);
}

void TBoardHighlight::NextClick()
{
    if (m_entryMenu)
        SetupCtrls::GuidedWalk::of(m_entryMenu)->next(this);
}

void TBoardHighlight::DoneClick()
{
    if (m_popup)
        m_popup->closeWindow();
}
