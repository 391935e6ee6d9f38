# A process document whose shared nodes show as 999,999 tree items beyond
# the nodes themselves, one short of the limit a read keeps: beside the
# process, a second root holds an assembly under 1001 assemblies with 998
# parts (999,000 items more) and one under two assemblies with 997 parts
# (998 more); in the process, S stands under Left and Right (one more), and
# Kit holds a part. A view shows the process only.
#
# qx_tree_limits_document(<document>) writes the document.
function(qx_tree_limits_document document)
  string(CONCAT lines "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<pdo version=\"1\" roots=\"1 2\">\n"
    "<e k=\"assembly\" id=\"1\" name=\"Process\" children=\"10 11 12\"/>\n"
    "<e k=\"assembly\" id=\"10\" name=\"Left\" children=\"13\"/>\n"
    "<e k=\"assembly\" id=\"11\" name=\"Right\" children=\"13\"/>\n"
    "<e k=\"assembly\" id=\"12\" name=\"Kit\" children=\"14\"/>\n"
    "<e k=\"assembly\" id=\"13\" name=\"S\"/>\n<e k=\"part\" id=\"14\" name=\"Kit part\"/>\n")
  # The second root's 1003 assemblies are 10000 and on; the two shared ones
  # 20000 and 20001, their parts 30000 and 40000 and on.
  set(roots "")
  foreach(i RANGE 10000 11002)
    string(APPEND roots " ${i}")
  endforeach()
  string(APPEND lines "<e k=\"assembly\" id=\"2\" name=\"Ballast\" children=\"${roots}\"/>\n")
  foreach(i RANGE 10000 11002)
    if(i LESS 11001)
      set(child 20000)
    else()
      set(child 20001)
    endif()
    string(APPEND lines "<e k=\"assembly\" id=\"${i}\" name=\"B${i}\" children=\"${child}\"/>\n")
  endforeach()
  foreach(shared 20000 20001)
    if(shared EQUAL 20000)
      set(first 30000)
      set(last 30997)
    else()
      set(first 40000)
      set(last 40996)
    endif()
    set(children "")
    foreach(j RANGE ${first} ${last})
      string(APPEND children " ${j}")
      string(APPEND lines "<e k=\"part\" id=\"${j}\" name=\"H\"/>\n")
    endforeach()
    string(APPEND lines "<e k=\"assembly\" id=\"${shared}\" name=\"Heavy\" children=\"${children}\"/>\n")
  endforeach()
  string(APPEND lines "</pdo>\n")
  file(WRITE "${document}" "${lines}")
endfunction()
