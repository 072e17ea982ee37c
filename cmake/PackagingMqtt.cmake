# The talvo24-mqtt package (cmake/InstallMqtt.cmake has its files): the service and its maintainer scripts,
# which make the system user _talvo24-mqtt; the configuration under /etc is a conffile. It runs on a board's
# libraries like the programs; adduser makes the user. A broker is recommended, not required: it may run on
# another machine.
talvo_deb_component(talvo24-mqtt
    "TALVO-24 board on an MQTT broker"
    "A service that puts one TALVO-24 board on an MQTT broker: each line's level
as a retained message at start and on every change, commands for the relays
and output lines (also timed pulses that the service ends itself), an
availability topic with a last will, and Home Assistant's MQTT discovery.
It reconnects after the broker or the board goes away, speaks TLS and
passwords, and can turn outputs off after a time or to a fail-safe level.
.
A systemd unit runs it as a system user; a user unit runs it in a desktop
session against the simulated board."
    SECTION net
    DEPENDS ${talvoBoardDependency} "libtalvo24-1 ${sameVersion}" adduser
    RECOMMENDS mosquitto
    SUGGESTS mosquitto-clients)
set(talvoMqttScripts ${PROJECT_SOURCE_DIR}/packaging/mqtt)
set(CPACK_DEBIAN_TALVO24-MQTT_PACKAGE_CONTROL_EXTRA
    ${talvoMqttScripts}/postinst ${talvoMqttScripts}/prerm ${talvoMqttScripts}/postrm ${talvoMqttScripts}/conffiles)
set(CPACK_DEBIAN_TALVO24-MQTT_PACKAGE_CONTROL_STRICT_PERMISSION ON)
