# Turns the readable font file into a constant table at build time, so the show reads no file at run time.
set(VEXOR_FONT_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../assets/font/cp437-8x8.txt CACHE FILEPATH "The font source")
set(VEXOR_FONT_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embedFont.cmake)

# Adds the generated table to a target; call it in the directory that defines the target.
function(vexor_add_font_table target)
  set(table ${CMAKE_BINARY_DIR}/generated/fontTable.cpp)
  add_custom_command(
    OUTPUT ${table}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${VEXOR_FONT_SOURCE} -DOUTPUT=${table} -P ${VEXOR_FONT_SCRIPT}
    DEPENDS ${VEXOR_FONT_SOURCE} ${VEXOR_FONT_SCRIPT}
    COMMENT "Building the font table from cp437-8x8.txt"
    VERBATIM)
  target_sources(${target} PRIVATE ${table})
endfunction()
