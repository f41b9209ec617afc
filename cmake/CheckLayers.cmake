# Fails when a file includes from a layer above its own. Run as
#   cmake -DROOT=<source dir> -P cmake/CheckLayers.cmake
# (CTest runs it as the test "layers"). Every library exports src/ as its include
# root, so the compiler would accept an engine file that includes a game header:
# this check is what keeps the arrows pointing down.

# The layers, lowest first, and the paths (from the source root) that belong to
# each. A file belongs to the layer of its longest matching path.
set(LAYERS engine platform services game_base game_app game scenes harnesses entry)
set(engine_PATHS src/engine)
set(platform_PATHS src/platform)
set(services_PATHS src/services)
# The game: helpers and feedback below the app shell, below the play flow's
# folders, which mediate between one another freely (tray, boosters, obstacles,
# panels and tutorials call each other where the game's classes do).
set(game_base_PATHS src/util src/feedback)
set(game_app_PATHS src/app)
set(game_PATHS src/core src/boosters src/obstacles src/ui src/lessons src/tutorials)
set(scenes_PATHS src/scenes)
set(harnesses_PATHS src/autoplay src/devtools)
set(entry_PATHS src/main.cpp src/GameApp.h src/GameApp.cpp tools)

# The only includes allowed to point up, each "<from path> -> <to path>" (path
# prefixes) with its reason. Keep this list short; it is the one place for them.
set(ALLOWED_UP
  # The player's stock is kept per booster kind, so the progress record names the kinds.
  "src/app/UserData.h -> src/boosters/BoosterType.h"
  # The measuring runs boot the very application the executable runs.
  "src/devtools -> src/GameApp.h"
)

if(NOT ROOT)
  message(FATAL_ERROR "CheckLayers: pass -DROOT=<source dir>")
endif()

function(layer_of path out)
  set(best "")
  set(bestLen 0)
  set(rank 0)
  string(LENGTH "${path}" pathLen)
  foreach(layer ${LAYERS})
    foreach(p ${${layer}_PATHS})
      string(LENGTH "${p}" len)
      if(len GREATER pathLen)
        continue()
      endif()
      string(SUBSTRING "${path}/" 0 ${len} head)
      string(SUBSTRING "${path}/" ${len} 1 next)
      if(head STREQUAL p AND next STREQUAL "/" AND len GREATER bestLen)
        set(best ${rank})
        set(bestLen ${len})
      endif()
    endforeach()
    math(EXPR rank "${rank} + 1")
  endforeach()
  set(${out} "${best}" PARENT_SCOPE)
endfunction()

function(allowed from to out)
  set(ok FALSE)
  foreach(edge ${ALLOWED_UP})
    string(REGEX MATCH "^(.+) -> (.+)$" _ "${edge}")
    set(a "${CMAKE_MATCH_1}")
    set(b "${CMAKE_MATCH_2}")
    string(LENGTH "${a}" la)
    string(LENGTH "${b}" lb)
    string(SUBSTRING "${from}" 0 ${la} fa)
    string(SUBSTRING "${to}" 0 ${lb} tb)
    if(fa STREQUAL a AND tb STREQUAL b)
      set(ok TRUE)
    endif()
  endforeach()
  set(${out} ${ok} PARENT_SCOPE)
endfunction()

file(GLOB_RECURSE files RELATIVE "${ROOT}" "${ROOT}/src/*.h" "${ROOT}/src/*.cpp" "${ROOT}/tools/*.h" "${ROOT}/tools/*.cpp")
list(SORT files)
set(problems "")
set(checked 0)
foreach(f ${files})
  layer_of("${f}" own)
  if(own STREQUAL "")
    string(APPEND problems "\n  ${f}: in no layer (add its folder to cmake/CheckLayers.cmake)")
    continue()
  endif()
  get_filename_component(dir "${f}" DIRECTORY)
  file(STRINGS "${ROOT}/${f}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line ${lines})
    string(REGEX MATCH "\"([^\"]+)\"" _ "${line}")
    set(inc "${CMAKE_MATCH_1}")
    if(EXISTS "${ROOT}/src/${inc}")
      set(target "src/${inc}")
    elseif(EXISTS "${ROOT}/${dir}/${inc}")
      file(RELATIVE_PATH target "${ROOT}" "${ROOT}/${dir}/${inc}")
    else()
      continue()  # a system or generated header
    endif()
    layer_of("${target}" theirs)
    if(theirs STREQUAL "")
      continue()
    endif()
    math(EXPR checked "${checked} + 1")
    if(theirs GREATER own)
      allowed("${f}" "${target}" ok)
      if(NOT ok)
        list(GET LAYERS ${own} ownName)
        list(GET LAYERS ${theirs} theirName)
        string(APPEND problems "\n  ${f} (${ownName}) includes ${target} (${theirName})")
      endif()
    endif()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "layers: no includes found under ${ROOT}")
endif()
if(problems)
  message(FATAL_ERROR "layers: includes that point up a layer:${problems}")
endif()
list(LENGTH files n)
message(STATUS "layers: ${n} files, ${checked} includes, all pointing down")
