# The words of comp_forest's manual page (man/CMakeLists.txt puts them into
# man/comp.1.in): its summary line, its method and cost, and any message of its own.

set(comp_forest_summary "count the components of a graph with a forest of parent links")
set(comp_forest_method [=[
.Nm
keeps a forest of parent links, one tree per component.
An edge walks both endpoints up to their roots and, if the roots differ,
hangs the second root below the first.
At the end the roots are counted.
Links are never shortened and trees are not balanced, so a tree can
become a chain and one walk can take
.Ar n
\- 1 steps: the worst case takes time proportional to
.Ar n
times
.Ar m ,
and the time depends on the order of the edges, not only on their number.
Memory is one table of 128
.Vt int Ns s ,
whatever
.Ar m
is: edges are not stored.]=])
