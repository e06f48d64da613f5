# What `cmake --install` puts where, in the layout of GNUInstallDirs: the two programs, their man
# pages (compressed as Debian compresses them), the desktop entry, the icons drawn by vexor-icon,
# the AppStream metadata, the README with its pictures, the copyright file and the changelog.
# Every installed file is made in the build or taken from the source tree; none refers to either.
include(GNUInstallDirs)

set(VEXOR_HOMEPAGE "https://vexor-bbs.example/vexor-advert" CACHE STRING
    "The project's home page, named by the AppStream metadata and the package")
set(VEXOR_SCREENSHOT_URL "${VEXOR_HOMEPAGE}/window.png" CACHE STRING
    "Where the AppStream metadata finds the screenshot (docs/window.png)")
set(VEXOR_PACKAGE_MAINTAINER "vexor-advert maintainers <maintainers@users.noreply.c-seed-df351281.example>"
    CACHE STRING "The maintainer of the package, as name <address>")
set(VEXOR_APPSTREAM_ID "example.vexor_bbs.vexor_advert" CACHE STRING
    "The AppStream component id: the home page's domain reversed, then the program")

# Directories made by the install are rwxr-xr-x whatever the umask of the one who installs.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(packagingSource ${PROJECT_SOURCE_DIR}/packaging)
set(packagingBuild ${PROJECT_BINARY_DIR}/packaging)
set(docFolder ${CMAKE_INSTALL_DOCDIR})

# The release date comes from the changelog's newest entry, which must be this version's.
file(STRINGS ${packagingSource}/changelog changelogLines)
list(GET changelogLines 0 newestEntry)
if(NOT newestEntry MATCHES "^vexor-advert \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog: the newest entry is \"${newestEntry}\"; "
                      "give version ${PROJECT_VERSION} an entry first")
endif()
foreach(line IN LISTS changelogLines)
  if(line MATCHES "^ -- .*>  [A-Z][a-z][a-z], ([0-9]+) ([A-Z][a-z][a-z]) ([0-9]+) ")
    set(months Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND months ${CMAKE_MATCH_2} month)
    math(EXPR month "${month} + 1" OUTPUT_FORMAT DECIMAL)
    string(LENGTH "${month}" digits)
    if(digits EQUAL 1)
      set(month "0${month}")
    endif()
    set(day ${CMAKE_MATCH_1})
    string(LENGTH "${day}" digits)
    if(digits EQUAL 1)
      set(day "0${day}")
    endif()
    set(VEXOR_RELEASE_DATE "${CMAKE_MATCH_3}-${month}-${day}")
    break()
  endif()
endforeach()
if(NOT VEXOR_RELEASE_DATE)
  message(FATAL_ERROR "packaging/changelog: the newest entry has no trailer line with a date")
endif()

configure_file(${packagingSource}/vexor-advert.metainfo.xml.in
               ${packagingBuild}/${VEXOR_APPSTREAM_ID}.metainfo.xml @ONLY)
configure_file(${packagingSource}/copyright ${packagingBuild}/copyright @ONLY)

# Man pages and the changelog compressed as Debian's tools do: the most, with no name or time
# stamp in the header, so that the same source gives the same bytes.
find_program(VEXOR_GZIP gzip REQUIRED)
set(compressed "")
foreach(source docs/man/vexor-advert.6 docs/man/vexor-capture.1 packaging/changelog)
  get_filename_component(name ${source} NAME)
  set(output ${packagingBuild}/${name}.gz)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${VEXOR_GZIP} -9 -n -c ${PROJECT_SOURCE_DIR}/${source} > ${output}
                     DEPENDS ${PROJECT_SOURCE_DIR}/${source}
                     COMMENT "Compressing ${name}")
  list(APPEND compressed ${output})
endforeach()

# The icon theme's sizes, drawn from the show's logo by vexor-icon.
set(iconSizes 32 64 128 256)
set(icons "")
foreach(size IN LISTS iconSizes)
  set(output ${packagingBuild}/icons/hicolor/${size}x${size}/apps/vexor-advert.png)
  add_custom_command(OUTPUT ${output}
                     COMMAND ${CMAKE_COMMAND} -E make_directory ${packagingBuild}/icons/hicolor/${size}x${size}/apps
                     COMMAND vexor-icon ${size} ${output}
                     DEPENDS vexor-icon
                     COMMENT "Drawing the ${size} x ${size} icon")
  list(APPEND icons ${output})
endforeach()
add_custom_target(vexor_install_files ALL DEPENDS ${compressed} ${icons})

if(VEXOR_BUILD_SDL)
  install(TARGETS vexor-advert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${packagingBuild}/vexor-advert.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${packagingSource}/vexor-advert.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${packagingBuild}/${VEXOR_APPSTREAM_ID}.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(DIRECTORY ${packagingBuild}/icons/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)
  # The telnet service's systemd units, installed and not enabled. The service names the program
  # where this install puts it (the package's layout moves it to /usr/games and says so there).
  install(CODE "set(program \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/vexor-advert\")
                configure_file(\"${packagingSource}/vexor-advert-telnet@.service.in\"
                               \"${packagingBuild}/vexor-advert-telnet@.service\" @ONLY)")
  install(FILES ${packagingSource}/vexor-advert-telnet.socket ${packagingBuild}/vexor-advert-telnet@.service
          DESTINATION lib/systemd/system)
  # What XScreenSaver needs to list the show among its hacks: the program in its hacks' folder
  # (a link to the one program, which --screensaver turns into a hack) and the hack's settings.
  install(CODE "file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver\")
                file(CREATE_LINK \"../../${CMAKE_INSTALL_BINDIR}/vexor-advert\"
                     \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBEXECDIR}/xscreensaver/vexor-advert\" SYMBOLIC)")
  install(FILES ${packagingSource}/vexor-advert.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/xscreensaver/config)
endif()
if(VEXOR_BUILD_TOOLS)
  install(TARGETS vexor-capture RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  # vexor-capture's video module, which it finds from its own folder.
  install(TARGETS vexor-video LIBRARY DESTINATION ${VEXOR_VIDEO_MODULE_DIR})
  install(FILES ${packagingBuild}/vexor-capture.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()
# The README with the pictures it shows (the 3 MB GIF of the whole show stays in the source).
install(FILES README.md ${packagingBuild}/copyright ${packagingBuild}/changelog.gz DESTINATION ${docFolder})
install(DIRECTORY docs/ DESTINATION ${docFolder}/docs FILES_MATCHING PATTERN "*.png" PATTERN man EXCLUDE)
