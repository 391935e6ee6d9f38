# A process document that holds every feature kind with every geometric
# characteristic its sheet lets it carry: each category, each zone shape,
# each material modifier, with and without datums (co-datums and datum
# modifiers too), single frames and the two-segment ones of the general
# surface and the pattern, each tolerance an element of its own with a name.
# Beside it the session lines that open every sheet of the document, visit
# every page and press OK; unchanged_ok plays them and compares the files
# saved before and after.
#
# qx_every_tolerance_document(<document> <session variable>) writes the
# document and sets the variable to the session lines.
#
# A tolerance is written "code" (datums by turns, none among them), "code+"
# (always datums: a Surface Profile that locates) or "code-" (never: one
# that only forms); "-" alone is no tolerance. A trailing "x" gives zones of
# 17 significant digits (as computed values have), and a feature with one
# such tolerance has a location and direction of 17 digits too. The frame checks of the sheet
# must pass as read, so each showable characteristic sits in the object of
# the category the checks give it, with zones nested (location 0.3,
# orientation 0.2, form 0.1). Plus/minus (16) is left out: the page shows it
# as Position and OK stores it so.

# feature lines: kind|name|location|orientation|form
set(_qxet_features
  # Pins and holes: Position, Total Runout, Concentricity, Circular Runout;
  # Perpendicularity, Parallelism, Angularity; Straightness, Cylindricity,
  # Circularity. Between them every combination of the three objects.
  "pin|Pin 1|10|9|11" "pin|Pin 2|13|8|-" "pin|Pin 3|4|-|5" "pin|Pin 4|3|1|2" "pin|Pin 5|-|9|2"
  "hole|Hole 1|10|1|5" "hole|Hole 2|13|-|-" "hole|Hole 3|4|9|2" "hole|Hole 4|3|8|11" "hole|Hole 5|-|8|-"
  "hole|Hole 6|-|-|2"
  # Tapered: Position, Surface Profile; the orientations; Circularity, Line
  # Profile.
  "tapered-pin|Tapered Pin 1|12+|9|2" "tapered-pin|Tapered Pin 2|-|1|7-"
  "tapered-hole|Tapered Hole 1|10|8|-" "tapered-hole|Tapered Hole 2|-|-|2"
  # Tabs and slots: Position, Symmetry; the orientations; Line Profile.
  "tab|Tab 1|10|9|7-" "tab|Tab 2|14|8|-" "tab|Tab 3|-|1|-"
  "slot|Slot 1|14|1|-" "slot|Slot 2|10|-|7-" "slot|Slot 3|-|9|7-"
  # Planes: Surface and Line Profile; the orientations and Total Runout;
  # Flatness, a forming Surface or Line Profile.
  "plane|Face 1|12+|9|6" "plane|Face 2|7+|13|-" "plane|Face 3|-|8|12-"
  "plane|Face 4|-|1|-" "plane|Face 5|-|-|7-" "plane|Face 6|12+|-|-"
  # Points and general surfaces: Surface and Line Profile.
  "point|Point 1|12+|-|-" "point|Point 2|7+|-|12-" "point|Point 3|-|-|7-"
  "general-surface|Surface 1|12+|-|-" "general-surface|Surface 2|7+|-|12-"
  "general-surface|Surface 3|-|-|12-"
  # Two-segment frames of the general surface and the pattern: composite
  # (3) and dual (2) location with a lower segment; the third row from the
  # orientation or the form, a tolerance beyond the rows kept as it is; a
  # pattern's Position with, or without, a Circularity.
  "general-surface|Surface 4|12c|-|12-" "general-surface|Surface 5|12d|7|12-"
  "pattern|Pattern 1|10c|-|-" "pattern|Pattern 2|10d|-|-" "pattern|Pattern 3|10|-|2"
  "pattern|Pattern 4|-|-|2"
  # Four frames on three rows: a two-segment location, an orientation the
  # page cannot show in row 3 and a form tolerance no row shows; and the
  # same digits as computed values have.
  "general-surface|Surface 6|12cx|7x|12-x" "pattern|Pattern 5|10c|4|2" "pattern|Pattern 6|10dx|14x|2x"
  "hole|Hole 7|10x|9x|5x" "plane|Face 7|12+x|9x|6x" "pin|Pin 6|3x|8x|2x")

