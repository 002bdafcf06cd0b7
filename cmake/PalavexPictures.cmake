# The program's pictures are drawn by the project as SVG files under
# resources/ and rendered to PNG at build time by tools/render_svg, so the
# catalogue holds only what the project draws.
#
#   palavex_add_pictures(<target> <catalogue>
#     PICTURES <drawing.svg> <picture.png> <WIDTHxHEIGHT>
#              [<drawing.svg> <picture.png> <WIDTHxHEIGHT> ...])
#
# Each drawing (a path under resources/) becomes the picture read as
# ":/<picture.png>", at the given size, in the resource catalogue named
# <catalogue> of <target>. One drawing may give several pictures (sizes or
# names); each picture name is given once.
function(palavex_add_pictures target catalogue)
  cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PICTURES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "palavex_add_pictures: unexpected arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  list(LENGTH arg_PICTURES count)
  math(EXPR extra "${count} % 3")
  if(count EQUAL 0 OR NOT extra EQUAL 0)
    message(FATAL_ERROR "palavex_add_pictures: PICTURES takes triples of drawing, picture and size")
  endif()

  set(folder ${CMAKE_CURRENT_BINARY_DIR}/pictures/${catalogue})
  set(pictures)
  set(names)
  math(EXPR last "${count} - 1")
  foreach(index RANGE 0 ${last} 3)
    math(EXPR nameIndex "${index} + 1")
    math(EXPR sizeIndex "${index} + 2")
    list(GET arg_PICTURES ${index} drawing)
    list(GET arg_PICTURES ${nameIndex} name)
    list(GET arg_PICTURES ${sizeIndex} size)
    if(NOT size MATCHES "^[1-9][0-9]*x[1-9][0-9]*$")
      message(FATAL_ERROR "palavex_add_pictures: size '${size}' of ${name} is not WIDTHxHEIGHT")
    endif()
    if(name IN_LIST names)
      message(FATAL_ERROR "palavex_add_pictures: the picture ${name} is named twice")
    endif()
    set(source ${PROJECT_SOURCE_DIR}/resources/${drawing})
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "palavex_add_pictures: no drawing ${source}")
    endif()
    set(output ${folder}/${name})
    get_filename_component(outputFolder ${output} DIRECTORY)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${outputFolder}
      COMMAND render_svg ${source} ${output} ${size}
      DEPENDS render_svg ${source}
      COMMENT "Rendering ${drawing} as :/${name} (${size})"
      VERBATIM)
    list(APPEND names ${name})
    list(APPEND pictures ${output})
  endforeach()

  set_source_files_properties(${pictures} PROPERTIES GENERATED TRUE)
  qt_add_resources(${target} ${catalogue} PREFIX "/" BASE ${folder} FILES ${pictures})
endfunction()
