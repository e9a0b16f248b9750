// The steps of comp_forest, one line each on standard error, for the Method tests,
// the pictures and the page (read by base/reader.py). forest/variants.cmake puts the
// calls into a copy of forest/comp_forest.cpp and includes this file after MAX.
// Each line is the step's word, a colon and the line of comp_forest.cpp the step
// stands for (the page marks it), then its numbers:
//   @parents:L p[1] .. p[n]  before the first edge (L: where p is zeroed), and after
//                            each edge
//   @edge:L e u v            edge e read
//   @walk:L k w p[w]         the walk from the k-th endpoint (1 or 2) is at w and tests
//                            its link; p[w] = 0: w is its root
//   @roots:L u v             the two roots the walks reached, at the test of them
//   @link:L v u              root v hung below root u, at the assignment p[v] = u
//   @count:L i p[i]          the count of roots looks at vertex i; p[i] = 0: a root
//   @answer:L a              the answer printed, components minus one
//   @refused:L               a check of the input or output refused it, the line before
//                            its message
// std::clog is buffered, so that a long trace costs few writes; it is flushed at exit.

#include <iostream>

static void step_parents(int at, const int *p, int n) {
    std::clog << "@parents:" << at;
    for (int i = 1; i <= n; i++)
        std::clog << ' ' << p[i];
    std::clog << '\n';
}

static void step_edge(int at, int e, int u, int v) {
    std::clog << "@edge:" << at << ' ' << e << ' ' << u << ' ' << v << '\n';
}

static bool step_walk(int at, int k, int w, int pw) {
    std::clog << "@walk:" << at << ' ' << k << ' ' << w << ' ' << pw << '\n';
    return true;
}

static bool step_roots(int at, int u, int v) {
    std::clog << "@roots:" << at << ' ' << u << ' ' << v << '\n';
    return true;
}

static void step_link(int at, int v, int u) {
    std::clog << "@link:" << at << ' ' << v << ' ' << u << '\n';
}

static bool step_root(int at, int i, int pi) {
    std::clog << "@count:" << at << ' ' << i << ' ' << pi << '\n';
    return true;
}

static void step_answer(int at, int a) { std::clog << "@answer:" << at << ' ' << a << '\n'; }

static bool step_refused(int at) {
    std::clog << "@refused:" << at << '\n';
    return true;
}

static void step_exit() {}
