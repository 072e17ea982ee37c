#pragma once

class QObject;

namespace talvo {

// Controls behave differently while a page is edited in a visual designer (design mode). Only the Designer
// plugin switches it on, when Designer initialises it; a program that builds its page from a form at run
// time, compiled or loaded, never does, so the programs are never in design mode. It holds for the whole
// process: in Designer every control on every form is being edited.
void setDesignMode(bool on);

// Whether `control` is being edited in a designer.
bool inDesignMode(const QObject *control);

} // namespace talvo
