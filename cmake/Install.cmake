# What `cmake --install` puts into the prefix, in components that become the Debian packages of
# cmake/Packaging.cmake:
#   talvo24           the two programs and talvo24-io, the shared platform and controls libraries, desktop
#                     entries, icons, AppStream metainfo, manual pages, talvo24-io's bash completion
#   talvo24-simboard  our substitutes for the maker's libORVUSB.so and libORVWDM.so, and talvo-sim
#   talvo24-designer  the Qt Designer plugin (its install rule is in designer/)
#   libtalvo24-1      the board library for programs (libtalvo24.so.1), in the private folder
#   libtalvo24-dev    the kit for developers: the headers of ORVUSB and of the board library, their
#                     pkg-config files and CMake packages, manual pages in section 3, two examples
#   python3-talvo24   the talvo24 Python module, its pytest plugin and an example (install rules in python/)
# Our libraries live in a private folder (TALVO_PRIVATE_LIBDIR) that the programs find through their
# $ORIGIN-relative run path alone, so that the maker's libraries replace ours by taking the same place.
# The desktop files, icons and manual pages are also laid out under the build directory's share/, so that a
# program started from build/bin finds its icon the way an installed one does.

set(TALVO_RELEASE_DATE 2026-12-16)
set(TALVO_RELEASE_DATE_RFC2822 "Wed, 16 Dec 2026 12:00:00 +0000")
set(TALVO_MAINTAINER "TALVO-24 developers <talvo24@example.org>" CACHE STRING
    "Maintainer named in the Debian packages and their changelog")
set(TALVO_COPYRIGHT "2026 TALVO-24 developers" CACHE STRING "Copyright line of the packages")
set(TALVO_PROJECT_LICENSE "LicenseRef-proprietary" CACHE STRING "SPDX license of the project")
set(TALVO_LICENSE_TEXT "All rights reserved." CACHE STRING "License text of the copyright file")
set(TALVO_DEB_VERSION ${PROJECT_VERSION}-1)


set(talvoShare ${CMAKE_BINARY_DIR}/share)
set(talvoPackaging ${PROJECT_SOURCE_DIR}/packaging)
file(RELATIVE_PATH talvoBinToPrivate /${CMAKE_INSTALL_BINDIR} /${TALVO_PRIVATE_LIBDIR})

find_program(TALVO_RSVG_CONVERT rsvg-convert REQUIRED)
find_program(TALVO_GZIP gzip REQUIRED)

