// The steps of comp_forest, one line each on standard error, for the Method tests
// and the pictures (read by tools/steps.py). forest/variants.cmake puts the calls into
// a copy of forest/comp_forest.cpp and includes this file after MAX:
//   @parents p[1] .. p[n]  before the first edge, and after each edge
//   @edge e u v            edge e read
//   @walk k w p[w]         the walk from the k-th endpoint (1 or 2) is at w and tests
//                          its link; p[w] = 0: w is its root
//   @roots u v             the two roots the walks reached
// std::clog is buffered, so that a long trace costs few writes; it is flushed at exit.

#include <iostream>

static void step_parents(const int *p, int n) {
    std::clog << "@parents";
    for (int i = 1; i <= n; i++)
        std::clog << ' ' << p[i];
    std::clog << '\n';
}

static void step_edge(int e, int u, int v) {
    std::clog << "@edge " << e << ' ' << u << ' ' << v << '\n';
}

static bool step_walk(int k, int w, int pw) {
    std::clog << "@walk " << k << ' ' << w << ' ' << pw << '\n';
    return true;
}

static void step_roots(int u, int v) { std::clog << "@roots " << u << ' ' << v << '\n'; }

static void step_exit() {}
