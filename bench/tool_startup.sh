#!/usr/bin/env bash
# Median run time of the raw font converters, of FNTLOAD and of FONTCONV each way on an
# 8x16 font, beside /bin/true and, where the kbd package is installed, psfxtable reading
# a console font's Unicode table. FNTLOAD runs with a kept display state, so writing the
# state file counts. Last, FONTCONV converting the console font beside psfxtable copying
# it, as processor time side by side.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
bin=$top/build/bin
runs=${1:-200}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
head -c 4096 /dev/urandom >F.BIN
"$bin/bin2fnt" F.BIN >/dev/null

median_us() {
  python3 - "$runs" "$@" <<'PY'
import subprocess, sys, time
runs, cmd = int(sys.argv[1]), sys.argv[2:]
times = []
for _ in range(runs):
    start = time.perf_counter()
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    times.append(time.perf_counter() - start)
times.sort()
print(f"{times[len(times) // 2] * 1e6:8.0f} us")
PY
}

printf '%-30s %s\n' "/bin/true" "$(median_us /bin/true)"
printf '%-30s %s\n' "bin2fnt F.BIN (8x16)" "$(median_us "$bin/bin2fnt" F.BIN)"
printf '%-30s %s\n' "fnt2bin F.FNT (8x16)" "$(median_us "$bin/fnt2bin" F.FNT)"
printf '%-30s %s\n' "fntload F.FNT (8x16, state)" \
  "$(VPC_MACHINE_STATE=$work/state median_us "$bin/fntload" F.FNT)"

# A console font with its Unicode table when one is installed, else the font above.
console=/usr/share/consolefonts/Uni2-VGA16.psf.gz
if [[ -f $console ]]; then cp "$console" C.psf.gz; else "$bin/fontconv" F.FNT C.psf.gz >/dev/null; fi
gzip -dc C.psf.gz >C.psf
"$bin/fontconv" C.psf.gz C.FNT >/dev/null 2>&1
"$bin/fontconv" C.FNT C.bdf >/dev/null
for conversion in "C.psf.gz C.FNT" "C.psf C.FNT" "C.FNT O.psf" "C.FNT O.psf.gz" "C.bdf C.FNT" \
    "C.FNT O.bdf" "C.FNT O.png /L"; do
  # shellcheck disable=SC2086 # the conversion's words are the arguments
  printf '%-30s %s\n' "fontconv $conversion" "$(median_us "$bin/fontconv" $conversion)"
done
if command -v psfxtable >/dev/null; then
  printf '%-30s %s\n' "psfxtable -i C.psf -ot (kbd)" \
    "$(median_us psfxtable -i C.psf -nt -ot "$work/table")"
  # Side by side, each reading the font and writing it again: FONTCONV's processor time
  # against psfxtable's (the goal is 1.3x at most).
  echo "fontconv C.psf C.FNT beside psfxtable -i C.psf -o X.psf (medians of $runs runs):"
  python3 "$top/bench/interleaved.py" "$runs" \
    --name psfxtable --run "psfxtable -i C.psf -o X.psf" \
    --name fontconv --run "$bin/fontconv C.psf C.FNT" | sed 's/^/  /'
fi
