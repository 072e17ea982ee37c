// Which radio panel a highlight shows: one panel serves one group, and a designer offers a new one to the
// rest of the group.
#include "boardhighlight.h"
#include "designmode.h"
#include "exactclass.h"
#include "mainform.h"
#include "messagebox.h"
#include "radiopanel.h"

#include <QApplication>

TRadioPanel *TBoardHighlight::RadioPanel() const
{
    return m_radioPanel;
}

void TBoardHighlight::setRadioPanel(TRadioPanel *panel)
{
    linkRadioPanel(panel, false);
}

// Links a panel by its component name. A name that finds no panel yet is kept as pending for
// resolveRadioPanel, and the panel linked before stays linked until then.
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
    // A pending name wins over the linked panel, so the name that was set last is the one read
    // back even before its panel is found.
    return m_pendingRadioPanel.isEmpty() && m_radioPanel ? m_radioPanel->objectName() : m_pendingRadioPanel;
}

// Returns true when no name is left waiting, which includes a panel that was found but that
// linkRadioPanel refused. On false the name stays pending, so the call can be repeated.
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

// Every way of setting the panel ends here. `loading` marks a link made from a pending name, which
// must not ask the designer about the rest of the group.
void TBoardHighlight::linkRadioPanel(TRadioPanel *panel, bool loading)
{
    if (m_radioPanel == panel)
        return;
    // Clearing touches this highlight alone; linked highlights keep their panel.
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
            // Sharing is allowed only when both title and type agree. Two highlights titled alike
            // but of different types are separate groups, so the second is refused.
            if (other->m_title != m_title || other->m_highlightType != m_highlightType) {
                // Outside a designer the refusal is silent. Either way this highlight keeps the
                // panel it had before.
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
    // In a running program, or while a pending name is resolved, the link is complete here and the
    // other members are left as they are.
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
        // The member is set directly: going through linkRadioPanel would start another round of
        // questions from that member. Answering No leaves its panel unchanged.
        if (talvo::showMessage(request) == QMessageBox::Yes)
            other->m_radioPanel = panel;
    }
}
