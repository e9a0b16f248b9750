# The words of comp_relabel's manual page (man/CMakeLists.txt puts them into
# man/comp.1.in): its summary line, its method and cost, and any message of its own.

set(comp_relabel_summary "count the components of a graph by relabelling")
set(comp_relabel_method [=[
.Nm
gives every vertex a component label, the number of one of the vertices
of its component.
An edge whose endpoints carry different labels rewrites the second label
to the first with a scan of all
.Ar n
vertices; any other edge costs two table reads.
At the end the distinct labels are counted.
At most
.Ar n
\- 1 edges can join two components, so the time is proportional to
.Ar n Ns \(ha2
+
.Ar m :
.Ar n
\- 1 scans of
.Ar n
slots, and two reads for every other edge.
On long input that is the time of reading it.
Memory is two tables of 128
.Vt int Ns s ,
whatever
.Ar m
is: edges are not stored.]=])
