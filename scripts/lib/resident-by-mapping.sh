# Where a process's resident pages are, for the footprint benchmarks. Source it.

# resident_by_mapping PID [COUNT]: the mappings of PID grouped by file (anonymous ones together),
# largest Rss first, in kB: Rss Pss Private_Dirty; the first COUNT of them (40 by default).
resident_by_mapping() {
    echo "resident by mapping (kB: Rss Pss Private_Dirty), largest first:"
    awk '/^[0-9a-f]+-[0-9a-f]+ / {name = (NF >= 6) ? $6 : "[anonymous]"}
         /^Rss:/ {rss[name] += $2} /^Pss:/ {pss[name] += $2} /^Private_Dirty:/ {dirty[name] += $2}
         END {for (n in rss) if (rss[n] > 0) printf "%8d %8d %8d  %s\n", rss[n], pss[n], dirty[n], n}' \
        "/proc/$1/smaps" | sort -rn | awk -v n="${2:-40}" 'NR <= n' # reads all: no SIGPIPE under pipefail
}
