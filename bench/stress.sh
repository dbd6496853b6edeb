#!/usr/bin/env bash
# Stress runs of the real quillbrook-cli: each shape is cleaned at two sizes (half and full)
# through peak_memory, and the wall time and peak resident memory of each run are printed, then
# how the peak moved from half to full size. Only the style sheet's rule table (and a selector,
# held whole), the link checker's one answer per distinct link and the list of pages named on the
# command line may grow; the memory of everything else must not depend on the page's size.
#
# Usage: bench/stress.sh [BUILD_DIR]   (default build/default)
# Needs quillbrook-cli, peak_memory and make_stress_page built in BUILD_DIR, and about 3 GiB free
# in the scratch folder, a fresh folder under $TMPDIR (or BUILD_DIR when TMPDIR is not set),
# removed at the end. The link checking run needs python3 (its http.server on 127.0.0.1).
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(realpath "${1:-build/default}")
cli=$build/cli/quillbrook-cli
peak=$build/bench/peak_memory
gen=$build/bench/make_stress_page
for tool in "$cli" "$peak" "$gen"; do
    if [[ ! -x $tool ]]; then
        echo "stress.sh: $tool is missing; build quillbrook-cli, peak_memory and make_stress_page" >&2
        exit 2
    fi
done

base=${TMPDIR:-$build}
need_kib=$((3 * 1024 * 1024))
free_kib=$(df -Pk "$base" | awk 'NR == 2 { print $4 }')
if ((free_kib < need_kib)); then
    echo "stress.sh: $base has $((free_kib / 1024)) MiB free, the runs need 3072 MiB" >&2
    exit 2
