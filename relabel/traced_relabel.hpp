// The steps of comp_relabel, one line each on standard error, for the Method tests,
// the pictures and the page (read by base/reader.py). relabel/variants.cmake puts the
// calls into a copy of relabel/comp_relabel.cpp and includes this file after MAX.
// Each line is the step's word, a colon and the line of comp_relabel.cpp the step
// stands for (the page marks it), then its numbers:
//   @labels:L c[1] .. c[n]  after the labels are set, and after each edge
//   @edge:L e u v x y       edge e read, and the labels it compares, at the test of them
//   @scan:L i               slot i looked at by a scan, before it is rewritten
//   @rewrite:L i            slot i rewritten by the scan, at its assignment
//   @count:L i l f          the count looks at slot i, labelled l; f = 1: l is counted,
//                           seen for the first time
//   @answer:L a             the answer printed, components minus one
//   @refused:L              a check of the input or output refused it, the line before
//                           its message
// std::clog is buffered, so that a long trace costs few writes; it is flushed at exit.

#include <iostream>

static void step_labels(int at, const int *c, int n) {
    std::clog << "@labels:" << at;
    for (int i = 1; i <= n; i++)
        std::clog << ' ' << c[i];
    std::clog << '\n';
}

static bool step_edge(int at, int e, int u, int v, int x, int y) {
    std::clog << "@edge:" << at << ' ' << e << ' ' << u << ' ' << v << ' ' << x << ' ' << y << '\n';
    return true;
}

static bool step_scan(int at, int i) {
    std::clog << "@scan:" << at << ' ' << i << '\n';
    return true;
}

static void step_rewrite(int at, int i) { std::clog << "@rewrite:" << at << ' ' << i << '\n'; }

static bool step_count(int at, int i, int label, bool first) {
    std::clog << "@count:" << at << ' ' << i << ' ' << label << ' ' << first << '\n';
    return true;
}

static void step_answer(int at, int a) { std::clog << "@answer:" << at << ' ' << a << '\n'; }

static bool step_refused(int at) {
    std::clog << "@refused:" << at << '\n';
    return true;
}

static void step_exit() {}
