// comp_bgl_sets: the answer of the counters, written as a C++ user who counts
// components as edges arrive would write it with Boost: disjoint_sets, which links
// by rank and compresses every path it finds. A peer for the benchmark, beside
// comp_forest's forest, which does neither; built only where Boost's headers are.
//
//   $ printf '4 2\n1 2\n3 4\n' | comp_bgl_sets
//   1
//
// Vertices are 0..n-1 here, so vertex v of the input is v - 1. Two tables of n
// ints, the ranks and the parents: memory stays fixed whatever m is.

#include <boost/pending/disjoint_sets.hpp>
#include <boost/version.hpp>
#include <cstring>
#include <iostream>
#include <vector>

int main(int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << "Boost " << BOOST_LIB_VERSION << '\n';
        return 0;
    }
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);

    int n, m, e, u, v;
    if (!(std::cin >> n >> m) || n < 0) {
        std::cerr << "comp_bgl_sets: bad input\n";
        return 1;
    }
    std::vector<int> rank(static_cast<std::size_t>(n)), parent(static_cast<std::size_t>(n));
    boost::disjoint_sets<int *, int *> sets(rank.data(), parent.data());
    for (v = 0; v < n; v++)
        sets.make_set(v);
    for (e = 0; e < m; e++) {
        if (!(std::cin >> u >> v) || u < 1 || u > n || v < 1 || v > n) {
            std::cerr << "comp_bgl_sets: bad input\n";
            return 1;
        }
        sets.union_set(u - 1, v - 1);
    }

    int roots = 0;
    for (v = 0; v < n; v++)
        roots += sets.find_set(v) == v;
    std::cout << roots - 1 << std::endl;
    return std::cout ? 0 : 1;
}