# talvo_install_program(<target> <installed name> <component>)
# A program in bin/ under its installed name, finding our libraries in the private folder.
function(talvo_install_program target name component)
    set_target_properties(${target} PROPERTIES INSTALL_RPATH "$ORIGIN/${talvoBinToPrivate}")
    install(TARGETS ${target} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT ${component})
    set(bin "\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
    install(CODE "file(RENAME \"${bin}/$<TARGET_FILE_NAME:${target}>\" \"${bin}/${name}\")"
        COMPONENT ${component})
endfunction()

# talvo_install_private_library(<target> <component>): a shared library in the private folder.
function(talvo_install_private_library target component)
    install(TARGETS ${target} LIBRARY DESTINATION ${TALVO_PRIVATE_LIBDIR} COMPONENT ${component})
endfunction()

# talvo_gzip(<variable> <file>): a rule that compresses a generated file as Debian wants it (no name, no
# time stamp); sets <variable> to the compressed file.
function(talvo_gzip variable file)
    add_custom_command(OUTPUT ${file}.gz
        COMMAND ${TALVO_GZIP} -9nkf ${file}
        DEPENDS ${file}
        VERBATIM)
    set(${variable} ${file}.gz PARENT_SCOPE)
endfunction()

# talvo_install_desktop_program(<target> <id> <mark>): desktop entry, metainfo and icons of one program.
# The reverse-DNS <id> names them all alike and is the desktop file name the program announces
# (TALVO_DESKTOP_ID). The icon is the board drawn in packaging/icons/board.svg.in with the program's own
# mark, and PNG sizes rendered from it by rsvg-convert.
set(talvoIconSizes 16 22 24 32 48 64 128 256)
set(talvoIconFiles)
function(talvo_install_desktop_program target id mark)
    target_compile_definitions(${target} PRIVATE TALVO_DESKTOP_ID="${id}")
    file(READ ${talvoPackaging}/icons/${mark}-mark.svg.part MARK)
    set(svg ${talvoShare}/icons/hicolor/scalable/apps/${id}.svg)
    configure_file(${talvoPackaging}/icons/board.svg.in ${svg} @ONLY)
    set(files ${svg})
    foreach(size IN LISTS talvoIconSizes)
        set(png ${talvoShare}/icons/hicolor/${size}x${size}/apps/${id}.png)
        add_custom_command(OUTPUT ${png}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${talvoShare}/icons/hicolor/${size}x${size}/apps
            COMMAND ${TALVO_RSVG_CONVERT} -w ${size} -h ${size} -o ${png} ${svg}
            DEPENDS ${svg}
            COMMENT "Rendering the ${size}x${size} icon of ${id}"
            VERBATIM)
        list(APPEND files ${png})
    endforeach()
    set(talvoIconFiles ${talvoIconFiles} ${files} PARENT_SCOPE)
    install(DIRECTORY ${talvoShare}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons
        COMPONENT talvo24 FILES_MATCHING PATTERN "${id}.*")

    set(desktop ${talvoShare}/applications/${id}.desktop)
    configure_file(${talvoPackaging}/desktop/${id}.desktop ${desktop} COPYONLY)
    install(FILES ${desktop} DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT talvo24)
    set(metainfo ${talvoShare}/metainfo/${id}.metainfo.xml)
    configure_file(${talvoPackaging}/metainfo/${id}.metainfo.xml.in ${metainfo} @ONLY)
    install(FILES ${metainfo} DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT talvo24)
endfunction()

# talvo_install_manual(<page> <component> [<section>]): packaging/man/<page>.<section>.in (section 1 unless
# given), filled in and compressed.
set(talvoManualFiles)
function(talvo_install_manual page component)
    set(section 1)
    if(ARGC GREATER 2)
        set(section ${ARGV2})
    endif()
    set(man ${talvoShare}/man/man${section}/${page}.${section})
    configure_file(${talvoPackaging}/man/${page}.${section}.in ${man} @ONLY)
    talvo_gzip(compressed ${man})
    set(talvoManualFiles ${talvoManualFiles} ${compressed} PARENT_SCOPE)
    install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section} COMPONENT ${component})
endfunction()

# talvo_install_package_docs(<package>): the copyright file and the changelog every Debian package carries.
set(talvoDocFiles)
function(talvo_install_package_docs package)
    set(doc ${CMAKE_BINARY_DIR}/packaging/doc/${package})
    configure_file(${talvoPackaging}/debian/copyright.in ${doc}/copyright @ONLY)
    configure_file(${talvoPackaging}/debian/changelog.in ${doc}/changelog.Debian @ONLY)
    talvo_gzip(changelog ${doc}/changelog.Debian)
    set(talvoDocFiles ${talvoDocFiles} ${changelog} PARENT_SCOPE)
    install(FILES ${doc}/copyright ${changelog} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${package}
        COMPONENT ${package})
endfunction()

talvo_install_program(Settings talvo24-settings talvo24)
talvo_install_program(IoDemo talvo24-iodemo talvo24)
talvo_install_private_library(talvoplatform talvo24)
talvo_install_private_library(setupctrls talvo24)
# It needs the platform library, and the driver binding in it loads libORVWDM.so by file name: both found
# beside it.
set_target_properties(setupctrls PROPERTIES INSTALL_RPATH "$ORIGIN")
talvo_install_desktop_program(Settings org.talvo24.Settings settings)
talvo_install_desktop_program(IoDemo org.talvo24.IoDemo iodemo)
talvo_install_manual(talvo24-settings talvo24)
talvo_install_manual(talvo24-iodemo talvo24)
talvo_install_program(talvo24-io talvo24-io talvo24)
talvo_install_manual(talvo24-io talvo24)
install(FILES ${talvoPackaging}/completion/talvo24-io DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions
    COMPONENT talvo24)
