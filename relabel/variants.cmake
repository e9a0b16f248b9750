# comp_relabel's variants (cmake/rewrite.cmake): the anchors of its steps, and its
# planted methods. Each anchor is a text relabel/comp_relabel.cpp holds exactly once.

# The steps, each with the line of comp_relabel.cpp it stands for (@LINE@, the
# anchor's first line; @LINE1@, its second): the hooks header after MAX; the labels
# at the start and after each edge, the edge with the labels it compares, in the test
# that decides on them (so that a plant's other test is still the one stepped), each
# slot a scan looks at, before it is rewritten, each slot rewritten, at its
# assignment, each slot the count of distinct labels looks at, and the answer.
macro(comp_steps)
  comp_edit("const int MAX = 128;\n" "const int MAX = 128;\n\n#include \"@HOOKS@\"\n")
  comp_edit("    for (i = 1; i <= n; i++)\n        c[i] = i;\n"
            "    for (i = 1; i <= n; i++)\n        c[i] = i;\n    step_labels(@LINE1@, c, n);\n")
  comp_edit("        y = c[v];\n        if ("
            "        y = c[v];\n        if (step_edge(@LINE1@, e, u, v, x, y) && ")
  comp_edit("                if (c[i] ==" "                if (step_scan(@LINE@, i) && c[i] ==")
  comp_edit("\n                    c[i] =" "\n                    step_rewrite(@LINE1@, i), c[i] =")
  comp_edit("    }\n\n    std::memset(s, 0, sizeof s);"
            "        step_labels(@LINE@, c, n);\n    }\n\n    std::memset(s, 0, sizeof s);")
  comp_edit("        if (++s[c[i]] == 1)\n"
            "        if (step_count(@LINE@, i, c[i], s[c[i]] == 0) && ++s[c[i]] == 1)\n")
  comp_edit("    std::cout << cnt - 1 << std::endl;\n"
            "    step_answer(@LINE@, cnt - 1);\n    std::cout << cnt - 1 << std::endl;\n    step_exit();\n")
  # The checks of the input and of the output, each a step where it refuses: the
  # same in every program (cmake/rewrite.cmake).
  comp_refusals()
endmacro()

# Giving the first endpoint's component the second's label.
macro(plant_relabel_swapped)
  comp_edit("c[i] == y)" "c[i] == x)")
  comp_edit("c[i] = x;" "c[i] = y;")
endmacro()

# Scanning from n down to 1.
macro(plant_relabel_descending)
  comp_edit("            for (i = 1; i <= n; i++)\n                if (c[i] =="
            "            for (i = n; i >= 1; i--)\n                if (c[i] ==")
endmacro()

# Scanning on every edge, whether the labels differ or not.
macro(plant_relabel_rescanning)
  comp_edit("        if (x != y)\n" "        if (n > 0)\n")
endmacro()

# Stopping a scan once it has rewritten every slot labelled y: s[l] counts the slots
# labelled l while the edges are read, so the scan leaves the slots above the last
# one unread.
macro(plant_relabel_stopping)
  comp_edit("    // e goes up only while it is below m"
            "    for (i = 1; i <= n; i++)\n        s[i] = 1;\n    // e goes up only while it is below m")
  comp_edit("            for (i = 1; i <= n; i++)\n"
            "            for (i = 1, s[x] += s[y]; i <= n && s[y] > 0; i++)\n")
  comp_edit("c[i] = x;" "c[i] = x, s[y]--;")
endmacro()

# The benchmark's plants, for the gate and the regression check (bench/CMakeLists.txt):
# each the real program but for one fault. The verdicts each must miss, and on which
# inputs, are in rules.py (BENCH_PLANTED).

# comp_relabel rescanning all vertices on every edge: n slots an edge.
macro(plant_bench_relabel_rescan)
  comp_edit("if (x != y)" "if (true)")
endmacro()
