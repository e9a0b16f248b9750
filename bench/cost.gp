# Draws cost.svg, each method's counted steps per edge against m, from the series
# that bench/cost.py writes. Called as: gnuplot -e "data='DIR'; out='DIR'" bench/cost.gp
# Each DIR/INPUT-PROGRAM.dat line: m, steps per edge. The colours are those of
# plot.gp, a colour per method; random edges are solid lines with filled marks,
# forest-worst dashed with open ones.

set terminal svg size 760,560 dynamic enhanced font "sans,12" background rgb "white"
set output out."/cost.svg"
set grid
set bmargin 9
set key at screen 0.5, 0.14 center top box maxrows 3 font ",11"
set title "Counted unit steps per edge (127 vertices)\n{/*0.85 exact counts, the same on any machine; a dashed line hidden under a solid one: the same counts on both inputs}"
set xlabel "edges m"
set logscale x
set format x "10^{%L}"
set xrange [700:1.2e7]
set ylabel "steps per edge"
set logscale y
set yrange [1:1000]
set format y "%g"

set style line 2 lc rgb "#0072B2" lw 2 pt 7 ps 0.6
set style line 3 lc rgb "#D55E00" lw 2 pt 5 ps 0.6
set style line 4 lc rgb "#009E73" lw 2 pt 9 ps 0.7
set style line 12 lc rgb "#0072B2" lw 2 dt 2 pt 6 ps 0.7
set style line 13 lc rgb "#D55E00" lw 2 dt 2 pt 4 ps 0.7
set style line 14 lc rgb "#009E73" lw 2 dt 2 pt 8 ps 0.8

f(p) = sprintf("%s/random-%s.dat", data, p)
w(p) = sprintf("%s/forest-worst-%s.dat", data, p)

plot f("comp_relabel") using 1:2 with linespoints ls 2 title "comp\\_relabel, random: slots and reads", \
     f("comp_forest") using 1:2 with linespoints ls 3 title "comp\\_forest, random: parent tests", \
     f("comp_dfs") using 1:2 with linespoints ls 4 title "comp\\_dfs, random: appends and looks", \
     w("comp_relabel") using 1:2 with linespoints ls 12 title "comp\\_relabel, forest-worst", \
     w("comp_forest") using 1:2 with linespoints ls 13 title "comp\\_forest, forest-worst", \
     w("comp_dfs") using 1:2 with linespoints ls 14 title "comp\\_dfs, forest-worst"
