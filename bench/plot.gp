# Draws time.svg and memory.svg from the series that bench/run.py writes.
# Called as: gnuplot -e "data='DIR'; out='DIR'; peers='NAME ...'" bench/plot.gp
# Each DIR/INPUT-PROGRAM.dat line: m, median seconds, peak MiB. peers names the
# peers that ran; they are drawn dashed, with open marks, in colours of their own.

set terminal svg size 760,480 dynamic enhanced font "sans,12" background rgb "white"
set logscale xy
set format x "10^{%L}"
set grid
set key top left box opaque
set xlabel "edges m (127 vertices)"

set style line 1 lc rgb "#777777" lw 2 dt 2 pt 0
set style line 2 lc rgb "#1f77b4" lw 2 pt 7 ps 0.6
set style line 3 lc rgb "#d62728" lw 2 pt 5 ps 0.6
set style line 4 lc rgb "#2ca02c" lw 2 pt 9 ps 0.7
set style line 5 lc rgb "#d62728" lw 2 dt 3 pt 4 ps 0.6
# the peers
set style line 11 lc rgb "#9467bd" lw 1.5 dt 4 pt 6 ps 0.8
set style line 12 lc rgb "#ff7f0e" lw 1.5 dt 4 pt 8 ps 0.8
set style line 13 lc rgb "#8c564b" lw 1.5 dt 4 pt 12 ps 0.8

f(p) = sprintf("%s/random-%s.dat", data, p)
style(p) = p eq "comp_bgl" ? 11 : p eq "networkx" ? 12 : 13
label(p) = p eq "comp_bgl" ? "peer: Boost Graph Library (C++)" : \
           p eq "networkx" ? "peer: networkx (Python)" : "peer: igraph (Python)"

set output out."/time.svg"
set title "Running time (median wall time)"
set ylabel "seconds"
plot f("comp_baseline") using 1:2 with linespoints ls 1 title "comp\\_baseline (reading only)", \
     f("comp_relabel") using 1:2 with linespoints ls 2 title "comp\\_relabel", \
     f("comp_forest") using 1:2 with linespoints ls 3 title "comp\\_forest", \
     f("comp_dfs") using 1:2 with linespoints ls 4 title "comp\\_dfs", \
     sprintf("%s/forest-worst-comp_forest.dat", data) using 1:2 with linespoints ls 5 \
         title "comp\\_forest, worst case (127-vertex chain)", \
     for [i = 1:words(peers)] f(word(peers, i)) using 1:2 with linespoints \
         ls style(word(peers, i)) title label(word(peers, i))

set output out."/memory.svg"
set title "Peak resident memory"
set ylabel "MiB"
set key top left
plot f("comp_baseline") using 1:3 with linespoints ls 1 title "comp\\_baseline (reading only)", \
     f("comp_relabel") using 1:3 with linespoints ls 2 title "comp\\_relabel", \
     f("comp_forest") using 1:3 with linespoints ls 3 title "comp\\_forest", \
     f("comp_dfs") using 1:3 with linespoints ls 4 title "comp\\_dfs", \
     for [i = 1:words(peers)] f(word(peers, i)) using 1:3 with linespoints \
         ls style(word(peers, i)) title label(word(peers, i))
