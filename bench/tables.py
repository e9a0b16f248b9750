"""Markdown tables, and figures with their quartiles, as the benchmark's reports write
them."""


def quartiles(r, key, digits=3, keys=None):
    """A figure and its quartiles, "1.016 [0.966, 1.057]": r[key] and r[key_q1],
    r[key_q3], or the three keys given."""
    med, q1, q3 = keys or (key, f"{key}_q1", f"{key}_q3")
    return f"{r[med]:.{digits}f} [{r[q1]:.{digits}f}, {r[q3]:.{digits}f}]"


def table(head, body, align):
    """A Markdown table: the head's cells, rows of cells, and each column's alignment."""
    lines = ["| " + " | ".join(head) + " |", "| " + " | ".join(align) + " |"]
    return lines + ["| " + " | ".join(map(str, r)) + " |" for r in body]
