# The reader of the list of page scripts: what it gives for a good list, and
# the text it stops the configure step with for each kind of bad one.
# Run as: cmake -DLIST_MODULE=.../page_script_list.cmake -DWORK_DIR=... -P page_script_list_test.cmake
cmake_minimum_required(VERSION 3.25)
foreach(required LIST_MODULE WORK_DIR)
  if(NOT DEFINED ${required})
    message(FATAL_ERROR "page_script_list_test: ${required} is not set")
  endif()
endforeach()

# A small repository: one shell script and two of the os plug-in's.
set(root ${WORK_DIR}/root)
file(REMOVE_RECURSE ${WORK_DIR})
foreach(file frontend/shell/marker.js window_shell/plugins/os/os_startup.js
             window_shell/plugins/os/os_page_script.js window_shell/plugins/dialog/dialog_page_script.js)
  file(WRITE ${root}/${file} "// ${file}\n")
endforeach()
set(marker [[{ "name": "marker", "source": "frontend/shell/marker.js", "owner": "shell", "kind": "startup" }]])
set(os_startup [[{ "name": "os_startup", "source": "window_shell/plugins/os/os_startup.js", "owner": "os", "kind": "startup" }]])
set(os_page [[{ "name": "os_page_script", "source": "window_shell/plugins/os/os_page_script.js", "owner": "os", "kind": "page_script" }]])
set(dialog_page [[{ "name": "dialog_page_script", "source": "window_shell/plugins/dialog/dialog_page_script.js", "owner": "dialog", "kind": "page_script" }]])

set(failures 0)
set(case_number 0)

# Reads `list_text` in a cmake of its own (a fault ends that one) and returns
# its exit code and what it printed, with whitespace runs made one space: the
# error text is wrapped to the terminal.
function(read_list list_text out_rc out_text)
  math(EXPR n "${case_number} + 1")
  set(case_number ${n} PARENT_SCOPE)
  set(list_file ${WORK_DIR}/case_${n}.json)
  file(WRITE ${list_file} "${list_text}")
  file(WRITE ${WORK_DIR}/case_${n}.cmake "
cmake_minimum_required(VERSION 3.25)
include(${LIST_MODULE})
zs_read_page_script_list(${list_file} ${root} NAMES names SOURCES sources PLUGIN_PAGE_SCRIPTS page_scripts)
list(TRANSFORM sources REPLACE \"^${root}/\" \"\")
string(JOIN , names \${names})
string(JOIN , sources \${sources})
string(JOIN , page_scripts \${page_scripts})
message(\"names=\${names}|sources=\${sources}|page_scripts=\${page_scripts}\")
")
  execute_process(COMMAND ${CMAKE_COMMAND} -P ${WORK_DIR}/case_${n}.cmake
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  string(REGEX REPLACE "[ \t\r\n]+" " " text "${out}${err}")
  set(${out_rc} ${rc} PARENT_SCOPE)
  set(${out_text} "${text}" PARENT_SCOPE)
  set(list_file ${list_file} PARENT_SCOPE)
endfunction()

# Good lists: every script in list order, the plug-ins' page scripts in theirs
# (lists printed with commas).
set(good_cases
  "{\"scripts\": [${marker}, ${os_startup}, ${os_page}, ${dialog_page}]}"
  "names=marker,os_startup,os_page_script,dialog_page_script|sources=frontend/shell/marker.js,window_shell/plugins/os/os_startup.js,window_shell/plugins/os/os_page_script.js,window_shell/plugins/dialog/dialog_page_script.js|page_scripts=os_page_script,dialog_page_script"
  "{\"scripts\": [${dialog_page}, ${marker}, ${os_page}]}"
  "names=dialog_page_script,marker,os_page_script|sources=window_shell/plugins/dialog/dialog_page_script.js,frontend/shell/marker.js,window_shell/plugins/os/os_page_script.js|page_scripts=dialog_page_script,os_page_script"
  "{\"scripts\": [${marker}]}"
  "names=marker|sources=frontend/shell/marker.js|page_scripts=")
list(LENGTH good_cases good_count)
math(EXPR last "${good_count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET good_cases ${i} list_text)
  list(GET good_cases ${j} expected)
  read_list("${list_text}" rc text)
  if(NOT rc EQUAL 0 OR NOT text STREQUAL "${expected} ")
    message(SEND_ERROR "good list ${list_text}\n  wanted: ${expected}\n  got (${rc}): ${text}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

# Bad lists: the exact text, the file's own path in front of it.
set(bad_cases
  "not json" "not a list of page scripts:"
  "{\"scripts\": []}" "lists no page scripts"
  "{\"scripts\": [{ \"name\": \"marker\", \"owner\": \"shell\", \"kind\": \"startup\" }]}" "script 0 has no \"source\""
  "{\"scripts\": [${marker}, { \"name\": \"x\", \"source\": \"frontend/shell/marker.js\", \"owner\": \"shell\" }]}" "script 1 has no \"kind\""
  "{\"scripts\": [${marker}, ${marker}]}" "script marker is listed twice"
  "{\"scripts\": [{ \"name\": \"Marker-1\", \"source\": \"frontend/shell/marker.js\", \"owner\": \"shell\", \"kind\": \"startup\" }]}" "script 0: \"Marker-1\" is not a C++ name in snake_case"
  "{\"scripts\": [{ \"name\": \"marker\", \"source\": \"frontend/shell/marker.js\", \"owner\": \"shell\", \"kind\": \"early\" }]}" "script marker: kind \"early\" is none of startup, shell_world, page_script"
  "{\"scripts\": [{ \"name\": \"gone\", \"source\": \"frontend/shell/gone.js\", \"owner\": \"shell\", \"kind\": \"startup\" }]}" "script gone: frontend/shell/gone.js does not exist"
  "{\"scripts\": [{ \"name\": \"dir\", \"source\": \"frontend/shell\", \"owner\": \"shell\", \"kind\": \"startup\" }]}" "script dir: frontend/shell does not exist"
  "{\"scripts\": [{ \"name\": \"os_page_script\", \"source\": \"frontend/shell/marker.js\", \"owner\": \"os\", \"kind\": \"page_script\" }]}" "script os_page_script of plug-in os is not in window_shell/plugins/os/"
  "{\"scripts\": [{ \"name\": \"os_page_script\", \"source\": \"window_shell/plugins/os/os_page_script.js\", \"owner\": \"dialog\", \"kind\": \"page_script\" }]}" "script os_page_script of plug-in dialog is not in window_shell/plugins/dialog/"
  "{\"scripts\": [{ \"name\": \"marker\", \"source\": \"frontend/shell/marker.js\", \"owner\": \"shell\", \"kind\": \"page_script\" }]}" "script marker: a page script belongs to a plug-in, not the shell")
list(LENGTH bad_cases bad_count)
math(EXPR last "${bad_count} - 1")
foreach(i RANGE 0 ${last} 2)
  math(EXPR j "${i} + 1")
  list(GET bad_cases ${i} list_text)
  list(GET bad_cases ${j} expected)
  read_list("${list_text}" rc text)
  string(FIND "${text}" "${list_file}: ${expected}" at)
  if(rc EQUAL 0 OR at EQUAL -1)
    message(SEND_ERROR "bad list ${list_text}\n  wanted: ${list_file}: ${expected}\n  got (${rc}): ${text}")
    math(EXPR failures "${failures} + 1")
  endif()
endforeach()

if(failures GREATER 0)
  message(FATAL_ERROR "page_script_list_test: ${failures} case(s) failed")
endif()
