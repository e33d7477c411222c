# The class counts, cumulative and relative frequencies of the observations (one per line)
# in classes of `width` from `start`: what groupstat's table holds, for timing beside it.
{ ++count[int(($1 - start) / width)]; ++n }
END {
    g = 0
    for (i = 0; i < classes; ++i) {
        g += count[i]
        printf "%d %d %d %.6f\n", start + i * width, count[i], g, count[i] / n
    }
}
