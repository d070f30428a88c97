#!/usr/bin/env bash
# tools/install-missing-packages against fake apt-get, sudo and id on a PATH of their own: what it
# installs, how it becomes root, and that it installs nothing when nothing is missing.
set -euo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# A PATH of the few real tools the script uses, and fakes that log their arguments.
bin="$work/bin"
mkdir "$bin"
for tool in bash dpkg-query grep env; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
log="$work/calls"
fake() { printf '#!/bin/sh\necho "%s $*" >> "%s"\n%s\n' "$1" "$log" "${2:-}" > "$bin/$1"; chmod +x "$bin/$1"; }
fake apt-get
# id says only who the user is, and logs nothing.
who() { printf '#!/bin/sh\necho %s\n' "$1" > "$bin/id"; chmod +x "$bin/id"; }
as_user() { who 1000; }
as_root() { who 0; }
run() { : > "$log"; PATH="$bin" "$bin/bash" "$script" "$@"; }

# Everything there: no package list fetched, nothing installed.
as_root
out="$(run bash grep)"
[ ! -s "$log" ] || fail "apt-get called with nothing missing: $(cat "$log")"
grep -q 'every package needed is installed' <<<"$out" || fail "no word of it: $out"

# As root, only the missing one, named in what it says.
out="$(run bash icv-test-no-such-package)"
expected="apt-get update
apt-get install -y --no-install-recommends icv-test-no-such-package"
[ "$(cat "$log")" = "$expected" ] || fail "root: $(cat "$log")"
grep -q 'installing icv-test-no-such-package$' <<<"$out" || fail "root says: $out"

# As another user, through sudo.
as_user
fake sudo 'exec "$@"'
run icv-test-no-such-package > /dev/null
expected="sudo apt-get update
apt-get update
sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends icv-test-no-such-package
apt-get install -y --no-install-recommends icv-test-no-such-package"
[ "$(cat "$log")" = "$expected" ] || fail "sudo: $(cat "$log")"

# As another user without sudo: it fails and says what to install.
rm "$bin/sudo"
if err="$(run icv-test-no-such-package 2>&1 >/dev/null)"; then fail "succeeded without root or sudo"; fi
[ ! -s "$log" ] || fail "apt-get called without root: $(cat "$log")"
grep -q 'install these as root: icv-test-no-such-package' <<<"$err" || fail "says: $err"
echo "install-missing-packages: all cases passed"
