# The words of comp_dfs's manual page (man/CMakeLists.txt puts them into
# man/comp.1.in): its summary line, its method and cost, and any message of its own.

set(comp_dfs_summary "count the components of a graph by depth-first search")
set(comp_dfs_method [=[
.Nm
stores the graph as adjacency lists, then starts a depth-first search
from every vertex that no earlier search has reached; each search marks
one whole component.
Time is proportional to
.Ar n
+
.Ar m :
one append per endpoint, and every list entry is looked at once.
Memory grows with
.Ar m :
two
.Vt int Ns s
per edge plus the spare capacity of the growing lists, about 8 bytes per
edge in all on long random input.
The search is recursive, at most 127 levels deep.]=])
set(comp_dfs_diagnostics [=[
.It "comp_dfs: out of memory at edge K"
The adjacency lists cannot grow to hold the
.Ar K Ns th
edge.
No answer is printed for a graph that was not read in full.
]=])