# Sheet caption and page count of each kind.
set(_qxet_sheet_pin "Pin Feature Properties;6")
set(_qxet_sheet_tapered-pin "Pin Feature Properties;6")
set(_qxet_sheet_hole "Hole Feature Properties;6")
set(_qxet_sheet_tapered-hole "Hole Feature Properties;6")
set(_qxet_sheet_tab "Tab Feature Properties;6")
set(_qxet_sheet_slot "Slot Feature Properties;6")
set(_qxet_sheet_plane "Plane Feature Properties;6")
set(_qxet_sheet_point "Point Feature Properties;6")
set(_qxet_sheet_general-surface "Properties of General Surface Feature;6")
set(_qxet_sheet_pattern "Pattern;4")
set(_qxet_sheet_member "Hole Feature Properties;3")
set(_qxet_sheet_part "Part Properties;3")

# What a feature's tolerances may use by turns: zone shapes 1 plus/minus to
# 5 surface, modifiers 1 MMC to 4 none, and these DRFs of the part (first
# "none"). A size tolerance of each form goes with every feature of size.
set(_qxet_drfs none A "A|B" "A|B|C" "D(M)|A" "A-B|C" "A|D(L)|C(S)")
set(_qxet_sizes "0.1 0.1 1" "-0.05 0.1 2" "5.9 6.4 3" "5.050000000000001 5.1000000000000005 3")
set(_qxet_characteristic_names
  - Angularity Circularity "Circular Runout" Concentricity Cylindricity Flatness "Line Profile"
  Parallelism Perpendicularity Position Straightness "Surface Profile" "Total Runout" Symmetry)

macro(_qxet_id var)
  set(${var} ${_qxet_next})
  math(EXPR _qxet_next "${_qxet_next} + 1")
endmacro()

macro(_qxet_line text)
  string(APPEND _qxet_text "${text}\n")
endmacro()

macro(_qxet_visit path sheet)
  list(GET _qxet_sheet_${sheet} 0 _qxet_caption)
  list(GET _qxet_sheet_${sheet} 1 _qxet_pages)
  string(APPEND _qxet_session "answer popup 32778\nrclick ${path}\n")
  math(EXPR _qxet_last "${_qxet_pages} - 1")
  foreach(_qxet_page RANGE ${_qxet_last})
    string(APPEND _qxet_session "window \"${_qxet_caption}\" page ${_qxet_page}\n")
  endforeach()
  string(APPEND _qxet_session "window \"${_qxet_caption}\" press IDOK\n")
endmacro()

