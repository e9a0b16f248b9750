"""comp_dfs's picture, method-dfs.svg: its adjacency lists, then its searches one list
entry at a time, drawn from the steps its traced copy took (tools/draw_methods.py
runs it)."""

from dfs.rules import WORDS
from base.drawing import GREY, INK, MONO, Page, TINTS, VERMILION, ending


# The picture of the searches, and the steps at which the page's caption is one it
# writes, in its order (web.Browser holds the page to it): each entry looked at.
PICTURE = "method-dfs.svg"
CAPTIONS = (PICTURE, "look")


def draw_dfs(n, lists, steps, answer):
    """The lists, then the searches as a table: a row per list entry looked at, in
    order, indented by the depth of the search that looked, with what it found and
    the marks after it; each entry of the lists carries the number of its row. A row's
    words are the page's at the same step (WORDS)."""
    # A row: its number, the depth of the search, what it looked at, what it found,
    # the vertex it marked, the marks after it.
    rows, depth, searches, marked, looked = [], 0, 0, [0] * (n + 1), {}
    for word, args in steps:
        if word == "search":
            searches += 1
            rows.append(["", 0, WORDS["search"].format(u=args[0], s=searches), "", None, None])
        elif word == "mark":
            depth = args[1]
            marked[args[0]] = 1
            rows[-1][4] = args[0]  # the search, or the look that found it new
        elif word == "look":
            u, i, v, found = args
            looked[(u, i)] = len(looked) + 1
            what = WORDS[found].format(u=u, i=i, v=v)
            rows.append([str(len(looked)), depth, what, "", None, None])
        elif word == "done":
            depth -= 1
        rows[-1][5] = marked[:]
    size, box, row, cell = 13, 30, 22, 26
    # a row's words in 13 px monospace, about 7.9 px a character
    text_w = 8 * max(len(r[2]) + r[1] for r in rows) if rows else 200
    cells_x = 12 + 44 + text_w + 12
    page = Page(max(840, int(cells_x + cell * n + 12)))
    page.line(
        "comp_dfs: the adjacency lists, then the searches, one list entry at a time", 16, "bold"
    )
    page.line(
        "a[u] = the neighbours of u in input order; the small e number is the edge that appended the",
        13,
    )
    page.line(
        "entry, the # number the step below that looked at it. Each edge appends to both ends' lists,",
        13,
    )
    page.line("so a loop puts its vertex in its own list twice.", 13)
    top = page.y + 12
    for u in range(1, n + 1):
        y = top + (u - 1) * (box + 4)
        page.text(12, y + 20, f"a[{u}]", size, "bold", MONO)
        if not lists.get(u):
            page.text(70, y + 20, "(empty)", 12, font=MONO, fill=GREY)
        for k, (v, e) in enumerate(lists.get(u, [])):
            x = 70 + k * (box + 28)
            page.rect(x, y, box + 24, box, fill="white", stroke=INK)
            page.text(x + 12, y + 20, str(v), size, "bold", MONO, "middle")
            page.text(x + 38, y + 12, f"#{looked.get((u, k), '-')}", 9, font=MONO, anchor="middle")
            page.text(x + 38, y + 26, f"e{e}", 9, font=MONO, fill=GREY, anchor="middle")
    page.y = top + n * (box + 4) + 8
    page.line(
        "main starts a search at each vertex that no earlier search marked, in order 1..n. A search",
        13,
    )
    page.line(
        "marks its vertex, then looks at its list entry by entry: a new vertex is searched at once,",
        13,
    )
    page.line(
        "one level deeper (indented); a marked one is passed by. visited[i] is 1 once i is marked.",
        13,
    )
    top = page.y + 24
    for x, head in ((12, "#"), (56, "search, list entry, what it found")):
        page.text(x, top + 14, head, size, "bold", MONO)
    page.text(cells_x + 2, top, "visited[i], i =", 11, "bold", MONO)
    for i in range(1, n + 1):
        page.text(cells_x + cell * (i - 1) + cell / 2, top + 14, str(i), 11, "bold", MONO, "middle")
    for k, (num, d, what, found, new, flags) in enumerate(rows):
        ty = top + row * (k + 1)
        if num == "":
            page.rect(8, ty + 1, cells_x + cell * n - 4, row, fill=TINTS[0])
        elif k % 2:
            page.rect(8, ty + 1, cells_x + cell * n - 4, row, fill="#f4f4f4")
        page.text(12, ty + 16, num, size, font=MONO)
        page.text(
            56 + 14 * max(d - 1, 0),
            ty + 16,
            what,
            size,
            "bold" if num == "" or new else "normal",
            MONO,
            fill=INK if num == "" or new else GREY,
        )
        for i in range(1, n + 1):
            cx = cells_x + cell * (i - 1)
            if i == new:
                page.rect(
                    cx + 2, ty + 3, cell - 4, row - 4, fill=TINTS[1], stroke=VERMILION, width=2.5
                )
            page.text(
                cx + cell / 2,
                ty + 16,
                str(flags[i]),
                size,
                "bold" if i == new else "normal",
                MONO,
                "middle",
                fill=INK if flags[i] else GREY,
            )
    page.y = top + row * (len(rows) + 1)
    ending(
        page,
        f"{searches} searches were started, so cnt = {searches}",
        "comp_dfs",
        answer,
    )
    return page.svg()


def draw(traced, data, where):
    """The pictures of the method: {file name: svg}. traced(program, data, where) gives
    the answer, n and the checked steps of a traced copy on data."""
    answer, n, (lists, searches) = traced("comp_dfs", data, where)
    return {PICTURE: draw_dfs(n, lists, searches, answer)}
