#!/usr/bin/env bash
# Runs every benchmark program under BUILD_DIR/bench and prints the results as one table.
#   bash bench/run.sh BUILD_DIR
set -euo pipefail
if [ $# -ne 1 ]; then
    echo "usage: bash bench/run.sh BUILD_DIR" >&2
    exit 2
fi
BENCH_DIR="$1/bench"
[ -d "$BENCH_DIR" ] || { echo "run.sh: no $BENCH_DIR; build first" >&2; exit 1; }
RESULTS=$(mktemp -d)
trap 'rm -rf "$RESULTS"' EXIT

mapfile -t programs < <(find "$BENCH_DIR" -type f -executable -not -path '*/CMakeFiles/*' | sort)
[ ${#programs[@]} -gt 0 ] || { echo "run.sh: no benchmark programs in $BENCH_DIR" >&2; exit 1; }
for program in "${programs[@]}"; do
    echo "run.sh: $(basename "$program")" >&2
    "$program" --benchmark_out="$RESULTS/$(basename "$program").json" --benchmark_out_format=json >/dev/null
done

python3 - "$RESULTS"/*.json <<'PY'
import json, sys
rows = []
for path in sys.argv[1:]:
    data = json.load(open(path))
    program = path.rsplit('/', 1)[-1][:-5]
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            rows.append((program, b["name"], "error: " + b.get("error_message", ""), "", ""))
            continue
        frame = b.get("s_per_frame")
        if frame is None and b.get("time_unit") in ("ns", "us", "ms", "s"):
            scale = {"ns": 1e-9, "us": 1e-6, "ms": 1e-3, "s": 1.0}[b["time_unit"]]
            frame = b["real_time"] * scale
        px = b.get("s_per_px")
        rows.append((program, b["name"],
                     "%.2f" % (frame * 1e3) if frame is not None else "",
                     "%.2f" % (px * 1e9) if px is not None else "",
                     str(b["iterations"])))
head = ("program", "benchmark", "ms/frame", "ns/pixel", "iterations")
widths = [max(len(r[i]) for r in rows + [head]) for i in range(len(head))]
def line(r):
    return "  ".join(c.ljust(w) if i < 2 else c.rjust(w) for i, (c, w) in enumerate(zip(r, widths)))
print(line(head))
print("  ".join("-" * w for w in widths))
for r in rows:
    print(line(r))

# Threads/NAME/CPUS pairs: one CPU against every CPU, beside the copy floors and the compute
# ceiling of the same run.
import re
times, actions = {}, {}
for path in sys.argv[1:]:
    for b in json.load(open(path))["benchmarks"]:
        m = re.match(r"^Threads/(.+)/(\d+)(/real_time)?$", b["name"])
        if m and not b.get("error_occurred"):
            times.setdefault(m.group(1), {})[int(m.group(2))] = b["s_per_frame"] * 1e3
            if "action_ms" in b:
                actions.setdefault(m.group(1), {})[int(m.group(2))] = b["action_ms"]
copy = times.pop("Copy", {})
compute = times.pop("Compute", {})
if times and len(copy) == 2:
    one, every = sorted(copy)
    head = ("style at 1920x1080 through the host", "1 CPU ms", "%d CPUs ms" % every, "speed-up",
            "1 CPU / copy", "%d CPUs / copy" % every, "action 1 CPU ms", "action %d CPUs ms" % every,
            "action speed-up")
    trows = [("copy floor", "%.2f" % copy[one], "%.2f" % copy[every], "%.1fx" % (copy[one] / copy[every]),
              "", "", "", "", "")]
    if one in compute and every in compute:
        trows.append(("compute ceiling", "%.2f" % compute[one], "%.2f" % compute[every],
                      "%.1fx" % (compute[one] / compute[every]), "", "", "", "", ""))
    for name, t in times.items():
        if one in t and every in t:
            a = actions.get(name, {})
            acts = (("%.2f" % a[one], "%.2f" % a[every], "%.1fx" % (a[one] / a[every]))
                    if one in a and every in a and a[every] > 0 else ("", "", ""))
            trows.append((name, "%.2f" % t[one], "%.2f" % t[every], "%.1fx" % (t[one] / t[every]),
                          "%.0fx" % (t[one] / copy[one]), "%.0fx" % (t[every] / copy[every])) + acts)
    widths = [max(len(r[i]) for r in trows + [head]) for i in range(len(head))]
    print()
    print("  ".join(c.ljust(w) if i == 0 else c.rjust(w) for i, (c, w) in enumerate(zip(head, widths))))
    print("  ".join("-" * w for w in widths))
    for r in trows:
        print("  ".join(c.ljust(w) if i == 0 else c.rjust(w) for i, (c, w) in enumerate(zip(r, widths))))
PY
