// The steps of comp_dfs, one line each on standard error, for the Method tests and
// the pictures (read by tools/steps.py). dfs/variants.cmake puts the calls into a copy
// of dfs/comp_dfs.cpp and includes this file after MAX:
//   @append e u k w         edge e appended w to a[u], at index k
//   @list u a[u][0] ..      each list once the graph is read
//   @search u               main starts a search at u
//   @mark u d               u is marked, d searches deep (1 at the start)
//   @look u i v new|marked  the search at u looks at a[u][i] = v
//   @done u                 the search at u returns
// std::clog is buffered, so that a long trace costs few writes; it is flushed at exit.

#include <cstddef>
#include <iostream>
#include <vector>

static int step_depth; // searches running

static void step_append(int e, int u, const std::vector<int> &list) {
    std::clog << "@append " << e << ' ' << u << ' ' << list.size() - 1 << ' ' << list.back()
              << '\n';
}

static void step_lists(const std::vector<int> *lists, int n) {
    for (int u = 1; u <= n; u++) {
        std::clog << "@list " << u;
        for (int v : lists[u])
            std::clog << ' ' << v;
        std::clog << '\n';
    }
}

static void step_search(int u) { std::clog << "@search " << u << '\n'; }

static void step_mark(int u) { std::clog << "@mark " << u << ' ' << ++step_depth << '\n'; }

static void step_look(int u, std::size_t i, int v, int marked) {
    std::clog << "@look " << u << ' ' << i << ' ' << v << (marked ? " marked" : " new") << '\n';
}

static void step_done(int u) {
    std::clog << "@done " << u << '\n';
    step_depth--;
}

static void step_exit() {}
