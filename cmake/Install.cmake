# The installed package: the module's static libraries, its C interface, its text resources under
# share/ridescene, a CMake package (find_package(ridescene CONFIG) gives ridescene::ridescene) and a pkg-config
# module. Included from the top-level CMakeLists.txt once every library target exists.
include(CMakePackageConfigHelpers)

set(RIDESCENE_CMAKE_DESTINATION ${CMAKE_INSTALL_LIBDIR}/cmake/ridescene)
set(RIDESCENE_RESOURCE_DESTINATION ${CMAKE_INSTALL_DATADIR}/ridescene)

# Installed, the subsystem libraries read as ridescene::platform, ridescene::bridge, ... as in the build tree.
foreach(library ${RIDESCENE_SUBSYSTEM_LIBRARIES})
  string(REGEX REPLACE "^ridescene_" "" name ${library})
  set_target_properties(${library} PROPERTIES EXPORT_NAME ${name})
endforeach()

install(TARGETS ridescene_installed ${RIDESCENE_SUBSYSTEM_LIBRARIES} EXPORT ridescene-targets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(DIRECTORY include/ridescene DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY data/ DESTINATION ${RIDESCENE_RESOURCE_DESTINATION})
install(EXPORT ridescene-targets NAMESPACE ridescene:: DESTINATION ${RIDESCENE_CMAKE_DESTINATION})

configure_package_config_file(cmake/ridescene-config.cmake.in ${CMAKE_CURRENT_BINARY_DIR}/ridescene-config.cmake
  INSTALL_DESTINATION ${RIDESCENE_CMAKE_DESTINATION} PATH_VARS RIDESCENE_RESOURCE_DESTINATION)
write_basic_package_version_file(${CMAKE_CURRENT_BINARY_DIR}/ridescene-config-version.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ridescene-config.cmake ${CMAKE_CURRENT_BINARY_DIR}/ridescene-config-version.cmake
  DESTINATION ${RIDESCENE_CMAKE_DESTINATION})

set(RIDESCENE_PKGCONFIG_LIBS -lridescene)
foreach(library ${RIDESCENE_SUBSYSTEM_LIBRARIES})
  get_target_property(type ${library} TYPE)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")  # a group of the libraries after it, with no archive of its own
    list(APPEND RIDESCENE_PKGCONFIG_LIBS -l${library})
  endif()
endforeach()
list(JOIN RIDESCENE_PKGCONFIG_LIBS " " RIDESCENE_PKGCONFIG_LIBS)
list(JOIN RIDESCENE_PKGCONFIG_LIBS_PRIVATE " " RIDESCENE_PKGCONFIG_LIBS_PRIVATE_TEXT)
# The pkg-config file finds its prefix from where it lies, as the CMake package does.
file(RELATIVE_PATH RIDESCENE_PKGCONFIG_PREFIX ${CMAKE_INSTALL_FULL_LIBDIR}/pkgconfig ${CMAKE_INSTALL_PREFIX})
string(REGEX REPLACE "/$" "" RIDESCENE_PKGCONFIG_PREFIX ${RIDESCENE_PKGCONFIG_PREFIX})
file(RELATIVE_PATH RIDESCENE_PKGCONFIG_LIBDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_LIBDIR})
file(RELATIVE_PATH RIDESCENE_PKGCONFIG_INCLUDEDIR ${CMAKE_INSTALL_PREFIX} ${CMAKE_INSTALL_FULL_INCLUDEDIR})
file(RELATIVE_PATH RIDESCENE_PKGCONFIG_RESOURCEDIR ${CMAKE_INSTALL_PREFIX} ${RIDESCENE_INSTALLED_RESOURCE_DIR})
configure_file(cmake/ridescene.pc.in ${CMAKE_CURRENT_BINARY_DIR}/ridescene.pc @ONLY)
install(FILES ${CMAKE_CURRENT_BINARY_DIR}/ridescene.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

# The installed module looks for its resources where this tree was configured to install them (a static library
# cannot learn at run time where it was copied to). Installing somewhere else works only for hosts that name the
# resource folder themselves: say so instead of leaving a module that cannot find its data.
install(CODE "set(ridescene_configured_prefix \"${CMAKE_INSTALL_PREFIX}\")")
install(CODE [[
  get_filename_component(ridescene_install_prefix "${CMAKE_INSTALL_PREFIX}" ABSOLUTE)
  get_filename_component(ridescene_configured_prefix "${ridescene_configured_prefix}" ABSOLUTE)
  if(NOT ridescene_install_prefix STREQUAL ridescene_configured_prefix)
    message(WARNING "ridescene is configured for the prefix ${ridescene_configured_prefix} but installed to "
      "${ridescene_install_prefix}: the installed module looks for its resources in "
      "${ridescene_configured_prefix}/share/ridescene unless the host names its resource folder. Configure with "
      "-DCMAKE_INSTALL_PREFIX=${ridescene_install_prefix} to install it there.")
  endif()
]])
