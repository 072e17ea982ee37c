# The talvo24-mqtt package: the program, its manual pages, the commented example configuration as a
# conffile, the system and user units, and the scripts that make the service's system user. Included by
# cmake/Install.cmake once the target exists.
set(talvoMqttPackaging ${PROJECT_SOURCE_DIR}/packaging/mqtt)
talvo_install_program(talvo24-mqtt talvo24-mqtt talvo24-mqtt)
talvo_install_manual(talvo24-mqtt talvo24-mqtt)
talvo_install_manual(talvo24-mqtt.conf talvo24-mqtt 5)
# Shipped with the usual mode, as Debian wants: the example holds no secret, and the package's postinst gives
# it to the service's group and takes it from others once that group exists. Its folder follows the prefix
# given at install time, as GNU's sysconfdir does: /etc for /usr (the package, which the units name), else
# PREFIX/etc, so that `cmake --install build --prefix DIR` writes nothing outside DIR.
install(CODE "
    set(etc \"\${CMAKE_INSTALL_PREFIX}/etc\")
    if(CMAKE_INSTALL_PREFIX STREQUAL \"/usr\")
        set(etc /etc)
    endif()
    # file(INSTALL) puts DESTDIR (the packaging's staging folder) in front by itself.
    file(INSTALL \"${talvoMqttPackaging}/talvo24-mqtt.toml\" DESTINATION \"\${etc}/talvo24\"
        RENAME mqtt.toml FILE_PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
    " COMPONENT talvo24-mqtt)
install(FILES ${talvoMqttPackaging}/talvo24-mqtt.service DESTINATION lib/systemd/system COMPONENT talvo24-mqtt)
install(FILES ${talvoMqttPackaging}/talvo24-mqtt.user.service DESTINATION lib/systemd/user
    RENAME talvo24-mqtt.service COMPONENT talvo24-mqtt)
talvo_install_package_docs(talvo24-mqtt)
