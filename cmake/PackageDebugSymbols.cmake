# Run by cpack (CPACK_POST_BUILD_SCRIPTS) on the packages it made: completes each -dbgsym package the Debian
# generator split off. CMake 3.25 lists its files in DEBIAN/md5sums under their build-tree paths, so that
# dpkg --verify checks nothing, and gives it no copyright file or changelog. Rebuilt here with md5sums of the
# installed paths and, as Debian's own debug packages have, usr/share/doc/<package>-dbgsym as a link to the
# documentation of the package whose symbols it holds (it depends on exactly that version).
find_program(dpkgDeb NAMES dpkg-deb REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
    if(NOT package MATCHES "\\.ddeb$")
        continue()
    endif()
    set(tree "${package}.tree")
    file(REMOVE_RECURSE "${tree}")
    execute_process(COMMAND "${dpkgDeb}" --raw-extract "${package}" "${tree}" COMMAND_ERROR_IS_FATAL ANY)
    execute_process(COMMAND "${dpkgDeb}" --field "${package}" Package
        OUTPUT_VARIABLE name OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
    string(REGEX REPLACE "-dbgsym$" "" owner "${name}")

    file(MAKE_DIRECTORY "${tree}/usr/share/doc")
    file(CREATE_LINK "${owner}" "${tree}/usr/share/doc/${name}" SYMBOLIC)

    file(GLOB_RECURSE files LIST_DIRECTORIES false RELATIVE "${tree}" "${tree}/usr/*")
    set(sums "")
    foreach(file IN LISTS files)
        if(NOT IS_SYMLINK "${tree}/${file}")
            file(MD5 "${tree}/${file}" sum)
            string(APPEND sums "${sum}  ${file}\n")
        endif()
    endforeach()
    file(WRITE "${tree}/DEBIAN/md5sums" "${sums}")

    execute_process(COMMAND "${dpkgDeb}" --root-owner-group -Z${CPACK_DEBIAN_COMPRESSION_TYPE} --build
        "${tree}" "${package}" OUTPUT_QUIET COMMAND_ERROR_IS_FATAL ANY)
    file(REMOVE_RECURSE "${tree}")
endforeach()
