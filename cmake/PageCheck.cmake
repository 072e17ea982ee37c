# talvo_check_page(<target> <form> [RESOURCES <resource path>=<file>...])
# Runs the board page checker on <form> before uic compiles it for <target>, so that a faulty page stops the
# build with the checker's lines (FILE:LINE: component: what is wrong). RESOURCES are the resources the build
# compiles in, which the page's photograph must be one of. TALVO_PAGECHECK names the checker: the target
# talvo24-pagecheck unless set to a program's path.
function(talvo_check_page target form)
    cmake_parse_arguments(ARG "" "" "RESOURCES" ${ARGN})
    set(checker talvo24-pagecheck)
    if(TALVO_PAGECHECK)
        set(checker ${TALVO_PAGECHECK})
    endif()
    set(arguments)
    set(files)
    foreach(resource IN LISTS ARG_RESOURCES)
        list(APPEND arguments --resource ${resource})
        string(REGEX REPLACE "^[^=]*=" "" file ${resource})
        list(APPEND files ${file})
    endforeach()
    get_filename_component(name ${form} NAME_WE)
    set(stamp ${CMAKE_CURRENT_BINARY_DIR}/${target}_${name}.pagecheck)
    add_custom_command(OUTPUT ${stamp}
        COMMAND ${checker} ${arguments} ${form}
        COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
        DEPENDS ${form} ${checker} ${files}
        COMMENT "Checking the board page ${form}"
        VERBATIM)
    add_custom_target(${target}_pagecheck DEPENDS ${stamp})
    # Before uic: a target's dependencies are its autogen step's too, where uic runs.
    add_dependencies(${target} ${target}_pagecheck)
endfunction()
