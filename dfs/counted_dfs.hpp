// The steps of comp_dfs, counted: at the same calls as traced_dfs.hpp, and at exit,
// after the answer, one line on standard error:
//   @count edges E appends A looks K searches S
// E edges read, A list appends (two per edge), K list entries looked at by the
// searches, S searches started. 64-bit: m reaches 2^31 - 1, so A and K 2^32 - 2.

#include <cstddef>
#include <cstdint>
#include <iostream>
#include <vector>

static std::int64_t step_edges, step_appends, step_looks, step_searches;

static void step_append(int, int e, int, const std::vector<int> &) {
    step_edges = e; // the edges are appended in input order, e = 1, 2, ..
    step_appends++;
}

static void step_lists(int, const std::vector<int> *, int) {}

static bool step_pass(int, int, int) { return true; }

static void step_search(int, int) { step_searches++; }

static void step_mark(int, int) {}

static bool step_look(int, int, std::size_t, int, int) {
    step_looks++;
    return true;
}

static void step_done(int, int) {}

static void step_answer(int, int) {}

static bool step_refused(int) { return true; }

static void step_exit() {
    std::cerr << "@count edges " << step_edges << " appends " << step_appends << " looks "
              << step_looks << " searches " << step_searches << '\n';
}
