# Draws cost.svg, each method's counted steps per edge against m, from the series
# that bench/cost.py writes. Called as: gnuplot -e "data='DIR'; out='DIR'; programs=..."
# bench/cost.gp, the programs and their words being bench/plotted.py's, from the
# declarations: no program is named here.
# Each DIR/INPUT-PROGRAM.dat line: m, steps per edge. The colours are those of
# plot.gp, a colour per method; random edges are solid lines with filled marks,
# forest-worst dashed with open ones.

set terminal svg size 760,560 dynamic enhanced font "sans,12" background rgb "white"
set output out."/cost.svg"
set grid
set title "Counted unit steps per edge (127 vertices)\n{/*0.85 exact counts, the same on any machine; a dashed line hidden under a solid one: the same counts on both inputs}"
set xlabel "edges m"
set logscale x
set format x "10^{%L}"
set xrange [700:1.2e7]
set ylabel "steps per edge"
set logscale y
set yrange [1:1000]
set format y "%g"

# a colour and mark a program by its place in programs (bench/plotted.py's, from the
# declarations), as in plot.gp
colours = "#0072B2 #D55E00 #009E73 #CC79A7 #56B4E9 #E69F00 #000000"
marks = "7 5 9 11 13 15 3"
do for [i = 1:words(programs)] {
    c = word(colours, (i - 1) % words(colours) + 1)
    k = int(word(marks, (i - 1) % words(marks) + 1))
    set style line (100 + i) lc rgb c lw 2 pt k ps 0.6
    set style line (200 + i) lc rgb c lw 2 dt 2 pt (k - 1) ps 0.7
}
at(p, i) = i > words(programs) ? 0 : word(programs, i) eq p ? i : at(p, i + 1)
place(p) = at(p, 1)
esc(s) = strstrt(s, "_") ? s[1:strstrt(s, "_") - 1]."\\_".esc(s[strstrt(s, "_") + 1:]) : s

# the key below the plot, a column of each input: a row a program past three, the
# room below the plot and the key's top moved down with them
extra = words(programs) > 3 ? words(programs) - 3 : 0
eval sprintf("set bmargin %d", 9 + extra)
set key at screen 0.5, 0.14 + extra * 0.03 center top box maxrows 3 + extra font ",11"

f(p) = sprintf("%s/random-%s.dat", data, p)
w(p) = sprintf("%s/forest-worst-%s.dat", data, p)

plot for [p in programs] f(p) using 1:2 with linespoints ls (100 + place(p)) \
         title esc(p).", random: ".value("steps_".p), \
     for [p in programs] w(p) using 1:2 with linespoints ls (200 + place(p)) \
         title esc(p).", forest-worst"
