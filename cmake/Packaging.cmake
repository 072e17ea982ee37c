# Debian packages, one per install component (cmake/Install.cmake): `cpack -G DEB` in the build directory,
# or `cmake --build build --target package`. Each component's package is named after the component; its
# settings are the few lines of talvo_deb_component below.

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME talvo24)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "TALVO-24 developers")
set(CPACK_PACKAGE_CONTACT "${TALVO_MAINTAINER}")
# No package-wide summary: CPack would put it above each component's own first line.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_GROUPING IGNORE)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SOURCE talvo24)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TALVO_MAINTAINER}")
# System library dependencies from dpkg-shlibdeps. It also looks for our own libraries, which belong to
# no package yet: the build's library folder has them all, the simulated board's among them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
# Stripped programs and libraries; their debug symbols go to a -dbgsym package each. The two scripts do what
# the generator leaves undone: sections no package needs removed first, the debug packages completed after.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageStrip.cmake)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/PackageDebugSymbols.cmake)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

# The maker's board libraries (libORVUSB.so, libORVWDM.so in the private folder) as a virtual package: the
# simulated board provides it, and so will the maker's package, which conflicts with ours as ours does
# with it, since both install the same two files. The programs depend on the simulated board first: apt
# then names it when it is missing and picks it when no board library is installed.
set(TALVO_BOARD_LIBRARIES talvo24-board-libraries)
set(talvoBoardDependency "talvo24-simboard | ${TALVO_BOARD_LIBRARIES}")

# talvo_deb_component(<component> <summary> <description> [SECTION <section>] [DEPENDS <...>]
#                     [RECOMMENDS <...>] [SUGGESTS <...>] [PROVIDES <...>] [CONFLICTS <...>])
function(talvo_deb_component component summary description)
    cmake_parse_arguments(ARG "" "SECTION" "DEPENDS;RECOMMENDS;SUGGESTS;PROVIDES;CONFLICTS" ${ARGN})
    string(TOUPPER ${component} c)
    if(ARG_SECTION)
        set(CPACK_DEBIAN_${c}_PACKAGE_SECTION ${ARG_SECTION} PARENT_SCOPE)
    endif()
    set(CPACK_DEBIAN_${c}_PACKAGE_NAME ${component} PARENT_SCOPE)
    set(CPACK_DEBIAN_${c}_FILE_NAME DEB-DEFAULT PARENT_SCOPE)
    set(CPACK_COMPONENT_${c}_DESCRIPTION "${summary}\n${description}" PARENT_SCOPE)
    foreach(field DEPENDS RECOMMENDS SUGGESTS PROVIDES CONFLICTS)
        if(ARG_${field})
            list(JOIN ARG_${field} ", " value)
            set(CPACK_DEBIAN_${c}_PACKAGE_${field} "${value}" PARENT_SCOPE)
        endif()
    endforeach()
endfunction()

set(sameVersion "(= ${CPACK_PACKAGE_VERSION}-${CPACK_DEBIAN_PACKAGE_RELEASE})")

# Qt's platform plugins are only recommended by libqt6gui6, and neither program starts without them; the
# fonts are loaded by name at run time. dpkg-shlibdeps sees none of these.
talvo_deb_component(talvo24
    "Setup guide and sample program for the TALVO-24 USB I/O board"
    "The setup guide (talvo24-settings) shows the TALVO-24 board on a photograph
with rings over its jumpers, connectors and parts, each explained in a small
window, some with live controls. The sample program (talvo24-iodemo) shows the
board's 16 digital lines and 8 relays live and switches them. The command
talvo24-io drives, reads, watches and records them from a shell.
.
The board's own libraries come from the board maker's package, or from
talvo24-simboard, a simulated board for trying the programs without one."
    DEPENDS ${talvoBoardDependency} "libtalvo24-1 ${sameVersion}" fonts-wine fonts-dejavu-core qt6-qpa-plugins)
talvo_deb_component(talvo24-simboard
    "Simulated TALVO-24 board for the TALVO-24 programs"
    "Stands in for the board maker's USB device and PCI driver libraries, so that
the TALVO-24 setup guide and sample program run without a board. The talvo-sim
command shows the simulated board and drives its input lines.
.
Remove this package to install the board maker's libraries."
    PROVIDES ${TALVO_BOARD_LIBRARIES}
    CONFLICTS ${TALVO_BOARD_LIBRARIES})
# Qt Designer is recommended, which apt installs by default, rather than required: Qt Creator's built-in
# designer loads the plugin from the same folder, and so does a program that reads forms with QUiLoader.
talvo_deb_component(talvo24-designer
    "Qt Designer plugin for the TALVO-24 board page controls"
    "Lets Qt Designer place and edit the controls a TALVO-24 board page is made of:
the board photograph, its highlight rings, radio panels, the jumper drawing
and the setup supporter. A setup guide for another board is drawn with it
and compiled into a program like the TALVO-24 setup guide."
    DEPENDS "talvo24 ${sameVersion}"
    RECOMMENDS designer-qt6)

# The board library and the kit for developers. The library's own package is what programs built on it (and
# talvo24-io) need at run time; dpkg-shlibdeps cannot see that they need it, nor the board library below it.
talvo_deb_component(libtalvo24-1
    "TALVO-24 board library: lines by name, edges, debounce and waiting"
    "A C++ library over the TALVO-24's USB device library: it opens the board,
names its lines A0-C7 and ports A-C, reads, drives and pulses them, and polls
them every millisecond so that a program gets each change as an event,
filtered by edge and debounce time, or waits for a level or an edge with a
timeout, from one thread while another uses the board."
    SECTION libs
    DEPENDS ${talvoBoardDependency})
talvo_deb_component(libtalvo24-dev
    "TALVO-24 development kit: headers, pkg-config, CMake, manual pages"
    "Everything a C or C++ program needs to be built against the TALVO-24 board:
the header of the board's USB device library (orvusb.h) and of the TALVO-24
board library, their pkg-config files (orvusb, talvo24) and CMake packages
(ORVUSB, Talvo24), manual pages for the six calls and the library, and two
examples with the commands that build them."
    SECTION libdevel
    DEPENDS "libtalvo24-1 ${sameVersion}")

# The Python module, as dh_python3 would describe one compiled for Debian 12's python3 alone: its
# extension module's name carries the interpreter's version. dpkg-shlibdeps adds the C and C++ runtimes.
# The board library it is built on is its package's own, which brings a board's libraries; the pytest
# plugin, a choice, needs pytest and the simulated board's talvo-sim (which stands aside for the maker's
# libraries, so only suggested).
if(TARGET talvo24_python)
    talvo_deb_component(python3-talvo24
        "TALVO-24 USB I/O board from Python"
        "The talvo24 module reads and drives the 24 lines of a TALVO-24 board, waits
for a level or an edge, watches changes as events (also with asyncio) and
records them, as the talvo24-io command does, on the board or on the simulated
board.
.
Its pytest plugin, talvo24.testing, gives each test a simulated board of its
own. An example program and its test are in the package's examples folder."
        SECTION python
        DEPENDS "python3 (>= 3.11~)" "python3 (<< 3.12)" "libtalvo24-1 ${sameVersion}"
        SUGGESTS python3-pytest talvo24-simboard)
endif()

include(PackagingMqtt)

# Every component that has install rules becomes a package; an install rule without a component belongs to
# talvo24.
get_cmake_property(CPACK_COMPONENTS_ALL COMPONENTS)
include(CPack)
