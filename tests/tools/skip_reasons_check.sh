#!/bin/sh
# tools/skip-reasons on a small JUnit file as ctest writes it: a skipped test is named with its
# reason (one line or several, unescaped), a passing test whose own output says "Skipped" is not,
# and a run with no skip, or no file at all, prints nothing.
#   skip_reasons_check.sh PROJECT_DIR
set -eu
tool="$1/tools/skip-reasons"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

passing='	<testcase name="Words.Quote" classname="Words.Quote" time="0.01" status="run">
		<system-out>[ RUN      ] Words.Quote
the word: Skipped
[       OK ] Words.Quote (0 ms)
</system-out>
	</testcase>'
{
    echo '<?xml version="1.0" encoding="UTF-8"?>'
    echo '<testsuite name="x" tests="3">'
    echo "$passing"
    cat <<'CASES'
	<testcase name="Files.AsRoot" classname="Files.AsRoot" time="0.01" status="notrun">
		<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>
		<system-out>[ RUN      ] Files.AsRoot
/src/files_test.cpp:9: Skipped
the superuser &amp; its &lt;rights&gt; may write
into any directory
[  SKIPPED ] Files.AsRoot (0 ms)
</system-out>
	</testcase>
	<testcase name="Shell.Bare" classname="Shell.Bare" time="0" status="notrun">
		<skipped message="Disabled"/>
		<system-out>no reason here</system-out>
	</testcase>
CASES
    echo '</testsuite>'
} >"$work/with.xml"
{
    echo '<testsuite name="x" tests="1">'
    echo "$passing"
    echo '</testsuite>'
} >"$work/without.xml"

expected='Skipped, with the reason each gave:
  Files.AsRoot: the superuser & its <rights> may write into any directory
  Shell.Bare: (no reason given)'
actual=$("$tool" "$work/with.xml")
if [ "$actual" != "$expected" ]; then
    printf 'with skips, expected:\n%s\ngot:\n%s\n' "$expected" "$actual"
    exit 1
fi
actual=$("$tool" "$work/without.xml")
if [ -n "$actual" ]; then
    printf 'without skips, expected nothing, got:\n%s\n' "$actual"
    exit 1
fi
[ -z "$("$tool" "$work/none.xml")" ]
