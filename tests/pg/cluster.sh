#!/usr/bin/env bash
# A throwaway PostgreSQL cluster for the test run: initdb in DIR, reachable only
# through the Unix socket in DIR, owned by an unprivileged user when the tests run
# as root (PostgreSQL refuses to run as root).
#   cluster.sh start DIR   stops a cluster left in DIR by an interrupted run, then
#                          makes a new one and starts it
#   cluster.sh stop DIR    stops it and deletes DIR
set -euo pipefail
action=${1:?start or stop}
dir=${2:?cluster folder}

bindir=""
for candidate in $(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V -r); do
  if [ -x "$candidate/initdb" ]; then bindir=$candidate; break; fi
done
if [ -z "$bindir" ]; then
  echo "PostgreSQL server programs not found (Debian package postgresql)" >&2
  exit 1
fi

as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    runuser -u nobody -- "$@"
  else
    "$@"
  fi
}

stop() {
  if [ -f "$dir/data/postmaster.pid" ]; then
    as_owner "$bindir/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
}

case "$action" in
start)
  stop
  mkdir -p "$dir"
  chmod 755 "$dir"
  [ "$(id -u)" -eq 0 ] && chown nobody "$dir"
  # Trust on the socket only: nothing but this machine's users reach the cluster, and
  # only through a folder made for this run.
  as_owner "$bindir/initdb" --no-sync -D "$dir/data" -U jxc --auth=trust -E UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1 \
    || { cat "$dir/initdb.log" >&2; exit 1; }
  as_owner "$bindir/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 60 start \
    -o "-k $dir -c listen_addresses='' -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=300 -c shared_buffers=128MB" \
    >/dev/null || { cat "$dir/server.log" >&2; exit 1; }
  echo "PostgreSQL test cluster on $dir"
  ;;
stop)
  stop
  ;;
*)
  echo "usage: cluster.sh start|stop DIR" >&2
  exit 2
  ;;
esac
