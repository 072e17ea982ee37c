#pragma once

#include <QByteArray>

#include <memory>

class TMainForm;

namespace settings {

// The board photograph stored with the page: a progressive JPEG, 600 x 503.
QByteArray boardPhotograph();
// The same photograph rendered for screens of twice the density, by the same generator: 1200 x 1006.
QByteArray denseBoardPhotograph();

// Creates the setup guide's main window from the board page's form: the window's own settings, then every
// component in creation order with its properties and handler bindings, then the references between
// components; finally the window's creation handler runs. The window is not shown yet. A photograph given
// replaces the page's own (a null one keeps it); one that does not decode is reported by the standard error
// box and leaves the board image empty.
std::unique_ptr<TMainForm> createMainForm(const QByteArray &photograph = {});

// Applies the page to a freshly constructed window (createMainForm without the allocation).
void buildPage(TMainForm &form, const QByteArray &photograph = {});

} // namespace settings
