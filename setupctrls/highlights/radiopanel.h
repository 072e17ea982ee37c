#pragma once

#include "anchors.h"
#include "events.h"

#include <QColor>
#include <QStringList>
#include <QWidget>

// The edge of a panel's bevel.
enum TBevelCut : quint8 { bvNone, bvLowered, bvRaised, bvSpace };

// The content of a highlight's popup window, designed on the main window. Invisible there at run time; the
// first popup built for it takes it in, and it never returns. Its Lines become the popup's memo text and
// its Color the background of a jumper drawing placed on it.
class TRadioPanel : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TRadioPanel)
    Q_PROPERTY(bool RadioEnabled READ RadioEnabled WRITE setRadioEnabled)
    Q_PROPERTY(QStringList Lines READ Lines WRITE setLines)
    Q_PROPERTY(int MemoHeight READ MemoHeight WRITE setMemoHeight)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)

public:
    explicit TRadioPanel(QWidget *parent = nullptr);
    ~TRadioPanel() override;

    // Stored with the page; nothing is attached to it.
    bool RadioEnabled() const { return m_radioEnabled; }
    void setRadioEnabled(bool value) { m_radioEnabled = value; }
    // The text of the popup's status memo; the panel keeps its own copy.
    const QStringList &Lines() const { return m_lines; }
    void setLines(const QStringList &lines) { m_lines = lines; }
    // Height of the popup's status memo; a popup without a panel has a memo of the default height too.
    static constexpr int defaultMemoHeight = 58;
    int MemoHeight() const { return m_memoHeight; }
    void setMemoHeight(int value) { m_memoHeight = value; }
    // The anchors the panel takes once it is in its popup.
    talvo::Anchors FinalAnchors() const { return m_finalAnchors; }
    void setFinalAnchors(talvo::Anchors value);
    QColor Color() const;
    void setColor(const QColor &color);
    TBevelCut BevelOuter() const { return m_bevelOuter; }
    void setBevelOuter(TBevelCut value);
    TBevelCut BevelInner() const { return m_bevelInner; }
    void setBevelInner(TBevelCut value);
    int BevelWidth() const { return m_bevelWidth; }
    void setBevelWidth(int value);

    // The panel has been moved into its popup window.
    bool Hosted() const { return m_hosted; }
    void setHosted(bool value) { m_hosted = value; }

    // The page's to assign (in code: a form holds no handlers); never raised.
    TRadioPanelChangeEvent OnRadioChange;
    // Become the popup window's activation and deactivation events when the popup is built.
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_radioEnabled = false;
    QStringList m_lines;
    int m_memoHeight = defaultMemoHeight;
    talvo::Anchors m_finalAnchors = talvo::defaultAnchors;
    TBevelCut m_bevelOuter = bvNone;
    TBevelCut m_bevelInner = bvNone;
    int m_bevelWidth = 1;
    bool m_hosted = false;
};
