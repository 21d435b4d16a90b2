#!/usr/bin/env bash
# Throughput of RESKEEP importing and exporting one large file, beside cp of the same
# file. Usage: bench/reskeep_throughput.sh [MEGABYTES]   (default 200)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
reskeep=$top/build/bin/reskeep
megabytes=${1:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
head -c "${megabytes}M" /dev/urandom >BIG.BIN
sync

seconds() {  # the wall-clock time of a command, in seconds
  local start end
  start=$(date +%s.%N)
  "$@" >/dev/null
  end=$(date +%s.%N)
  echo "$end - $start" | bc -l
}

rate() { printf '%8.0f MB/s' "$(echo "$megabytes / $1" | bc -l)"; }

cp_time=$(seconds cp BIG.BIN COPY.BIN)
rm COPY.BIN
import_time=$(seconds "$reskeep" /C /F CONTAINER.DAT /I BIG.BIN)
mkdir out
cd out
export_time=$(seconds "$reskeep" /F ../CONTAINER.DAT /X)
cmp -s BIG.BIN ../BIG.BIN || { echo "exported file differs" >&2; exit 1; }
cd ..

printf '%-22s %s\n' "cp" "$(rate "$cp_time")"
printf '%-22s %s  (%.2f of cp)\n' "reskeep import" "$(rate "$import_time")" \
  "$(echo "$cp_time / $import_time" | bc -l)"
printf '%-22s %s  (%.2f of cp)\n' "reskeep export" "$(rate "$export_time")" \
  "$(echo "$cp_time / $export_time" | bc -l)"
