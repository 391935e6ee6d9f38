#!/usr/bin/env bash
# readers_out_of_memory.sh QXHOST SOURCE_DIR WORK_DIR SANITIZED: the readers
# a person runs from the menus (a process document imported, a library
# opened and imported in the library window, an SPC import) on files large
# enough to need memory, and a toolbar's Monte Carlo run of 300,000
# samples (alone, and followed by a Save As), each played at standard input
# under a ladder of
# caps on qxhost's address space (ulimit -v), from where qxhost starts up to
# where the read comes in whole. At every cap where memory ran out for the
# command, its line fails ("error: out of memory") and qxhost ends with
# status 1; where it did not, the command comes in whole and qxhost ends
# with 0. Each reader must meet a cap where it ran out. A run whose line
# passes leaves results its view can save: the Save As after it writes
# them. The sanitizers keep
# address space of their own, which no such cap leaves them: skipped there.
set -u
qxhost=$1 src=$2 work=$3 sanitized=$4
case $sanitized in ON | on | 1 | TRUE | true)
  echo "skipped: a cap on the address space does not hold under the sanitizers"
  exit 77
  ;;
esac
rm -rf "$work"
mkdir -p "$work"
cd "$work" || exit 1
export QXHOST_HIVE=$work/hive
cp "$src/examples/sample.pdo" sample.pdo
cp "$src/data/tl_standard.xml" std.xml
cp "$src/data/tl_standard.dtd" .
awk 'BEGIN {
  n = 10000
  printf "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<pdo version=\"1\" roots=\"1\">\n<e k=\"assembly\" id=\"1\" name=\"Big\" children=\""
  for (i = 2; i <= n + 1; ++i) printf "%s%d", (i > 2 ? " " : ""), i
  print "\"/>"
  for (i = 2; i <= n + 1; ++i) printf "<e k=\"part\" id=\"%d\" name=\"Part %d\" jt=\"a/folder/of/parts/part%d.jt\"/>\n", i, i, i
  print "</pdo>"
}' >big.pdo
awk 'BEGIN {
  g = 40; c = 100
  print "<?xml version=\"1.0\"?>\n<!DOCTYPE kyttollib SYSTEM \"tl_standard.dtd\">"
  printf "<kyttollib name=\"L\" version=\"1.0\" groupcount=\"%d\" holecount=\"%d\" pincount=\"0\" planecount=\"0\" tabcount=\"0\" slotcount=\"0\" pointcount=\"0\">\n", g, g * c
  for (i = 0; i < g; ++i) {
    printf "<featgroup name=\"G%d\" desc=\"\" notes=\"\">\n", i
    for (j = 0; j < c; ++j) {
      k = i * c + j + 1
      printf "<featclass name=\"H%d\" featid=\"%d\" desc=\"d\" notes=\"\" type=\"hole\" default=\"false\">\n", k, k
      print "<holefeat x=\"0\" y=\"0\" z=\"0\" i=\"0\" j=\"0\" k=\"1\" radius=\"1.7\" height=\"10\"/>"
      print "<tol type=\"size\" category=\"size\"><sizetol min=\"0\" max=\"0.14\" type=\"plusminus\"/></tol>"
      print "<distinfo sizetype=\"normal\" sizeskew=\"0\" sizekurt=\"0\" ortloctype=\"normal\" ortlocskew=\"0\" ortlockurt=\"0\" formtype=\"normal\" formskew=\"0\" formkurt=\"0\"/>"
      print "</featclass>"
    }
    print "</featgroup>"
  }
  print "</kyttollib>"
}' >big-lib.xml
awk 'BEGIN {
  print "<?xml version=\"1.0\"?>\n<zelquality>"
  for (i = 0; i < 16000; ++i)
    printf "<spcvalue name=\"M%d\" sgs=\"3\" lsl=\"-1\" usl=\"1\"><sg><vals>0.1 0.2 0.3</vals></sg><sg><vals>0.2 0.1 0</vals></sg></spcvalue>\n", i
  print "</zelquality>"
}' >many.xml

