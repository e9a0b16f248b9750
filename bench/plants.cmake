# The benchmark's plants (cmake/rewrite.cmake): each changes one text of the real
# source, which it must hold exactly once.

# comp_relabel rescanning all vertices on every edge: n slots an edge.
macro(plant_relabel_rescan)
  comp_edit("if (x != y)" "if (true)")
endmacro()

# comp_dfs copying both endpoints' lists on every edge: time grows as m squared.
macro(plant_dfs_copy)
  comp_edit("a[v].push_back(u);" [==[a[v].push_back(u);
            a[u] = std::vector<int>(a[u]);
            a[v] = std::vector<int>(a[v]);]==])
endmacro()

# comp_dfs keeping every edge once more, in a[0].
macro(plant_dfs_twice)
  comp_edit("a[u].push_back(v);" [==[a[u].push_back(v);
            a[0].push_back(u);
            a[0].push_back(v);]==])
endmacro()

# comp_dfs with its input tied to its output again, as the library leaves it: every
# read flushes std::cout first, about a fifth slower. For the regression check.
macro(plant_dfs_tied)
  comp_edit("    std::cin.tie(nullptr);\n" "")
endmacro()

# comp_forest keeping the number of each loop edge: 4 bytes an edge of forest-worst,
# a hundredth of that on random edges. For the gate's memory on forest-worst.
macro(plant_forest_loops)
  comp_edit("        if (u < 1 || u > n || v < 1 || v > n) {" [==[        static std::string kept;
        if (u == v)
            kept.append(reinterpret_cast<const char *>(&e), sizeof e);
        if (u < 1 || u > n || v < 1 || v > n) {]==])
endmacro()