talvo_install_package_docs(talvo24)
# The printable setup card, drawn from the page by the build (settings/CMakeLists.txt).
install(FILES ${TALVO_SETUP_CARD} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/talvo24 COMPONENT talvo24)

install(TARGETS talvo-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT talvo24-simboard)
talvo_install_private_library(ORVUSB talvo24-simboard)
talvo_install_private_library(orvwdm talvo24-simboard)
talvo_install_manual(talvo-sim talvo24-simboard)
talvo_install_package_docs(talvo24-simboard)

# The board library for programs, in the private folder beside the board's library (libORVUSB.so), which it
# finds there through its run path whoever installed it: ours or the maker's. Its development link, headers
# and the rest of the kit go to the development package.
get_target_property(TALVO24_SOVERSION talvo24 SOVERSION)
set_target_properties(talvo24 PROPERTIES INSTALL_RPATH "$ORIGIN")
install(TARGETS talvo24 LIBRARY DESTINATION ${TALVO_PRIVATE_LIBDIR} COMPONENT libtalvo24-1
    NAMELINK_COMPONENT libtalvo24-dev)
talvo_install_package_docs(libtalvo24-1)

install(FILES ${PROJECT_SOURCE_DIR}/interfaces/orvusb.h DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    COMPONENT libtalvo24-dev)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/board/include/talvo24 DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    COMPONENT libtalvo24-dev)
# pkg-config files and CMake packages: programs linked through them get the private folder as run path.
set(talvoDev ${CMAKE_BINARY_DIR}/packaging/dev)
# Their prefix is the one installed to, known only when installing (cpack installs to /usr whatever the build
# was configured for): filled in then.
set(TALVO_PC_PREFIX "@CMAKE_INSTALL_PREFIX@")
foreach(pc orvusb talvo24)
    configure_file(${talvoPackaging}/dev/${pc}.pc.in ${talvoDev}/${pc}.pc.in @ONLY)
    install(CODE "configure_file(\"${talvoDev}/${pc}.pc.in\" \"${talvoDev}/installed/${pc}.pc\" @ONLY)"
        COMPONENT libtalvo24-dev)
    install(FILES ${talvoDev}/installed/${pc}.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
        COMPONENT libtalvo24-dev)
endforeach()
# The helpers' prefix, found from where the file lies, and their check that no component was asked for that
# the package lacks.
include(CMakePackageConfigHelpers)
foreach(package ORVUSB Talvo24)
    configure_package_config_file(${talvoPackaging}/dev/${package}Config.cmake.in ${talvoDev}/${package}Config.cmake
        INSTALL_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${package})
    write_basic_package_version_file(${talvoDev}/${package}ConfigVersion.cmake VERSION ${PROJECT_VERSION}
        COMPATIBILITY SameMajorVersion)
    install(FILES ${talvoDev}/${package}Config.cmake ${talvoDev}/${package}ConfigVersion.cmake
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/${package} COMPONENT libtalvo24-dev)
endforeach()
foreach(call GetDevices QueryDeviceInfo DIO_Configure DIO_ReadAll DIO_Write1 CTR_8254Mode orvusb talvo24)
    talvo_install_manual(${call} libtalvo24-dev 3)
endforeach()
install(FILES ${PROJECT_SOURCE_DIR}/board/examples/listlines.c ${PROJECT_SOURCE_DIR}/board/examples/waitrelay.cpp
    DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/libtalvo24-dev/examples COMPONENT libtalvo24-dev)
talvo_install_package_docs(libtalvo24-dev)
# The Python package's own install rules are beside it, in python/.
if(TARGET talvo24_python)
    talvo_install_package_docs(python3-talvo24)
endif()

# The Designer plugin's own install rule is beside it, in designer/.
if(TARGET talvo24designer)
    talvo_install_package_docs(talvo24-designer)
endif()

include(InstallMqtt)

add_custom_target(talvo_install_files ALL DEPENDS ${talvoIconFiles} ${talvoManualFiles} ${talvoDocFiles})