window='answer popup 33029\nrclick Process\n'
library='rclick "Tolerance Library" Tolerance Library\n'
run='button 32873\nwindow "Process Document Preferences" set 454 "300000"; press IDOK\nbutton 32864\nbutton 32879\n'
declare -A lines=(
  [import-pdo]='answer popup 32818\nanswer file big.pdo\nrclick Process\n'
  [library-open]="${window}answer file big-lib.xml\nanswer popup 33073\n${library}"
  [library-import]="${window}answer file std.xml\nanswer popup 33073\n${library}answer file big-lib.xml\nanswer popup 33074\n${library}"
  [spc-import]='answer popup 32969\nanswer file many.xml\ndialog "SPC Measurement" press 370; press IDOK\nrclick Process/Base Plate\n'
  [mc-run]="${run}"
  [mc-save]="${run}answer file mc-saved.pdo\ncommand 32922\n"
)
# The reader's own words when it refuses what it could not read.
declare -A words=([import-pdo]='requested PDO document' [library-open]='Unable to read Tolerance Library file'
  [library-import]='Unable to read Tolerance Library file' [spc-import]='could not be read'
  [mc-run]='"Out of memory."' [mc-save]='"Out of memory."')
# The command that reads, as the popup answers it.
declare -A chosen=([import-pdo]='popup -> 32818' [library-open]='popup -> 33073' [library-import]='popup -> 33074'
  [spc-import]='popup -> 32969' [mc-run]='> button 32879' [mc-save]='> button 32879')
failed=0
for row in import-pdo library-open library-import spc-import mc-run mc-save; do
  printf "${lines[$row]}echo done\n" >"$row.in"
  ranOut=0 reader=0 passed=0 whole=0
  for cap in $(seq 50000 2000 600000); do
    rm -f mc-saved.pdo
    (ulimit -v "$cap" && exec timeout 120 "$qxhost" sample.pdo <"$row.in") >"$row.out" 2>&1
    rc=$?
    # Below what qxhost needs to start and fill its tree, the reader is
    # never reached.
    grep -a -q -- "${chosen[$row]}" "$row.out" || continue
    # A run that passed its line: the save after it writes its results.
    if [ "$row" = mc-save ] && ! sed -n '/^> button 32879/,/^> answer file/p' "$row.out" | grep -a -q '^error' &&
      [ "$(grep -a -c '<results count="300000"' mc-saved.pdo 2>/dev/null)" != 2 ]; then
      echo "$row cap $cap: the run passed its line, yet the save did not write its results:"
      sed -n '/^> command 32922/,/^> echo done/p' "$row.out" | head -n 20
      failed=1
    fi
    # Memory that ran out for the command: said in a box (the reader's, or
    # the command's), the host's listing of the tree aside.
    said=$(sed -n "/${chosen[$row]}/,/^> echo done/p" "$row.out" | grep -a -i 'out of memory' |
      grep -a -v '^tree: changes not listed')
    if [ -n "$said" ]; then
      ranOut=$((ranOut + 1))
      grep -a -q -- "${words[$row]}" "$row.out" && reader=$((reader + 1))
      if [ $rc -ne 1 ] || ! grep -a -q '^error: out of memory' "$row.out"; then
        passed=$((passed + 1))
        echo "$row cap $cap: memory ran out, yet status $rc and no line failed for it:"
        sed -n "/${chosen[$row]}/,/^> echo done/p" "$row.out" | head -n 20
        failed=1
      fi
    elif [ $rc -eq 0 ]; then
      whole=1
      break
    else
      echo "$row cap $cap: status $rc, memory not said to have run out:"
      sed -n "/${chosen[$row]}/,/^> echo done/p" "$row.out" | head -n 20
      failed=1
    fi
  done
  echo "$row: memory ran out at $ranOut caps ($reader of them in the reader, said in its box), the line" \
    "passing at $passed; $([ $whole = 1 ] && echo "whole at cap $cap" || echo "never whole")"
  if [ $reader -eq 0 ] || [ $whole -eq 0 ]; then
    echo "$row: the ladder did not reach both ends"
    failed=1
  fi
done
exit $failed