# A DRF of the part by its name in _qxet_drfs: the datums A to D, each with
# its modifier M (1), L (2), S (3) or none (4); "-" joins a co-datum. Its id
# goes to _qxet_drf_ids, in the order of the names.
macro(_qxet_drf name)
  _qxet_id(_qxet_drf_id)
  list(APPEND _qxet_drf_ids ${_qxet_drf_id})
  string(REPLACE "|" ";" _qxet_levels "${name}")
  set(_qxet_attributes "")
  set(_qxet_level_names primary secondary tertiary)
  set(_qxet_level 0)
  foreach(_qxet_cell IN LISTS _qxet_levels)
    list(GET _qxet_level_names ${_qxet_level} _qxet_level_name)
    string(REPLACE "-" ";" _qxet_cell_datums "${_qxet_cell}")
    set(_qxet_ids "")
    set(_qxet_modifiers "")
    foreach(_qxet_datum IN LISTS _qxet_cell_datums)
      set(_qxet_modifier 4)
      if(_qxet_datum MATCHES "\\(M\\)")
        set(_qxet_modifier 1)
      elseif(_qxet_datum MATCHES "\\(L\\)")
        set(_qxet_modifier 2)
      elseif(_qxet_datum MATCHES "\\(S\\)")
        set(_qxet_modifier 3)
      endif()
      string(SUBSTRING "${_qxet_datum}" 0 1 _qxet_letter)
      list(APPEND _qxet_ids ${_qxet_datum_${_qxet_letter}})
      list(APPEND _qxet_modifiers ${_qxet_modifier})
    endforeach()
    string(REPLACE ";" " " _qxet_ids "${_qxet_ids}")
    string(REPLACE ";" " " _qxet_modifiers "${_qxet_modifiers}")
    string(APPEND _qxet_attributes
      " ${_qxet_level_name}=\"${_qxet_ids}\" ${_qxet_level_name}Modifiers=\"${_qxet_modifiers}\"")
    math(EXPR _qxet_level "${_qxet_level} + 1")
  endforeach()
  _qxet_line("<e k=\"drf\" id=\"${_qxet_drf_id}\" name=\"${name}\"${_qxet_attributes}/>")
  list(APPEND _qxet_part_drfs ${_qxet_drf_id})
endmacro()

# The drf attribute for the DRF named name (empty for "none").
macro(_qxet_drf_attribute name out)
  if("${name}" STREQUAL "none")
    set(${out} "")
  else()
    list(FIND _qxet_drfs "${name}" _qxet_drf_index)
    list(GET _qxet_drf_ids ${_qxet_drf_index} _qxet_drf_id)
    set(${out} " drf=\"${_qxet_drf_id}\"")
  endif()
endmacro()

# The drf attribute of the next tolerance: the next DRF by turns ("+": one
# that is not "none"; "-": none at all).
macro(_qxet_next_drf want out)
  list(LENGTH _qxet_drfs _qxet_drf_count)
  set(_qxet_drf_name none)
  if(NOT "${want}" STREQUAL "-")
    while(TRUE)
      math(EXPR _qxet_drf_index "${_qxet_drf_turn} % ${_qxet_drf_count}")
      math(EXPR _qxet_drf_turn "${_qxet_drf_turn} + 1")
      list(GET _qxet_drfs ${_qxet_drf_index} _qxet_drf_name)
      if(NOT ("${want}" STREQUAL "+" AND _qxet_drf_name STREQUAL "none"))
        break()
      endif()
    endwhile()
  endif()
  _qxet_drf_attribute("${_qxet_drf_name}" ${out})
endmacro()