fi
work=$(mktemp -d "$base/qb-stress.XXXXXX")
server_pid=
cleanup() {
    if [[ -n $server_pid ]]; then
        kill "$server_pid" 2>/dev/null || true
        wait "$server_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

now() { date +%s.%N; }
failures=0
declare -A peak_of

printf '%-34s %-22s %9s %12s\n' "shape" "size" "wall s" "peak KiB"

# run KEY SHAPE SIZE FOLDER COMMAND...: runs the command in FOLDER through peak_memory, prints
# its row, and keeps its peak under KEY.
run() {
    local key=$1 shape=$2 size=$3 folder=$4
    shift 4
    local log=$work/run.log t0 t1 status=0
    t0=$(now)
    (cd "$folder" && "$peak" "$@") >/dev/null 2>"$log" || status=$?
    t1=$(now)
    local kib
    kib=$(sed -n 's/^peak resident memory: \([0-9]*\) KiB$/\1/p' "$log")
    peak_of[$key]=${kib:-0}
    printf '%-34s %-22s %9.2f %12s' "$shape" "$size" "$(echo "$t1 - $t0" | bc -l)" "${kib:-?}"
    if ((status != 0)); then
        failures=$((failures + 1))
        printf '   FAILED (exit %d): %s' "$status" "$(grep -v '^peak resident' "$log" | tail -n 1)"
    fi
    printf '\n'
}

# 1. Typical markup, with an advertising block at the end for remove-ads.
for mib in 512 1024; do
    "$gen" typical "$mib" "$work/typical.htm"
    run "typical-clean-$mib" "typical page: clean" "$mib MiB" "$work" "$cli" clean typical.htm
    run "typical-ads-$mib" "typical page: remove-ads" "$mib MiB (cleaned)" "$work" \
        "$cli" remove-ads typical.htm
    # The whole body as the block: from "<body" to "</html".
    run "typical-body-$mib" "typical page: remove-ads, body" "$mib MiB (cleaned)" "$work" \
        "$cli" remove-ads --start body --end /html typical.htm~
    rm -f "$work"/typical.htm*
done

# 2. Anchors, half with a target of their own, half sharing 100 targets.
for count in 500000 1000000; do
    "$gen" anchors "$count" "$work/anchors.htm"
    run "anchors-$count" "anchors: clean" "$count anchors" "$work" "$cli" clean anchors.htm
    rm -f "$work"/anchors.htm*
done

# 2b. The same with link checking, every link to python3's http.server on 127.0.0.1 (the shared
# targets exist there, the others answer 404); fewer anchors, as each distinct link is a request.
if command -v python3 >/dev/null; then
    mkdir "$work/site"
    for i in $(seq 0 99); do echo "<p>$i</p>" >"$work/site/shared$i.htm"; done
    python3 -u -m http.server 0 --bind 127.0.0.1 --directory "$work/site" \
        >"$work/server.log" 2>/dev/null &
    server_pid=$!
    port=
    for _ in $(seq 1 100); do
        port=$(sed -n 's/^Serving HTTP on 127\.0\.0\.1 port \([0-9]*\).*/\1/p' "$work/server.log")
        [[ -n $port ]] && break
        sleep 0.1
    done
    if [[ -z $port ]]; then
        echo "stress.sh: the local HTTP server did not start; link checking skipped" >&2
    else
        for count in 5000 10000; do
            "$gen" anchors "$count" "$work/links.htm" "http://127.0.0.1:$port/"
            run "links-$count" "anchors: clean --check-links" "$count anchors" "$work" \
                "$cli" clean --check-links --report "$work/links.txt" links.htm
            ok=$(grep -c ' OK' "$work/links.txt" || true)
            echo "    report: $(wc -l <"$work/links.txt") lines, $ok answered OK"
            rm -f "$work"/links.htm* "$work/links.txt"
        done
    fi
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
    server_pid=
else
    echo "anchors: clean --check-links          skipped: python3 is not installed"
fi

# 3. A style sheet of Word-like rules sharing declarations: with the defaults (override removal
# keeps only the selectors in use), and with every property kept and no override removal, so
# that all the joined rules are written.
for rules in 50000 100000; do
    "$gen" sheet "$rules" "$work/sheet.htm"
    cp "$work/sheet.htm" "$work/sheet-all.htm"
    run "sheet-$rules" "style sheet: clean" "$rules rules" "$work" "$cli" clean sheet.htm
    run "sheet-all-$rules" "style sheet: --keep-all, no overr." "$rules rules" "$work" \
        "$cli" clean --keep-all --overrides off sheet-all.htm
    rm -f "$work"/sheet*.htm*
done

# 3b. A style element whose one selector is several MiB long (held whole by both sweeps).
for kib in 8192 16384; do
    "$gen" selector "$kib" "$work/selector.htm"
    run "selector-$kib" "long selector: clean" "$((kib / 1024)) MiB selector" "$work" \
        "$cli" clean selector.htm
    rm -f "$work"/selector.htm*
done

# 4. Nested spans, removed (the default) and kept.
for count in 500000 1000000; do
    "$gen" spans "$count" "$work/spans.htm"
    cp "$work/spans.htm" "$work/spans-kept.htm"
    run "spans-$count" "nested spans: clean" "$count spans" "$work" "$cli" clean spans.htm
    run "spans-kept-$count" "nested spans: --spans keep" "$count spans" "$work" \
        "$cli" clean --spans keep spans-kept.htm
    rm -f "$work"/spans*.htm*
done

# 5. Many small pages (2 to 20 KiB) in one invocation, named relative to their folder.
for count in 5000 10000; do
    "$gen" pages "$count" "$work/pages"
    mapfile -t names < <(cd "$work/pages" && ls)
    run "pages-clean-$count" "small pages: clean" "$count pages" "$work/pages" \
        "$cli" clean "${names[@]}"
    # A fifth of them: each page's replacement is flushed on its own, which takes long.
    run "pages-ads-$count" "small pages: remove-ads" "$((count / 5)) pages" "$work/pages" \
        "$cli" remove-ads "${names[@]:0:count/5}"
    rm -rf "$work/pages"
done

echo
echo "peak memory, half size -> full size:"
# growth KEY_HALF KEY_FULL LABEL EXPECTED: EXPECTED is "flat" or what may make it grow.
growth() {
    local half=${peak_of[$1]:-} full=${peak_of[$2]:-}
    [[ -z $half || -z $full || $half == 0 || $full == 0 ]] && return
    local verdict
    if ((full - half <= half / 10 + 1024)); then
        verdict="flat"
    else
        verdict="grows"
    fi
    printf '  %-36s %9s -> %9s KiB  %+9d KiB  %-5s (expected: %s)\n' \
        "$3" "$half" "$full" "$((full - half))" "$verdict" "$4"
    if [[ $verdict == grows && $4 == flat ]]; then
        failures=$((failures + 1))
    fi
}
growth typical-clean-512 typical-clean-1024 "typical page: clean" flat
growth typical-ads-512 typical-ads-1024 "typical page: remove-ads" flat
growth typical-body-512 typical-body-1024 "typical page: remove-ads, body" flat
growth anchors-500000 anchors-1000000 "anchors: clean" flat
growth links-5000 links-10000 "anchors: --check-links" "one answer per distinct link"
growth sheet-50000 sheet-100000 "style sheet: clean" "the rule table"
growth sheet-all-50000 sheet-all-100000 "style sheet: --keep-all" "the rule table"
growth selector-8192 selector-16384 "long selector" "the selector itself"
growth spans-500000 spans-1000000 "nested spans: clean" flat
growth spans-kept-500000 spans-kept-1000000 "nested spans: --spans keep" flat
growth pages-clean-5000 pages-clean-10000 "small pages: clean" "the list of pages"
growth pages-ads-5000 pages-ads-10000 "small pages: remove-ads" "the list of pages"

if ((failures > 0)); then
    echo "$failures problem(s) found" >&2
    exit 1
fi
