# Draws time.svg, ratio.svg and memory.svg from the series that bench/run.py writes.
# Called as: gnuplot -e "data='DIR'; out='DIR'; peers='NAME ...'" bench/plot.gp
# Each DIR/INPUT-PROGRAM.dat line: m, median seconds and its quartiles, peak MiB,
# the median time over comp_baseline's in the same round and its quartiles. peers
# names the peers that ran; they are drawn dashed, with open marks. The colours are
# Okabe and Ito's, which colour-blind readers tell apart; every line also has a mark
# of its own.

set terminal svg size 760,480 dynamic enhanced font "sans,12" background rgb "white"
set grid
set key top left box opaque
set xlabel "edges m (127 vertices)"
set logscale x
set format x "10^{%L}"
set xrange [500:2e7]

set style line 1 lc rgb "#555555" lw 2 dt 2 pt 1 ps 0.8
set style line 6 lc rgb "#555555" lw 2 dt 3 pt 3 ps 0.8
set style line 2 lc rgb "#0072B2" lw 2 pt 7 ps 0.6
set style line 3 lc rgb "#D55E00" lw 2 pt 5 ps 0.6
set style line 4 lc rgb "#009E73" lw 2 pt 9 ps 0.7
set style line 5 lc rgb "#D55E00" lw 2 dt 3 pt 13 ps 0.7
set style line 7 lc rgb "#009E73" lw 2 dt 3 pt 11 ps 0.7
set style line 11 lc rgb "#CC79A7" lw 1.5 dt 4 pt 6 ps 0.8
set style line 12 lc rgb "#E69F00" lw 1.5 dt 4 pt 8 ps 0.8
set style line 13 lc rgb "#56B4E9" lw 1.5 dt 4 pt 12 ps 0.8

f(p) = sprintf("%s/random-%s.dat", data, p)
w(p) = sprintf("%s/forest-worst-%s.dat", data, p)
style(p) = p eq "comp_bgl" ? 11 : p eq "networkx" ? 12 : 13
label(p) = p eq "comp_bgl" ? "peer: Boost Graph Library (C++)" : \
           p eq "networkx" ? "peer: networkx (Python)" : "peer: igraph (Python)"

set output out."/time.svg"
set title "Running time: median wall time, bars from first to third quartile"
set logscale y
set ylabel "seconds"
set yrange [0.001:10000] # room above the lines for the key
plot f("comp_baseline") using 1:2:3:4 with yerrorlines ls 1 title "comp\\_baseline (reading only)", \
     f("comp_dfs_floor") using 1:2:3:4 with yerrorlines ls 6 title "comp\\_dfs\\_floor (reading, storing lists)", \
     f("comp_relabel") using 1:2:3:4 with yerrorlines ls 2 title "comp\\_relabel", \
     f("comp_forest") using 1:2:3:4 with yerrorlines ls 3 title "comp\\_forest", \
     f("comp_dfs") using 1:2:3:4 with yerrorlines ls 4 title "comp\\_dfs", \
     w("comp_forest") using 1:2:3:4 with yerrorlines ls 5 \
         title "comp\\_forest, worst case (127-vertex chain)", \
     for [i = 1:words(peers)] f(word(peers, i)) using 1:2:3:4 with yerrorlines \
         ls style(word(peers, i)) title label(word(peers, i))

set output out."/ratio.svg"
set terminal svg size 860,480 dynamic enhanced font "sans,12" background rgb "white"
unset logscale y
set key top left box opaque font ",11"
set multiplot layout 1,2 title "Time over reading alone (comp\\_baseline) in the same round: median, quartiles"
set title "random edges"
set ylabel "time / comp\\_baseline's time"
set yrange [0.8:4.5]
plot 1 with lines ls 1 title "comp\\_baseline (reading only)", \
     f("comp_dfs_floor") using 1:6:7:8 with yerrorlines ls 6 title "comp\\_dfs\\_floor (reading, storing)", \
     f("comp_relabel") using 1:6:7:8 with yerrorlines ls 2 title "comp\\_relabel", \
     f("comp_forest") using 1:6:7:8 with yerrorlines ls 3 title "comp\\_forest", \
     f("comp_dfs") using 1:6:7:8 with yerrorlines ls 4 title "comp\\_dfs"
set title "the forest's worst case (127-vertex chain)"
unset ylabel
unset key
set yrange [0.8:12]
plot 1 with lines ls 1, \
     w("comp_dfs_floor") using 1:6:7:8 with yerrorlines ls 6, \
     w("comp_relabel") using 1:6:7:8 with yerrorlines ls 2, \
     w("comp_forest") using 1:6:7:8 with yerrorlines ls 3, \
     w("comp_dfs") using 1:6:7:8 with yerrorlines ls 4
unset multiplot
set autoscale y
set terminal svg size 760,480 dynamic enhanced font "sans,12" background rgb "white"
set key top left box opaque font ",12"

set output out."/memory.svg"
set title "Peak resident memory"
set logscale y
set ylabel "MiB"
plot f("comp_baseline") using 1:5 with linespoints ls 1 title "comp\\_baseline (reading only)", \
     f("comp_relabel") using 1:5 with linespoints ls 2 title "comp\\_relabel", \
     f("comp_forest") using 1:5 with linespoints ls 3 title "comp\\_forest", \
     f("comp_dfs") using 1:5 with linespoints ls 4 title "comp\\_dfs", \
     w("comp_dfs") using 1:5 with linespoints ls 7 title "comp\\_dfs, one vertex in every edge", \
     for [i = 1:words(peers)] f(word(peers, i)) using 1:5 with linespoints \
         ls style(word(peers, i)) title label(word(peers, i))
