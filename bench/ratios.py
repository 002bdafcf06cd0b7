#!/usr/bin/env python3
"""Turns transform_bench's JSON output into the ratio tables of README.md.

    build/bench/transform_bench --benchmark_repetitions=3 \
        --benchmark_out=run.json --benchmark_out_format=json
    bench/ratios.py run.json

With repetitions, each row counts its best repetition (the highest rate, the
shortest creation): on a shared machine the best run is the one least
disturbed by others.
"""
import json
import sys

# Bytes per pixel of each case's buffers (input and output are alike), for
# the memcpy row of the same size.
PIXEL_BYTES = {
    "Rgb8": 3, "Rgba8": 4, "Rgb32Layout8": 4, "Rgb8LabTables": 3, "Rgb16": 6,
    "Cmyk8InkLimit": 4, "Cmyk16InkLimit": 8, "RgbFloat": 12, "RgbHalf": 6,
    "Rgb8ToPressCmyk8": 3, "PressCmyk8ToRgb8": 4,
}
# Qt's row for the same image and layout.
QT_ROW = {"Rgb32Layout8": "RGB32", "Rgba8": "RGBA8888"}


def main(path):
    with open(path) as f:
        run = json.load(f)
    cpus = run["context"]["num_cpus"]
    rate, micros, busy, cpu = {}, {}, {}, {}
    for b in run["benchmarks"]:
        if b.get("error_occurred") or b.get("run_type") == "aggregate":
            continue
        name = b["name"].removesuffix("/real_time")
        if "Mpx/s" in b:
            if b["Mpx/s"] > rate.get(name, 0.0):
                rate[name] = b["Mpx/s"]
                busy[name] = b.get("busy", 0.0)
                cpu[name] = b.get("cpu-ms/run", 0.0)
        elif name.startswith("Ceiling/"):
            t = b["real_time"]
            micros[name] = min(micros.get(name, t), t)
        elif name.startswith("Create/"):
            t = b["real_time"] * {"us": 1, "ms": 1e3, "ns": 1e-3}[b["time_unit"]]
            micros[name] = min(micros.get(name, t), t)
    cases = [n.split("/")[1] for n in rate if n.startswith("Apply/") and
             n.endswith("unoptimised/image/workers:1")]

    def r(case, opt, shape, workers):
        return rate.get(f"Apply/{case}/{opt}/{shape}/workers:{workers}")

    ceiling = {w: micros[f"Ceiling/threads:1"] / micros[f"Ceiling/threads:{w}"]
               for w in (2, 4, cpus) if f"Ceiling/threads:{w}" in micros}
    print("The machine's ceiling, arithmetic in equal slices on N threads / 1 thread: " +
          ", ".join(f"x{w} {x:.2f}" for w, x in ceiling.items()) + "\n")
    print(f"Image calls, N workers / 1 worker (goal {0.8 * cpus:.1f} on {cpus} processors):\n")
    print("| conversion | Mpx/s, 1 | x2 | x4 | x all | all / cores | all / ceiling "
          "| busy threads, all | CPU per image, all / 1 |")
    print("|---|---:|---:|---:|---:|---:|---:|---:|---:|")
    for case in cases:
        for opt in ("unoptimised", "optimised"):
            one = r(case, opt, "image", 1)
            ratios = [r(case, opt, "image", w) / one for w in (2, 4, "all")]
            every = f"Apply/{case}/{opt}/image/workers:all"
            single = f"Apply/{case}/{opt}/image/workers:1"
            print(f"| {case} {opt} | {one:.1f} | " +
                  " | ".join(f"{x:.2f}" for x in ratios) + f" | {ratios[2] / cpus:.2f} | "
                  f"{ratios[2] / ceiling.get(cpus, float('nan')):.2f} | "
                  f"{busy.get(every, 0):.1f} | {cpu.get(every, 0) / max(cpu.get(single, 1), 1e-9):.2f} |")

    print("\nOptimised / unoptimised, and row-by-row / whole image (1 worker):\n")
    print("| conversion | optimised / unoptimised | rows / image, unoptimised | rows / image, optimised "
          "| rows all workers / rows 1 |")
    print("|---|---:|---:|---:|---:|")
    for case in cases:
        u, o = r(case, "unoptimised", "image", 1), r(case, "optimised", "image", 1)
        ru, ro = r(case, "unoptimised", "rows", 1), r(case, "optimised", "rows", 1)
        print(f"| {case} | {o / u:.2f} | {ru / u:.2f} | {ro / o:.2f} | "
              f"{r(case, 'optimised', 'rows', 'all') / ro:.2f} |")

    print("\nOurs / memcpy of the same buffer size (whole image):\n")
    print("| conversion | unoptimised, 1 | optimised, 1 | optimised, all |")
    print("|---|---:|---:|---:|")
    for case in cases:
        m = rate.get(f"Memcpy/bytes-per-pixel:{PIXEL_BYTES.get(case, 0)}")
        if not m:
            continue
        print(f"| {case} | {r(case, 'unoptimised', 'image', 1) / m:.3f} | "
              f"{r(case, 'optimised', 'image', 1) / m:.3f} | "
              f"{r(case, 'optimised', 'image', 'all') / m:.3f} |")

    print("\nOurs / Qt's convertToColorSpace (same image, same layout):\n")
    print("| conversion | Qt Mpx/s, 1 thread | Qt, all | unoptimised / Qt, 1 | optimised / Qt, 1 "
          "| optimised all / Qt all |")
    print("|---|---:|---:|---:|---:|---:|")
    for case, qt in QT_ROW.items():
        q1, qa = rate.get(f"Qt/{qt}/threads:1"), rate.get(f"Qt/{qt}/threads:all")
        if not (q1 and qa and r(case, "optimised", "image", 1)):
            continue
        print(f"| {case} vs Qt {qt} | {q1:.1f} | {qa:.1f} | "
              f"{r(case, 'unoptimised', 'image', 1) / q1:.2f} | "
              f"{r(case, 'optimised', 'image', 1) / q1:.2f} | "
              f"{r(case, 'optimised', 'image', 'all') / qa:.2f} |")

    print("\nTransform creation, microseconds:\n")
    print("| conversion | unoptimised | optimised |")
    print("|---|---:|---:|")
    for case in cases:
        print(f"| {case} | {micros.get(f'Create/{case}/unoptimised', 0):.0f} | "
              f"{micros.get(f'Create/{case}/optimised', 0):.0f} |")


if __name__ == "__main__":
    main(sys.argv[1])
