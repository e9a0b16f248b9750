# comp_dfs's variants (cmake/rewrite.cmake): the anchors of its steps, and its planted
# methods. Each anchor is a text dfs/comp_dfs.cpp holds exactly once.

# The steps, each with the line of comp_dfs.cpp it stands for (@LINE@, the anchor's
# first line; @LINE1@, @LINE2@, the next ones): the hooks header after MAX; each
# append, the lists once read, each search main starts and each marked vertex it
# passes over, in its test, each vertex marked, each list
# entry looked at, in the test that decides on it, each search that returns, and the
# answer.
macro(comp_steps)
  comp_edit("const int MAX = 128;\n" "const int MAX = 128;\n\n#include \"@HOOKS@\"\n")
  comp_edit("            a[u].push_back(v);\n"
            "            a[u].push_back(v);\n            step_append(@LINE@, i, u, a[u]);\n")
  comp_edit("            a[v].push_back(u);\n"
            "            a[v].push_back(u);\n            step_append(@LINE@, i, v, a[v]);\n")
  comp_edit("    visited[u] = 1;\n" "    visited[u] = 1;\n    step_mark(@LINE@, u);\n")
  comp_edit("        if (!visited[v])\n"
            "        if (step_look(@LINE@, u, i, v, visited[v]) && !visited[v])\n")
  comp_edit("            dfs(v);\n    }\n}\n" "            dfs(v);\n    }\n    step_done(@LINE2@, u);\n}\n")
  comp_edit("    init();\n" "    init();\n    step_lists(@LINE@, a, n);\n")
  comp_edit("        if (!visited[u]) {\n" "        if (step_pass(@LINE@, u, visited[u]) && !visited[u]) {\n")
  comp_edit("            cnt++;\n            dfs(u);\n"
            "            cnt++;\n            step_search(@LINE1@, u);\n            dfs(u);\n")
  comp_edit("    std::cout << cnt - 1 << std::endl;\n"
            "    step_answer(@LINE@, cnt - 1);\n    std::cout << cnt - 1 << std::endl;\n    step_exit();\n")
  # The checks of the input and of the output, each a step where it refuses: the
  # same in every program (cmake/rewrite.cmake).
  comp_refusals()
endmacro()

# Walking each list from its end.
macro(plant_dfs_reversed)
  comp_edit("for (std::size_t i = 0; i < a[u].size(); i++)"
            "for (std::size_t i = a[u].size(); i-- > 0;)")
endmacro()

# Starting the searches from n down to 1.
macro(plant_dfs_descending)
  comp_edit("    for (int u = 1; u <= n; u++)\n" "    for (int u = n; u >= 1; u--)\n")
endmacro()

# Appending each edge to the second endpoint's list first.
macro(plant_dfs_second_first)
  comp_edit("            a[u].push_back(v);\n            a[v].push_back(u);\n"
            "            a[v].push_back(u);\n            a[u].push_back(v);\n")
endmacro()

# Leaving the rest of the lists unread once every vertex is marked.
macro(plant_dfs_early)
  comp_edit("    visited[u] = 1;\n" "    visited[u] = 1;\n    marked++;\n")
  comp_edit("void dfs(int u) {\n" "static int marked;\n\nvoid dfs(int u) {\n")
  comp_edit("        int v = a[u][i];\n"
            "        if (marked == n)\n            break;\n        int v = a[u][i];\n")
endmacro()

# Looking at each list twice over: the second pass finds every entry marked.
macro(plant_dfs_twice_over)
  comp_edit("    for (std::size_t i = 0; i < a[u].size(); i++) {\n"
            "    for (int pass = 0; pass < 2; pass++)\n    for (std::size_t i = 0; i < a[u].size(); i++) {\n")
endmacro()

# Appending a loop once, to its own list: the search finds the vertex marked either
# way.
macro(plant_dfs_loop_once)
  comp_edit("            a[u].push_back(v);\n"
            "            a[u].push_back(v);\n            if (u == v)\n                continue;\n")
endmacro()

# The benchmark's plants, for the gate and the regression check (bench/CMakeLists.txt):
# each the real program but for one fault. The verdicts each must miss, and on which
# inputs, are in rules.py (BENCH_PLANTED).

# comp_dfs copying both endpoints' lists on every edge: time grows as m squared.
macro(plant_bench_dfs_copy)
  comp_edit("a[v].push_back(u);" [==[a[v].push_back(u);
            a[u] = std::vector<int>(a[u]);
            a[v] = std::vector<int>(a[v]);]==])
endmacro()

# comp_dfs keeping every edge once more, in a[0].
macro(plant_bench_dfs_twice)
  comp_edit("a[u].push_back(v);" [==[a[u].push_back(v);
            a[0].push_back(u);
            a[0].push_back(v);]==])
endmacro()

# comp_dfs with its input tied to its output again, as the library leaves it: every
# read flushes std::cout first, about a fifth slower.
macro(plant_bench_dfs_tied)
  comp_edit("    std::cin.tie(nullptr);\n" "")
endmacro()
