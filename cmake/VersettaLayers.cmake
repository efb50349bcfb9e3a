# The layers of the program, lowest first: core, text, audio, document, ui, app. Each library
# names only the layers below it on its link line, and the two checks below hold it to that.

# Every object of `target` in one program with nothing but its declared links: a reference
# into a layer above (a folder cycle) fails this link even where the full program would link.
function(versetta_layer_link_check target)
  add_executable(${target}_link_check ${PROJECT_SOURCE_DIR}/cmake/link_check.cpp)
  target_link_libraries(${target}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${target}>")
endfunction()

# Fails the configuration when the link line of `target` names anything matching `pattern`.
# Checked once the whole project is configured, so a link added anywhere later is caught too.
function(versetta_forbid_links target pattern why)
  cmake_language(EVAL CODE "
    cmake_language(DEFER DIRECTORY \"${PROJECT_SOURCE_DIR}\" CALL
                   versetta_check_links_now ${target} \"${pattern}\" \"${why}\")")
endfunction()

function(versetta_check_links_now target pattern why)
  get_target_property(links ${target} LINK_LIBRARIES)
  get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
  if("${links};${interface_links}" MATCHES "${pattern}")
    message(FATAL_ERROR "${target} ${why}: ${links};${interface_links}")
  endif()
endfunction()
