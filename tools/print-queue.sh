#!/usr/bin/env bash
# A print queue "PDF" that writes each job as a PDF file into ~/PDF, as a desk's receipt printer gets it.
# usage: tools/print-queue.sh start   prints the pid of the print server it started (nothing when one ran)
#        tools/print-queue.sh stop [PID]   stops that print server
set -euo pipefail
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
case "$1" in
start)
  if ! lpstat -r 2>/dev/null | grep -q "is running"; then
    $sudo /usr/sbin/cupsd -f >/dev/null 2>&1 &
    echo $!
    for _ in $(seq 50); do
      lpstat -r 2>/dev/null | grep -q "is running" && break
      sleep 0.2
    done
  fi
  $sudo lpadmin -p PDF -E -v cups-pdf:/ -P /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd >&2
  ;;
stop)
  if [ -n "${2:-}" ]; then
    $sudo kill "$2" 2>/dev/null || true
  fi
  ;;
esac