# One geometric tolerance of the feature named fname in category (1 to 3)
# from its table entry; appends its id to _qxet_tolerances.
macro(_qxet_gdt fname category entry)
  string(REGEX MATCH "^[0-9]+" _qxet_code "${entry}")
  string(REGEX REPLACE "^[0-9]+" "" _qxet_how "${entry}")
  set(_qxet_zone_1 0.3)
  set(_qxet_zone_2 0.2)
  set(_qxet_zone_3 0.1)
  set(_qxet_lower_zone 0.15)
  if(_qxet_how MATCHES "x$")
    string(REGEX REPLACE "x$" "" _qxet_how "${_qxet_how}")
    set(_qxet_zone_1 0.30000000000000004)
    set(_qxet_zone_2 0.19999999999999998)
    set(_qxet_zone_3 0.09999999999999999)
    set(_qxet_lower_zone 0.15000000000000002)
    set(_qxet_digits ON)
  endif()
  list(GET _qxet_characteristic_names ${_qxet_code} _qxet_cname)
  _qxet_id(_qxet_tol)
  list(APPEND _qxet_tolerances ${_qxet_tol})
  math(EXPR _qxet_shape "${_qxet_turn} % 5 + 1")
  math(EXPR _qxet_modifier "(${_qxet_turn} / 5) % 4 + 1")
  math(EXPR _qxet_turn "${_qxet_turn} + 1")
  set(_qxet_extra "")
  if(_qxet_how STREQUAL "c" OR _qxet_how STREQUAL "d")
    # Two segments that the frame checks take for one: all three levels
    # above; below A for composite (3), A|B for dual (2); one zone shape.
    _qxet_drf_attribute("A|B|C" _qxet_drf)
    if(_qxet_how STREQUAL "c")
      _qxet_drf_attribute("A" _qxet_lower)
      set(_qxet_extra " composite=\"3\" lowerZone=\"${_qxet_lower_zone}\"")
    else()
      _qxet_drf_attribute("A|B" _qxet_lower)
      set(_qxet_extra " composite=\"2\" lowerZone=\"${_qxet_lower_zone}\"")
    endif()
    string(REPLACE " drf=" " lowerDrf=" _qxet_lower "${_qxet_lower}")
    string(APPEND _qxet_extra "${_qxet_lower}")
  else()
    _qxet_next_drf("${_qxet_how}" _qxet_drf)
  endif()
  _qxet_line("<e k=\"gdt-tolerance\" id=\"${_qxet_tol}\" name=\"${fname} ${_qxet_cname}\" category=\"${category}\" type=\"${_qxet_code}\" zone=\"${_qxet_zone_${category}}\" shape=\"${_qxet_shape}\" modifier=\"${_qxet_modifier}\"${_qxet_drf}${_qxet_extra}/>")
endmacro()

macro(_qxet_size fname)
  list(LENGTH _qxet_sizes _qxet_size_count)
  math(EXPR _qxet_size_index "${_qxet_size_turn} % ${_qxet_size_count}")
  math(EXPR _qxet_size_turn "${_qxet_size_turn} + 1")
  list(GET _qxet_sizes ${_qxet_size_index} _qxet_size)
  string(REPLACE " " ";" _qxet_size "${_qxet_size}")
  list(GET _qxet_size 0 _qxet_min)
  list(GET _qxet_size 1 _qxet_max)
  list(GET _qxet_size 2 _qxet_size_type)
  _qxet_id(_qxet_tol)
  list(APPEND _qxet_tolerances ${_qxet_tol})
  _qxet_line("<e k=\"size-tolerance\" id=\"${_qxet_tol}\" name=\"${fname} Size\" category=\"4\" min=\"${_qxet_min}\" max=\"${_qxet_max}\" sizeType=\"${_qxet_size_type}\"/>")
endmacro()

