"""The pieces a method's screen.py (what its panel of the page must show at a step,
web/screen.py) is written with."""


def element(tag, classes="", text="", **attributes):
    """One element of a method's drawing as the page's Browser test reads it off the
    page: its tag, its classes sorted, its attributes as strings (data-* by their
    names without "data-", an SVG shape's paint by its own; "_" for "-"), and its own
    text, that of no element inside it."""
    named = {k.replace("_", "-"): str(v) for k, v in attributes.items() if v is not None}
    return [tag, " ".join(sorted(classes.split())), named, text]


def last(trace, word, k):
    """The index of the last step of word at or before step k, or -1."""
    return max((j for j in range(k + 1) if trace[j][0] == word), default=-1)
