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
