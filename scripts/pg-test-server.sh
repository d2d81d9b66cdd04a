#!/usr/bin/env bash
# A PostgreSQL server of the tests' own: Debian's binaries, a cluster in FOLDER, reached
# only through a Unix socket in FOLDER on PORT. Run as root, the server runs as the
# "postgres" user (PostgreSQL refuses to run as root).
#   pg-test-server.sh init FOLDER PORT    create the cluster and start the server
#   pg-test-server.sh start FOLDER PORT   start it again
#   pg-test-server.sh stop FOLDER PORT    stop it (fast)
set -euo pipefail
command=$1 folder=$2 port=$3
bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
as_server() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u postgres -- "$@"
  else
    "$@"
  fi
}
case "$command" in
  init)
    mkdir -p "$folder"
    if [ "$(id -u)" -eq 0 ]; then chown postgres "$folder"; fi
    as_server "$bin/initdb" -D "$folder/data" -U postgres -A trust --no-sync >"$folder/initdb.log"
    "$0" start "$folder" "$port"
    ;;
  start)
    as_server "$bin/pg_ctl" -D "$folder/data" -l "$folder/server.log" -w -t 30 \
      -o "-k $folder -p $port -c listen_addresses='' -c fsync=off" start >/dev/null
    ;;
  stop)
    as_server "$bin/pg_ctl" -D "$folder/data" -m fast -w stop >/dev/null
    ;;
  *)
    echo "usage: $0 init|start|stop FOLDER PORT" >&2
    exit 64
    ;;
esac
