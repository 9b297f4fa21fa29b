# Helpers that build the parts of the stand-in platform. Functions are global
# in CMake, so any directory configured after standin/ may call them (for
# instance to add generated interop classes to an assembly).

set_property(GLOBAL PROPERTY VELMOR_STANDIN_OUT_DIR "${VELMOR_STANDIN_OUT}")
set_property(GLOBAL PROPERTY VELMOR_STANDIN_LIB_DIR "${VELMOR_STANDIN_OUT}/lib")
set_property(GLOBAL PROPERTY VELMOR_STANDIN_ROOT "${CMAKE_CURRENT_LIST_DIR}/..")

# Linker checks for shared objects; the sanitizer runtimes leave symbols for
# the loader to resolve, so the strict check only applies to plain builds.
function(_velmor_standin_link_checks target)
  if(NOT VELMOR_SANITIZE)
    target_link_options(${target} PRIVATE "LINKER:--no-undefined")
  endif()
  if(VELMOR_LINKER_PACKS_RELOCS)
    target_link_options(${target} PRIVATE -Wl,-z,pack-relative-relocs)
  endif()
endfunction()

# velmor_standin_add_assembly(<assembly name> <folder word> [SOURCES ...])
#
# Builds the interop assembly <assembly name>.dll (an ELF shared object) into
# <standin>/assemblies/<folder word>/. The shared members in managed/common
# are compiled into every assembly separately, so each assembly keeps its own
# callback tables. The CMake target is velmor_standin_asm_<folder word>.
function(velmor_standin_add_assembly name word)
  cmake_parse_arguments(ARG "" "" "SOURCES" ${ARGN})
  get_property(out GLOBAL PROPERTY VELMOR_STANDIN_OUT_DIR)
  get_property(libdir GLOBAL PROPERTY VELMOR_STANDIN_LIB_DIR)
  get_property(root GLOBAL PROPERTY VELMOR_STANDIN_ROOT)
  get_filename_component(root "${root}" ABSOLUTE)
  file(GLOB common_sources CONFIGURE_DEPENDS "${root}/managed/common/*.cpp")

  set(target velmor_standin_asm_${word})
  add_library(${target} MODULE ${common_sources})
  velmor_standin_assembly_sources(${word} ${ARG_SOURCES})
  target_include_directories(${target} PRIVATE "${root}/managed/common")
  target_link_libraries(${target} PRIVATE velmor_standin_core)
  target_compile_definitions(${target} PRIVATE
    VELMOR_STANDIN_ASSEMBLY_NAME="${name}")
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME "${name}"
    PREFIX ""
    SUFFIX ".dll"
    LIBRARY_OUTPUT_DIRECTORY "${out}/assemblies/${word}"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    BUILD_RPATH "${libdir}"
    INSTALL_RPATH "${libdir}")
  _velmor_standin_link_checks(${target})
  set_property(GLOBAL APPEND PROPERTY VELMOR_STANDIN_ASSEMBLIES "${word}=${name}")
endfunction()

# velmor_standin_assembly_sources(<folder word> <source> ...)
#
# Adds sources (hand-written or generated interop classes) to an assembly made
# by velmor_standin_add_assembly. Relative paths are taken relative to the
# calling directory's source folder.
function(velmor_standin_assembly_sources word)
  set(abs)
  foreach(src IN LISTS ARGN)
    get_filename_component(p "${src}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
    list(APPEND abs "${p}")
  endforeach()
  if(abs)
    target_sources(velmor_standin_asm_${word} PRIVATE ${abs})
  endif()
endfunction()

# velmor_standin_add_loader(<variant> <output dir> [WITHOUT <function>])
#
# Builds one libvelmor.embed.coreclrwrap.so. WITHOUT names the one entry point
# the variant leaves out: load, initialize, create_delegate, shutdown or
# is_domain_initialized.
function(velmor_standin_add_loader variant outdir)
  cmake_parse_arguments(ARG "" "WITHOUT" "" ${ARGN})
  get_property(libdir GLOBAL PROPERTY VELMOR_STANDIN_LIB_DIR)
  get_property(root GLOBAL PROPERTY VELMOR_STANDIN_ROOT)
  get_filename_component(root "${root}" ABSOLUTE)
  set(target velmor_standin_loader_${variant})
  add_library(${target} SHARED "${root}/loader/loader.cpp")
  target_link_libraries(${target} PRIVATE velmor_standin_core ${CMAKE_DL_LIBS})
  if(ARG_WITHOUT)
    string(TOUPPER "${ARG_WITHOUT}" upper)
    target_compile_definitions(${target} PRIVATE VELMOR_STANDIN_LOADER_WITHOUT_${upper})
  endif()
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME "velmor.embed.coreclrwrap"
    LIBRARY_OUTPUT_DIRECTORY "${outdir}"
    CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON
    BUILD_RPATH "${libdir}"
    INSTALL_RPATH "${libdir}")
  _velmor_standin_link_checks(${target})
endfunction()
