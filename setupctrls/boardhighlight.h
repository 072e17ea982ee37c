#pragma once

#include <QWidget>

// A ring over a part of the board photograph, with its popup window and menu entry.
class TBoardHighlight : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TBoardHighlight)

public:
    explicit TBoardHighlight(QWidget *parent = nullptr);
    ~TBoardHighlight() override;

    // The control's standard operations, as the board image's start-guide message calls them.
    virtual void MouseEnter(bool Propagated);
    virtual void MouseLeave(bool Propagated);
    virtual void Click();
};
