#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

// What a board page may name of the program: the class its form is compiled into, and the handlers of that
// window which a component's "OnClick" property can name. Listed once, here, for both the program, which
// binds the names to its methods when it builds the page, and the page checker, which stops a page that names
// anything else before it is compiled.
//
// TALVO_PAGE_HANDLERS(X) expands X(name) for every handler, in this order.
#define TALVO_PAGE_HANDLERS(X)                                                                               \
    X(Exit2Click)                                                                                            \
    X(Howtousethisprogram1Click)                                                                             \
    X(TechnicalSupport1Click)                                                                                \
    X(VJumperClick)                                                                                          \
    X(TTLRadioClick)

namespace settings {

// The form's class, which uic names its class after (Ui::MainForm, which the program's TMainForm sets up).
// Qt Designer saves the form's class under the main window's name, so the two are one: a form saved by
// Designer keeps the class as long as the main window keeps its name.
inline constexpr std::string_view pageFormClass = "MainForm";

#define TALVO_PAGE_HANDLER_NAME(name) std::string_view(#name),
inline constexpr std::array pageHandlerNames{TALVO_PAGE_HANDLERS(TALVO_PAGE_HANDLER_NAME)};
#undef TALVO_PAGE_HANDLER_NAME

// The handler that an "OnClick" text names, as its index in pageHandlerNames (and in TALVO_PAGE_HANDLERS), or
// none. White space around the name is no part of it: Designer's property editor shows a trailing space as
// nothing, and no handler's name holds one. Otherwise the name must match exactly, case included. The program
// binds by this answer and the page checker passes a page by it, so a page the checker passes never names a
// handler the program cannot find.
constexpr std::optional<std::size_t> pageHandlerIndex(std::string_view text)
{
    constexpr std::string_view space = " \t\n\r\f\v";
    const std::size_t first = text.find_first_not_of(space);
    if (first == std::string_view::npos)
        return std::nullopt;
    const std::string_view name = text.substr(first, text.find_last_not_of(space) - first + 1);
    const auto *found = std::find(pageHandlerNames.begin(), pageHandlerNames.end(), name);
    if (found == pageHandlerNames.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - pageHandlerNames.begin());
}

} // namespace settings
