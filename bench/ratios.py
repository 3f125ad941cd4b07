#!/usr/bin/env python3
"""Prints each benchmark beside its floor as a ratio of medians, with the goal it has."""
import json
import pathlib
import sys

# (what, benchmark, floor, goal): the ratio is benchmark / floor; a goal of None is a report.
PAIRS = [
    ("a resumed routine against a plain coroutine resume", "BM_Resume10000Routines",
     "BM_Resume10000RawCoroutines", 3.0),
    ("a frame of 3000 idle components against plain virtual calls",
     "BM_FrameOf1000ObjectsWith3Behaviours", "BM_FrameOf3000PlainVirtualParts", None),
]
for n in (50, 100, 200):
    PAIRS.append((f"a physics step of {n} units against Bullet alone", f"BM_Step/{n}",
                  f"BM_BulletStep/{n}", None))
PAIRS.append(("a boss-fight frame against a LEVEL 1 frame mid-wave", "BM_Level10BossFightFrame",
              "BM_Level1FrameMidWave", 1.2))
PAIRS.append(("a fight frame keeping the run's input for WATCH against one without",
              "BM_FightFrame/tape:1/iterations:3000", "BM_FightFrame/tape:0/iterations:3000", 1.02))
PAIRS.append(("a switch of language and its frame against the settings screen's frame",
              "BM_LanguageSwitch", "BM_SettingsFrame", None))
PAIRS.append(("a course frame with the best run's ghost against one without",
              "BM_CourseFrameNearTheEnd/ghost:1", "BM_CourseFrameNearTheEnd/ghost:0", 1.1))


# (what, benchmark, figure, unit, goal, judged on[, "at least"]): the whole program as a
# process, over its repetitions; "real_time" is each run's wall time, any other figure a counter
# of the run. A goal is a most unless the row says "at least".
PROCESS = [
    ("boot to the first screen headless", "BM_BootToFirstScreen", "real_time", "ms", 20.0,
     "median"),
    ("peak memory over a ten-level autoplay", "BM_PeakMemoryTenLevels", "peak_MiB", "MiB", 24.0,
     "max"),
    ("the bot clearing LEVEL 1 (93.93 s of game), times real time", "BM_BotClearsLevel1",
     "x_real", "x", 1500.0, "median", "at least"),
]

# (what, benchmark, figure, unit, goal, judged on): figures of one run inside a benchmark
# program; "real_time" is the benchmark's time, any other figure a counter.
FIGURES = [
    ("a LEVEL 1 frame mid-wave", "BM_Level1FrameMidWave", "real_time", "us", 7.0, "median"),
    ("preparing the WATCH replay after a five-minute run (CPU time)",
     "BM_PrepareWatch/minutes:5", "cpu_time", "ms", 150.0, "median"),
    ("the worst frame of a ten-level autoplay headless (thread CPU time)",
     "BM_TenLevelAutoplayFrames", "worst_ms", "ms", 1.0, "max"),
    ("the worst drawn frame of a five-level autoplay with sound on, the game's side (thread CPU "
     "time, the GL driver's own work aside)", "BM_FiveLevelAutoplayDrawnFrames", "worst_ms", "ms",
     8.0, "max"),
]


def aggregates(folder):
    """Every aggregate of every benchmark: {(name without /iterations and /repeats, aggregate): run}."""
    found = {}
    for f in pathlib.Path(folder).glob("*.json"):
        try:
            data = json.loads(f.read_text())
        except (OSError, ValueError):
            continue
        for b in data.get("benchmarks", []):
            name = b["run_name"].split("/iterations:")[0].split("/repeats:")[0]
            if "aggregate_name" in b:
                found[(name, b["aggregate_name"])] = b
                found[(b["run_name"], b["aggregate_name"])] = b
            elif b.get("repetitions", 1) == 1:
                # A benchmark run once stands for its own min, median and max.
                for agg in ("min", "median", "max"):
                    found.setdefault((name, agg), b)
    return found


def medians(folder):
    return {name: b["real_time"] for (name, agg), b in aggregates(folder).items()
            if agg == "median"}


def print_process(folder, table=PROCESS):
    found = aggregates(folder)
    for what, name, figure, unit, goal, judged, *how in table:
        runs = {agg: found.get((name, agg), {}).get(figure) for agg in ("min", "median", "max")}
        if any(v is None for v in runs.values()):
            continue
        at_least = how == ["at least"]
        met = "met" if (runs[judged] >= goal if at_least else runs[judged] <= goal) else "not met"
        print(f"{what}: min {runs['min']:.1f} / median {runs['median']:.1f} / max {runs['max']:.1f} "
              f"{unit} (goal {'>=' if at_least else '<='} {goal:g} {unit} at the {judged}, {met})")


def main():
    found = medians(sys.argv[1])
    print("== the whole program as a process")
    print_process(sys.argv[1])
    print("== figures")
    every = aggregates(sys.argv[1])
    for what, name, figure, unit, goal, judged in FIGURES:
        value = every.get((name, judged), {}).get(figure)
        if value is None:
            continue
        print(f"{what}: {value:.3g} {unit} at the {judged} of the runs "
              f"(goal <= {goal:g} {unit}, {'met' if value <= goal else 'not met'})")
    print("== ratios (medians)")
    for what, name, floor, goal in PAIRS:
        if name not in found or floor not in found or found[floor] <= 0:
            continue
        ratio = found[name] / found[floor]
        aim = f"goal <= {goal:g}x, {'met' if ratio <= goal else 'not met'}" if goal else "report"
        print(f"{what}: {ratio:.2f}x ({aim})")
    # The crowd's growth: the per-enemy cost of each pairs crowd against ten enemies'.
    base = found.get("BM_EnemyPairs/10/iterations:600")
    for n in (30, 100, 200, 400):
        at = found.get(f"BM_EnemyPairs/{n}/iterations:600")
        if base and at:
            print(f"per-enemy cost of {n} enemies in pairs against 10: {at / n / (base / 10):.2f}x "
                  "(report; 1 is linear)")


if __name__ == "__main__":
    main()
