# The Windows resources of an executable of ours: the icon QEL1 in five sizes, an application
# manifest and a VERSIONINFO block with the project's version.
#
#   pbroj_windows_resources(TARGET DESCRIPTION)
#
# The icon is drawn from resources/pbroj.svg at 16, 24, 48 and 256 pixels with rsvg-convert
# (librsvg2-bin); the 32-pixel image is resources/QEL1.png itself, the window's icon. icotool
# (icoutils) packs them, the 256-pixel one as PNG, as Windows keeps its large icons. Both
# tools are Debian's, in scripts/windows-deps.txt; the icon is made again whenever the drawing
# changes.

set(PBROJ_RESOURCE_SOURCE ${CMAKE_CURRENT_LIST_DIR}/../resources)
cmake_path(NORMAL_PATH PBROJ_RESOURCE_SOURCE)

function(pbroj_windows_icon result)
  set(svg ${PBROJ_RESOURCE_SOURCE}/pbroj.svg)
  set(png32 ${PBROJ_RESOURCE_SOURCE}/QEL1.png)
  set(work ${PROJECT_BINARY_DIR}/windows-icon)
  set(icon ${work}/QEL1.ico)
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
    ${svg} ${png32})
  if(NOT EXISTS ${icon} OR ${svg} IS_NEWER_THAN ${icon} OR ${png32} IS_NEWER_THAN ${icon})
    find_program(PBROJ_RSVG_CONVERT rsvg-convert REQUIRED)
    find_program(PBROJ_ICOTOOL icotool REQUIRED)
    file(MAKE_DIRECTORY ${work})
    set(images "")
    foreach(size IN ITEMS 16 24 48 256)
      execute_process(COMMAND ${PBROJ_RSVG_CONVERT} --width=${size} --height=${size}
          --format=png --output=${work}/QEL1-${size}.png ${svg}
        RESULT_VARIABLE failed)
      if(failed)
        message(FATAL_ERROR "rsvg-convert could not draw ${svg} at ${size} pixels")
      endif()
    endforeach()
    execute_process(COMMAND ${PBROJ_ICOTOOL} --create --output=${icon}
        ${work}/QEL1-16.png ${work}/QEL1-24.png ${png32} ${work}/QEL1-48.png
        --raw=${work}/QEL1-256.png
      RESULT_VARIABLE failed)
    if(failed)
      message(FATAL_ERROR "icotool could not make ${icon}")
    endif()
  endif()
  set(${result} ${icon} PARENT_SCOPE)
endfunction()

function(pbroj_windows_resources target description)
  pbroj_windows_icon(PBROJ_RC_ICON)
  set(PBROJ_RC_NAME ${target})
  set(PBROJ_RC_DESCRIPTION ${description})
  set(PBROJ_RC_MANIFEST ${PROJECT_BINARY_DIR}/windows-resources/${target}.manifest)
  configure_file(${PBROJ_RESOURCE_SOURCE}/windows.manifest.in ${PBROJ_RC_MANIFEST} @ONLY)
  set(rc ${PROJECT_BINARY_DIR}/windows-resources/${target}.rc)
  configure_file(${PBROJ_RESOURCE_SOURCE}/windows.rc.in ${rc} @ONLY)
  target_sources(${target} PRIVATE ${rc})
  # windres does not report what the script includes: the icon and the manifest are named here.
  set_source_files_properties(${rc} PROPERTIES OBJECT_DEPENDS "${PBROJ_RC_ICON};${PBROJ_RC_MANIFEST}")
endfunction()
