#!/usr/bin/env bash
# talvo24-mqtt's way onto a broker that asks for more: TLS against a CA the test makes (and a wrong CA and a
# wrong server name refused, the service waiting and retrying), a password (a wrong one refused with a clear
# line and retried), a password file others may read refused at start; and the command line's faults.
source "$(dirname "$0")/broker_lib.sh"
"$sim" reset || fail "talvo-sim reset"
cd "$tmp" || fail "no scratch folder"

# A CA, a broker certificate for the name localhost alone, and a second CA that signed nothing here.
for ca in ca wrong; do
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=test $ca" -keyout $ca.key -out $ca.crt 2>/dev/null
done
openssl req -newkey rsa:2048 -nodes -subj /CN=localhost -keyout server.key -out server.csr 2>/dev/null
printf 'subjectAltName=DNS:localhost\n' >server.ext
openssl x509 -req -in server.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 -extfile server.ext \
    -out server.crt 2>/dev/null || fail "openssl could not sign the broker's certificate"
mosquitto_passwd -b -c passwords talvo secret || fail "mosquitto_passwd"
chmod 644 passwords
tls_port=$(free_port)
pw_port=$(free_port)
start_broker "
listener $tls_port $host
allow_anonymous true
cafile $tmp/ca.crt
certfile $tmp/server.crt
keyfile $tmp/server.key
listener $pw_port $host
allow_anonymous false
password_file $tmp/passwords"

# run CONFIG-TEXT LOG: a service with that configuration (a file of mode 600) in the background.
run() {
    printf '[board]\nname = "secure"\n%b\n' "$1" >"$tmp/$2.toml"
    chmod 600 "$tmp/$2.toml"
    start_service "$tmp/$2.log" --config "$tmp/$2.toml"
}
base=talvo24/secure

run "[broker]
url = \"mqtts://localhost:$tls_port\"
ca_file = \"$tmp/ca.crt\"" tls
await "$base/status" online 10 || fail "no online over TLS: $(cat "$tmp/tls.log")"
kill "$service_pid"
wait "$service_pid"
await "$base/status" offline 5 || fail "no offline after the TLS service stopped"

# Refusals: logged, retried, never an exit.
while IFS='|' read -r name config said; do
    run "$config" "$name"
    until_true 15 bash -c "[ \$(grep -c 'trying again' '$tmp/$name.log') -ge 2 ]" ||
        fail "$name: not retried: $(cat "$tmp/$name.log")"
    grep -q -- "$said" "$tmp/$name.log" || fail "$name: no clear line: $(cat "$tmp/$name.log")"
    alive || fail "$name: the service ended"
    [ "$(retained "$base/status")" = offline ] || fail "$name: the status is $(retained "$base/status")"
    kill "$service_pid"
    wait "$service_pid"
done <<TABLE
wrong-ca|[broker]\nurl = "mqtts://localhost:$tls_port"\nca_file = "$tmp/wrong.crt"|lost the broker
wrong-name|[broker]\nurl = "mqtts://$host:$tls_port"\nca_file = "$tmp/ca.crt"|lost the broker
wrong-password|[broker]\nurl = "mqtt://$host:$pw_port"\nusername = "talvo"\npassword = "guess"|refused the connection: Not authorized (check username and password); trying again
no-password|[broker]\nurl = "mqtt://$host:$pw_port"|refused the connection: Not authorized (check username and password); trying again
TABLE

printf 'secret\n' >"$tmp/password"
chmod 600 "$tmp/password"
run "[broker]
url = \"mqtt://$host:$pw_port\"
username = \"talvo\"
password_file = \"$tmp/password\"" password
await "$base/status" online 10 ||
    fail "no online with the password: $(cat "$tmp/password.log")"
kill "$service_pid"
wait "$service_pid"

# A password others may read: refused at start, with the command that fixes it.
chmod 644 "$tmp/password"
"$mqtt" --config "$tmp/password.toml" 2>"$tmp/open.log"
status=$?
[ "$status" = 2 ] || fail "an open password file: status $status"
grep -qF "chmod o-rwx $tmp/password" "$tmp/open.log" || fail "no fix named: $(cat "$tmp/open.log")"

# The command line: a bad option or configuration is one line (FILE:LINE for a file) and status 2; --check
# shows the effective settings without the password.
printf '[broker]\nkeepalive = "long"\n' >"$tmp/bad.toml"
while IFS='|' read -r said args; do
    # shellcheck disable=SC2086
    "$mqtt" $args >/dev/null 2>"$tmp/cli.log"
    status=$?
    [ "$status" = 2 ] || fail "talvo24-mqtt $args: status $status"
    [ "$(wc -l <"$tmp/cli.log")" = 1 ] || fail "talvo24-mqtt $args: $(cat "$tmp/cli.log")"
    grep -qF -- "$said" "$tmp/cli.log" || fail "talvo24-mqtt $args: $(cat "$tmp/cli.log")"
done <<TABLE
$tmp/bad.toml:2: keepalive must be a whole number|--config $tmp/bad.toml
unknown option "--frobnicate"|--frobnicate
is not taken on the command line|--password secret
must be mqtt://HOST[:PORT] or mqtts://HOST[:PORT]|--broker localhost
$tmp/missing.toml: cannot read it|--config $tmp/missing.toml
TABLE
chmod 600 "$tmp/password"
out=$("$mqtt" --config "$tmp/password.toml" --check --keepalive 9) || fail "--check failed"
grep -q "keep-alive       *9 s" <<<"$out" || fail "--check: $out"
grep -q "password *from $tmp/password" <<<"$out" || fail "--check: $out"
grep -q secret <<<"$out" && fail "--check shows the password"
echo PASS
