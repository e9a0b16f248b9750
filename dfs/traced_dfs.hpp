// The steps of comp_dfs, one line each on standard error, for the Method tests, the
// pictures and the page (read by base/reader.py). dfs/variants.cmake puts the calls
// into a copy of dfs/comp_dfs.cpp and includes this file after MAX.
// Each line is the step's word, a colon and the line of comp_dfs.cpp the step stands
// for (the page marks it), then its numbers:
//   @append:L e u k w         edge e appended w to a[u], at index k
//   @list:L u a[u][0] ..      each list once the graph is read
//   @search:L u               main starts a search at u
//   @pass:L u                 main passes over u, marked by an earlier search
//   @mark:L u d               u is marked, d searches deep (1 at the start)
//   @look:L u i v new|marked  the search at u looks at a[u][i] = v, at the test of it
//   @done:L u                 the search at u returns
//   @answer:L a               the answer printed, components minus one
//   @refused:L                a check of the input or output refused it, the line before
//                             its message
// std::clog is buffered, so that a long trace costs few writes; it is flushed at exit.

#include <cstddef>
#include <iostream>
#include <vector>

static int step_depth; // searches running

static void step_append(int at, int e, int u, const std::vector<int> &list) {
    std::clog << "@append:" << at << ' ' << e << ' ' << u << ' ' << list.size() - 1 << ' '
              << list.back() << '\n';
}

static void step_lists(int at, const std::vector<int> *lists, int n) {
    for (int u = 1; u <= n; u++) {
        std::clog << "@list:" << at << ' ' << u;
        for (int v : lists[u])
            std::clog << ' ' << v;
        std::clog << '\n';
    }
}

// main passes over u, marked by an earlier search; an unmarked one is a search
static bool step_pass(int at, int u, int marked) {
    if (marked)
        std::clog << "@pass:" << at << ' ' << u << '\n';
    return true;
}

static void step_search(int at, int u) { std::clog << "@search:" << at << ' ' << u << '\n'; }

static void step_mark(int at, int u) {
    std::clog << "@mark:" << at << ' ' << u << ' ' << ++step_depth << '\n';
}

static bool step_look(int at, int u, std::size_t i, int v, int marked) {
    std::clog << "@look:" << at << ' ' << u << ' ' << i << ' ' << v << (marked ? " marked" : " new")
              << '\n';
    return true;
}

static void step_done(int at, int u) {
    std::clog << "@done:" << at << ' ' << u << '\n';
    step_depth--;
}

static void step_answer(int at, int a) { std::clog << "@answer:" << at << ' ' << a << '\n'; }

static bool step_refused(int at) {
    std::clog << "@refused:" << at << '\n';
    return true;
}

static void step_exit() {}
