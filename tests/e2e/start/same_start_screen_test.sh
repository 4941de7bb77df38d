#!/usr/bin/env bash
# scripts/same-start-screen on start screens as scripts/start and the options dialog write them:
# the run's UTF-8 file and the dialog's UTF-16 one that names the same start are the same; another
# mode, another TR code, and files that hold no start screen are not.
set -u
SOURCE=$1
WORK=$2
rm -rf "$WORK" && mkdir -p "$WORK"
trap 'rm -rf "$WORK"' EXIT
failures=0
fail() { echo "same_start_screen: FAIL: $*"; failures=$((failures + 1)); }
utf8() { printf '<?xml version="1.0" encoding="UTF-8"?>\n<STARTSCREEN>\n\t<NODE>%s</NODE>\n</STARTSCREEN>\n' "$1"; }
# As the options dialog writes it: UTF-16LE with a byte-order mark.
utf16() {
  printf '\xff\xfe'
  printf '<?xml version="1.0" encoding="UTF-16"?>\r\n<STARTSCREEN>\n\t<NODE>%s</NODE>\n</STARTSCREEN>\n' "$1" |
    iconv -f UTF-8 -t UTF-16LE
}
utf8 '1,' >"$WORK/run.xml"
cut_short() { utf16 '1,' | head -c 40; }

# name | how the second file is made | expected exit code
while IFS='|' read -r name make expected; do
  eval "$make" >"$WORK/other.xml"
  /usr/bin/python3 "$SOURCE/scripts/same-start-screen" "$WORK/run.xml" "$WORK/other.xml" 2>/dev/null
  status=$?
  [ "$status" -eq "$expected" ] || fail "$name: exit code $status, not $expected"
done <<'CASES'
the dialog wrote it back unchanged|utf16 '1,'|0
the same file|utf8 '1,'|0
spaces around the mode and code|utf16 ' 1 , '|0
the last screens with a screen named|utf16 '1,0101'|1
a screen of the user's|utf16 '2,0101'|1
a blank start|utf16 '0,'|1
no comma|utf16 '1'|1
a comma first|utf16 ',1'|1
a mode that is no number|utf16 'one,'|1
no XML|printf 'garbage'|1
cut short|cut_short|1
an empty file|true|1
CASES

rm -f "$WORK/other.xml"
/usr/bin/python3 "$SOURCE/scripts/same-start-screen" "$WORK/run.xml" "$WORK/missing.xml" 2>/dev/null &&
  fail "a missing file names the run's start"
{ utf8 '1,'; head -c 100000 /dev/zero | tr '\0' ' '; } >"$WORK/big.xml"
/usr/bin/python3 "$SOURCE/scripts/same-start-screen" "$WORK/run.xml" "$WORK/big.xml" 2>/dev/null &&
  fail "a file far larger than a start screen was read as one"
/usr/bin/python3 "$SOURCE/scripts/same-start-screen" "$WORK/run.xml" >/dev/null 2>&1
[ $? -eq 2 ] || fail "one file alone was not refused with its usage"
[ $failures -eq 0 ] && echo "same_start_screen: passed"
exit $((failures > 0))
