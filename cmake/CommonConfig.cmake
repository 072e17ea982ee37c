# What every target of the tree is compiled with. The language standard is set for the whole tree, so that
# it holds for a target that links nothing of ours too; the rest sits on one interface target that every
# library, program, test and benchmark links: the warning set, the hardening and the Qt guard macros.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

add_library(talvo_common INTERFACE)
add_library(Talvo::Common ALIAS talvo_common)

target_compile_options(talvo_common INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -pedantic>
)

# Release builds, and so the packages, are hardened as Debian's dpkg-buildflags hardens a package with
# hardening=+all: checked buffer functions, strong stack protector, format strings checked, read-only
# relocations bound at start. Position-independent executables are the compiler's default on Debian, as
# dpkg-buildflags says (pie: builtin); Qt adds -fPIC, which Qt 6 requires and which -fPIE would undo.
# _FORTIFY_SOURCE needs optimization, so debug builds go without. Under the sanitizers too: a checked
# function aborts on the overflow before AddressSanitizer reports where it happened.
option(TALVO_HARDENING "Hardened compile and link flags in optimized builds" ON)
if(TALVO_HARDENING)
    set(release $<CONFIG:Release,RelWithDebInfo,MinSizeRel>)
    set(gnu $<CXX_COMPILER_ID:GNU,Clang>)
    set(hardenedCompile -fstack-protector-strong -Wformat -Werror=format-security)
    if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize=")
        list(APPEND hardenedCompile -D_FORTIFY_SOURCE=2)
    endif()
    target_compile_options(talvo_common INTERFACE "$<$<AND:${release},${gnu}>:${hardenedCompile}>")
    target_link_options(talvo_common INTERFACE "$<$<AND:${release},${gnu}>:LINKER:-z,relro,-z,now>")
endif()

target_compile_definitions(talvo_common INTERFACE
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_FOREACH
    QT_NO_KEYWORDS
    QT_USE_QSTRINGBUILDER
    QT_STRICT_ITERATORS
    QT_DISABLE_DEPRECATED_BEFORE=0x060400
)

# talvo_add_part(<target> <sources...>)
# One folder of the shared controls library (setupctrls): compiled once, position-independent, with its
# folder as include directory. Only setupctrls links a part's objects; everything else links setupctrls (or,
# needing the platform layer alone, talvoplatform), so that a process never holds two copies of a QObject
# class or of a test seam.
function(talvo_add_part target)
    add_library(${target} OBJECT ${ARGN})
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON)
    target_include_directories(${target} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${target} PUBLIC talvo_common)
endfunction()

# Warnings as errors, for CI (.ci/run turns it on): a warning there fails the build instead of scrolling by.
# Off by default, so that a newer compiler's new warning never stops someone building the release.
option(TALVO_WERROR "Treat compiler warnings as errors" OFF)
if(TALVO_WERROR)
    target_compile_options(talvo_common INTERFACE $<$<CXX_COMPILER_ID:GNU,Clang>:-Werror>)
endif()
