# Checks the layer rule over the sources: a file may include headers of its own layer and of
# the layers its folder's CMakeLists.txt declares, and a layer declares only layers it includes.
# Run as a build step: cmake -DMANIFEST=<file> -DSTAMP=<file> -P check_layers.cmake
#
# The manifest, written by pagimar_write_layer_manifest(), sets LAYERS and, for each layer,
# folder_<layer> (its folder under src/), dirs_<layer> (its source folders) and deps_<layer>
# (the layers it declares).

include("${MANIFEST}")

# Longest folders first, so that "ruler/geometry" wins over "ruler".
set(folders)
foreach(layer ${LAYERS})
  list(APPEND folders "${folder_${layer}}")
  set(layer_of_${folder_${layer}} ${layer})
endforeach()
list(SORT folders COMPARE STRING ORDER DESCENDING)

set(failures)
foreach(layer ${LAYERS})
  set(used)
  foreach(dir ${dirs_${layer}})
    file(GLOB sources "${dir}/*.cpp" "${dir}/*.h")
    foreach(source ${sources})
      file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]+\"[^\"]+\"")
      foreach(include ${includes})
        string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]+\"([^\"]+)\".*$" "\\1" header
                             "${include}")
        set(target)
        foreach(folder ${folders})
          string(FIND "${header}" "${folder}/" at)
          if(at EQUAL 0)
            set(target ${layer_of_${folder}})
            break()
          endif()
        endforeach()
        if(NOT target OR target STREQUAL layer)
          continue()
        endif()
        list(APPEND used ${target})
        list(FIND deps_${layer} ${target} declared)
        if(declared EQUAL -1)
          list(APPEND failures
               "${source}: includes \"${header}\" of ${target}, which ${layer} does not declare")
        endif()
      endforeach()
    endforeach()
  endforeach()
  foreach(dep ${deps_${layer}})
    list(FIND used ${dep} included)
    if(included EQUAL -1)
      list(APPEND failures "${layer} declares ${dep} but includes none of its headers")
    endif()
  endforeach()
endforeach()

if(failures)
  list(JOIN failures "\n  " text)
  message(FATAL_ERROR "The layer rule is broken (cmake/layers.cmake):\n  ${text}")
endif()
file(TOUCH "${STAMP}")
