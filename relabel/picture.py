"""comp_relabel's picture, method-relabel.svg: its label table after each edge, drawn
from the steps its traced copy took (tools/draw_methods.py runs it)."""

from relabel.rules import WORDS
from base.drawing import GREY, INK, MONO, Page, TINTS, VERMILION, ending


# The picture of the table, and the steps at which the page's caption is one it writes,
# in its order (web.Browser holds the page to it): each edge's end, its table again.
PICTURE = "method-relabel.svg"
CAPTIONS = (PICTURE, "labels")


def draw_relabel(start, steps, answer):
    """The label table: a row per edge, the rewritten entries boxed, and what the
    edge did in the words the page says at the edge's end (WORDS)."""
    n = len(start)
    size, row = 13, 24
    heads = ["edge", "u v", "x=c[u]", "y=c[v]"]
    widths = [54, 54, 64, 64]
    cell = 34
    cost_x = sum(widths) + cell * n + 12
    page = Page(max(760, int(cost_x + 400)))
    page.line("comp_relabel: the label table c after each edge", 16, "bold")
    page.line(
        "c[i] = the label of i's component. An edge whose labels differ scans all n slots and", 13
    )
    page.line(
        "rewrites label y to x (boxed, with a thick border); any other edge costs two reads.", 13
    )
    top = page.y + 16
    xs = [12 + sum(widths[:k]) for k in range(len(widths))]
    for x, head in zip(xs, heads):
        page.text(x, top + 14, head, size, "bold", MONO)
    for i in range(1, n + 1):
        page.text(
            12 + sum(widths) + cell * (i - 1) + cell / 2,
            top + 14,
            f"c[{i}]",
            11,
            "bold",
            MONO,
            "middle",
        )
    page.text(cost_x, top + 14, "what the edge did", size, "bold", MONO)
    rows = [("start", "", "", "", start, set(), "c[i] = i", False)]
    for e, u, v, x, y, scanned, labels, rewritten in steps:
        if scanned:
            cost = WORDS["joined"].format(x=x, y=y, count=len(rewritten))
        elif u == v:
            cost = WORDS["looped"].format()
        else:
            cost = WORDS["unchanged"].format(x=x)
        rows.append((str(e), f"{u} {v}", str(x), str(y), labels, rewritten, cost, scanned > 0))
    for k, (e, uv, x, y, labels, rewritten, cost, scan) in enumerate(rows):
        ty = top + row * (k + 1)
        if k % 2:
            page.rect(8, ty + 1, cost_x + 380 - 8, row, fill="#f4f4f4")
        for col, s in zip(xs, [e, uv, x, y]):
            page.text(col, ty + 17, s, size, font=MONO)
        for i, label in enumerate(labels, 1):
            cx = 12 + sum(widths) + cell * (i - 1)
            if i in rewritten:
                page.rect(
                    cx + 3, ty + 3, cell - 6, row - 4, fill=TINTS[1], stroke=VERMILION, width=2.5
                )
            page.text(
                cx + cell / 2,
                ty + 17,
                str(label),
                size,
                "bold" if i in rewritten else "normal",
                MONO,
                "middle",
            )
        page.text(
            cost_x,
            ty + 17,
            cost,
            12,
            "bold" if scan else "normal",
            MONO,
            fill=INK if scan else GREY,
        )
    page.y = top + row * (len(rows) + 1)
    distinct = sorted(set(rows[-1][4]))
    ending(
        page,
        f"count: the distinct labels are {', '.join(map(str, distinct))}, so cnt = {len(distinct)}",
        "comp_relabel",
        answer,
    )
    return page.svg()


def draw(traced, data, where):
    """The pictures of the method: {file name: svg}. traced(program, data, where) gives
    the answer, n and the checked steps of a traced copy on data."""
    answer, _, (start, record) = traced("comp_relabel", data, where)
    return {PICTURE: draw_relabel(start, record, answer)}
