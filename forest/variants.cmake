# comp_forest's variants (cmake/rewrite.cmake): the anchors of its steps, and its
# planted methods. Each anchor is a text forest/comp_forest.cpp holds exactly once.

# The steps, each with the line of comp_forest.cpp it stands for (@LINE@, the
# anchor's first line): the hooks header after MAX; the parents before the first
# edge and after each edge, the edge, each vertex a walk is at (the test of its link),
# the two roots the walks reached, in the test that decides on them, the link made,
# at its assignment, each vertex the count of roots looks at, and the answer. The parents before the first edge are written
# once n is read, with the line that zeroed them.
macro(comp_steps)
  comp_edit("const int MAX = 128;\n" "const int MAX = 128;\n\n#include \"@HOOKS@\"\n")
  comp_edit("    std::memset(p, 0, sizeof p);\n"
            "    std::memset(p, 0, sizeof p);\n    const int zeroed_at = @LINE@;\n")
  comp_edit("    for (e = 0; e < m;) {\n" "    step_parents(zeroed_at, p, n);\n    for (e = 0; e < m;) {\n")
  comp_edit("        if (u != v)\n            p[" "        if (u != v)\n            step_link(@LINE1@, v, u), p[")
  comp_edit("        while (p[u] != 0)"
            "        step_edge(@LINE@, e, u, v);\n        while (step_walk(@LINE@, 1, u, p[u]) && p[u] != 0)")
  comp_edit("        while (p[v] != 0)" "        while (step_walk(@LINE@, 2, v, p[v]) && p[v] != 0)")
  comp_edit("        if (u != v)\n" "        if (step_roots(@LINE@, u, v) && u != v)\n")
  comp_edit("    }\n\n    cnt = 0;" "        step_parents(@LINE@, p, n);\n    }\n\n    cnt = 0;")
  comp_edit("        if (p[i] == 0)\n" "        if (step_root(@LINE@, i, p[i]) && p[i] == 0)\n")
  comp_edit("    std::cout << cnt - 1 << std::endl;\n"
            "    step_answer(@LINE@, cnt - 1);\n    std::cout << cnt - 1 << std::endl;\n    step_exit();\n")
  # The checks of the input and of the output, each a step where it refuses: the
  # same in every program (cmake/rewrite.cmake).
  comp_refusals()
endmacro()

# Hanging the first root below the second.
macro(plant_forest_reversed)
  comp_edit("            p[v] = u;\n" "            p[u] = v;\n")
endmacro()

# Halving the path as it walks: each vertex passed is linked to its grandparent.
macro(plant_forest_halving)
  comp_edit("        while (p[u] != 0)\n            u = p[u];\n" [==[
        while (p[u] != 0) {
            if (p[p[u]] != 0)
                p[u] = p[p[u]];
            u = p[u];
        }
]==])
  comp_edit("        while (p[v] != 0)\n            v = p[v];\n" [==[
        while (p[v] != 0) {
            if (p[p[v]] != 0)
                p[v] = p[p[v]];
            v = p[v];
        }
]==])
endmacro()

# Walking two links at a time where it can, changing none.
macro(plant_forest_skipping)
  comp_edit("            u = p[u];\n" "            u = p[p[u]] != 0 ? p[p[u]] : p[u];\n")
endmacro()

# The benchmark's plants, for the gate and the regression check (bench/CMakeLists.txt):
# each the real program but for one fault. The verdicts each must miss, and on which
# inputs, are in rules.py (BENCH_PLANTED).

# comp_forest keeping the number of each loop edge: 4 bytes an edge of forest-worst,
# a hundredth of that on random edges.
macro(plant_bench_forest_loops)
  comp_edit("        if (u < 1 || u > n || v < 1 || v > n) {" [==[        static std::string kept;
        if (u == v)
            kept.append(reinterpret_cast<const char *>(&e), sizeof e);
        if (u < 1 || u > n || v < 1 || v > n) {]==])
endmacro()
