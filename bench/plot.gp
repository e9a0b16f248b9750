# Draws time.svg, ratio.svg and memory.svg from the series that bench/run.py writes.
# Called as: gnuplot -e "data='DIR'; out='DIR'; peers='NAME ...'; programs='...'; ..."
# bench/plot.gp, the variables that name the programs, floors and lines drawn being
# bench/plotted.py's, from the declarations: no program is named here.
# Each DIR/INPUT-PROGRAM.dat line: m, median seconds and its quartiles, peak MiB,
# the median time over reading alone's in the same round and its quartiles. peers
# names the peers that ran; they are drawn dash-dot, with open marks. A line is of
# the random input unless it says forest-worst, the one name of the other input. The
# colours are Okabe and Ito's, which colour-blind readers tell apart, one a program
# by its place in programs; every line also has a mark of its own, filled on random
# edges and open, dashed, on forest-worst.

set terminal svg size 760,560 dynamic enhanced font "sans,12" background rgb "white"
set grid
# the key below the plot, so that no line runs under it and the axes need no room for
# it: two columns of entries, rows as many as the lines need past those that three
# methods take, the room below the plot and the key's top moved down with them
rows(entries, least) = entries > 2 * least ? (entries + 1) / 2 : least
below(rows, least, margin, top) = sprintf("set bmargin %d; set key at screen 0.5, %g center top box maxrows %d font \",11\"", margin + rows - least, top + (rows - least) * 0.03, rows)
eval below(rows(1 + words(floors) + words(programs) + words(worst_time) + words(peers), 5), 5, 10, 0.16)
set xlabel "edges m (127 vertices)"
set logscale x
set format x "10^{%L}"
set xrange [500:2e7]

set style line 1 lc rgb "#555555" lw 2 dt 2 pt 1 ps 0.8
set style line 11 lc rgb "#CC79A7" lw 1.5 dt 4 pt 6 ps 0.8
set style line 12 lc rgb "#E69F00" lw 1.5 dt 4 pt 8 ps 0.8
set style line 13 lc rgb "#56B4E9" lw 1.5 dt 4 pt 12 ps 0.8
# the floors past reading: 20 + their place in floors
do for [i = 1:words(floors)] {
    d = 2 + i  # a variable: dt (...) would be a pattern of dashes
    k = 1 + 2 * i
    set style line (20 + i) lc rgb "#555555" lw 2 dt d pt k ps 0.8
}
# the programs: 100 + their place on random edges, 200 + it on forest-worst
colours = "#0072B2 #D55E00 #009E73 #CC79A7 #56B4E9 #E69F00 #000000"
marks = "7 5 9 11 13 15 3"
do for [i = 1:words(programs)] {
    c = word(colours, (i - 1) % words(colours) + 1)
    k = int(word(marks, (i - 1) % words(marks) + 1))
    set style line (100 + i) lc rgb c lw 2 pt k ps 0.6
    set style line (200 + i) lc rgb c lw 2 dt 3 pt (k - 1) ps 0.7
}
at(p, i) = i > words(programs) ? 0 : word(programs, i) eq p ? i : at(p, i + 1)
place(p) = at(p, 1)
afloor(p, i) = i > words(floors) ? 0 : word(floors, i) eq p ? i : afloor(p, i + 1)
# a name as the enhanced text of the keys writes it: each _ escaped
esc(s) = strstrt(s, "_") ? s[1:strstrt(s, "_") - 1]."\\_".esc(s[strstrt(s, "_") + 1:]) : s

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
plot f(reading) using 1:2:3:4 with yerrorlines ls 1 title esc(reading)." (reading only)", \
     for [p in floors] f(p) using 1:2:3:4 with yerrorlines ls (20 + afloor(p, 1)) \
         title esc(p)." (".value("said_".p).")", \
     for [p in programs] f(p) using 1:2:3:4 with yerrorlines ls (100 + place(p)) title esc(p), \
     for [p in worst_time] w(p) using 1:2:3:4 with yerrorlines ls (200 + place(p)) \
         title esc(p)." on forest-worst", \
     for [i = 1:words(peers)] f(word(peers, i)) using 1:2:3:4 with yerrorlines \
         ls style(word(peers, i)) title label(word(peers, i))

set output out."/ratio.svg"
set terminal svg size 860,600 dynamic enhanced font "sans,12" background rgb "white"
set format y "%g"
# the key below both panels, as in time.svg: inside one, it hid comp_forest's line
# where it climbs to 2.9 at the top of the random one
eval below(rows(1 + words(floors) + words(programs), 3), 3, 8, 0.13)
set multiplot layout 1,2 title "Time over reading alone (comp\\_baseline) in the same round: median, bars from first to third quartile"
set title "random"
set ylabel "time / comp\\_baseline's time"
unset logscale y
set yrange [0.4<*<0.8:3.3] # below 0.8 only for quartiles that reach there
set autoscale yfixmin
plot 1 with lines ls 1 title esc(reading)." (reading only)", \
     for [p in floors] f(p) using 1:6:7:8 with yerrorlines ls (20 + afloor(p, 1)) \
         title esc(p)." (".value("said_".p).")", \
     for [p in programs] f(p) using 1:6:7:8 with yerrorlines ls (100 + place(p)) title esc(p)
# logarithmic: comp_forest climbs to ten times the floor, the others stay near 1
set title "forest-worst (y logarithmic)"
set ylabel "time / comp\\_baseline's time"
unset key
set logscale y
set yrange [0.4<*<0.8:16]
set ytics (0.5, 0.6, 0.8, 1, 1.2, 1.5, 2, 3, 5, 8, 12)
plot 1 with lines ls 1, \
     for [p in floors] w(p) using 1:6:7:8 with yerrorlines ls (20 + afloor(p, 1)), \
     for [p in programs] w(p) using 1:6:7:8 with yerrorlines ls (100 + place(p))
unset multiplot
set ytics auto
set autoscale y
set terminal svg size 760,560 dynamic enhanced font "sans,12" background rgb "white"
eval below(rows(1 + words(programs) + words(worst_memory) + words(peers), 5), 5, 10, 0.16)

set output out."/memory.svg"
set title "Peak resident memory (random input unless marked)\n{/*0.85 ".esc(fixed)." are one line: the process's own 3 MiB}"
set logscale y
set format y "10^{%L}"
set ylabel "MiB"
plot f(reading) using 1:5 with linespoints ls 1 title esc(reading)." (reading only)", \
     for [p in programs] f(p) using 1:5 with linespoints ls (100 + place(p)) title esc(p), \
     for [p in worst_memory] w(p) using 1:5 with linespoints ls (200 + place(p)) \
         title esc(p)." on forest-worst", \
     for [i = 1:words(peers)] f(word(peers, i)) using 1:5 with linespoints \
         ls style(word(peers, i)) title label(word(peers, i))
