#pragma once

#include <array>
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

inline constexpr std::string_view pageFormClass = "TMainForm";

#define TALVO_PAGE_HANDLER_NAME(name) std::string_view(#name),
inline constexpr std::array pageHandlerNames{TALVO_PAGE_HANDLERS(TALVO_PAGE_HANDLER_NAME)};
#undef TALVO_PAGE_HANDLER_NAME

} // namespace settings