# The element of a feature of a kind at x, with the tolerances collected.
macro(_qxet_feature_element kind id fname x)
  string(REPLACE ";" " " _qxet_ids "${_qxet_tolerances}")
  set(_qxet_e "<e k=\"${kind}\" id=\"${id}\" name=\"${fname}\"")
  if(_qxet_ids)
    string(APPEND _qxet_e " tolerances=\"${_qxet_ids}\"")
  endif()
  if("${kind}" STREQUAL "hole" OR "${kind}" STREQUAL "tapered-hole")
    # The hole sheet stores a distribution never chosen as Normal.
    string(APPEND _qxet_e " sizeDist=\"1 0 0\" locDist=\"1 0 0\" formDist=\"1 0 0\"")
  endif()
  string(APPEND _qxet_e " source=\"1\" sigma=\"3\"")
  if("${kind}" MATCHES "^tapered-")
    # Led by a taper angle of 10 degrees, the radians as the sheet stores them.
    string(APPEND _qxet_e " height2=\"2\" taper=\"0.1745329251993889\" taperEntry=\"10 2\"")
  endif()
  # A location and direction as a pick or a normalised vector gives them.
  set(_qxet_loc "${x} 0 10")
  set(_qxet_dir "0 0 1")
  if(_qxet_digits)
    set(_qxet_loc "${x}.1 0.30000000000000004 10.100000000000001")
    set(_qxet_dir "0.5773502691896258 0.5773502691896258 -0.5773502691896258")
  endif()
  if("${kind}" MATCHES "pin$|hole$")
    string(APPEND _qxet_e " loc=\"${_qxet_loc}\" dir=\"${_qxet_dir}\" radius=\"3\" height=\"8\"")
  elseif("${kind}" STREQUAL "tab" OR "${kind}" STREQUAL "slot")
    string(APPEND _qxet_e " loc=\"${x} 0 10\" dir=\"1 0 0\" up=\"0 0 1\" length=\"4\" radius=\"2.5\" depth=\"8\"")
    if("${kind}" STREQUAL "tab")
      # The extents the tab's store derives from its length and width.
      string(APPEND _qxet_e " extra=\"6 3.75 2\"")
    endif()
  elseif("${kind}" STREQUAL "plane")
    string(APPEND _qxet_e " loc=\"${_qxet_loc}\" dir=\"${_qxet_dir}\" length=\"20\" width=\"10\"")
  elseif("${kind}" STREQUAL "point")
    string(APPEND _qxet_e " loc=\"${x} 0 10\" dir=\"0 0 1\" size=\"3\"")
  endif()
  _qxet_line("${_qxet_e}/>")
endmacro()

