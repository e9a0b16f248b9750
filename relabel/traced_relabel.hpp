// The steps of comp_relabel, one line each on standard error, for the Method tests
// and the pictures (read by tools/steps.py). relabel/variants.cmake puts the calls into
// a copy of relabel/comp_relabel.cpp and includes this file after MAX:
//   @labels c[1] .. c[n]   after the labels are set, and after each edge
//   @edge e u v x y        edge e read, and the labels it compares
//   @scan i                slot i looked at by a scan, before it is rewritten
// std::clog is buffered, so that a long trace costs few writes; it is flushed at exit.

#include <iostream>

static void step_labels(const int *c, int n) {
    std::clog << "@labels";
    for (int i = 1; i <= n; i++)
        std::clog << ' ' << c[i];
    std::clog << '\n';
}

static void step_edge(int e, int u, int v, int x, int y) {
    std::clog << "@edge " << e << ' ' << u << ' ' << v << ' ' << x << ' ' << y << '\n';
}

static bool step_scan(int i) {
    std::clog << "@scan " << i << '\n';
    return true;
}

static void step_exit() {}
