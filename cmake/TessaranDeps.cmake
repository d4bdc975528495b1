# Imported targets for the Debian packages the project builds against.
find_package(Threads REQUIRED)

find_path(FREEIMAGE_INCLUDE_DIR FreeImage.h REQUIRED)
find_library(FREEIMAGE_LIBRARY freeimage REQUIRED)
add_library(deps::freeimage INTERFACE IMPORTED)
target_include_directories(deps::freeimage INTERFACE ${FREEIMAGE_INCLUDE_DIR})
target_link_libraries(deps::freeimage INTERFACE ${FREEIMAGE_LIBRARY})
# The TIFF codec under the file library, only to route its messages.
find_package(TIFF REQUIRED)
target_link_libraries(deps::freeimage INTERFACE TIFF::TIFF)

find_path(ISAL_INCLUDE_DIR isa-l/igzip_lib.h REQUIRED)
find_library(ISAL_LIBRARY isal REQUIRED)
add_library(deps::isal INTERFACE IMPORTED)
target_include_directories(deps::isal INTERFACE ${ISAL_INCLUDE_DIR})
target_link_libraries(deps::isal INTERFACE ${ISAL_LIBRARY})

find_path(KISSFFT_INCLUDE_DIR kiss_fftndr.h PATH_SUFFIXES kissfft REQUIRED)
find_library(KISSFFT_LIBRARY kissfft-float REQUIRED)
add_library(deps::kissfft INTERFACE IMPORTED)
target_include_directories(deps::kissfft INTERFACE ${KISSFFT_INCLUDE_DIR})
target_link_libraries(deps::kissfft INTERFACE ${KISSFFT_LIBRARY})

# wxWidgets through wx-config: the core needs the base library only, the windows need the rest.
find_program(WX_CONFIG wx-config REQUIRED)
function(tessaran_wx_target name libs)
  execute_process(COMMAND ${WX_CONFIG} --cxxflags ${libs} OUTPUT_VARIABLE cflags OUTPUT_STRIP_TRAILING_WHITESPACE)
  execute_process(COMMAND ${WX_CONFIG} --libs ${libs} OUTPUT_VARIABLE lflags OUTPUT_STRIP_TRAILING_WHITESPACE)
  separate_arguments(cflags UNIX_COMMAND "${cflags}")
  separate_arguments(lflags UNIX_COMMAND "${lflags}")
  set(incs "")
  set(opts "")
  foreach(f ${cflags})
    if(f MATCHES "^-I(.*)")
      list(APPEND incs "${CMAKE_MATCH_1}")
    else()
      list(APPEND opts "${f}")
    endif()
  endforeach()
  # Base-only code compiles the same with the GUI headers; leaving the define out keeps it from
  # reaching the window libraries through the core layers.
  list(REMOVE_ITEM opts "-DwxUSE_GUI=0")
  add_library(${name} INTERFACE IMPORTED)
  # System includes keep the toolkit's own warnings out of our -Wall -Wextra build.
  target_include_directories(${name} SYSTEM INTERFACE ${incs})
  target_compile_options(${name} INTERFACE ${opts})
  target_link_libraries(${name} INTERFACE ${lflags})
endfunction()
tessaran_wx_target(deps::wxbase base)
if(NOT TESSARAN_CORE_ONLY)
  tessaran_wx_target(deps::wxgui "std")
endif()
