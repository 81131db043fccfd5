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
