// A highlight's menu entry and its popup's buttons: the entry joins the main menu's guided walk, which runs
// the entry's clicks and the Previous and Next buttons.
#include "boardhighlight.h"
#include "guidedwalk.h"
#include "highlighttypes.h"
#include "menuentries.h"
#include "popupform.h"

void TBoardHighlight::AddMenuEntry()
{
    QMenuBar *menu = EntryMenu();
    if (!menu)
        return;
    const SetupCtrls::HighlightCategory &category =
        SetupCtrls::highlightTypeMeaning(m_highlightType).category;
    // No entry comes back when the category already has one of this title, so a linked highlight
    // that asks later does not join the walk a second time.
    if (SetupCtrls::MenuEntry *entry = SetupCtrls::addMenuEntry(menu, category, m_title, m_entryNameBase))
        SetupCtrls::GuidedWalk::of(menu)->addGroup(this, entry);
}

void TBoardHighlight::CheckMenuEntry(bool Value)
{
    if (const QMenuBar *menu = EntryMenu())
        SetupCtrls::checkMenuEntry(menu, categoryCaption(), m_title, Value);
}

QString TBoardHighlight::categoryCaption() const
{
    return SetupCtrls::highlightTypeMeaning(m_highlightType).category.caption;
}

void TBoardHighlight::MenuEntryClick(QObject *Sender)
{
    auto *item = qobject_cast<QAction *>(Sender);
    // MenuEntry puts the mark back before it reports the click, so this is the state the user
    // clicked on: a marked entry closes its group's popup.
    if (item && item->isChecked()) {
        if (TPopupForm *popup = groupPopup())
            popup->closeWindow();
        return;
    }
    // Pin marks only popups that exist, so the popup has to be opened first; MouseLeave then finds
    // it pinned and leaves it open.
    MouseEnter(false);
    Pin();
    MouseLeave(false);
}

void TBoardHighlight::PreviousClick()
{
    if (QMenuBar *menu = EntryMenu())
        SetupCtrls::GuidedWalk::of(menu)->previous(this);
}

void TBoardHighlight::NextClick()
{
    if (QMenuBar *menu = EntryMenu())
        SetupCtrls::GuidedWalk::of(menu)->next(this);
}

void TBoardHighlight::DoneClick()
{
    // Closing emits the popup's closed signal, and PopupClosed then clears the check mark and the
    // light.
    if (m_popup)
        m_popup->closeWindow();
}
