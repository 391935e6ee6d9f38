#!/usr/bin/env bash
# library_window_large.sh QXHOST SOURCE_DIR WORK_DIR SANITIZED: a library of
# 120,000 hole classes (a size and a positional tolerance each) made in the
# library window, a library of 10,000 opened and imported eleven times,
# written by its Save As, then read back by the window's Open and by
# `open ... library`: each reads it whole, saying nothing. Under the
# sanitizers the same road with 800 classes (their build is too slow for
# the large one).
set -u
qxhost=$1 src=$2 work=$3 sanitized=$4
groups=100 imports=11 total=120000
case $sanitized in ON | on | 1 | TRUE | true) groups=4 imports=1 total=800 ;; esac
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
export QXHOST_HIVE=$work/hive HOME=$work
cp "$src/examples/sample.pdo" sample.pdo
cp "$src/data/tl_standard.dtd" .
awk -v g="$groups" 'BEGIN {
  c = 100
  print "<?xml version=\"1.0\"?>\n<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\">"
  printf "<kyttollib name=\"L\" version=\"1.0\" groupcount=\"%d\" holecount=\"%d\" pincount=\"0\" planecount=\"0\" tabcount=\"0\" slotcount=\"0\" pointcount=\"0\">\n", g, g * c
  for (i = 0; i < g; ++i) {
    printf "<featgroup name=\"G%d\" desc=\"\" notes=\"\">\n", i
    for (j = 0; j < c; ++j) {
      ++n
      printf "<featclass name=\"H%d\" featid=\"%d\" desc=\"d\" notes=\"\" type=\"hole\" default=\"false\">\n", n, n
      print "<holefeat x=\"0\" y=\"0\" z=\"0\" i=\"0\" j=\"0\" k=\"1\" radius=\"1.7\" height=\"10\"/>"
      print "<tol type=\"size\" category=\"size\"><sizetol min=\"0\" max=\"0.14\" type=\"plusminus\"/></tol>"
      print "<tol type=\"gdt\" category=\"location\"><gdttol shape=\"circular\" modifier=\"mmc\" size=\"0.2\" type=\"pos\"><drf><datum label=\"A\" type=\"pri\" modifier=\"none\"/></drf></gdttol></tol>"
      print "<distinfo sizetype=\"normal\" sizeskew=\"0\" sizekurt=\"0\" ortloctype=\"normal\" ortlocskew=\"0\" ortlockurt=\"0\" formtype=\"normal\" formskew=\"0\" formkurt=\"0\"/>"
      print "</featclass>"
    }
    print "</featgroup>"
  }
  print "</kyttollib>"
}' >given.xml
window='rclick "Tolerance Library" Tolerance Library'
{
  printf 'answer popup 33029\nrclick Process\nanswer file given.xml\nanswer popup 33073\n%s\n' "$window"
  for ((i = 0; i < imports; ++i)); do printf 'answer file given.xml\nanswer popup 33074\n%s\n' "$window"; done
  printf 'answer file large.xml\nanswer popup 33075\n%s\necho saved\nanswer message IDNO\nclose 1\n' "$window"
} >make.in
status=0
"$qxhost" sample.pdo <make.in >make.out 2>&1 || { echo "the window's Save As: status $?"; status=1; }
classes=$(grep -o '<featclass ' large.xml 2>/dev/null | wc -l)
[ "$classes" -eq "$total" ] || { echo "large.xml holds $classes classes, not $total"; status=1; }
said() { grep -a -E '^message|^error' "$1" | grep -v 'Do you wish to save the document'; }
said make.out && { echo "the window's Save As said something"; status=1; }
printf 'answer popup 33029\nrclick Process\nanswer file large.xml\nanswer popup 33073\n%s\ntree "Tolerance Library"\nanswer message IDNO\nclose 1\n' "$window" |
  "$qxhost" sample.pdo >open.out 2>&1 || { echo "the window's Open: status $?"; status=1; }
said open.out && { echo "the window's Open said something"; status=1; }
shown=$(sed -n '/^tree "Tolerance Library":/,/^>/p' open.out | grep -c '^  ')
[ "$shown" -gt "$total" ] || { echo "the window shows $shown tree lines, fewer than its $total classes"; status=1; }
printf 'open sample.pdo library large.xml\nanswer message IDNO\nclose 1\n' | "$qxhost" --session - >host.out 2>&1 ||
  { echo "open ... library: status $?"; grep -a -m1 '^error' host.out; status=1; }
[ $status -eq 0 ] && echo "large.xml: $classes classes written, opened by the window ($shown tree lines) and by open ... library"
exit $status
