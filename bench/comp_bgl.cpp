// comp_bgl: the answer of the counters, written as a user of the Boost Graph Library
// would write it: an adjacency_list and connected_components. A peer for the
// benchmark, not one of the programs; built only where Boost's graph headers are.
//
//   $ printf '4 2\n1 2\n3 4\n' | comp_bgl
//   1
//
// Vertices are 0..n-1 in the library, so vertex v of the input is v - 1. The
// adjacency list keeps every edge: memory grows with m.

#include <boost/graph/adjacency_list.hpp>
#include <boost/graph/connected_components.hpp>
#include <boost/version.hpp>
#include <cstring>
#include <iostream>
#include <vector>

using Graph = boost::adjacency_list<boost::vecS, boost::vecS, boost::undirectedS>;

int main(int argc, char **argv) {
    if (argc > 1 && std::strcmp(argv[1], "--version") == 0) {
        std::cout << "Boost " << BOOST_LIB_VERSION << '\n';
        return 0;
    }
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);

    int n, m, e, u, v;
    if (!(std::cin >> n >> m) || n < 0) {
        std::cerr << "comp_bgl: bad input\n";
        return 1;
    }
    Graph g(static_cast<Graph::vertices_size_type>(n));
    for (e = 0; e < m; e++) {
        if (!(std::cin >> u >> v) || u < 1 || u > n || v < 1 || v > n) {
            std::cerr << "comp_bgl: bad input\n";
            return 1;
        }
        boost::add_edge(static_cast<Graph::vertex_descriptor>(u - 1),
                        static_cast<Graph::vertex_descriptor>(v - 1), g);
    }

    std::vector<int> component(boost::num_vertices(g));
    int cnt = boost::connected_components(g, component.data());
    std::cout << cnt - 1 << std::endl;
    return std::cout ? 0 : 1;
}
