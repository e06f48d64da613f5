# Run by CPack on its staging folder before it builds the .deb, for what only the package has.
# The show moves to /usr/games, where Debian keeps the programs of its games section (on the PATH
# of every user's session); vexor-capture, a recording tool, stays in /usr/bin. `cmake --install`
# keeps both in bin/.
set(staged "${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX}")
if(EXISTS "${staged}/bin/vexor-advert")
  file(MAKE_DIRECTORY "${staged}/games")
  file(RENAME "${staged}/bin/vexor-advert" "${staged}/games/vexor-advert")
  # The telnet service starts it from there.
  set(service "${staged}/lib/systemd/system/vexor-advert-telnet@.service")
  file(READ "${service}" unit)
  string(REPLACE "${CPACK_PACKAGING_INSTALL_PREFIX}/bin/vexor-advert" "${CPACK_PACKAGING_INSTALL_PREFIX}/games/vexor-advert"
                 unit "${unit}")
  file(WRITE "${service}" "${unit}")
  # So does XScreenSaver's link to it.
  set(hack "${staged}/libexec/xscreensaver/vexor-advert")
  if(IS_SYMLINK "${hack}")
    file(REMOVE "${hack}")
    file(CREATE_LINK "../../games/vexor-advert" "${hack}" SYMBOLIC)
  endif()
endif()

# What dh_strip takes out besides the symbols: the compilers' notes, which no one reads.
file(GLOB_RECURSE modules RELATIVE "${staged}" "${staged}/lib/*/vexor-advert/*.so")
foreach(program bin/vexor-capture games/vexor-advert ${modules})
  if(EXISTS "${staged}/${program}")
    execute_process(COMMAND "${CPACK_VEXOR_STRIP}" --remove-section=.comment --remove-section=.note
                            "${staged}/${program}" COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()

# The package's word to lintian on what it does on purpose.
file(MAKE_DIRECTORY "${staged}/share/lintian/overrides")
file(COPY_FILE "${CPACK_VEXOR_SOURCE_DIR}/packaging/lintian-overrides" "${staged}/share/lintian/overrides/vexor-advert")
