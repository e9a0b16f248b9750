// The steps of comp_forest, counted: at the same calls as traced_forest.hpp, and at
// exit, after the answer, one line on standard error:
//   @count edges E joins J links L looks K
// E edges read, J of them joining two trees (the roots differ), L parent links the
// two walks followed, K tests of p[w] the walks made: one per link and one at each
// root, so K = L + 2E. 64-bit: m reaches 2^31 - 1, and a walk 126 links.

#include <cstdint>
#include <iostream>

static std::int64_t step_edges, step_joins, step_links, step_looks;

static void step_parents(int, const int *, int) {}

static void step_edge(int, int, int, int) { step_edges++; }

static bool step_walk(int, int, int, int pw) {
    step_looks++;
    if (pw != 0)
        step_links++;
    return true;
}

static bool step_roots(int, int u, int v) {
    if (u != v)
        step_joins++;
    return true;
}

// a link made is counted as its edge's join already
static void step_link(int, int, int) {}

static bool step_root(int, int, int) { return true; }

static void step_answer(int, int) {}

static bool step_refused(int) { return true; }

static void step_exit() {
    std::cerr << "@count edges " << step_edges << " joins " << step_joins << " links " << step_links
              << " looks " << step_looks << '\n';
}
