#!/usr/bin/env bash
# vnc.sh PORT COMMAND...: shares $DISPLAY by VNC on 127.0.0.1 and ::1 only, without a password,
# then runs COMMAND. Refuses to go on when the VNC server listens anywhere else.
set -euo pipefail
asked=$1; shift

started=$(x11vnc -display "$DISPLAY" -localhost -listen6 ::1 -autoport "$asked" -forever -nopw -quiet -bg 2>&1)
used=$(sed -n "s/^PORT=//p" <<<"$started")
if [ -z "$used" ]; then
  echo "x11vnc could not start:" >&2
  echo "$started" >&2
  exit 1
fi

# x11vnc has listened on every IPv6 address despite being told otherwise: check what it opened.
pid=$(pgrep -n -f "x11vnc -display $DISPLAY ")
stray=$(ss -ltnpH | grep "pid=$pid," | awk '{print $4}' | grep -v -x -e "127.0.0.1:$used" -e "\[::1\]:$used" || true)
if [ -n "$stray" ]; then
  kill "$pid"
  echo "The VNC server listened beyond this machine ($(tr '\n' ' ' <<<"$stray")); stopped it." >&2
  exit 1
fi

[ "$used" != "$asked" ] && echo "VNC port $asked is taken; using port $used instead."
echo "Connect a VNC viewer to 127.0.0.1:$used (from elsewhere: ssh -L $used:127.0.0.1:$used this-machine)."
exec "$@"
