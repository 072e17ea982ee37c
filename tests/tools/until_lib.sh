# until_true SECONDS COMMAND...: polls a condition every 0.05 s, true once it holds. Shared by the scripts
# that wait on a process's output or a file: the command-line, MQTT and package tests.
until_true() {
    local seconds=$1
    shift
    for _ in $(seq $((seconds * 20))); do "$@" && return 0; sleep 0.05; done
    return 1
}
