#!/usr/bin/env python3
"""Draws the in-process figures of icv_compare (its --table output) as a bar chart in SVG: one
panel per corpus, a bar per converter at its median MB/s, with the min-max range of the rounds as
error bars.

Usage: bench/plot.py TABLE.tsv CHART.svg [TITLE]
Needs matplotlib (Debian's python3-matplotlib)."""
import csv
import sys

import matplotlib

matplotlib.use("svg")
import matplotlib.pyplot as plt  # noqa: E402 (the backend is chosen first)


def read_table(path):
    """Rows of the table grouped by corpus, in the order of the file."""
    corpora = {}
    with open(path, newline="", encoding="utf-8") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            corpora.setdefault(row["corpus"], []).append(
                (row["converter"], float(row["median_mb_s"]), float(row["min_mb_s"]),
                 float(row["max_mb_s"])))
    return corpora


def draw(corpora, chart, title):
    # Text stays text (a smaller file); with a fixed id salt and no date, the same figures give
    # the same file.
    plt.rcParams["svg.fonttype"] = "none"
    plt.rcParams["svg.hashsalt"] = "icv_compare"
    heights = [len(rows) for rows in corpora.values()]
    fig, axes = plt.subplots(len(corpora), 1, figsize=(9, 0.32 * sum(heights) + 1.2 * len(heights)),
                             gridspec_kw={"height_ratios": heights}, squeeze=False)
    for ax, (corpus, rows) in zip(axes[:, 0], corpora.items()):
        labels = [r[0] for r in rows]
        medians = [r[1] for r in rows]
        below = [r[1] - r[2] for r in rows]
        above = [r[3] - r[1] for r in rows]
        colours = ["tab:blue" if label.startswith("module") else "tab:gray" for label in labels]
        y = range(len(rows))
        ax.barh(y, medians, xerr=[below, above], color=colours, capsize=3)
        ax.set_yticks(list(y), labels)
        ax.invert_yaxis()
        ax.set_title(corpus, loc="left", fontsize="medium")
        ax.set_xlim(0, max(r[3] for r in rows) * 1.15)
        # Each median written past the end of its range, clear of the bar and the error bar.
        for i, r in enumerate(rows):
            ax.text(r[3], i, f" {r[1]:.0f}", va="center", ha="left", fontsize="small")
        ax.grid(axis="x", alpha=0.3)
    axes[-1, 0].set_xlabel("MB/s of input (median, min-max of the rounds)")
    if title:
        fig.suptitle(title)
    fig.tight_layout()
    fig.savefig(chart, format="svg", metadata={"Date": None})


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    draw(read_table(sys.argv[1]), sys.argv[2], sys.argv[3] if len(sys.argv) == 4 else "")


if __name__ == "__main__":
    main()
