// comp_forest: number of connected components of an undirected graph, minus one,
// found with a forest of parent links.
//
//   $ printf '4 2\n1 2\n3 4\n' | comp_forest
//   1
//
// Input on standard input: n (0..127), m, then m edges u v with 1 <= u, v <= n.
// Each tree of the forest is one component. An edge walks both endpoints up to
// their roots and, if the roots differ, hangs the second root below the first.
// Links are never shortened and trees are not balanced, so a tree can become a
// chain and one walk can take n - 1 steps: the worst case is O(n m) time. Memory
// is one table of MAX ints whatever m is, since edges are not stored.

#include <climits>
#include <cstdio>
#include <cstring>
#include <iostream>

const int MAX = 128;

int main() {
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);

    int p[MAX];                                   // p[i] = parent of i, 0 at a root
    int n, m = 0, e, i, u = 0, v = 0, w = 0, cnt; // w = the number of a read that failed

    std::memset(p, 0, sizeof p);

    // A read that fails leaves the stream bad where the library reads the file
    // itself (libstdc++), and stdin in error where it reads through C's stdio
    // (libc++, MSVC); the end of input or a token that is not a number only fails it.
    // So does a number that does not fit in an int, which stores INT_MAX or INT_MIN:
    // a token that is not a number stores 0 and the end of input nothing, so each
    // number read starts at 0 for its failure to be told apart.
    if (!(std::cin >> n) || n < 0 || n >= MAX) {
        if (std::cin.bad() || std::ferror(stdin))
            std::cerr << "comp_forest: read error\n";
        else
            std::cerr << "comp_forest: vertex count missing or not in 0.." << MAX - 1 << '\n';
        return 1;
    }
    if (!(std::cin >> m)) {
        if (std::cin.bad() || std::ferror(stdin))
            std::cerr << "comp_forest: read error\n";
        else if (m == INT_MAX)
            std::cerr << "comp_forest: edge count too large: more than " << INT_MAX << '\n';
        else if (m == INT_MIN)
            std::cerr << "comp_forest: edge count too small: less than " << INT_MIN << '\n';
        else
            std::cerr << "comp_forest: edge count missing or not a number\n";
        return 1;
    }

    // e goes up only while it is below m, so it never passes the largest int.
    for (e = 0; e < m;) {
        e++;
        if (!(std::cin >> u))
            w = u;
        else if (!(std::cin >> v))
            w = v;
        if (!std::cin) {
            if (std::cin.bad() || std::ferror(stdin))
                std::cerr << "comp_forest: read error\n";
            else if (w == INT_MAX)
                std::cerr << "comp_forest: edge " << e << ": vertex number too large: more than "
                          << INT_MAX << '\n';
            else if (w == INT_MIN)
                std::cerr << "comp_forest: edge " << e << ": vertex number too small: less than "
                          << INT_MIN << '\n';
            else
                std::cerr << "comp_forest: edge " << e
                          << ": vertex number missing or not a number\n";
            return 1;
        }
        if (u < 1 || u > n || v < 1 || v > n) {
            std::cerr << "comp_forest: edge " << e << ": vertex " << (u < 1 || u > n ? u : v)
                      << " is not in 1.." << n << '\n';
            return 1;
        }
        while (p[u] != 0)
            u = p[u];
        while (p[v] != 0)
            v = p[v];
        if (u != v)
            p[v] = u;
    }

    cnt = 0;
    for (i = 1; i <= n; i++)
        if (p[i] == 0)
            cnt++;

    std::cout << cnt - 1 << std::endl;
    if (!std::cout) {
        std::cerr << "comp_forest: write error\n";
        return 1;
    }
    return 0;
}
