# A process document of 2,100 parts under its root, so that the last of them
# shows at row 2,101 of the tree, far below the rows its window holds and
# past where a click point would fit in 16 bits unscrolled.
#
# qx_far_click_document(<document>) writes the document.
function(qx_far_click_document document)
  set(children "")
  set(parts "")
  foreach(i RANGE 1 2100)
    math(EXPR id "${i} + 1")
    string(APPEND children " ${id}")
    string(APPEND parts "<e k=\"part\" id=\"${id}\" name=\"Part ${i}\"/>\n")
  endforeach()
  string(STRIP "${children}" children)
  file(WRITE ${document} "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<pdo version=\"1\" roots=\"1\">\n"
    "<e k=\"assembly\" id=\"1\" name=\"Process\" children=\"${children}\"/>\n${parts}</pdo>\n")
endfunction()
