/*
 * Starts a highlight at 65 by 65 pixels; its virtual mouse operations do nothing unless
 * overridden.
 */
#include "boardhighlight.h"

TBoardHighlight::TBoardHighlight(QWidget *parent) : QWidget(parent)
{
    resize(65, 65);
}

TBoardHighlight::~TBoardHighlight() = default;

void TBoardHighlight::MouseEnter(bool) {}

void TBoardHighlight::MouseLeave(bool) {}

void TBoardHighlight::Click() {}
