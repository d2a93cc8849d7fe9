#!/usr/bin/env bash
# Runs a command as a user of its own, with a fresh, private home, and
# removes that user and home afterwards. Orca refuses to start while
# another Orca of the same user runs, and keeps its settings in the home:
# a test that runs Orca must not meet the desktop's own. Run as root (a
# build machine's test run), it creates the user (useradd) and runs the
# command under runuser; run as anybody else it cannot, and says why,
# unless no Orca of that user runs, in which case it runs the command as
# that user with a fresh home. As root, every file that the arguments name
# (the programs and scripts of the build and the source tree, which may lie
# in a folder that the new user cannot enter, such as root's home) is
# copied first into a folder that the user can read, with the scripts
# beside it, and named there instead. The command's exit code is this
# script's.
# Usage: as-own-user.sh COMMAND [ARGUMENTS...]
set -u
if [ "$(id -u)" != 0 ]; then
  if pgrep -u "$(id -u)" -x orca >/dev/null; then
    echo "as-own-user: an Orca of this user runs, and Orca runs once per user;" \
      "run the test as root (it then runs as a user of its own) or stop that Orca" >&2
    exit 1
  fi
  home=$(mktemp -d)
  trap 'rm -rf "$home"' EXIT
  HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_CACHE_HOME=$home/cache \
    "$@"
  exit $?
fi
for tool in useradd userdel runuser; do
  command -v "$tool" >/dev/null || { echo "as-own-user: $tool is missing" >&2; exit 1; }
done
home=$(mktemp -d /tmp/pbroj-reader.XXXXXX)
user=pbroj-reader-$$
# A user id of this run's own, from its process id: two runs side by side in
# two roots of one machine (scripts/test-distributions) must not share one,
# since Orca refuses to start beside an Orca of the same user id.
uid=$((20000 + $$ % 40000))
if ! useradd --uid "$uid" --home-dir "$home" --no-create-home --no-user-group --gid nogroup \
  --shell /bin/sh "$user"; then
  echo "as-own-user: cannot create the user $user" >&2
  rm -rf "$home"
  exit 1
fi
files=$(mktemp -d /tmp/pbroj-reader-files.XXXXXX)
cleanup() { userdel --force "$user" 2>/dev/null; rm -rf "$home" "$files"; }
trap cleanup EXIT
chown "$user" "$home"
chmod 700 "$home"
chmod 755 "$files"
arguments=()
for argument in "$@"; do
  if [ -f "$argument" ] && [ "${argument#/usr/}" = "$argument" ]; then
    folder=$(mktemp -d "$files/XXXXXX")
    chmod 755 "$folder"
    cp "$argument" "$folder/"
    # A program's reporter, which it starts from its own folder.
    if [ -f "$(dirname "$argument")/pbroj-reporter" ]; then
      cp -n "$(dirname "$argument")/pbroj-reporter" "$folder/"
    fi
    # Python helpers and shell scripts that a script takes from its folder.
    find "$(dirname "$argument")" -maxdepth 1 -type f \( -name '*.py' -o -name '*.sh' \) \
      -exec cp -n {} "$folder/" \;
    chmod -R a+rX "$folder"
    argument="$folder/$(basename "$argument")"
  fi
  arguments+=("$argument")
done
# Only what the tests need of the environment goes through.
runuser -u "$user" -- env -i PATH="$PATH" HOME="$home" LANG="${LANG:-C.UTF-8}" \
  ${LC_ALL:+LC_ALL=$LC_ALL} XDG_CONFIG_HOME="$home/config" XDG_DATA_HOME="$home/data" \
  XDG_CACHE_HOME="$home/cache" TMPDIR="$home" "${arguments[@]}"
code=$?
# The command ends every process it starts, by its PID: one left running
# is a fault (an ended one that its parent has not collected is not). One
# that was told to end may still be ending: dbus-run-session ends its bus
# with SIGTERM and returns without waiting for it. So the check looks again
# every 0.1 s, for 5 s at most, until nothing of the user runs.
still_running() { ps -u "$user" -o pid=,stat=,args= | awk '$2 !~ /^Z/'; }
left=$(still_running)
for _ in $(seq 50); do
  [ -z "$left" ] && break
  sleep 0.1
  left=$(still_running)
done
if [ -n "$left" ]; then
  echo "as-own-user: processes left running:" >&2
  echo "$left" >&2
  code=1
fi
exit $code
