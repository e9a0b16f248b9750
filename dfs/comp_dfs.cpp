// comp_dfs: number of connected components of an undirected graph, minus one,
// found by depth-first search.
//
//   $ printf '4 2\n1 2\n3 4\n' | comp_dfs
//   1
//
// Input on standard input: n (0..127), m, then m edges u v with 1 <= u, v <= n.
// The graph is kept as adjacency lists; a search is started from every vertex that
// no earlier search reached, and each search marks one whole component. Time is
// O(n + m): one append per endpoint, and every list entry is looked at once.
// Memory grows with m: two ints per edge plus the lists' spare capacity. The
// search is recursive; its depth is at most the size of one component, so at
// most 127 frames.

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <new>
#include <vector>

const int MAX = 128;

int n, m;
std::vector<int> a[MAX]; // a[u] = neighbours of u in input order; a loop puts u in a[u] twice
int visited[MAX];        // visited[u] = 1 once a search has reached u

// Reads the graph into a. Bad input ends the process here, before any answer.
void init() {
    // A read that fails leaves the stream bad where the library reads the file
    // itself (libstdc++), and stdin in error where it reads through C's stdio
    // (libc++, MSVC); the end of input or a token that is not a number only fails it.
    // So does a number that does not fit in an int, which stores INT_MAX or INT_MIN:
    // a token that is not a number stores 0 and the end of input nothing, so each
    // number read starts at 0 for its failure to be told apart.
    if (!(std::cin >> n) || n < 0 || n >= MAX) {
        if (std::cin.bad() || std::ferror(stdin))
            std::cerr << "comp_dfs: read error\n";
        else
            std::cerr << "comp_dfs: vertex count missing or not in 0.." << MAX - 1 << '\n';
        std::exit(1);
    }
    if (!(std::cin >> m)) {
        if (std::cin.bad() || std::ferror(stdin))
            std::cerr << "comp_dfs: read error\n";
        else if (m == INT_MAX)
            std::cerr << "comp_dfs: edge count too large: more than " << INT_MAX << '\n';
        else if (m == INT_MIN)
            std::cerr << "comp_dfs: edge count too small: less than " << INT_MIN << '\n';
        else
            std::cerr << "comp_dfs: edge count missing or not a number\n";
        std::exit(1);
    }
    // i goes up only while it is below m, so it never passes the largest int.
    for (int i = 0; i < m;) {
        i++;
        int u = 0, v = 0, w = 0; // w = the number of a read that failed
        if (!(std::cin >> u))
            w = u;
        else if (!(std::cin >> v))
            w = v;
        if (!std::cin) {
            if (std::cin.bad() || std::ferror(stdin))
                std::cerr << "comp_dfs: read error\n";
            else if (w == INT_MAX)
                std::cerr << "comp_dfs: edge " << i << ": vertex number too large: more than "
                          << INT_MAX << '\n';
            else if (w == INT_MIN)
                std::cerr << "comp_dfs: edge " << i << ": vertex number too small: less than "
                          << INT_MIN << '\n';
            else
                std::cerr << "comp_dfs: edge " << i << ": vertex number missing or not a number\n";
            std::exit(1);
        }
        if (u < 1 || u > n || v < 1 || v > n) {
            std::cerr << "comp_dfs: edge " << i << ": vertex " << (u < 1 || u > n ? u : v)
                      << " is not in 1.." << n << '\n';
            std::exit(1);
        }
        try {
            a[u].push_back(v);
            a[v].push_back(u);
        } catch (const std::bad_alloc &) {
            std::cerr << "comp_dfs: out of memory at edge " << i << '\n';
            std::exit(1);
        }
    }
}

void dfs(int u) {
    visited[u] = 1;
    for (std::size_t i = 0; i < a[u].size(); i++) {
        int v = a[u][i];
        if (!visited[v])
            dfs(v);
    }
}

int main() {
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);

    init();
    int cnt = 0;
    for (int u = 1; u <= n; u++)
        if (!visited[u]) {
            cnt++;
            dfs(u);
        }

    std::cout << cnt - 1 << std::endl;
    if (!std::cout) {
        std::cerr << "comp_dfs: write error\n";
        return 1;
    }
    return 0;
}
