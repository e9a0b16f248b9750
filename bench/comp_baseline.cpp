// comp_baseline: reads a graph as the counters do and does nothing else.
// Its running time is the floor that the reading of every counter sets.
//
//   $ printf '4 2\n1 2\n3 4\n' | comp_baseline
//   0

#include <iostream>

int main() {
    std::ios::sync_with_stdio(false);
    std::cin.tie(nullptr);

    int n, m, e, u, v;
    long long sum = 0; // printed, so that no reading can be left out

    if (!(std::cin >> n >> m))
        return 1;
    for (e = 0; e < m;) { // the counters' loop: e never passes the largest int
        e++;
        if (!(std::cin >> u >> v))
            return 1;
        sum += u + v;
    }
    std::cout << sum % 2 << std::endl;
    return 0;
}
