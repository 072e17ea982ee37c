#pragma once

#include "events.h"
#include "highlighttypes.h"
#include "leftclick.h"
#include "setupctrlsenums.h"
// A highlight's Title forms come with it.
#include "titleforms.h" // IWYU pragma: export

#include <QColor>
#include <QImage>
#include <QPointer>
#include <QString>
#include <QWidget>

class QMenuBar;
class TPopupForm;
class TRadioPanel;

namespace SetupCtrls {
struct PopupPlacement;
}

// A ring over a part of the board photograph, with its popup window and menu entry.
//
// Highlights of exactly this class on the same board image with the same Title (character for character)
// and the same HighlightType are linked: they light together, share one popup window, one radio panel and
// one menu entry.
class TBoardHighlight : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TBoardHighlight)
    Q_PROPERTY(bool CreatePopup READ CreatePopup WRITE setCreatePopup)
    Q_PROPERTY(SetupCtrls::THighlightType HighlightType READ HighlightType WRITE setHighlightType)
    // A form stores the panel by its component name.
    Q_PROPERTY(QString RadioPanel READ RadioPanelName WRITE setRadioPanel)
    Q_PROPERTY(QString Title READ Title WRITE setTitle)

public:
    explicit TBoardHighlight(QWidget *parent = nullptr);
    ~TBoardHighlight() override;

    bool CreatePopup() const { return m_createPopup; }
    void setCreatePopup(bool value) { m_createPopup = value; }
    SetupCtrls::THighlightType HighlightType() const { return m_highlightType; }
    void setHighlightType(SetupCtrls::THighlightType value);
    TRadioPanel *RadioPanel() const;
    void setRadioPanel(TRadioPanel *panel);
    // The panel by name, as a form loads it: linked at once when the form has a panel of that name (with the
    // checks of setRadioPanel), else kept until resolveRadioPanel, once the whole form exists.
    void setRadioPanel(const QString &name);
    // The linked panel's name, or the name still waiting to be resolved.
    QString RadioPanelName() const;
    // Links the panel named by setRadioPanel(name) as a page being loaded does (no synchronize question).
    // False when no radio panel of the form has that name; true when nothing was waiting.
    bool resolveRadioPanel();
    QString Title() const { return m_title; }
    void setTitle(const QString &value);

    // The title forms, kept up to date with Title.
    QString PopupCaption() const { return m_popupCaption; }
    QString EntryNameBase() const { return m_entryNameBase; }

    // State, for the accessibility, the menu and the curious.
    bool Lit() const { return m_lit; }
    bool Pinned() const { return m_pinned; }
    bool PopupActive() const { return m_popupActive; }
    bool FirstPaintDone() const { return m_firstPaintDone; }
    TPopupForm *Popup() const;
    QMenuBar *EntryMenu() const;
    const QImage &RestImage() const { return m_restImage; }
    const QImage &LitImage() const { return m_litImage; }
    const QImage &BrightImage() const { return m_brightImage; }
    QColor TintColor() const { return m_look.tint; }
    float RestWeight() const { return m_look.restWeight; }
    float LitWeight() const { return m_look.litWeight; }
    float BrightWeight() const { return m_look.brightWeight; }

    // The control's standard operations, also run by the guided walk (its start, the menu entries and the
    // popup's navigation). Propagated is true when a linked highlight passes the call on.
    virtual void MouseEnter(bool Propagated);
    virtual void MouseLeave(bool Propagated);
    // A left-button click: OnClick, then Pin.
    virtual void Click();

    void ShowPopup();
    void Pin();
    void PinAndFocus();
    void SetPopupActive(bool Value, bool Propagate);
    // The popup window's close handler: runs on its closed signal, before the close returns.
    void PopupClosed();
    void Unlight();

    // The menu entry and the popup's buttons. The entry joins the main menu's guided walk
    // (SetupCtrls::GuidedWalk), through which Previous and Next go.
    void AddMenuEntry();
    void CheckMenuEntry(bool Value);
    // Sender: the menu entry clicked, or a highlight when the walk or a caller opens this group.
    void MenuEntryClick(QObject *Sender);
    void PreviousClick();
    void NextClick();
    void DoneClick();

    // The group this highlight belongs to, in the order of the board image's children (itself included).
    // Without a board image as parent, only itself.
    QList<TBoardHighlight *> linkedHighlights();
    bool isLinkedTo(const TBoardHighlight *other) const;
    // The member of the group that built the group's popup (itself first), and that popup; none before the
    // first popup of the group.
    TBoardHighlight *popupHolder();
    TPopupForm *groupPopup();

    TNotifyEvent OnClick;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void linkRadioPanel(TRadioPanel *panel, bool loading);
    TPopupForm *buildPopup();
    SetupCtrls::PopupPlacement popupPlacement() const;
    void BuildImages();
    bool parentIsBoardImage() const;
    QString categoryCaption() const;

    QImage m_restImage;
    QImage m_brightImage;
    QImage m_litImage;
    // The ring colour and strengths of the type.
    SetupCtrls::HighlightLook m_look;
    SetupCtrls::THighlightType m_highlightType = SetupCtrls::htSettings;
    bool m_lit = false;
    QPointer<TPopupForm> m_popup;
    QString m_title;
    QString m_popupCaption;
    QString m_entryNameBase;
    QPointer<QMenuBar> m_entryMenu;
    bool m_firstPaintDone = false;
    bool m_createPopup = true;
    bool m_pinned = false;
    QPointer<TRadioPanel> m_radioPanel;
    QString m_pendingRadioPanel;
    bool m_popupActive = false;
    talvo::LeftClick m_click;
};
