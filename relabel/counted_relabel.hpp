// The steps of comp_relabel, counted: at the same calls as traced_relabel.hpp, and at
// exit, after the answer, one line on standard error:
//   @count edges E joins J slots S reads R
// E edges read, J of them joining two components (x != y), S slots looked at by the
// scans, R table reads of c[u] and c[v], two per edge. 64-bit: m reaches 2^31 - 1.

#include <cstdint>
#include <iostream>

static std::int64_t step_edges, step_joins, step_slots, step_reads;

static void step_labels(int, const int *, int) {}

static bool step_edge(int, int, int, int, int x, int y) {
    step_edges++;
    step_reads += 2;
    if (x != y)
        step_joins++;
    return true;
}

static bool step_scan(int, int) {
    step_slots++;
    return true;
}

// a rewrite is counted as its scan's slot already
static void step_rewrite(int, int) {}

static bool step_count(int, int, int, bool) { return true; }

static void step_answer(int, int) {}

static bool step_refused(int) { return true; }

static void step_exit() {
    std::cerr << "@count edges " << step_edges << " joins " << step_joins << " slots " << step_slots
              << " reads " << step_reads << '\n';
}
