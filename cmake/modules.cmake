# stuntbike_module(<name> [DEPS targets...])
# A static library engine_<name> (or game_<name>) from every .cpp in the calling
# folder and its detail/ subfolder, with the repository root on the include path.
function(stuntbike_library target)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC "${CMAKE_SOURCE_DIR}")
  target_compile_options(${target} PRIVATE ${STUNTBIKE_WARNINGS})
  target_link_libraries(${target} PUBLIC ${ARG_DEPS})
endfunction()

# stuntbike_test(<name> <folder> DEPS targets...)
# One GoogleTest program per tested module, from every .cpp in tests/<folder>.
function(stuntbike_test name folder)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_SOURCE_DIR}/tests/${folder}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_compile_options(${name} PRIVATE ${STUNTBIKE_WARNINGS})
  target_include_directories(${name} PRIVATE "${CMAKE_SOURCE_DIR}")
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} stuntbike_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE STUNTBIKE_TEST_DATA="${CMAKE_SOURCE_DIR}/tests/data")
  # One variable only: the discovered tests' properties are a flat list, so a second one would
  # be read as a property's name (the silent sound device is set by the tests' fixture).
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=offscreen")
endfunction()

# stuntbike_source_digest(<var> files...)
# A short hash of the files' contents, for naming cache files after the code
# that makes what they hold; the build reconfigures when one of them changes.
function(stuntbike_source_digest var)
  set(all "")
  foreach(source ${ARGN})
    file(SHA256 "${source}" digest)
    string(APPEND all "${digest}")
  endforeach()
  string(SHA256 all "${all}")
  string(SUBSTRING "${all}" 0 16 all)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ARGN})
  set(${var} "${all}" PARENT_SCOPE)
endfunction()
