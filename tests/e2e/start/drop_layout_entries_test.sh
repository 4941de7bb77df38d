#!/usr/bin/env bash
# scripts/drop-layout-entries on layout files as the browser and scripts/start write them: the
# first-opened screen of each code goes, a later screen of the same code and other screens stay,
# the encoding is kept, a file with nothing left is removed, and a file it cannot read is left as
# it was with exit code 1.
set -u
SOURCE=$1
WORK=$2
rm -rf "$WORK" && mkdir -p "$WORK"
trap 'rm -rf "$WORK"' EXIT
drop() { /usr/bin/python3 "$SOURCE/scripts/drop-layout-entries" "$@"; }
failures=0
fail() { echo "drop_layout_entries: FAIL: $*"; failures=$((failures + 1)); }
entry() { printf '\t<form>%s 1 0 1 (-1,-1) (-1,-1) (%s,0,400,300) 100</form>\n' "$1" "$2"; }
layout() { printf '<?xml version="1.0" encoding="UTF-16"?>\r\n<layouts>\n'; for e in "$@"; do entry ${e/:/ }; done; printf '</layouts>\n'; }

# UTF-16 as the browser writes it, in opening order: the desk's 0303 and 0302, the user's 0202 and
# a second 0303 the user opened later.
{ printf '\xff\xfe'; layout 0303:0 0302:10 0202:20 0303:30 | iconv -f UTF-8 -t UTF-16LE; } >"$WORK/a.xml"
drop "$WORK/a.xml" 0303 0302 || fail "the browser's file was refused"
[ "$(head -c 2 "$WORK/a.xml" | od -An -tx1 | tr -d ' ')" = fffe ] || fail "the byte-order mark was lost"
left=$(tail -c +3 "$WORK/a.xml" | iconv -f UTF-16LE -t UTF-8 | grep -o '<form>[0-9]* [^(]*([^)]*) ([^)]*) ([0-9]*' |
  sed 's/<form>\([0-9]*\).*(\([0-9]*\)$/\1:\2/' | tr '\n' ' ')
[ "$left" = "0202:20 0303:30 " ] || fail "left $left where 0202:20 0303:30 should stay"

# UTF-8 as scripts/start lays out a desk; nothing left: the file goes.
layout 0303:0 0302:10 >"$WORK/b.xml"
drop "$WORK/b.xml" 0302 0303 || fail "the desk's file was refused"
[ ! -e "$WORK/b.xml" ] || fail "an empty layout was kept"

# A file cut in the middle of a UTF-16 character, one with half a surrogate pair, one that is no
# text, a text that is no layout and a layout far too large: each kept as it was, all but the
# text that is no layout with exit code 1.
printf '\xff\xfe<\x00l' >"$WORK/c1.xml"
printf '\xff\xfe\x00\xd8' >"$WORK/c2.xml"
printf '\xc3\x28\xa0\xa1' >"$WORK/c3.xml"
printf 'no layout at all 0303\n' >"$WORK/c4.xml"
{ layout 0303:0; head -c 17000000 /dev/zero | tr '\0' ' '; } >"$WORK/c5.xml"
for n in 1 2 3 4 5; do
  cp "$WORK/c$n.xml" "$WORK/c$n.orig"
  drop "$WORK/c$n.xml" 0303 2>/dev/null
  status=$?
  [ $status -eq $((n != 4)) ] || fail "c$n: exit code $status"
  cmp -s "$WORK/c$n.xml" "$WORK/c$n.orig" || fail "c$n: a file that is no layout was changed"
done
[ -z "$(ls -A "$WORK" | grep -v '^c[0-9]\.\(xml\|orig\)$\|^a\.xml$')" ] || fail "files left beside: $(ls -A "$WORK")"
[ $failures -eq 0 ] && echo "drop_layout_entries: passed"
exit $((failures > 0))
