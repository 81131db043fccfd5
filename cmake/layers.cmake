# One static library per source folder. Each folder's CMakeLists.txt names the layers it may
# use; a header of any other layer is not on its include path's link closure, so a reach
# across the layers fails the build instead of slipping in.
#
#   pagimar_layer(NAME <lib> DEPS <libs...> [PRIVATE_DEPS <libs...>] [SOURCES_FROM <dirs...>])
function(pagimar_layer)
  cmake_parse_arguments(L "" "NAME" "DEPS;PRIVATE_DEPS;SOURCES_FROM" ${ARGN})
  set(dirs ${CMAKE_CURRENT_SOURCE_DIR} ${L_SOURCES_FROM})
  set(sources)
  foreach(dir ${dirs})
    file(GLOB found CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
    list(APPEND sources ${found})
  endforeach()
  list(FILTER sources EXCLUDE REGEX ".*/main\\.cpp$")
  add_library(${L_NAME} STATIC ${sources})
  # Recorded for the layer check (pagimar_check_layers).
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
  set(layer_deps)
  foreach(dep ${L_DEPS} ${L_PRIVATE_DEPS})
    if(dep MATCHES "^pagimar_")
      list(APPEND layer_deps ${dep})
    endif()
  endforeach()
  set_property(GLOBAL APPEND PROPERTY PAGIMAR_LAYERS ${L_NAME})
  set_property(GLOBAL APPEND PROPERTY PAGIMAR_LAYER_SOURCES ${sources})
  set_property(GLOBAL PROPERTY PAGIMAR_LAYER_${L_NAME}
               "set(folder_${L_NAME} \"${folder}\")\nset(dirs_${L_NAME} \"${dirs}\")\nset(deps_${L_NAME} \"${layer_deps}\")\n")
  target_include_directories(${L_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/src
                                              ${PROJECT_BINARY_DIR}/generated)
  target_link_libraries(${L_NAME} PUBLIC ${L_DEPS} PRIVATE ${L_PRIVATE_DEPS})
endfunction()

# Adds a folder that must exist: a missing layer is a configure error, not a quiet gap.
function(pagimar_add_required_subdirectory dir)
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    message(FATAL_ERROR "Missing ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
  endif()
  add_subdirectory(${dir})
endfunction()

# Makes the layer rule part of the build: a file that includes a header of a layer its folder
# does not declare, or a declared layer whose headers nobody includes, fails the build with a
# line that names it. Called once every layer is added.
function(pagimar_check_layers)
  get_property(layers GLOBAL PROPERTY PAGIMAR_LAYERS)
  get_property(sources GLOBAL PROPERTY PAGIMAR_LAYER_SOURCES)
  set(manifest "set(LAYERS \"${layers}\")\n")
  foreach(layer ${layers})
    get_property(entry GLOBAL PROPERTY PAGIMAR_LAYER_${layer})
    string(APPEND manifest "${entry}")
  endforeach()
  set(file ${PROJECT_BINARY_DIR}/layers/manifest.cmake)
  file(CONFIGURE OUTPUT ${file} CONTENT "${manifest}" @ONLY)
  set(stamp ${PROJECT_BINARY_DIR}/layers/checked.stamp)
  add_custom_command(
    OUTPUT ${stamp}
    COMMAND ${CMAKE_COMMAND} -DMANIFEST=${file} -DSTAMP=${stamp}
            -P ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
    DEPENDS ${sources} ${file} ${PROJECT_SOURCE_DIR}/cmake/check_layers.cmake
    COMMENT "Checking the layers' includes"
    VERBATIM)
  add_custom_target(pagimar_layer_check ALL DEPENDS ${stamp})
  foreach(layer ${layers})
    add_dependencies(${layer} pagimar_layer_check)
  endforeach()
endfunction()
