# What every target of the tree is compiled with. The language standard is set for the whole tree, so that
# it holds for a target that links nothing of ours too; the rest sits on one interface target that every
# library, program, test and benchmark links: the warning set, the hardening and the Qt guard macros.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)

add_library(talvo_common INTERFACE)

target_compile_options(talvo_common INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -pedantic>
)

# Production code also keeps to the stricter rules of the model Qt projects: no C-style casts, no polymorphic
# class without a virtual destructor, no overload hidden by accident, and no QString made silently from an
# 8-bit string. Tests and benchmarks, marked by talvo_mark_test_code(), keep the set above.
set(production $<NOT:$<BOOL:$<TARGET_PROPERTY:TALVO_TEST_CODE>>>)
set(strictWarnings -Wold-style-cast -Wnon-virtual-dtor -Woverloaded-virtual)
target_compile_options(talvo_common INTERFACE
    "$<$<AND:${production},$<COMPILE_LANG_AND_ID:CXX,GNU,Clang>>:${strictWarnings}>")
target_compile_definitions(talvo_common INTERFACE $<${production}:QT_NO_CAST_FROM_ASCII>)

# talvo_mark_test_code(<dir>)
# Marks every target made in <dir> and below it as test or benchmark code, once their targets exist.
function(talvo_mark_test_code dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
        set_property(TARGET ${target} PROPERTY TALVO_TEST_CODE ON)
    endforeach()
    get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
        talvo_mark_test_code(${subdirectory})
    endforeach()
endfunction()

# talvo_add_test_code_folders()
# What tests/ and bench/ do: add every folder below the current one that has a CMakeLists.txt, in name
# order, and mark all the targets they make as test code.
function(talvo_add_test_code_folders)
    file(GLOB children LIST_DIRECTORIES true CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child IN LISTS children)
        if(IS_DIRECTORY ${child} AND EXISTS ${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
    talvo_mark_test_code(${CMAKE_CURRENT_SOURCE_DIR})
endfunction()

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
