# The talvo24-mqtt package: the program, its manual pages, the commented example configuration as a
# conffile, the system and user units, and the scripts that make the service's system user. Included by
# cmake/Install.cmake once the target exists.
set(talvoMqttPackaging ${PROJECT_SOURCE_DIR}/packaging/mqtt)
talvo_install_program(talvo24-mqtt talvo24-mqtt talvo24-mqtt)
talvo_install_manual(talvo24-mqtt talvo24-mqtt)
talvo_install_manual(talvo24-mqtt.conf talvo24-mqtt 5)
install(FILES ${talvoMqttPackaging}/talvo24-mqtt.toml DESTINATION /etc/talvo24 RENAME mqtt.toml
    PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ COMPONENT talvo24-mqtt)
install(FILES ${talvoMqttPackaging}/talvo24-mqtt.service DESTINATION lib/systemd/system COMPONENT talvo24-mqtt)
install(FILES ${talvoMqttPackaging}/talvo24-mqtt.user.service DESTINATION lib/systemd/user
    RENAME talvo24-mqtt.service COMPONENT talvo24-mqtt)
talvo_install_package_docs(talvo24-mqtt)
