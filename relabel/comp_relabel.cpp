// comp_relabel: number of connected components of an undirected graph, minus one,
// found by relabelling.
//
//   $ printf '4 2\n1 2\n3 4\n' | comp_relabel
//   1
//
// Input on standard input: n (0..127), m, then m edges u v with 1 <= u, v <= n.
// Every vertex carries the label of its component. An edge that joins two
// components rewrites one of the labels with a scan of all n vertices; any other
// edge costs two table reads. At most n - 1 edges can join two components, so the
// time is O(n^2 + m): n - 1 scans of n slots, and two reads for every other edge.
// Memory is two tables of MAX ints whatever m is, since edges are not stored.

#include <climits>
#include <cstdio>
#include <cstring>
#include <iostream>

const int MAX = 128;

int main() {
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);

    int c[MAX]; // c[i] = label of i's component, one of its vertices; set for 1..n only
    int s[MAX]; // s[l] = number of vertices labelled l
    int n, m = 0, e, i, u = 0, v = 0, w = 0, x, y, cnt; // w = the number of a read that failed

    // A read that fails leaves the stream bad where the library reads the file
    // itself (libstdc++), and stdin in error where it reads through C's stdio
    // (libc++, MSVC); the end of input or a token that is not a number only fails it.
    // So does a number that does not fit in an int, which stores INT_MAX or INT_MIN:
    // a token that is not a number stores 0 and the end of input nothing, so each
    // number read starts at 0 for its failure to be told apart.
    if (!(std::cin >> n) || n < 0 || n >= MAX) {
        if (std::cin.bad() || std::ferror(stdin))
            std::cerr << "comp_relabel: read error\n";
        else
            std::cerr << "comp_relabel: vertex count missing or not in 0.." << MAX - 1 << '\n';
        return 1;
    }
    if (!(std::cin >> m)) {
        if (std::cin.bad() || std::ferror(stdin))
            std::cerr << "comp_relabel: read error\n";
        else if (m == INT_MAX)
            std::cerr << "comp_relabel: edge count too large: more than " << INT_MAX << '\n';
        else if (m == INT_MIN)
            std::cerr << "comp_relabel: edge count too small: less than " << INT_MIN << '\n';
        else
            std::cerr << "comp_relabel: edge count missing or not a number\n";
        return 1;
    }

    for (i = 1; i <= n; i++)
        c[i] = i;

    // e goes up only while it is below m, so it never passes the largest int.
    for (e = 0; e < m;) {
        e++;
        if (!(std::cin >> u))
            w = u;
        else if (!(std::cin >> v))
            w = v;
        if (!std::cin) {
            if (std::cin.bad() || std::ferror(stdin))
                std::cerr << "comp_relabel: read error\n";
            else if (w == INT_MAX)
                std::cerr << "comp_relabel: edge " << e << ": vertex number too large: more than "
                          << INT_MAX << '\n';
            else if (w == INT_MIN)
                std::cerr << "comp_relabel: edge " << e << ": vertex number too small: less than "
                          << INT_MIN << '\n';
            else
                std::cerr << "comp_relabel: edge " << e
                          << ": vertex number missing or not a number\n";
            return 1;
        }
        if (u < 1 || u > n || v < 1 || v > n) {
            std::cerr << "comp_relabel: edge " << e << ": vertex " << (u < 1 || u > n ? u : v)
                      << " is not in 1.." << n << '\n';
            return 1;
        }
        x = c[u];
        y = c[v];
        if (x != y)
            for (i = 1; i <= n; i++)
                if (c[i] == y) // the saved y: c[v] itself is rewritten during the scan
                    c[i] = x;
    }

    std::memset(s, 0, sizeof s);
    cnt = 0;
    for (i = 1; i <= n; i++)
        if (++s[c[i]] == 1)
            cnt++;

    std::cout << cnt - 1 << std::endl;
    if (!std::cout) {
        std::cerr << "comp_relabel: write error\n";
        return 1;
    }
    return 0;
}
