# Draws time.svg, ratio.svg and memory.svg from the series that bench/run.py writes.
# Called as: gnuplot -e "data='DIR'; out='DIR'; peers='NAME ...'" bench/plot.gp
# Each DIR/INPUT-PROGRAM.dat line: m, median seconds and its quartiles, peak MiB,
# the median time over comp_baseline's in the same round and its quartiles. peers
# names the peers that ran; they are drawn dash-dot, with open marks. A line is of
# the random input unless it says forest-worst, the one name of the other input. The colours are
# Okabe and Ito's, which colour-blind readers tell apart; every line also has a mark
# of its own.

set terminal svg size 760,560 dynamic enhanced font "sans,12" background rgb "white"
set grid
# below the plot, so that no line runs under it and the axes need no room for it
set bmargin 10
set key at screen 0.5, 0.16 center top box maxrows 5 font ",11"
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
set title "Running time: median wall time over the rounds (random input unless marked)\n{/*0.85 four lines meet at the bottom, within 1.35x of each other: ratio.svg tells them apart}"
set logscale y
set format y "10^{%L}"
set ylabel "seconds"
set autoscale y
plot f("comp_baseline") using 1:2:3:4 with yerrorlines ls 1 title "comp\\_baseline (reading only)", \
     f("comp_dfs_floor") using 1:2:3:4 with yerrorlines ls 6 title "comp\\_dfs\\_floor (reading, storing lists)", \
     f("comp_relabel") using 1:2:3:4 with yerrorlines ls 2 title "comp\\_relabel", \
     f("comp_forest") using 1:2:3:4 with yerrorlines ls 3 title "comp\\_forest", \
     f("comp_dfs") using 1:2:3:4 with yerrorlines ls 4 title "comp\\_dfs", \
     w("comp_forest") using 1:2:3:4 with yerrorlines ls 5 title "comp\\_forest on forest-worst", \
     for [i = 1:words(peers)] f(word(peers, i)) using 1:2:3:4 with yerrorlines \
         ls style(word(peers, i)) title label(word(peers, i))

set output out."/ratio.svg"
set terminal svg size 860,600 dynamic enhanced font "sans,12" background rgb "white"
set format y "%g"
# the key below both panels, as in time.svg: inside one, it hid comp_forest's line
# where it climbs to 2.9 at the top of the random one
set bmargin 8
set key at screen 0.5, 0.13 center top box maxrows 3 font ",11"
set multiplot layout 1,2 title "Time over reading alone (comp\\_baseline) in the same round: median, bars from first to third quartile"
set title "random"
set ylabel "time / comp\\_baseline's time"
unset logscale y
set yrange [0.4<*<0.8:3.3] # below 0.8 only for quartiles that reach there
set autoscale yfixmin
plot 1 with lines ls 1 title "comp\\_baseline (reading only)", \
     f("comp_dfs_floor") using 1:6:7:8 with yerrorlines ls 6 title "comp\\_dfs\\_floor (reading, storing)", \
     f("comp_relabel") using 1:6:7:8 with yerrorlines ls 2 title "comp\\_relabel", \
     f("comp_forest") using 1:6:7:8 with yerrorlines ls 3 title "comp\\_forest", \
     f("comp_dfs") using 1:6:7:8 with yerrorlines ls 4 title "comp\\_dfs"
# logarithmic: comp_forest climbs to ten times the floor, the others stay near 1
set title "forest-worst (y logarithmic)"
set ylabel "time / comp\\_baseline's time"
unset key
set logscale y
set yrange [0.4<*<0.8:16]
set ytics (0.5, 0.6, 0.8, 1, 1.2, 1.5, 2, 3, 5, 8, 12)
plot 1 with lines ls 1, \
     w("comp_dfs_floor") using 1:6:7:8 with yerrorlines ls 6, \
     w("comp_relabel") using 1:6:7:8 with yerrorlines ls 2, \
     w("comp_forest") using 1:6:7:8 with yerrorlines ls 3, \
     w("comp_dfs") using 1:6:7:8 with yerrorlines ls 4
unset multiplot
set ytics auto
set autoscale y
set terminal svg size 760,560 dynamic enhanced font "sans,12" background rgb "white"
set bmargin 10
set key at screen 0.5, 0.16 center top box maxrows 5 font ",11"

set output out."/memory.svg"
set title "Peak resident memory (random input unless marked)\n{/*0.85 comp\\_baseline, comp\\_relabel and comp\\_forest are one line: the process's own 3 MiB}"
set logscale y
set format y "10^{%L}"
set ylabel "MiB"
plot f("comp_baseline") using 1:5 with linespoints ls 1 title "comp\\_baseline (reading only)", \
     f("comp_relabel") using 1:5 with linespoints ls 2 title "comp\\_relabel", \
     f("comp_forest") using 1:5 with linespoints ls 3 title "comp\\_forest", \
     f("comp_dfs") using 1:5 with linespoints ls 4 title "comp\\_dfs", \
     w("comp_dfs") using 1:5 with linespoints ls 7 title "comp\\_dfs on forest-worst", \
     for [i = 1:words(peers)] f(word(peers, i)) using 1:5 with linespoints \
         ls style(word(peers, i)) title label(word(peers, i))
