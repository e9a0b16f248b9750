"""The pieces every picture of the methods is drawn with: a page of SVG built from
pieces placed one below the other, Graphviz's dot for the trees and graphs, and the
colours and fonts. tools/draw_methods.py and each method's picture.py use them."""

import html
import re
import subprocess
import sys

# Okabe and Ito's colours, which colour-blind readers tell apart; nothing is told by
# colour alone: every mark also has a border, a line style or a word.
BLUE, VERMILION = "#0072B2", "#D55E00"
TINTS = ["#cfe3f1", "#f9e3b3"]  # a root or a search; a slot just changed
INK, GREY = "#222222", "#777777"
SANS = "DejaVu Sans, Verdana, Arial, sans-serif"
MONO = "DejaVu Sans Mono, Menlo, Consolas, monospace"


# Drawing: a page of SVG built from pieces placed one below the other.


class Page:
    def __init__(self, width):
        self.width, self.y, self.parts = width, 0, []

    def text(self, x, y, s, size=13, weight="normal", font=SANS, anchor="start", fill=INK):
        self.parts.append(
            f'<text x="{x:.1f}" y="{y:.1f}" font-family="{font}" font-size="{size}" '
            f'font-weight="{weight}" text-anchor="{anchor}" fill="{fill}">{html.escape(s)}</text>'
        )

    def line(self, s, size=13, weight="normal", gap=6):
        """A line of text across the page, below what is there."""
        self.y += size + gap
        self.text(12, self.y, s, size, weight)

    def rect(self, x, y, w, h, fill="none", stroke="none", width=1, dash=None):
        dashes = f' stroke-dasharray="{dash}"' if dash else ""
        self.parts.append(
            f'<rect x="{x:.1f}" y="{y:.1f}" width="{w:.1f}" height="{h:.1f}" fill="{fill}" '
            f'stroke="{stroke}" stroke-width="{width}"{dashes}/>'
        )

    def embed(self, x, svg):
        """Places a picture dot drew at x, below what is there; returns its size."""
        w, h, body = svg
        self.parts.append(
            f'<svg x="{x:.1f}" y="{self.y:.1f}" width="{w}" height="{h}" {body}</svg>'
        )
        return w, h

    def svg(self):
        return (
            f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.y + 12:.0f}" '
            f'viewBox="0 0 {self.width} {self.y + 12:.0f}">\n'
            f'<rect width="100%" height="100%" fill="white"/>\n'
            + "\n".join(self.parts)
            + "\n</svg>\n"
        )


def dot(source):
    """dot's SVG of source, as (width, height, the rest of its root element): no
    comments, no ids (they would clash between pictures), sizes in the page's units."""
    p = subprocess.run(["dot", "-Tsvg"], input=source, capture_output=True, text=True)
    if p.returncode != 0:
        sys.exit(f"draw_methods.py: dot failed: {p.stderr.strip()}")
    svg = re.sub(r"<!--.*?-->", "", p.stdout, flags=re.S)
    svg = svg[svg.index("<svg") :]
    svg = re.sub(r' id="[^"]*"', "", svg)
    svg = re.sub(r"<title>[^<]*</title>", "", svg)
    w = re.search(r'width="([\d.]+)pt"', svg).group(1)
    h = re.search(r'height="([\d.]+)pt"', svg).group(1)
    body = svg[svg.index("viewBox") : svg.rindex("</svg>")]
    return float(w), float(h), body


def dot_graph(body, **attrs):
    settings = " ".join(f'{k}="{v}"' for k, v in attrs.items())
    return (
        f'digraph {{ graph [rankdir=TB bgcolor="transparent" fontname="{SANS}" {settings}]\n'
        f'node [fontname="{SANS}" fontsize=12 width=0.32 height=0.32 fixedsize=true '
        f'shape=circle style=filled fillcolor="white" color="{INK}"]\n'
        f'edge [fontname="{SANS}" fontsize=10 color="{INK}" arrowsize=0.6]\n{body}}}\n'
    )


def ending(page, count_line, program, answer):
    page.y += 8
    page.line(count_line, 14, "bold")
    page.line(f"{program} prints {answer}", 14, "bold")
