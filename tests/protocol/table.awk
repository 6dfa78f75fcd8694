# Case tables of the protocol runner (cases/*.table; the format is described
# at the head of each table).
#
#   awk -v dir=DIR -v prefix=P -f table.awk TABLE
#       writes each row NAME as DIR/PNAME.in, .out and .status;
#   awk -v row=NAME -v actual=FILE -v status=N -f table.awk TABLE
#       prints TABLE with row NAME's status set to N and its output to the
#       lines of FILE (the blocks of the table used where they fit; the
#       blocks themselves are never rewritten); a complaint on standard
#       error and status 1 when FILE cannot be written as a row.

function trim(s) {
  sub(/^[ \t]+/, "", s)
  sub(/[ \t]+$/, "", s)
  return s
}

# The items of a field, into items[1..n]; n returned.
function split_items(field, items) {
  field = trim(field)
  if (field == "") return 0
  return split(field, items, / ; /)
}

# The lines a field stands for, into out[1..n] from out[start]; the count after them returned.
function expand(field, out, start,   items, n, i, item, k) {
  n = split_items(field, items)
  for (i = 1; i <= n; i++) {
    item = trim(items[i])
    if (item ~ /^@/) {
      if (!(item in block_count)) fail("no block " item)
      for (k = 1; k <= block_count[item]; k++) out[start++] = block_line[item, k]
    } else {
      out[start++] = item
    }
  }
  return start
}

function fail(text) {
  printf "%s:%d: %s\n", FILENAME, FNR, text > "/dev/stderr"
  failed = 1
  exit 1
}

function write_lines(file, lines, n,   i) {
  printf "" > file
  for (i = 1; i <= n; i++) print lines[i] > file
  close(file)
}

# The output field for the lines of actual: a block where its lines come
# next (the first defined wins), else the line itself.
function output_field(   i, b, k, fits, field) {
  field = ""
  for (i = 1; i <= actual_count;) {
    fits = ""
    for (b = 1; b <= blocks && fits == ""; b++) {
      if (block_count[block_name[b]] == 0 || i + block_count[block_name[b]] - 1 > actual_count) continue
      fits = block_name[b]
      for (k = 1; k <= block_count[fits]; k++)
        if (actual_line[i + k - 1] != block_line[fits, k]) fits = ""
    }
    if (fits != "") {
      field = field (field == "" ? "" : " ; ") fits
      i += block_count[fits]
    } else {
      field = field (field == "" ? "" : " ; ") actual_line[i]
      i++
    }
  }
  return field
}

BEGIN {
  updating = row != ""
  if (updating) {
    actual_count = 0
    while ((getline line < actual) > 0) {
      if (line != trim(line) || line ~ / ; | \| |\r|^@/)
        fail("the output line \"" line "\" cannot stand in a row: make the case a set of files")
      actual_line[++actual_count] = line
    }
    close(actual)
    if (actual_count == 1 && actual_line[1] == "") fail("an output of one empty line cannot stand in a row")
  }
}

/^#/ || /^[ \t]*$/ {
  if (updating) print
  next
}

/^@[^ ]+ =( |$)/ {
  name = $1
  if (name in block_count) fail("block " name " defined twice")
  n = expand(substr($0, index($0, "=") + 1), lines, 1) - 1
  block_count[name] = n
  block_name[++blocks] = name
  for (k = 1; k <= n; k++) block_line[name, k] = lines[k]
  if (updating) print
  next
}

{
  if (split($0, field, / \| /) != 4) fail("not a row NAME | input | status | output")
  case_name = trim(field[1])
  if (case_name in seen) fail("row " case_name " given twice")
  seen[case_name] = 1
  if (updating) {
    if (case_name != row) {
      print
      next
    }
    found = 1
    delete expected
    n = expand(field[4], expected, 1) - 1
    same = n == actual_count
    for (k = 1; same && k <= n; k++) same = expected[k] == actual_line[k]
    print field[1] " | " field[2] " | " status " | " (same ? trim(field[4]) : output_field())
    next
  }
  base = dir "/" prefix case_name
  delete lines
  write_lines(base ".in", lines, expand(field[2], lines, 1) - 1)
  delete lines
  write_lines(base ".out", lines, expand(field[4], lines, 1) - 1)
  print trim(field[3]) > (base ".status")
  close(base ".status")
}

END {
  if (failed) exit 1
  if (updating && !found) {
    printf "%s: no row %s\n", FILENAME, row > "/dev/stderr"
    exit 1
  }
}
