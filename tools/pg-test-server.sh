#!/usr/bin/env bash
# Starts or stops a throwaway PostgreSQL 15 for the tests: tools/pg-test-server.sh start|stop|restart DIR PORT
# (start creates the server in DIR; restart starts an existing one again).
# The superuser 'sa' gets the password in MR_PG_PASSWORD.
set -euo pipefail
cmd=$1 dir=$2 port=$3
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
as_pg() { if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi; }
case "$cmd" in
start)
  if [ "$(id -u)" -eq 0 ]; then install -d -o postgres -g postgres -m 700 "$dir"; else mkdir -p "$dir"; chmod 700 "$dir"; fi
  pwfile="$dir/pw"
  printf '%s\n' "$MR_PG_PASSWORD" > "$pwfile"
  [ "$(id -u)" -ne 0 ] || chown postgres "$pwfile"
  as_pg "$pgbin/initdb" -D "$dir/data" -U sa --pwfile="$pwfile" --encoding=UTF8 --locale=C.UTF-8 \
    --auth-host=scram-sha-256 --auth-local=scram-sha-256 >/dev/null
  rm -f "$pwfile"
  ;&
restart)
  as_pg "$pgbin/pg_ctl" -D "$dir/data" -l "$dir/data/log" \
    -o "-p $port -k /tmp -c listen_addresses=127.0.0.1 -c fsync=off -c max_connections=200" -w start >/dev/null
  ;;
stop)
  as_pg "$pgbin/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null || true
  ;;
esac