function(qx_every_tolerance_document document session_var)
  set(_qxet_next 3)
  set(_qxet_turn 0)
  set(_qxet_drf_turn 0)
  set(_qxet_size_turn 0)
  set(_qxet_text "")
  set(_qxet_session "")
  set(_qxet_children "")
  set(_qxet_part "Every Tolerance")

  # The datum features: three faces and a pin, without tolerances.
  set(_qxet_part_datums "")
  set(_qxet_part_drfs "")
  set(_qxet_drf_ids "")
  set(_qxet_datum_features "A|plane|0 0 1" "B|plane|1 0 0" "C|plane|0 1 0" "D|pin|0 0 1")
  foreach(_qxet_df IN LISTS _qxet_datum_features)
    string(REPLACE "|" ";" _qxet_df "${_qxet_df}")
    list(GET _qxet_df 0 _qxet_letter)
    list(GET _qxet_df 1 _qxet_kind)
    list(GET _qxet_df 2 _qxet_dir)
    _qxet_id(_qxet_fid)
    _qxet_id(_qxet_did)
    set(_qxet_datum_${_qxet_letter} ${_qxet_did})
    list(APPEND _qxet_children ${_qxet_fid})
    list(APPEND _qxet_part_datums ${_qxet_did})
    if(_qxet_kind STREQUAL "plane")
      set(_qxet_fname "Datum Face ${_qxet_letter}")
      _qxet_line("<e k=\"plane\" id=\"${_qxet_fid}\" name=\"${_qxet_fname}\" source=\"1\" sigma=\"3\" loc=\"0 0 0\" dir=\"${_qxet_dir}\" length=\"50\" width=\"50\"/>")
    else()
      set(_qxet_fname "Datum Pin ${_qxet_letter}")
      _qxet_id(_qxet_sid)
      _qxet_line("<e k=\"pin\" id=\"${_qxet_fid}\" name=\"${_qxet_fname}\" tolerances=\"${_qxet_sid}\" source=\"1\" sigma=\"3\" loc=\"-10 0 0\" dir=\"0 0 1\" radius=\"3\" height=\"8\"/>")
      _qxet_line("<e k=\"size-tolerance\" id=\"${_qxet_sid}\" name=\"${_qxet_fname} Size\" category=\"4\" min=\"5.9\" max=\"6\" sizeType=\"3\"/>")
    endif()
    _qxet_line("<e k=\"datum\" id=\"${_qxet_did}\" name=\"${_qxet_letter}\" features=\"${_qxet_fid}\"/>")
    _qxet_visit("Process/${_qxet_part}/${_qxet_fname}" ${_qxet_kind})
  endforeach()
  foreach(_qxet_name IN LISTS _qxet_drfs)
    if(_qxet_name STREQUAL "none")
      list(APPEND _qxet_drf_ids -)
    else()
      _qxet_drf("${_qxet_name}")
    endif()
  endforeach()

  set(_qxet_x 0)
  foreach(_qxet_row IN LISTS _qxet_features)
    string(REPLACE "|" ";" _qxet_row "${_qxet_row}")
    list(GET _qxet_row 0 _qxet_kind)
    list(GET _qxet_row 1 _qxet_fname)
    _qxet_id(_qxet_fid)
    list(APPEND _qxet_children ${_qxet_fid})
    set(_qxet_tolerances "")
    set(_qxet_digits OFF)
    if(_qxet_kind MATCHES "pin$|hole$|^tab$|^slot$|^pattern$")
      _qxet_size("${_qxet_fname}")
    endif()
    foreach(_qxet_category 1 2 3)
      math(EXPR _qxet_column "${_qxet_category} + 1")
      list(GET _qxet_row ${_qxet_column} _qxet_entry)
      if(NOT _qxet_entry STREQUAL "-")
        _qxet_gdt("${_qxet_fname}" ${_qxet_category} "${_qxet_entry}")
      endif()
    endforeach()
    math(EXPR _qxet_x "${_qxet_x} + 20")
    if(_qxet_kind STREQUAL "pattern")
      # One hole of the pattern, placed by it.
      _qxet_id(_qxet_mid)
      math(EXPR _qxet_mx "${_qxet_x} + 5")
      set(_qxet_member "${_qxet_fname} Hole")
      string(REPLACE ";" " " _qxet_ids "${_qxet_tolerances}")
      _qxet_line("<e k=\"pattern\" id=\"${_qxet_fid}\" name=\"${_qxet_fname}\" children=\"${_qxet_mid}\" tolerances=\"${_qxet_ids}\" source=\"1\" sigma=\"3\" memberKind=\"2\"/>")
      _qxet_line("<e k=\"hole\" id=\"${_qxet_mid}\" name=\"${_qxet_member}\" source=\"1\" sigma=\"3\" loc=\"${_qxet_mx} 0 10\" dir=\"0 0 -1\" radius=\"3.1\" height=\"10\"/>")
      _qxet_visit("Process/${_qxet_part}/${_qxet_fname}" pattern)
      _qxet_visit("Process/${_qxet_part}/${_qxet_fname}/${_qxet_member}" member)
    else()
      _qxet_feature_element(${_qxet_kind} ${_qxet_fid} "${_qxet_fname}" ${_qxet_x})
      _qxet_visit("Process/${_qxet_part}/${_qxet_fname}" ${_qxet_kind})
    endif()
  endforeach()
  _qxet_visit("Process/${_qxet_part}" part)

  string(REPLACE ";" " " _qxet_children "${_qxet_children}")
  string(REPLACE ";" " " _qxet_part_datums "${_qxet_part_datums}")
  string(REPLACE ";" " " _qxet_part_drfs "${_qxet_part_drfs}")
  set(_qxet_head "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<pdo version=\"1\" roots=\"1\">\n")
  string(APPEND _qxet_head "<e k=\"assembly\" id=\"1\" name=\"Process\" children=\"2\"/>\n")
  string(APPEND _qxet_head "<e k=\"part\" id=\"2\" name=\"${_qxet_part}\" children=\"${_qxet_children}\" datums=\"${_qxet_part_datums}\" drfs=\"${_qxet_part_drfs}\"/>\n")
  file(WRITE "${document}" "${_qxet_head}${_qxet_text}</pdo>\n")
  set(${session_var} "${_qxet_session}" PARENT_SCOPE)
endfunction()
