"""The machine and the build a run measured, for the provenance of its report: the
commit and whether the tree was clean, the CPU's model fields, the memory, the
system, the load average, the compiler and each program's flags (from the build's
manifest). bench/report.py writes them; bench/builds.py asks the peers' versions."""

import datetime
import os
import platform
import subprocess

from tools import manifest


def output(command):
    """The first line a command prints, or "?"."""
    try:
        p = subprocess.run(command, capture_output=True, text=True)
        return (p.stdout.splitlines() or ["?"])[0].strip()
    except OSError:
        return "?"


CPU_FIELDS = ["model name", "vendor_id", "cpu family", "model", "stepping", "microcode"]
CPU_FIELDS += ["cpu MHz", "cache size"]


def cpu():
    """The first processor's fields of /proc/cpuinfo that name the model, and the
    range of the cores' clocks when it was read: "AMD EPYC" alone says little."""
    fields, clocks = {}, []
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                key, _, value = line.partition(":")
                key, value = key.strip(), value.strip()
                if key == "cpu MHz":
                    clocks.append(float(value))
                if key in CPU_FIELDS and key not in fields:
                    fields[key] = value
    except OSError:
        return platform.processor() or platform.machine()
    text = ", ".join(f"{k} {fields[k]}" for k in CPU_FIELDS if k in fields and k != "cpu MHz")
    if clocks:
        text += f", cores at {min(clocks):.0f} to {max(clocks):.0f} MHz when read"
    return text or platform.machine()


def tree(source):
    """The commit of the tree at source ("?" if it is not a git checkout), and the
    files it has changed that the commit does not hold."""
    head = output(["git", "-C", source, "rev-parse", "HEAD"])
    if head == "?":
        return head, []
    p = subprocess.run(
        ["git", "-C", source, "status", "--porcelain", "--untracked-files=no"],
        capture_output=True,
        text=True,
    )
    return head, [line[3:] for line in p.stdout.splitlines()]


def commit_text(head, changed):
    """The commit line of a report: the commit and whether the tree was clean."""
    if head == "?":
        return "? (not a git checkout)"
    if not changed:
        return f"{head}, clean tree"
    files = ", ".join(changed[:5]) + (", ..." if len(changed) > 5 else "")
    return f"{head}, with uncommitted changes to {len(changed)} files ({files})"


def commit(source):
    """The commit of the tree at source, and whether it had changes that the commit
    does not hold."""
    return commit_text(*tree(source))


def load():
    return "{:.2f} {:.2f} {:.2f}".format(*os.getloadavg())


def machine(names, peer_versions, build, load_start):
    """The provenance of a run, as (name, text) lines: the build in folder build, as
    its manifest describes it, and the flags of the programs names. Called when the
    run ends. Raises manifest.Refused for a folder without a manifest."""
    built = manifest.load(build)
    mem = os.sysconf("SC_PAGE_SIZE") * os.sysconf("SC_PHYS_PAGES") / 2**30
    info = {
        "commit": commit(built.source_dir),
        "date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
        "cpu": cpu(),
        "cores": os.cpu_count(),
        "memory": f"{mem:.0f} GiB",
        "system": f"{platform.system()} {platform.release()}",
        "load average (1, 5, 15 min) at start": load_start,
        "load average at end": load(),
        "compiler": f"{built.compiler_id} {built.compiler_version}",
        "configuration": built.config,
    }
    # one line per set of flags, naming the programs built with it
    by_flags = {}
    for name in sorted(names):
        p = built.program(name)
        by_flags.setdefault((p.compile, p.link), []).append(name)
    for (compile_flags, link_flags), named in by_flags.items():
        label = "flags of " + ", ".join(named)
        info[label] = f"compile `{compile_flags}`; link `{link_flags or '(none)'}`"
    info.update((f"peer {name}", v) for name, v in peer_versions.items())
    return info
