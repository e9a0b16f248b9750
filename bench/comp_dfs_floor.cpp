// comp_dfs_floor: reads a graph and stores it in adjacency lists exactly as
// comp_dfs does, then searches nothing. Its running time and memory are the floor
// that comp_dfs's method must pay before its first search.
//
//   $ printf '4 2\n1 2\n3 4\n' | comp_dfs_floor
//   0

#include <iostream>
#include <vector>

const int MAX = 128;

int n, m;
std::vector<int> a[MAX]; // the lists of comp_dfs, filled the same way

int main() {
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);

    if (!(std::cin >> n >> m) || n < 0 || n >= MAX)
        return 1;
    for (int i = 0; i < m;) { // the counters' loop: i never passes the largest int
        i++;
        int u, v;
        if (!(std::cin >> u >> v) || u < 1 || u > n || v < 1 || v > n)
            return 1;
        a[u].push_back(v);
        a[v].push_back(u);
    }
    std::size_t sum = 0; // printed, so that no list can be left out
    for (int u = 1; u <= n; u++)
        sum += a[u].size();
    std::cout << sum % 2 << std::endl;
    return 0;
}
